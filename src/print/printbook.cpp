#include "printbook.h"

#include "fontcheck.h"
#include "pdfdestinations.h"
#include "pdflayout.h"
#include "printmarkup.h"
#include "project/buildlock.h"
#include "project/leftoutchapters.h"
#include "project/projectpaths.h"
#include "project/replacefile.h"
#include "quotes.h"
#include "rtfwriter.h"
#include "store/appinfo.h"
#include "store/prompter.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace qs::print {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMaxLeadingBlankLines = 100;

// A point size from a project field; the writer's default when the field holds no number.
double pointSize(const QVariant& value, double fallback = 12) {
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    return ok && v > 0 ? v : fallback;
}

// Removes every CR LF pair at the start of the text.
QString withoutLeadingLineEnds(const QString& text) {
    qsizetype i = 0;
    while (text.mid(i, 2) == kCrLf)
        i += 2;
    return text.mid(i);
}

} // namespace

QStringList chapterTitles(const ProjectRecord& project) {
    QStringList titles;
    for (int n = 1; n <= kMaxChapters; ++n) {
        const QString text = withoutLeadingLineEnds(project.chapters[n]);
        const qsizetype end = text.indexOf(kCrLf);
        // A chapter that is only a title line, without a line end, has no body to print and
        // ends the book as an empty one does.
        if (text.isEmpty() || end < 0)
            break;
        titles << text.left(end);
    }
    return titles;
}

QString chapterBody(const QString& stored, bool* tooManyBlankLines) {
    if (tooManyBlankLines)
        *tooManyBlankLines = false;
    int count = 0;
    qsizetype pos = 0;
    while (stored.mid(pos, 2) == kCrLf) {
        ++count;
        pos += 2;
        if (count > kMaxLeadingBlankLines) {
            if (tooManyBlankLines)
                *tooManyBlankLines = true;
            break;
        }
    }
    const qsizetype lf = stored.indexOf(QLatin1Char('\n'), pos);
    return lf < 0 ? QString() : stored.mid(lf + 1);
}

PageSetup pageSetupFor(Store& store, const QString& trimSize) {
    PageSetup page;
    const QString table = QStringLiteral("Print Settings");
    const QString key = QStringLiteral("TrimSize");
    auto read = [&](const char* column, double& target) {
        const QVariant v = store.LookupValue(QString::fromLatin1(column), table, key, trimSize);
        bool ok = false;
        // Single precision, as the settings are kept; rounded to the twip when written.
        const float inches = v.toString().trimmed().toFloat(&ok);
        if (ok && !v.isNull())
            target = static_cast<double>(inches) * 72.0;
    };
    read("TopMargin", page.top);
    read("BottomMargin", page.bottom);
    read("LeftMargin", page.left);
    read("RightMargin", page.right);
    read("Gutter", page.gutter);
    read("HeaderDistance", page.headerDistance);
    read("FooterDistance", page.footerDistance);
    read("PageWidth", page.width);
    read("PageLength", page.height);
    page.mirrorMargins = true;
    page.differentOddEven = true;
    return page;
}

namespace {

// The paragraph formats of a print book: the project's font and sizes.
struct PrintFormats {
    explicit PrintFormats(const ProjectRecord& project)
        : font(project.fontName), body(pointSize(project.fontSize)),
          titleSize(pointSize(project.titleFontSize)), authorSize(pointSize(project.authorFontSize)),
          chapterTitleSize(pointSize(project.chapterTitleFontSize)) {}

    ParagraphFormat operator()(double size, Align align, std::optional<double> after = std::nullopt) const {
        ParagraphFormat f;
        f.font = font;
        f.size = size;
        f.align = align;
        f.spaceAfter = after;
        return f;
    }

