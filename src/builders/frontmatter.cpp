/*
 * Builds the Front Matter tab's text for the three project types and carries out the Build Front
 * Matter button's flow. createFrontMatter asks for confirmation and, for e-books, a contents
 * alignment. It then reads the ePUB template and the stored chapter titles and passes everything
 * to BuildFrontMatter, which picks kindleLayout, epubLayout or printLayout by type. The layouts
 * concatenate fields into CR LF separated text and skip empty optional fields. The chapter title
 * collectors and EndMatterTitle derive the contents lines from chapter and end matter text.
 */
#include "frontmatter.h"

#include "project/chapterheadings.h"
#include "text/dates.h"
#include "text/textcodec.h"

#include "store/prompter.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDate>

namespace qs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Wraps body in a paragraph of class cls; body is inserted as is, with no escaping.
QString para(const QString& cls, const QString& body) {
    return QStringLiteral("<p class=\"") + cls + QStringLiteral("\">") + body + QStringLiteral("</p>");
}

QString kindleLayout(const FrontMatterFields& f, const QString& align, const ChapterTitles& titles,
                     const QString& endTitle) {
    QString s;
    s += QStringLiteral("<body>\r\n\r\n");
    s += QStringLiteral(
        "<!--title page with centered text, uses large, medium and small text tags-->\r\n\r\n");
    // Only the title paragraph carries an id, start.
    s += QStringLiteral("<p class=\"large\" id=\"start\">") + f.title + QStringLiteral("</p>\r\n");
    if (!f.subtitle.isEmpty())
        s += para(QStringLiteral("medium"), f.subtitle) + kCrLf;
    s += para(QStringLiteral("small"), f.author) + QStringLiteral("\r\n\r\n\r\n");
    if (!f.copyright.isEmpty())
        s += para(QStringLiteral("center"), QStringLiteral("Copyright&copy; ") + f.copyright) + kCrLf + kCrLf;
    if (!f.publisherNote.isEmpty())
        s += para(QStringLiteral("center"), f.publisherNote) + kCrLf + kCrLf;
    if (!f.publisher.isEmpty())
        s += para(QStringLiteral("center"), f.publisher) + kCrLf + kCrLf;
    if (!f.authorNote.isEmpty())
        s += para(QStringLiteral("center"), f.authorNote) + kCrLf + kCrLf;
    s += QStringLiteral("<p class=\"breakhere\"></p>   <!--page break recognized by eReaders but not web "
                        "browsers-->\r\n\r\n");
    s += QStringLiteral("\r\n\r\n<!--contents page-->\r\n");
    s += para(align, QStringLiteral("CONTENTS")) + kCrLf;
    // Stops at the first empty title, so a gap ends the contents even if later chapters have
    // titles; chapter 3 links to #chap3.
    for (int n = 1; n <= kMaxChapters && !titles[n].isEmpty(); ++n)
        s += para(align, QStringLiteral("<a href='#chap%1'>").arg(n) + titles[n] + QStringLiteral("</a>")) +
             kCrLf;
    if (!endTitle.isEmpty()) {
        // The end matter heading's id is the first word of its title.
        const qsizetype blank = endTitle.indexOf(QLatin1Char(' '));
        // With no blank the whole title is the anchor: "Epilogue" gives #Epilogue, while "About
        // the Author" gives #About.
        const QString anchor = blank < 0 ? endTitle : endTitle.left(blank);
        s += para(align, QStringLiteral("<a href='#") + anchor + QStringLiteral("'>") + endTitle +
                             QStringLiteral("</a>")) +
             kCrLf;
    }
    return s;
}

