#include "importdriver.h"

#include "docxreader.h"
#include "project/paths.h"
#include "store/clock.h"
#include "store/prompter.h"
#include "store/store.h"

#include <QDir>
#include <QFile>

namespace qs {

namespace {

using Status = ImportOutcome::Status;

QString importErrorMessage() {
    return QStringLiteral("An error occurred during the import process.");
}

ImportOutcome ended(Status status) {
    ImportOutcome o;
    o.status = status;
    return o;
}

// The import's failure message, with its cause when one is known (a file too large, unreadable,
// a book database that is locked or full), so that the author knows what to do about it.
ImportOutcome importFailed(Prompter& prompter, const QString& cause = QString()) {
    prompter.setBusy(false);
    prompter.message(importErrorMessage() +
                         (cause.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + cause),
                     Buttons::Ok, Icon::None, appTitle());
    return ended(Status::Failed);
}

QString tooLargeCause() {
    return QStringLiteral("The manuscript is larger than %1 MiB, the most an import reads.")
        .arg(kMaxDocumentFileSize / (1024 * 1024));
}

// The file's bytes; false and the cause when they cannot be read whole.
bool readManuscript(const QString& path, QByteArray* bytes, QString* cause = nullptr) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (cause)
            *cause = QStringLiteral("The file could not be opened: ") + f.errorString();
        return false;
    }
    if (f.size() > kMaxDocumentFileSize) {
        if (cause)
            *cause = tooLargeCause();
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (cause)
            *cause = QStringLiteral("The file could not be read: ") + f.errorString();
        return false;
    }
    return true;
}

// Why the file cannot be a manuscript: it holds nothing but blanks and line ends (an import would
// replace the whole book with nothing), or a NUL byte, which no text file of the encodings we read
// holds (a picture, an archive or a UTF-16 file). The message to show; empty when the file may be
// imported. The file's bytes come block by block from `nextBlock` (an empty block ends them).
template <typename NextBlock> QString manuscriptProblemIn(const QString& path, NextBlock nextBlock) {
    bool sawText = false;
    bool first = true;
    QByteArrayView block;
    while (!(block = nextBlock()).isEmpty()) {
        if (block.contains('\0'))
            return QStringLiteral("The file ") + path +
                   QStringLiteral(
                       " is not a plain text file. Save the manuscript as plain text (UTF-8 or "
                       "Windows-1252) or as a Word document and import that file. Import operation "
                       "cancelled.");
        qsizetype i = 0;
        if (first && block.startsWith("\xEF\xBB\xBF"))
            i = 3; // the byte-order mark
        first = false;
        for (; !sawText && i < block.size(); ++i) {
            const char c = block.at(i);
            sawText = c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v';
        }
    }
    if (!sawText)
        return QStringLiteral("The file ") + path +
               QStringLiteral(" holds no text. Import operation cancelled.");
    return {};
}

// The same for the file at `path`, read from the disk; empty when it cannot be read here (reading
// it later reports that).
QString manuscriptProblem(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray block;
    return manuscriptProblemIn(path, [&] {
        block = f.read(1 << 20);
        return QByteArrayView(block);
    });
}

// The same for a file whose bytes are at hand: the text a conversion has just written there.
QString manuscriptProblem(const QString& path, const QByteArray& bytes) {
    qsizetype pos = 0;
    return manuscriptProblemIn(path, [&] {
        const QByteArrayView block =
            QByteArrayView(bytes).sliced(pos, qMin<qsizetype>(1 << 20, bytes.size() - pos));
        pos += block.size();
        return block;
    });
}

} // namespace

QString importFileFilter() {
    return QStringLiteral(
        "All files (*.*)|*.*|Text files (*.txt)|*.txt|MS Word files (*.doc;*.docx)|*.doc;*.docx|"
        "OpenDocument and RTF files (*.odt;*.rtf;*.wpd)|*.odt;*.rtf;*.wpd|"
        "Markdown files (*.md;*.markdown)|*.md;*.markdown|");
}