    QString font;
    double body, titleSize, authorSize, chapterTitleSize;
};

// A paragraph of a stored text, which may hold the author's formatting and notes. The blanks
// that open it become its first-line indent: blanks are stretched in justified lines, an indent
// is not.
Paragraph& addMarked(DocumentBuilder& b, const QString& line, const ParagraphFormat& format, double spaceEm) {
    qsizetype blanks = 0;
    while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
        ++blanks;
    const QString text = line.mid(blanks);
    Paragraph& p = b.addParagraph(text, format);
    p.inlines = parseInlineMarkup(text);
    if (blanks > 0 && !text.isEmpty())
        p.firstLineIndent = double(blanks) * spaceEm * format.size;
    return p;
}

// Every line of a stored text a paragraph, as addLines makes them, with the author's formatting.
void addMarkedLines(DocumentBuilder& b, const QString& text, const ParagraphFormat& format, double spaceEm) {
    for (const QString& line : splitLines(text))
        addMarked(b, line, format, spaceEm);
}

// Whether a stored text holds anything but blanks and line ends: one that does not would print
// as blank pages.
bool hasText(const QString& text) {
    for (const QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

void addTitlePage(DocumentBuilder& b, const ProjectRecord& project, const PrintFormats& format) {
    const ParagraphFormat title = format(format.titleSize, Align::Center);
    for (int i = 0; i < 4; ++i)
        b.addParagraph(QString(), title);
    b.addParagraph(project.title, title);
    b.addParagraph(project.subtitle, format(format.titleSize - 1, Align::Center));
    const ParagraphFormat author = format(format.authorSize, Align::Center);
    b.addParagraph(QString(project.author.size(), QLatin1Char('_')), author);
    b.addParagraph(project.author, author);
    b.pageBreak();
}

// The front matter, as the import wrote it and the author edited it, and the contents when asked:
// each title, a dotted leader and the page its chapter starts on.
void addFrontMatter(DocumentBuilder& b, const ProjectRecord& project, const PrintLayout& layout,
                    const PrintFormats& format, const QStringList& titles) {
    const double body = format.body;
    if (hasText(project.frontMatter))
        addMarkedLines(b, project.frontMatter,
                       format(body + 1, alignFromText(project.frontMatterTextAlign), 0), layout.spaceWidthEm);
    if (project.showContents) {
        if (!b.breakPending())
            b.pageBreak();
        const ParagraphFormat heading = format(body, Align::Center);
        b.addParagraph(QString(), heading);
        b.addParagraph(QString(), heading);
        b.addParagraph(QStringLiteral("CONTENTS"), heading);
        const QString indent = QStringLiteral("     ");
        for (int n = 1; n <= titles.size(); ++n) {
            const QString& t = titles[n - 1];
            Paragraph& entry = b.addParagraph(indent + t, format(body, Align::Left, 1));
            const QList<Inline> title = parseInlineMarkup(t);
            if (!title.isEmpty())
                entry.inlines = contentsEntry(QList<Inline>{Inline{Inline::Text, indent, Plain, {}}} + title);
            entry.pageRef = chapterBookmark(n);
            if (n <= layout.chapterPages.size())
                entry.pageRefShown = QString::number(layout.chapterPages[n - 1]);
        }
    }
    if (project.blankPageBeforeChap1)
        b.pageBreak();
    if (layout.blankPageEndsFront)
        b.pageBreak();
}

// Each chapter in a section of its own, which starts a new page whose head and number are left
// off; its title after the blank lines of the layout, bookmarked for the contents and for finding
// where it landed in the PDF. The end matter, when there is any, opens a last section alike.
void addChapters(DocumentBuilder& b, const ProjectRecord& project, const PrintLayout& layout,
                 const PrintFormats& format, const QStringList& titles,
                 const std::function<void(int, const QString&)>& onChapterBody,
                 const std::function<void(int)>& onTooManyBlankLines) {
    const double body = format.body;
    const Align titleAlign =
        project.chapterTitleAlign == QLatin1String("Center") ? Align::Center : Align::Left;
    const int blankLines = qMax(1, layout.chapterBlankLines);
    for (int n = 1; n <= titles.size(); ++n) {
        if (n > 1)
            b.sectionBreakNextPage();
        b.section().plainFirstPage = true;
        for (int i = 0; i < blankLines; ++i)
            b.addParagraph(QString(), format(body, titleAlign));
        Paragraph& title =
            addMarked(b, titles[n - 1], format(format.chapterTitleSize, titleAlign, 0), layout.spaceWidthEm);
        title.bookmark = chapterBookmark(n);
        bool tooMany = false;
        const QString text = chapterBody(project.chapters[n], &tooMany);
        if (tooMany && onTooManyBlankLines)
            onTooManyBlankLines(n);
        if (onChapterBody)
            onChapterBody(n, text);
        addMarkedLines(b, text, format(body, Align::Justify, 0), layout.spaceWidthEm);
    }
    if (!hasText(project.endMatter))
        return;
    if (!titles.isEmpty())
        b.sectionBreakNextPage();
    b.section().plainFirstPage = true;
    addMarkedLines(b, project.endMatter, format(body, alignFromText(project.endMatterTextAlign), 0),
                   layout.spaceWidthEm);
}

// The section of chapters and end matter is numbered from 1, with the title and author in its
// page headers when asked.
void numberSection(Section& numbered, const ProjectRecord& project, const PrintFormats& format) {
    numbered.restartNumbering = true;
    numbered.firstPageNumber = 1;
    numbered.pageNumbers = true;
    numbered.footerFormat = format(format.body, Align::Center);
    numbered.headerFormat = format(format.body - 2, Align::Center);
    if (project.showHeaderText) {
        numbered.oddHeader = project.title.toUpper();
        numbered.evenHeader = project.author.toUpper();
    }
}

void useTypographicQuotes(Document& doc) {
    for (Section& s : doc.sections) {
        for (Paragraph& p : s.paragraphs) {
            p.text = typographicQuotes(p.text);
            typographicQuotes(p.inlines);
        }
        s.oddHeader = typographicQuotes(s.oddHeader);
        s.evenHeader = typographicQuotes(s.evenHeader);
    }
}

} // namespace

Document buildPrintDocument(const ProjectRecord& project, const PrintLayout& layout,
                            const std::function<void(int, const QString&)>& onChapterBody,
                            const std::function<void(int)>& onTooManyBlankLines) {
    const PrintFormats format(project);
    DocumentBuilder b;
    Document& doc = b.document();
    doc.page = layout.page;
    if (!format.font.isEmpty())
        doc.defaultFont = format.font;
    doc.noteFormat = format(qMax(6.0, format.body - 2), Align::Justify, 0);
    doc.notesRestartEachSection = layout.notesRestartEachChapter;

    // Section 1: title page, front matter and contents.
    addTitlePage(b, project, format);
    const QStringList titles = chapterTitles(project);
    addFrontMatter(b, project, layout, format, titles);
    b.sectionBreakOddPage();
    // Chapter 1 opens on a right-hand page because the front section is made to fill an even
    // number of pages (blankPageEndsFront), not by an odd-page break: LibreOffice tells right
    // from left by the page number, which starts at 1 again here, and with an odd-page break it
    // also drops the footers of the second page of a section whose first page is plain.
    b.section().startOnOddPage = false;

    // Section 2: chapters and end matter, numbered from 1 (the sections of chapters that follow
    // it take its page setup and numbering over).
    numberSection(b.section(), project, format);
    addChapters(b, project, layout, format, titles, onChapterBody, onTooManyBlankLines);
    if (layout.blankLastPage) {
        b.sectionBreakPlainPage();
        b.addParagraph(QString(), format(format.body, Align::Left));
    }

    Document out = b.finish();
    useTypographicQuotes(out);
    return out;
}

QString chapterBookmark(int n) {
    return QStringLiteral("qschapter%1").arg(n);
}

QString printDocumentPath(const Paths& paths, ProjectType type, const QString& projectName) {
    const QString folder = projectFolder(paths, type, projectName);
    if (folder.isEmpty())
        return {};
    return entryIgnoringCase(folder, projectName + QStringLiteral(".doc"));
}

namespace {

// A plain-text chapter body as a rich-text document of its own: one paragraph per line.
QByteArray bodyAsRichText(const QString& body, const PrintLayout& layout, const ProjectRecord& project) {
    DocumentBuilder b;
    b.document().page = layout.page;
    ParagraphFormat f;
    f.font = project.fontName;
    f.size = pointSize(project.fontSize);
    b.addLines(body, f);
    return writeRtf(b.finish());
}

} // namespace

PrintLayout printLayoutFor(Store& store, const ProjectRecord& project, bool notesRestartEachChapter) {
    PrintLayout layout;
    layout.notesRestartEachChapter = notesRestartEachChapter;
    bool ok = false;
    const int blank = store
                          .LookupValue(QStringLiteral("ChapterBlankLines"), QStringLiteral("Books"),
                                       QStringLiteral("ProjectName"), project.projectName)
                          .toString()
                          .toInt(&ok);
    layout.chapterBlankLines = ok && blank > 0 ? blank : 1;
    layout.page = pageSetupFor(store, project.trimSize);
    if (const double em = spaceWidth(project.fontName, 1.0); em > 0)
        layout.spaceWidthEm = em;
    return layout;
}

namespace {

// The book laid out, chapter after chapter; `chapters` counts them. The project's Buffer and the
// scratch file get each chapter's body, as a build always did.
Document layOutBook(Store& store, const Paths& paths, Prompter& prompter, const ProjectRecord& project,
                    const PrintLayout& layout, int* chapters) {
    const QString scratch = entryIgnoringCase(paths.dataFolder, QStringLiteral("tempwrite.rtf"));
    // The Buffer ends up holding the last chapter's body. It is stored once, after the layout:
    // every store of the project's row rewrites the whole book, and storing each chapter's
    // body in turn cost a rewrite of the book per chapter.
    std::optional<QString> lastBody;
    Document doc = buildPrintDocument(
        project, layout,
        [&](int, const QString& body) {
            lastBody = body;
            // A scratch file, gone when the build ends: written plainly, without the wait for
            // the disk that a saved document's replacement makes.
            QFile f(scratch);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(bodyAsRichText(body, layout, project));
            ++*chapters;
        },
        [&](int n) {
            prompter.message(
                QStringLiteral("Verify that no text characters or spaces\r\nappear before the Chapter "
                               "Title for Chapter %1")
                    .arg(n));
        });
    if (lastBody)
        store.editProjectRow(project.projectName, {{QStringLiteral("Buffer"), *lastBody}});
    if (QFileInfo::exists(scratch))
        QFile::remove(scratch);
    return doc;
}

// The document's path in the project folder (made when missing); false with the reason shown
// when it cannot be written there. Asked before LibreOffice runs, so that a document open
// elsewhere costs the author no wait.
bool documentPathFor(const Paths& paths, Prompter& prompter, const ProjectRecord& project, ProjectType type,
                     QString* documentPath) {
    const QString& projectName = project.projectName;
    // The family folder is made when missing, and so is the project folder: a book that was
    // laid out is never dropped for want of its folder.
    const QString family = familyFolder(paths, type);
    const QString folder = projectFolder(paths, type, projectName);
    if (!family.isEmpty())
        QDir().mkpath(folder);
    *documentPath = printDocumentPath(paths, type, projectName);
    const QString fileName = projectName + QStringLiteral(".doc");
    if (documentPath->isEmpty()) {
        prompter.message(
            QStringLiteral("The document %1 could not be saved: the project has no Project Type.")
                .arg(fileName),
            Buttons::Ok, Icon::None, programName());
        return false;
    }
    // The earlier document stays until the new one is whole (replaceFileWith); one that could
    // not be removed could not be replaced either.
    const QFileInfo earlier(*documentPath);
    if (earlier.exists() && (earlier.isDir() || !QFileInfo(earlier.absolutePath()).isWritable())) {
        prompter.message(
            QStringLiteral("The document %1 is already open.\r\n\r\nClose it; then try again.").arg(fileName),
            Buttons::Ok, Icon::None, programName());
        return false;
    }
    return true;
}

// Writes the document and stores its path; false with the reason shown when it cannot be saved.
bool saveDocument(Store& store, Prompter& prompter, const QString& projectName, const QString& documentPath,
                  const QByteArray& rtf) {
    QString error;
    if (!replaceFileWith(documentPath, rtf, &error)) {
        prompter.message(QStringLiteral("The document %1 could not be saved at '%2'.\r\n\r\n%3")
                             .arg(projectName + QStringLiteral(".doc"), documentPath, error),
                         Buttons::Ok, Icon::None, programName());
        return false;
    }
    store.editProjectRow(projectName, {{QStringLiteral("HTML File Name"), documentPath}});
    return true;
}

} // namespace

QString trimSizeRefusal(Store& store, const ProjectRecord& project) {
    const QString trim = project.trimSize.trimmed();
    if (trim.isEmpty())
        return QStringLiteral("The project '%1' has no trim size, so the print book has no page size.\r\n\r\n"
                              "Choose the book's trim size on the Make Files tab; then make the book again.")
            .arg(project.projectName);
    if (store
            .LookupValue(QStringLiteral("PageWidth"), QStringLiteral("Print Settings"),
                         QStringLiteral("TrimSize"), trim)
            .toString()
            .trimmed()
            .isEmpty())
        return QStringLiteral("The trim size '%1' of the project '%2' is not in the Print Settings table, so "
                              "the print book has no page size.\r\n\r\nChoose a trim size from the list on "
                              "the Make Files tab, or add its row to the Print Settings table; then make the "
                              "book again.")
            .arg(trim, project.projectName);
    return {};
}

namespace {

// Points as inches, to the thousandth: the settings are kept in single precision, whose last
// digits are noise.
double toInches(double points) {
    return std::round(points / 72.0 * 1000.0) / 1000.0;
}

// Margins are widened at most this often: each pass is a whole layout by LibreOffice, and a
// wider margin adds pages only slowly, so that the table's next step is rarely crossed twice.
constexpr int kMaxMarginPasses = 3;

// The laid-out book: the document, its PDF (when LibreOffice made one) and what the layout told.
struct LaidOut {
    Document doc;
    QByteArray rtf;
    QByteArray pdf;
    PdfResult::Status status = PdfResult::Failed;
    QString error;
};

// What a layout of the book without its added blank pages tells the next one: which blank pages
// the book needs and the page each chapter starts on. False when the PDF could not be read for it.
bool findingsFrom(const QByteArray& pdf, const PrintLayout& base, int chapters, PrintLayout* next,
                  int* frontPages, int* pages) {
    const int count = pdfPageCount(pdf);
    if (count <= 0)
        return false;
    QStringList names;
    for (int n = 1; n <= chapters; ++n)
        names << chapterBookmark(n);
    const QList<int> starts = namedDestinationPages(pdf, names);
    if (starts.size() != names.size())
        return false;
    *next = base;
    *frontPages = starts.isEmpty() || starts.first() < 1 ? -1 : starts.first() - 1;
    next->blankPageEndsFront = *frontPages > 0 && *frontPages % 2 == 1;
    *pages = count + (next->blankPageEndsFront ? 1 : 0);
    next->blankLastPage = *pages % 2 == 1;
    *pages += next->blankLastPage ? 1 : 0;
    next->chapterPages.clear();
    // A title of blanks only leaves no mark to land; then the numbers are left to the reader.
    if (!starts.contains(-1))
        for (const int start : starts)
            next->chapterPages << start - starts.first() + 1;
    return true;
}

// Lays the book out with LibreOffice as often as it needs: once to learn its page count, where
// the chapters start and how long the front section is; again with a wider inside margin when the
// page count asks for one; and once more, for the final PDF, when blank pages must be added.
LaidOut layOutWithOffice(const ProjectRecord& project, PrintLayout layout, Document doc, OfficeRuns& office,
                         int chapters, PrintLayoutReport& report) {
    LaidOut out;
    out.doc = std::move(doc);
    out.rtf = writeRtf(out.doc);
    double inside = layout.page.left + layout.page.gutter;
    report.insideMarginInches = toInches(inside);
    for (int pass = 0;; ++pass) {
        out.pdf = office.toPdf(out.rtf, &out.status, &out.error);
        if (out.status != PdfResult::Made)
            return out;
        PrintLayout next;
        int pages = 0;
        if (!findingsFrom(out.pdf, layout, chapters, &next, &report.frontPages, &pages))
            return out;
        report.chapterPages = next.chapterPages;
        const double required = requiredInsideMargin(pages) * 72.0;
        if (inside + 0.005 < required && pass < kMaxMarginPasses) {
            if (report.widenedFromInches == 0)
                report.widenedFromInches = toInches(inside);
            layout.page.gutter += required - inside;
            inside = required;
            report.insideMarginInches = toInches(inside);
            out.doc = buildPrintDocument(project, layout);
            out.rtf = writeRtf(out.doc);
            continue;
        }
        // The page numbers of the contents are in the document as LibreOffice worked them out, for
        // readers that show a field's last result; they change the document, not its layout.
        out.doc = buildPrintDocument(project, next);
        out.rtf = writeRtf(out.doc);
        if (next.blankPageEndsFront || next.blankLastPage) {
            out.pdf = office.toPdf(out.rtf, &out.status, &out.error);
            if (report.frontPages >= 0 && next.blankPageEndsFront)
                ++report.frontPages;
        }
        return out;
    }
}

} // namespace

PrintBookLaidOut layOutPrintBook(Store& store, const ProjectRecord& project, const PdfOptions& pdfOptions,
                                 bool notesRestartEachChapter) {
    PrintBookLaidOut result;
    const PrintLayout layout = printLayoutFor(store, project, notesRestartEachChapter);
    result.page = layout.page;
    result.chapters = int(chapterTitles(project).size());
    OfficeRuns office(pdfOptions);
    LaidOut laidOut = layOutWithOffice(project, layout, buildPrintDocument(project, layout), office,
                                       result.chapters, result.layout);
    result.layout.officeRuns = office.runs();
    result.rtf = laidOut.rtf;
    result.status = laidOut.status;
    result.error = laidOut.error;
    if (laidOut.status == PdfResult::Made) {
        // As placePdf leaves the PDF it puts beside the document.
        fitPageBoxesToTrim(laidOut.pdf, QSizeF(layout.page.width, layout.page.height));
        result.pdf = laidOut.pdf;
    }
    return result;
}

namespace {

// Puts the PDF beside the document, replacing an earlier one only when the new one is whole, with
// its page boxes set to the trim exactly (LibreOffice rounds some trims to a paper size it knows);
// `pdf` is left as written, for the printer's check to read without going back to the disk.
PdfResult placePdf(const QString& documentPath, QByteArray& pdf, const PageSetup& page) {
    PdfResult r;
    fitPageBoxesToTrim(pdf, QSizeF(page.width, page.height));
    const QFileInfo doc(documentPath);
    const QString target = doc.absoluteDir().filePath(doc.completeBaseName() + QStringLiteral(".pdf"));
    if (QString error; !replaceFileWith(target, pdf, &error)) {
        r.error = QStringLiteral("the PDF could not be written to '%1' (%2)").arg(target, error);
        return r;
    }
    r.status = PdfResult::Made;
    r.pdfPath = target;
    r.pageCount = pdfPageCount(pdf, &r.error);
    return r;
}

// The project's PDF File Name names the new PDF when it names no PDF yet.
void notePdfFileName(Store& store, const ProjectRecord& project, CreateBookResult& result) {
    result.pdfFileName = project.pdfFileName;
    if (result.pdf.status == PdfResult::Made &&
        (project.pdfFileName.isEmpty() || !FileExists(project.pdfFileName))) {
        result.pdfFileName = result.pdf.pdfPath;
        result.pdfFileNameChanged = true;
        store.editProjectRow(project.projectName, {{QStringLiteral("PDF File Name"), result.pdfFileName}});
    }
}

// The chapters after the first empty one, which the book does not hold, as the completion
// message's last paragraph; empty when there are none.
QString leftOutLine(const std::array<QString, kMaxChapters + 1>& chapters) {
    const QString leftOut = chaptersLeftOutMessage(chapters);
    return leftOut.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + leftOut;
}

// The completion message's last line: the page count, or why it is not known.
QString pageCountLine(const PdfResult& pdf) {
    switch (pdf.status) {
    case PdfResult::Made:
        return pdf.pageCount >= 0
                   ? QStringLiteral("%1 Pages").arg(pdf.pageCount)
                   : QStringLiteral("The PDF was made, but its page count could not be read (%1).")
                         .arg(pdf.error);
    case PdfResult::OfficeMissing:
        return QStringLiteral("The page count is not known: LibreOffice was not found on this workstation, "
                              "so no PDF was made.");
    case PdfResult::Failed:
        return QStringLiteral("The page count is not known: %1, so no PDF was made.").arg(pdf.error);
    }
    return {};
}

// The note of a widened inside margin; empty when the project's margin was kept.
QString widenedLine(const CreateBookResult& result) {
    if (result.layout.widenedFromInches <= 0 || result.pdf.status != PdfResult::Made)
        return {};
    return QStringLiteral("\r\n\r\nThe inside margin was widened from %1 in to %2 in, the least a printer "
                          "accepts for a book of %3 pages.")
        .arg(figure(result.layout.widenedFromInches, 3), figure(result.layout.insideMarginInches, 3))
        .arg(result.pdf.pageCount);
}

// The stages the build reports as its progress.
constexpr int kPrintSteps = 4;

QString reportLines(const CreateBookResult& result) {
    QString report = result.preflightReport;
    while (report.endsWith(QLatin1Char('\n')) || report.endsWith(QLatin1Char('\r')))
        report.chop(1);
    return report.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + report;
}

} // namespace

CreateBookResult CreateBook(Store& store, const Paths& paths, Prompter& prompter, const QString& projectName,
                            const PdfOptions& pdfOptions,
                            const std::function<void(const CreateBookResult&)>& beforeMessage,
                            bool notesRestartEachChapter) {
    CreateBookResult result;
    prompter.setBusy(true);
    // The progress text is cleared however the build ends.
    struct BusyOff {
        Prompter& p;
        ~BusyOff() {
            p.progress(kPrintSteps, kPrintSteps, QString());
            p.setBusy(false);
        }
    } busyOff{prompter};

    const std::optional<ProjectRecord> loaded = store.loadProject(projectName);
    if (!loaded) {
        prompter.message(QStringLiteral("There is no project named '%1' in the database.").arg(projectName),
                         Buttons::Ok, Icon::None, programName());
        return result;
    }
    const ProjectRecord& project = *loaded;
    const std::optional<ProjectType> type = parseProjectType(project.projectType);
    if (!type) {
        prompter.message(unknownProjectTypeMessage(projectName, project.projectType), Buttons::Ok, Icon::None,
                         programName());
        return result;
    }

    // No other build of this project (another window or the headless tool) writes its document
    // or PDF meanwhile. The folder is made first, as saving the document would make it.
    std::optional<BuildLock> lock;
    if (const QString folder = projectFolder(paths, *type, projectName); !folder.isEmpty()) {
        QDir().mkpath(folder);
        lock.emplace(folder);
        if (!lock->held()) {
            prompter.message(lock->refusal(), Buttons::Ok, Icon::None, programName());
            return result;
        }
    }

    // A book without a page size is refused before anything is written: US Letter pages would
    // be no trim a printer was asked for.
    if (const QString refusal = trimSizeRefusal(store, project); !refusal.isEmpty()) {
        prompter.message(refusal, Buttons::Ok, Icon::None, programName());
        return result;
    }
    // A font that is not installed is named, with the one that will stand in, before LibreOffice
    // puts the stand-in into the book.
    if (const QString note = missingFontNote(matchFont(project.fontName)); !note.isEmpty())
        prompter.message(note, Buttons::Ok, Icon::None, programName());

    prompter.progress(1, kPrintSteps, QStringLiteral("Making the print book: setting the chapters..."));
    const PrintLayout layout = printLayoutFor(store, project, notesRestartEachChapter);
    Document doc = layOutBook(store, paths, prompter, project, layout, &result.chapters);
    if (!documentPathFor(paths, prompter, project, *type, &result.documentPath))
        return result;

    prompter.progress(2, kPrintSteps,
                      QStringLiteral("Making the print book: LibreOffice is laying out the pages..."));
    OfficeRuns office(pdfOptions, &prompter);
    LaidOut laidOut =
        layOutWithOffice(project, layout, std::move(doc), office, result.chapters, result.layout);
    result.layout.officeRuns = office.runs();
    if (!saveDocument(store, prompter, projectName, result.documentPath, laidOut.rtf))
        return result;
    result.saved = true;
    result.pdfTried = true;
    if (laidOut.status == PdfResult::Made) {
        result.pdf = placePdf(result.documentPath, laidOut.pdf, layout.page);
        if (result.pdf.status == PdfResult::Made) {
            prompter.progress(3, kPrintSteps, QStringLiteral("Making the print book: checking the PDF..."));
            PreflightInput input;
            input.trimPoints = QSizeF(layout.page.width, layout.page.height);
            input.insideMarginInches = result.layout.insideMarginInches;
            result.preflight = preflight(readPdfLayout(laidOut.pdf), input);
            result.preflightReport = preflightReport(result.preflight);
        }
    } else {
        result.pdf.status = laidOut.status;
        result.pdf.error = laidOut.error;
    }
    notePdfFileName(store, project, result);

    prompter.progress(kPrintSteps, kPrintSteps, QString());
    if (beforeMessage)
        beforeMessage(result);
    prompter.message(
        QStringLiteral("Document File '") + projectName +
            QStringLiteral(" ' has been created\r\nand saved at the file location shown at the top of "
                           "this page.\r\n\r\n") +
            pageCountLine(result.pdf) + widenedLine(result) + reportLines(result) +
            leftOutLine(project.chapters),
        Buttons::Ok, Icon::None, programName());
    return result;
}

} // namespace qs::print