QString epubLayout(const FrontMatterFields& f, const QString& align, const ChapterTitles& titles,
                   const QString& templ) {
    // Keeps only the template text before its first @@@@@ marker; without a marker the whole
    // template is kept.
    QString head = templ;
    const qsizetype body = head.indexOf(QLatin1String("@@@@@"));
    if (body >= 0)
        head.truncate(body);
    // The first ##### becomes "Front Matter" (its 5 characters are skipped), and CR LF is appended
    // only when a marker was found.
    const qsizetype point = head.indexOf(QLatin1String("#####"));
    if (point >= 0)
        head = head.left(point) + QStringLiteral("Front Matter") + head.mid(point + 5) + kCrLf;

    QString s = head;
    if (!f.copyright.isEmpty())
        s += para(QStringLiteral("center"), QStringLiteral("Copyright&copy; ") + f.copyright) + kCrLf + kCrLf;
    if (!f.publisherNote.isEmpty())
        s += para(QStringLiteral("center"), f.publisherNote) + kCrLf + kCrLf;
    if (!f.authorNote.isEmpty())
        s += para(QStringLiteral("center"), f.authorNote) + kCrLf + kCrLf;
    s += QStringLiteral("<p class=\"breakhere\"></p>\r\n\r\n");
    s += QStringLiteral("\r\n\r\n\r\n   <!--contents page-->\r\n\r\n");
    s += QStringLiteral("   ") + para(align, QStringLiteral("CONTENTS")) + kCrLf;
    for (int n = 1; n <= kMaxChapters && !titles[n].isEmpty(); ++n)
        s += QStringLiteral("   ") +
             para(align,
                  QStringLiteral("<a href=\"chap%1.xhtml\">").arg(n) + titles[n] + QStringLiteral("</a>")) +
             kCrLf;
    // The end matter link is always added, unlike the Kindle layout, which needs a non-empty
    // endTitle.
    s += QStringLiteral("   ") + para(align, QStringLiteral("<a href=\"end_matter.xhtml\">End Matter</a>")) +
         kCrLf + kCrLf;
    // The layout closes body and html itself, because the template was cut before its own
    // remainder.
    s += QStringLiteral("</body>\r\n</html>");
    return s;
}

// Plain lines, no markup. The edition line adds the month and year in parentheses only when both
// are set, e.g. "First Edition (March 2025)".
QString printLayout(const FrontMatterFields& f, const QLocale& locale) {
    QString s = QStringLiteral("\r\n\r\n\r\n");
    s += f.title + kCrLf;
    if (!f.subtitle.isEmpty())
        s += f.subtitle + kCrLf;
    s += f.author + kCrLf + kCrLf;
    if (!f.edition.isEmpty()) {
        s += f.edition;
        if (!f.publicationDate.isEmpty())
            s += QStringLiteral(" (") + publicationMonthYear(f.publicationDate, locale) + QStringLiteral(")");
        s += kCrLf + kCrLf;
    }
    if (!f.publisher.isEmpty())
        s += f.publisher + kCrLf + kCrLf;
    if (!f.copyright.isEmpty())
        s += QStringLiteral("Copyright \u00A9 ") + f.copyright + kCrLf + kCrLf;
    if (!f.publisherNote.isEmpty())
        s += f.publisherNote + kCrLf + kCrLf;
    if (!f.authorNote.isEmpty())
        s += f.authorNote + kCrLf + kCrLf;
    if (!f.isbn10.isEmpty())
        s += QStringLiteral("ISBN10: ") + f.isbn10 + kCrLf;
    if (!f.isbn13.isEmpty())
        s += QStringLiteral("ISBN13: ") + f.isbn13 + kCrLf;
    return s;
}

} // namespace

ChapterTitles CollectChapterTitles(const ChapterTexts& chapters) {
    ChapterTitles titles;
    // Entry 0 stays empty; chapterHeading is given the chapter number n for its fallback title.
    for (int n = 1; n <= kMaxChapters; ++n)
        titles[n] = chapterHeading(QStringView(chapters[n]), n);
    return titles;
}

ChapterTitles collectChapterTitlesUtf8(const QList<QByteArray>& chapters) {
    ChapterTitles titles;
    // Chapter n is at index n-1. With fewer entries than kMaxChapters, the rest stay empty, which
    // ends the contents list.
    for (int n = 1; n <= kMaxChapters && n <= chapters.size(); ++n)
        titles[n] = chapterHeading(QByteArrayView(chapters[n - 1]), n);
    return titles;
}

// The titles of the project's stored chapters (none when the project cannot be read).
static ChapterTitles storedChapterTitles(Store& store, const QString& projectName) {
    QStringList columns;
    for (int n = 1; n <= kMaxChapters; ++n)
        columns << schema::chapterColumn(n);
    // One read fetches all chapter columns; a failed read gives all-empty titles, so the contents
    // list has no chapter lines.
    const std::optional<QList<QByteArray>> chapters = store.projectBytes(projectName, columns);
    return chapters ? collectChapterTitlesUtf8(*chapters) : ChapterTitles{};
}

