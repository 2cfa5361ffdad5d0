#pragma once
// The paragraph-tagging pass over a whole book: every chapter (and the End Matter) with one style
// question, and the question before an e-book build when some text still holds paragraphs
// without tags. Texts are in their stored form (CR LF); nothing here writes to the store: the
// callers store what comes back in one row edit (the window through its ProjectSession, the
// headless tool over the row it read).
#include "paragraphtagging.h"

#include <QList>
#include <QString>

namespace qs {

class Prompter;
struct ProjectRecord;

// One text of a project for the pass over many.
struct TaggingTarget {
    int chapter = 0; // 1..99; 0 for the End Matter
    QString text;    // stored form
    bool isEndMatter() const { return chapter == 0; }
    QString column() const; // its Books column: "Chapter3", "End Matter"
};

// Chapters 1 to the project's last chapter (see ProjectRecord::lastChapter), then its End Matter
// when `withEndMatter` and it is not empty.
QList<TaggingTarget> taggingTargets(const ProjectRecord& project, bool withEndMatter);

// The targets that hold untagged paragraphs, in their order.
QList<TaggingTarget> untaggedTargets(const TagParagraphsSettings& settings,
                                     const QList<TaggingTarget>& targets);

struct TagAllOutcome {
    bool completed = true;        // false: the style question was cancelled and nothing changed
    QList<TaggingTarget> tagged;  // the texts that changed, with their new text, in target order
    int chapterCount() const;     // how many of them are chapters
    bool endMatterTagged() const; // whether the End Matter is among them
};

// Tags every target that holds untagged paragraphs, asking the style question once (as the
// single-text command asks it), and only when there is something to tag.
TagAllOutcome tagAllParagraphs(const TagParagraphsSettings& settings, Prompter& prompter,
                               const QList<TaggingTarget>& targets);

// The question before an e-book build, naming the texts that hold untagged paragraphs
// (`untagged` is not empty).
QString untaggedBeforeBuildQuestion(const QList<TaggingTarget>& untagged);

struct BuildTagging {
    bool build = true;           // false: the author cancelled; nothing is to be built or stored
    QList<TaggingTarget> tagged; // texts to store before the build (the author chose Yes)
};

// Before an ePUB or Kindle build from the stored project: when a chapter or the End Matter holds
// untagged paragraphs, asks once (Yes / No / Cancel). Yes tags them all (with the style question of
// the pass; cancelling that cancels the build), No builds them as they are, Cancel builds nothing.
// No question when every text is tagged.
BuildTagging tagBeforeBuild(const TagParagraphsSettings& settings, Prompter& prompter,
                            const ProjectRecord& project);

} // namespace qs
