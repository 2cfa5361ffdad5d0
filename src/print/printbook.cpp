#include "printbook.h"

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

// A paragraph of a stored text, which may hold the author's formatting and notes.
void addMarked(DocumentBuilder& b, const QString& line, const ParagraphFormat& format) {
    b.addParagraph(line, format).inlines = parseInlineMarkup(line);
}

// Every line of a stored text a paragraph, as addLines makes them, with the author's formatting.
void addMarkedLines(DocumentBuilder& b, const QString& text, const ParagraphFormat& format) {
    for (const QString& line : splitLines(text))
        addMarked(b, line, format);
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

// The front matter, as the import wrote it and the author edited it, and the contents when asked.
void addFrontMatter(DocumentBuilder& b, const ProjectRecord& project, const PrintFormats& format,
                    const QStringList& titles) {
    const double body = format.body;
    addMarkedLines(b, project.frontMatter, format(body + 1, alignFromText(project.frontMatterTextAlign), 0));
    if (project.showContents) {
        b.pageBreak();
        const ParagraphFormat heading = format(body, Align::Center);
        b.addParagraph(QString(), heading);
        b.addParagraph(QString(), heading);
        b.addParagraph(QStringLiteral("CONTENTS"), heading);
        const QString indent = QStringLiteral("     ");
        for (const QString& t : titles) {
            Paragraph& entry = b.addParagraph(indent + t, format(body, Align::Left, 1));
            const QList<Inline> title = parseInlineMarkup(t);
            if (!title.isEmpty())
                entry.inlines = contentsEntry(QList<Inline>{Inline{Inline::Text, indent, Plain, {}}} + title);
        }
    }
    if (project.blankPageBeforeChap1)
        b.pageBreak();
}

// Each chapter on its own page, its title after the blank lines of the layout. When the notes are
// numbered from 1 in each chapter, each chapter and the end matter are sections of their own.
void addChapters(DocumentBuilder& b, const ProjectRecord& project, const PrintLayout& layout,
                 const PrintFormats& format, const QStringList& titles,
                 const std::function<void(int, const QString&)>& onChapterBody,
                 const std::function<void(int)>& onTooManyBlankLines) {
    const double body = format.body;
    const Align titleAlign =
        project.chapterTitleAlign == QLatin1String("Center") ? Align::Center : Align::Left;
    const int blankLines = qMax(1, layout.chapterBlankLines);
    for (int n = 1; n <= titles.size(); ++n) {
        if (n > 1 && layout.notesRestartEachChapter)
            b.sectionBreakNextPage();
        for (int i = 0; i < blankLines; ++i)
            b.addParagraph(QString(), format(body, titleAlign));
        addMarked(b, titles[n - 1], format(format.chapterTitleSize, titleAlign, 0));
        bool tooMany = false;
        const QString text = chapterBody(project.chapters[n], &tooMany);
        if (tooMany && onTooManyBlankLines)
            onTooManyBlankLines(n);
        if (onChapterBody)
            onChapterBody(n, text);
        addMarkedLines(b, text, format(body, Align::Justify, 0));
        if (!layout.notesRestartEachChapter)
            b.pageBreak();
    }
    if (layout.notesRestartEachChapter && !titles.isEmpty())
        b.sectionBreakNextPage();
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
    addFrontMatter(b, project, format, titles);
    b.sectionBreakOddPage();

    // Section 2: chapters and end matter, numbered from 1 (the sections of chapters that follow
    // it take its page setup and numbering over).
    numberSection(b.section(), project, format);
    addChapters(b, project, layout, format, titles, onChapterBody, onTooManyBlankLines);
    addMarkedLines(b, project.endMatter, format(format.body, alignFromText(project.endMatterTextAlign), 0));

    Document out = b.finish();
    useTypographicQuotes(out);
    return out;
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

// Chapter 1 belongs on a right-hand page, the physical odd page of the printed book. The odd-page
// section break asks for that, but LibreOffice tells right from left pages by the page number,
// and the chapters are numbered from 1 again, so it never adds the blank page that would be
// needed. Laying out the front section alone tells how many pages it fills; when that is odd, a
// blank page closes it, so that the chapters start on an odd page in any reader.
// Returns why LibreOffice could not lay the section out (the empty text when it could, or
// when there is no LibreOffice to ask).
QString evenOutFrontSection(Document& doc, const PdfOptions& options, Prompter& prompter) {
    if (doc.sections.size() < 2 || findOfficeProgram(options).isEmpty())
        return {};
    Document front = doc;
    front.sections = {doc.sections.first()};
    QString error;
    const int pages = officePageCount(writeRtf(front), options, &prompter, &error);
    if (pages < 0)
        return error.isEmpty() ? QStringLiteral("LibreOffice could not lay the document out") : error;
    if (pages % 2 == 1) {
        Section& s = doc.sections.first();
        Paragraph blank;
        blank.format = s.paragraphs.isEmpty() ? ParagraphFormat{} : s.paragraphs.last().format;
        blank.pageBreakBefore = true;
        s.paragraphs.append(blank);
    }
    return {};
}

// The layout settings of the project: its page and the blank lines before chapter titles.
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
    return layout;
}

// The book laid out, chapter after chapter; `chapters` counts them.
Document layOutBook(Store& store, const Paths& paths, Prompter& prompter, const ProjectRecord& project,
                    bool notesRestartEachChapter, int* chapters) {
    const PrintLayout layout = printLayoutFor(store, project, notesRestartEachChapter);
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

// Writes the document in the project folder (made when missing) and stores its path; false with
// the reason shown when it cannot be saved.
bool saveDocument(Store& store, const Paths& paths, Prompter& prompter, const ProjectRecord& project,
                  ProjectType type, const Document& doc, QString* documentPath) {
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
    QString error;
    if (!replaceFileWith(*documentPath, writeRtf(doc), &error)) {
        prompter.message(QStringLiteral("The document %1 could not be saved at '%2'.\r\n\r\n%3")
                             .arg(fileName, *documentPath, error),
                         Buttons::Ok, Icon::None, programName());
        return false;
    }
    store.editProjectRow(projectName, {{QStringLiteral("HTML File Name"), *documentPath}});
    return true;
}

// The PDF of the saved document, and the project's PDF File Name when it names no PDF yet.
void makeBookPdf(Store& store, Prompter& prompter, const ProjectRecord& project, const PdfOptions& pdfOptions,
                 const QString& layoutError, CreateBookResult& result) {
    result.pdfTried = true;
    if (layoutError.isEmpty()) {
        result.pdf = makePdf(result.documentPath, pdfOptions, &prompter);
    } else {
        // LibreOffice already failed on the front section; a second try on the whole book
        // would only fail again, and a hung one would cost its whole time limit again.
        result.pdf.status = PdfResult::Failed;
        result.pdf.error = layoutError;
    }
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

} // namespace

CreateBookResult CreateBook(Store& store, const Paths& paths, Prompter& prompter, const QString& projectName,
                            const PdfOptions& pdfOptions,
                            const std::function<void(const CreateBookResult&)>& beforeMessage,
                            bool notesRestartEachChapter) {
    CreateBookResult result;
    prompter.setBusy(true);
    struct BusyOff {
        Prompter& p;
        ~BusyOff() { p.setBusy(false); }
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

    Document doc = layOutBook(store, paths, prompter, project, notesRestartEachChapter, &result.chapters);
    const QString layoutError = evenOutFrontSection(doc, pdfOptions, prompter);
    if (!saveDocument(store, paths, prompter, project, *type, doc, &result.documentPath))
        return result;
    result.saved = true;
    makeBookPdf(store, prompter, project, pdfOptions, layoutError, result);

    if (beforeMessage)
        beforeMessage(result);
    prompter.message(
        QStringLiteral("Document File '") + projectName +
            QStringLiteral(" ' has been created\r\nand saved at the file location shown at the top of "
                           "this page.\r\n\r\n") +
            pageCountLine(result.pdf) + leftOutLine(project.chapters),
        Buttons::Ok, Icon::None, programName());
    return result;
}

} // namespace qs::print