QString convertedTextPath(const Paths& paths, const QString& projectName) {
    return paths.textFilesFolder() + QLatin1Char('/') + projectName + QStringLiteral(".txt");
}

bool needsConversion(const QString& path) {
    return isConvertedDocument(path);
}

namespace {

// The import's steps in order. A step that ends the import returns false and leaves its outcome
// in m_ended (the message, if any, has been shown).
class ImportRun {
public:
    ImportRun(const ImportRequest& request, const Paths& paths, Store& store, Prompter& prompter,
              const Clock& clock)
        : m_request(request), m_name(request.projectName), m_paths(paths), m_store(store),
          m_prompter(prompter), m_clock(clock) {}

    ImportOutcome run() {
        if (!chooseFile() || !convertIfNeeded() || !checkManuscript() || !readPageHead() ||
            !askTypeQuestions())
            return m_ended;
        return segmentAndStore();
    }

private:
    bool end(ImportOutcome outcome) {
        m_ended = std::move(outcome);
        return false;
    }

    // The file, and the confirmation that the project's texts will be replaced.
    bool chooseFile() {
        m_path = m_prompter.pickFile(importFileFilter(), FileKind::Manuscript);
        if (m_path.isEmpty())
            return end(ended(Status::Cancelled));
        const Answer confirm = m_prompter.message(
            QStringLiteral("This operation will overwrite any existing Front "
                           "Matter,\r\nChapters and End Matter for this project."),
            Buttons::OkCancel, Icon::None, QStringLiteral("Import Document Draft"), Default::Safe);
        if (confirm != Answer::Ok)
            return end(ended(Status::Cancelled));
        return true;
    }

    // A word-processor document becomes text in the Text Files folder first.
    bool convertIfNeeded() {
        if (!needsConversion(m_path))
            return true;
        // The project name becomes a file name in the Text Files folder; a name that could
        // point elsewhere is refused (new names cannot hold these characters anyway).
        if (m_name.isEmpty() || m_name.contains(QLatin1Char('/')) || m_name.contains(QLatin1Char('\\')) ||
            m_name == QLatin1String("..") || m_name == QLatin1String("."))
            return end(importFailed(m_prompter));
        m_prompter.setBusy(true);
        const QString convertedPath = convertedTextPath(m_paths, m_name);
        if (!wrdDoc(m_path, convertedPath, m_prompter, m_request.conversion, &m_converted)) {
            m_prompter.setBusy(false);
            return end(ended(Status::Failed));
        }
        m_path = convertedPath;
        m_wasConverted = true;
        m_prompter.setBusy(false);
        return true;
    }

    // A text file in UTF-16 (with its byte-order mark) is read here as UTF-8 text, which the rest
    // of the import handles as it handles a converted text. False for any other file.
    bool readUtf16() {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray head = f.peek(2);
        if (head != QByteArray("\xFF\xFE", 2) && head != QByteArray("\xFE\xFF", 2))
            return false;
        f.close();
        QByteArray bytes;
        bool wasUtf16 = false;
        if (!readManuscript(m_path, &bytes))
            return false;
        m_converted.bytes = utf16ToUtf8IfMarked(bytes, &wasUtf16);
        if (!wasUtf16)
            return false;
        m_wasConverted = m_wasUtf16 = true;
        return true;
    }

    // The manuscript is there and holds text.
    bool checkManuscript() {
        if (!FileExists(m_path)) {
            m_prompter.message(QStringLiteral("Unable to locate source file ") + m_path +
                                   QStringLiteral(". Import operation cancelled."),
                               Buttons::Ok, Icon::None, appTitle());
            return end(ended(Status::Failed));
        }
        if (const QString problem = m_wasConverted || readUtf16()
                                        ? manuscriptProblem(m_path, m_converted.bytes)
                                        : manuscriptProblem(m_path);
            !problem.isEmpty()) {
            m_prompter.message(problem, Buttons::Ok, Icon::None, appTitle());
            return end(ended(Status::Failed));
        }
        return true;
    }

