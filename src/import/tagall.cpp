/*
 * Collects a project's chapters and End Matter as targets, keeps those that still hold untagged
 * paragraphs, and tags them all with a single answer to the paragraph-style question.
 * tagBeforeBuild chains these steps: it gathers the targets with the End Matter, asks
 * Yes/No/Cancel with a question that names the untagged texts, and then runs the same tagging that
 * tagAllParagraphs runs. Results carry only the texts whose tagging changed, in target order, and
 * the caller stores them.
 */
#include "tagall.h"

#include "store/projectrecord.h"
#include "store/prompter.h"
#include "store/schema.h"

#include <QStringList>
#include <algorithm>

namespace qs {

// The End Matter is chapter 0, so the chapter column applies only to 1..99.
QString TaggingTarget::column() const {
    return isEndMatter() ? QStringLiteral("End Matter") : schema::chapterColumn(chapter);
}

QList<TaggingTarget> taggingTargets(const ProjectRecord& project, bool withEndMatter) {
    QList<TaggingTarget> targets;
    const int last = project.lastChapter();
    // Room for every chapter plus a possible End Matter target.
    targets.reserve(last + 1);
    for (int k = 1; k <= last; ++k)
        targets.append({k, project.chapters[k]});
    // The End Matter, when included, always comes after the last chapter.
    if (withEndMatter && !project.endMatter.isEmpty())
        targets.append({0, project.endMatter});
    return targets;
}

QList<TaggingTarget> untaggedTargets(const TagParagraphsSettings& settings,
                                     const QList<TaggingTarget>& targets) {
    QList<TaggingTarget> untagged;
    for (const TaggingTarget& t : targets) {
        // Targets keep their input order, so the list stays sorted by chapter with the End Matter
        // last.
        if (hasUntaggedParagraphs(t.text, settings.spaced, settings.inlineElements))
            untagged.append(t);
    }
    return untagged;
}

int TagAllOutcome::chapterCount() const {
    return int(std::count_if(tagged.cbegin(), tagged.cend(),
                             [](const TaggingTarget& t) { return !t.isEndMatter(); }));
}

bool TagAllOutcome::endMatterTagged() const {
    return std::any_of(tagged.cbegin(), tagged.cend(),
                       [](const TaggingTarget& t) { return t.isEndMatter(); });
}

namespace {

// The untagged texts tagged with one answer to the style question.
TagAllOutcome tagUntagged(const TagParagraphsSettings& settings, Prompter& prompter,
                          const QList<TaggingTarget>& untagged) {
    TagAllOutcome out;
    if (untagged.isEmpty())
        return out;
    // "I" is offered as the preset answer.
    const QString answer = prompter.input(paragraphStylePrompt(), paragraphStyleTitle(), QStringLiteral("I"));
    // An empty answer counts as cancelling: completed is false and tagged stays empty, so the
    // caller stores nothing.
    if (answer.isEmpty()) {
        out.completed = false;
        return out;
    }
    // The single-text command's rule: only a capital I means indented.
    const QString& tag = answer == QLatin1String("I") ? settings.indentTag : settings.flushTag;
    out.tagged.reserve(untagged.size());
    for (const TaggingTarget& t : untagged) {
        QString text = tagParagraphs(t.text, settings.spaced, tag, settings.inlineElements);
        // A text that tagParagraphs leaves unchanged is dropped, so tagged can be shorter than
        // untagged.
        if (text != t.text)
            out.tagged.append({t.chapter, std::move(text)});
    }
    return out;
}

// "3", "3 and 7", "3, 7 and 12"; three or more chapters in a row read "1 to 21".
QString chapterList(const QList<int>& numbers) {
    QStringList parts;
    // Each pass widens j over consecutive numbers starting at i. For example, 1,2,3,5,6 gives "1
    // to 3", "5", "6", joined as "1 to 3, 5 and 6"; a run of only two stays as separate numbers.
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (j - i >= 2) {
            parts.append(QStringLiteral("%1 to %2").arg(numbers[i]).arg(numbers[j]));
        } else {
            for (qsizetype k = i; k <= j; ++k)
                parts.append(QString::number(numbers[k]));
        }
        i = j + 1;
    }
    if (parts.size() == 1)
        return parts.first();
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

TagAllOutcome tagAllParagraphs(const TagParagraphsSettings& settings, Prompter& prompter,
                               const QList<TaggingTarget>& targets) {
    return tagUntagged(settings, prompter, untaggedTargets(settings, targets));
}

QString untaggedBeforeBuildQuestion(const QList<TaggingTarget>& untagged) {
    QList<int> chapters;
    bool endMatter = false;
    for (const TaggingTarget& t : untagged) {
        if (t.isEndMatter())
            endMatter = true;
        else
            chapters.append(t.chapter);
    }
    QString who;
    if (!chapters.isEmpty()) {
        who = (chapters.size() == 1 ? QStringLiteral("Chapter ") : QStringLiteral("Chapters ")) +
              chapterList(chapters);
        if (endMatter)
            who += QStringLiteral(" and the End Matter");
    } else {
        // With no chapters, the End Matter must be the only untagged text, since the list is not
        // empty.
        who = QStringLiteral("The End Matter");
    }
    // A single text takes the singular: "Chapter 3 holds ... Tag it", but "Chapter 3 and the End
    // Matter hold ... Tag them".
    const bool one = chapters.size() + int(endMatter) == 1;
    return QStringLiteral(
               "%1 %2 paragraphs without tags, which the e-book would show as one run of text.\r\n\r\n"
               "Tag %3 now before building?\r\n\r\n"
               "Yes tags them and builds, No builds the book as it is, Cancel builds nothing.")
        .arg(who, one ? QStringLiteral("holds") : QStringLiteral("hold"),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

BuildTagging tagBeforeBuild(const TagParagraphsSettings& settings, Prompter& prompter,
                            const ProjectRecord& project) {
    const QList<TaggingTarget> untagged = untaggedTargets(settings, taggingTargets(project, true));
    // Nothing untagged: the default result builds and stores nothing, and no question is asked.
    if (untagged.isEmpty())
        return {};
    switch (prompter.message(untaggedBeforeBuildQuestion(untagged), Buttons::YesNoCancel, Icon::Question,
                             appTitle(), Default::Proceed)) {
    case Answer::Yes:
        break;
    case Answer::No:
        return {};
    // Cancel, or any other answer, stops the build.
    default:
        return {false, {}};
    }
    TagAllOutcome tagged = tagUntagged(settings, prompter, untagged);
    // Cancelling the style question also cancels the build.
    if (!tagged.completed)
        return {false, {}};
    return {true, std::move(tagged.tagged)};
}

} // namespace qs
