#pragma once
// The Front Matter tab's text: title page, copyright block and linked contents for Kindle,
// the front matter document for ePUB, and a plain title and imprint page for print books.
// The builders are pure; createFrontMatter holds the button's logic without the window.
#include "outcome.h"
#include "project/projecttype.h"
#include "store/projectrecord.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <array>

namespace qs {

class Prompter;
class Store;

// Entry n (1..99) is the contents title of chapter n; entry 0 is unused.
using ChapterTitles = std::array<QString, kMaxChapters + 1>;
using ChapterTexts = std::array<QString, kMaxChapters + 1>;

// The title of each chapter as project/chapterheadings.h reads it (its heading, else
// "Chapter N"); empty for an empty chapter. The contents list ends at the first empty title.
ChapterTitles CollectChapterTitles(const ChapterTexts& chapters);
// The same from the chapters' UTF-8 bytes as stored (entry 0 is chapter 1).
ChapterTitles collectChapterTitlesUtf8(const QList<QByteArray>& chapters);

// The text of the end matter's first "<h2 id=" heading, or the empty text.
QString EndMatterTitle(const QString& endMatter);

// The Project Info fields the front matter uses (as typed; inserted without escaping).
struct FrontMatterFields {
    QString title, subtitle, author, publisher;
    QString copyright, publisherNote, authorNote;
    QString edition, publicationDate, isbn10, isbn13; // print layout only
};

// The front matter of the given type; the empty text for None. `alignment` ("center" or "left") is the class
// of the contents lines; `contentPageTemplate` is used by the ePUB layout; `locale` names the month of the
// print layout.
QString BuildFrontMatter(ProjectType type, const FrontMatterFields& fields, const QString& alignment,
                         const ChapterTitles& titles, const QString& endMatterTitle,
                         const QString& contentPageTemplate, const QLocale& locale = QLocale());

// "March 2025" for a publication date in any of the usual written forms (in the locale's
// language or in English); a text that is not a date comes back unchanged.
QString publicationMonthYear(const QString& publicationDate, const QLocale& locale);

// What the window shows when the button is clicked (texts in their stored CR LF form).
struct FrontMatterInputs {
    QString projectName; // the chapters are read from this project's stored row
    ProjectType projectType = ProjectType::None;
    FrontMatterFields fields;
    QString endMatter; // the End Matter box
};

// The "Build Front Matter" button: confirmation, contents alignment (e-books), then the build.
// The caller puts the text into the Front Matter box and stores field Front Matter.
BuildOutcome createFrontMatter(Store& store, Prompter& prompter, const FrontMatterInputs& in,
                               const QLocale& locale = QLocale());

} // namespace qs