    // The page head is cut before any question, whatever the type.
    bool readPageHead() {
        if (!pageHeadFromTemplate(
                m_store.lookupText(QStringLiteral("[ePub Content Pages]"), QStringLiteral("Settings")),
                &m_pageHead))
            return end(importFailed(m_prompter));
        return true;
    }

    // The answer to the type's question is kept in the project row whatever happens next. When
    // the import goes through, it is written by the same row edit as the texts: a row holding a
    // whole book is not rewritten twice to change one small value.
    ImportOutcome failedAfterAnswer(const QString& cause = QString()) {
        if (!m_answer.isEmpty())
            m_store.editProjectRow(m_name, {m_answer.first()});
        return importFailed(m_prompter, cause);
    }

    // The questions of the project type: blank lines between paragraphs for e-books, paragraph
    // indent and blank lines before chapter titles for print books.
    bool askTypeQuestions() {
        m_options.projectType = m_request.projectType;
        // A word-processor or Markdown manuscript carries its formatting and notes as marks.
        m_options.inlineMarks = m_wasConverted && !m_wasUtf16;
        m_options.notesRestartEachChapter = m_converted.notesRestartEachChapter;
        if (m_wasConverted)
            m_options.inlineTags = readInlineTags(m_store);
        if (m_request.projectType != ProjectType::Print) {
            const Answer a =
                m_prompter.message(QStringLiteral("Retain/add a blank line between paragraphs after import?"),
                                   Buttons::YesNo, Icon::Question, appTitle());
            m_options.spaceChapters = a == Answer::Yes;
            m_answer.append({QStringLiteral("SpaceChapters"), m_options.spaceChapters});
            return true;
        }
        const QString indent = m_prompter.input(QStringLiteral("Enter desired paragraph indent ( 0 - 12 )"),
                                                appTitle(), QStringLiteral("6"));
        if (indent.isEmpty())
            return end(ended(Status::Cancelled));
        const QString blankLines = m_prompter.input(
            QStringLiteral("Enter number of blank lines to add ahead of Chapter Titles ( 0 - 6 )"),
            appTitle(), QStringLiteral("4"));
        // An empty answer ends the import with nothing stored (no number can be stored for it).
        if (blankLines.isEmpty())
            return end(ended(Status::Cancelled));
        int blankLinesValue = 0;
        const bool blankLinesOk = parseImportNumber(blankLines, &blankLinesValue);
        // Text that is no number cannot be stored in the number column; the store refuses it.
        if (blankLinesOk)
            m_answer.append({QStringLiteral("ChapterBlankLines"), blankLinesValue});
        int indentValue = 0;
        if (!blankLinesOk || !parseImportNumber(indent, &indentValue))
            return end(failedAfterAnswer());
        m_options.paragraphIndent = indentValue;
        m_options.chapterBlankLines = blankLinesValue;
        m_options.spaceChapters = false;
        return true;
    }