QString EndMatterTitle(const QString& endMatter) {
    const QString t = headingText(QStringView(endMatter), HeadingLevel::Two);
    return t.isNull() ? QString() : t;
}

QString publicationMonthYear(const QString& publicationDate, const QLocale& locale) {
    // A bare year is already what the line should say.
    const WrittenDate written = parseWrittenDate(publicationDate, locale);
    // Text that parses as no date comes back exactly as typed, just as a bare year does.
    if (written.precision == WrittenDate::Precision::None ||
        written.precision == WrittenDate::Precision::Year)
        return publicationDate;
    const QDate d = written.date;
    // A month without a day takes its nominative form ("marzec 2025", not "marca 2025").
    return locale.standaloneMonthName(d.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString BuildFrontMatter(ProjectType type, const FrontMatterFields& fields, const QString& alignment,
                         const ChapterTitles& titles, const QString& endMatterTitle,
                         const QString& contentPageTemplate, const QLocale& locale) {
    // Kindle and print fields go in unescaped; only the ePUB branch escapes, and it does so on a
    // copy so the caller's fields stay as typed.
    if (type == ProjectType::Kindle)
        return kindleLayout(fields, alignment, titles, endMatterTitle);
    if (type == ProjectType::Epub) {
        // The front matter page is XHTML: bare "&"s in the typed fields become "&amp;".
        FrontMatterFields x = fields;
        for (QString* v : {&x.title, &x.subtitle, &x.author, &x.publisher, &x.copyright, &x.publisherNote,
                           &x.authorNote, &x.edition, &x.publicationDate, &x.isbn10, &x.isbn13})
            *v = escapeBareAmpersands(*v);
        return epubLayout(x, alignment, titles, contentPageTemplate);
    }
    if (type == ProjectType::Print)
        return printLayout(fields, locale);
    // Project type None, or any other type, gives the empty text.
    return {};
}

BuildOutcome createFrontMatter(Store& store, Prompter& prompter, const FrontMatterInputs& in,
                               const QLocale& locale) {
    const bool print = in.projectType == ProjectType::Print;
    QString question = QStringLiteral("This action will replace the currently displayed Front Matter using "
                                      "information from the Project Info Tab");
    if (!print)
        question += QStringLiteral(" and Chapter Titles from the Chapters Tab");
    question += QStringLiteral(".\r\n\r\nContinue?");
    // Any answer but Yes returns a default BuildOutcome, unlike the {true, text} results below.
    if (prompter.message(question, Buttons::YesNo, Icon::Question, appTitle(), Default::Safe) != Answer::Yes)
        return {};

    QString alignment;
    if (!print) {
        // Asks again until the answer is exactly "left" or "center"; the comparison is
        // case-sensitive, so "Center" asks again, and an empty answer ends the build.
        for (;;) {
            alignment = prompter.input(
                QStringLiteral("Specify 'center' or 'left' text alignment for Table of Contents"),
                QStringLiteral("TOC Text Alignment"), QStringLiteral("center"));
            if (alignment.isEmpty())
                return {};
            if (alignment == QLatin1String("left") || alignment == QLatin1String("center"))
                break;
        }
    }

    if (print)
        return {true, BuildFrontMatter(in.projectType, in.fields, alignment, {}, {}, {}, locale)};
    // Project type None reaches this point and builds nothing.
    if (in.projectType != ProjectType::Kindle && in.projectType != ProjectType::Epub)
        return {};

    QString templ;
    if (in.projectType == ProjectType::Epub) {
        // An empty lookup result stops the build with a message before any chapters are read.
        templ = store.lookupText(QStringLiteral("ePUB Content Pages"), QStringLiteral("Settings"));
        if (templ.isEmpty()) {
            prompter.message(QStringLiteral("No ePUB Content Page Template found"));
            return {};
        }
    }

    // The titles are read from the stored chapters' bytes: only the headings become text.
    const ChapterTitles titles = storedChapterTitles(store, in.projectName);
    // Chapter titles come from the stored row, while the end matter title comes from the End
    // Matter box text passed in.
    return {true, BuildFrontMatter(in.projectType, in.fields, alignment, titles, EndMatterTitle(in.endMatter),
                                   templ, locale)};
}

} // namespace qs