    // The manuscript split into its parts and stored.
    ImportOutcome segmentAndStore() {
        QByteArray manuscript;
        if (m_wasConverted) {
            if (m_converted.bytes.size() > kMaxDocumentFileSize)
                return failedAfterAnswer(tooLargeCause());
            manuscript = std::move(m_converted.bytes);
        } else if (QString cause; !readManuscript(m_path, &manuscript, &cause)) {
            return failedAfterAnswer(cause);
        }

        // Decoded piece by piece as it is split: valid UTF-8 as UTF-8, anything else as Windows-1252.
        const SegmentResult seg = SegmentManuscriptFile(manuscript, m_options, m_pageHead, m_clock.now(),
                                                        kSegmentChunkBytes, m_wasConverted);
        manuscript.clear();
        if (!seg.ok)
            return failedAfterAnswer();
        if (seg.chapterCount == 0 && !confirmNoChapters())
            return ended(Status::Cancelled);

        if (!seg.flaggedChapters.isEmpty()) {
            m_prompter.message(
                QStringLiteral("Quillstead has identified potential character encoding problem in the "
                               "source file for the following chapters:\r\n\r\n") +
                    seg.flaggedChapters +
                    QStringLiteral("\r\n\r\nLook for double question marks ' ?? ' in the text file or in "
                                   "the Chapters Tab to correct."),
                Buttons::Ok, Icon::None, QStringLiteral("Import Issue(s) Identified"));
        }

        if (QString error; !m_store.editProjectRow(m_name, m_answer + seg.storedColumns(), &error))
            return failedAfterAnswer(QStringLiteral("The book could not be stored in the book database: ") +
                                     error);

        ImportOutcome o;
        o.status = Status::Completed;
        o.chapterToShow = 1;
        o.frontText = seg.frontText;
        o.endText = seg.endText;
        o.chapterCount = seg.chapterCount;
        o.flaggedChapters = seg.flaggedChapters;
        m_prompter.message(completionMessage(seg), Buttons::Ok, Icon::None, appTitle());
        return o;
    }

    // A manuscript without a chapter would replace the chapters the project has with none: the
    // author says so first (Cancel keeps everything as it is).
    bool confirmNoChapters() {
        if (m_store.projectText(m_name, QStringLiteral("Chapter1")).trimmed().isEmpty())
            return true;
        return m_prompter.message(QStringLiteral("No chapter was found in this manuscript. ") +
                                      chapterMarkersText() +
                                      QStringLiteral("\r\n\r\nImporting it replaces every chapter of this "
                                                     "project with nothing and puts the whole text into "
                                                     "the Front Matter. Import it anyway?"),
                                  Buttons::OkCancel, Icon::Question, appTitle(), Default::Safe) == Answer::Ok;
    }

    static QString chapterMarkersText() {
        return QStringLiteral("A chapter starts at a line that begins with \"Chapter\" or \"*C*\", or at a "
                              "paragraph styled as Heading 1 in a word-processor or Markdown manuscript.");
    }

    static QString completionMessage(const SegmentResult& seg) {
        if (seg.chapterCount == 0)
            return QStringLiteral("Import complete, but no chapter was found: the whole text is in the Front "
                                  "Matter. ") +
                   chapterMarkersText();
        if (seg.chaptersInEndMatter > 0)
            return QStringLiteral("Import Complete.\r\n\r\nA project holds at most 99 chapters: %1 "
                                  "from the 100th on went into the End Matter.")
                .arg(seg.chaptersInEndMatter == 1
                         ? QStringLiteral("the one chapter")
                         : QStringLiteral("the %1 chapters").arg(seg.chaptersInEndMatter));
        return QStringLiteral("Import Complete.");
    }

    const ImportRequest& m_request;
    const QString& m_name;
    const Paths& m_paths;
    Store& m_store;
    Prompter& m_prompter;
    const Clock& m_clock;

    QString m_path; // the manuscript: the chosen file, or the text its conversion wrote
    // The text a conversion wrote, kept so that it need not be read back from the disk.
    // (a UTF-16 text file is decoded here too, and then counts as converted text)
    ConvertedText m_converted;
    bool m_wasConverted = false;
    bool m_wasUtf16 = false;
    QString m_pageHead;
    ColumnValues m_answer; // the type's answer, stored whatever happens next
    ImportOptions m_options;
    ImportOutcome m_ended;
};

} // namespace

ImportOutcome importProjectSource(const ImportRequest& request, const Paths& paths, Store& store,
                                  Prompter& prompter, const Clock& clock) {
    return ImportRun(request, paths, store, prompter, clock).run();
}

} // namespace qs
