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

ImportOutcome importFailed(Prompter& prompter) {
    prompter.setBusy(false);
    prompter.message(importErrorMessage(), Buttons::Ok, Icon::None, appTitle());
    return ended(Status::Failed);
}

bool readManuscript(const QString& path, QByteArray* bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxDocumentFileSize)
        return false;
    *bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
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
        "All files (*.*)|*.*|Text files (*.txt)|*.txt|MS Word files (*.doc;*.docx)|*.doc;*.docx|");
}

QString convertedTextPath(const Paths& paths, const QString& projectName) {
    return paths.textFilesFolder() + QLatin1Char('/') + projectName + QStringLiteral(".txt");
}

bool needsConversion(const QString& path) {
    return FileNameOf(path).contains(QLatin1String(".doc"));
}

ImportOutcome importProjectSource(const ImportRequest& request, const Paths& paths, Store& store,
                                  Prompter& prompter, const Clock& clock) {
    const QString& name = request.projectName;

    QString path = prompter.pickFile(importFileFilter());
    if (path.isEmpty())
        return ended(Status::Cancelled);

    const Answer confirm =
        prompter.message(QStringLiteral("This operation will overwrite any existing Front "
                                        "Matter,\r\nChapters and End Matter for this project."),
                         Buttons::OkCancel, Icon::None, QStringLiteral("Import Document Draft"));
    if (confirm != Answer::Ok)
        return ended(Status::Cancelled);

    // The text a conversion wrote, kept so that it need not be read back from the disk.
    QByteArray converted;
    bool convertedUtf8 = false;
    bool wasConverted = false;
    if (needsConversion(path)) {
        // The project name becomes a file name in the Text Files folder; a name that could
        // point elsewhere is refused (new names cannot hold these characters anyway).
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name == QLatin1String("..") || name == QLatin1String("."))
            return importFailed(prompter);
        prompter.setBusy(true);
        const QString convertedPath = convertedTextPath(paths, name);
        if (!wrdDoc(path, convertedPath, prompter, request.conversion, &converted, &convertedUtf8)) {
            prompter.setBusy(false);
            return ended(Status::Failed);
        }
        path = convertedPath;
        wasConverted = true;
        prompter.setBusy(false);
    }

    if (!FileExists(path)) {
        prompter.message(QStringLiteral("Unable to locate source file ") + path +
                             QStringLiteral(". Import operation cancelled."),
                         Buttons::Ok, Icon::None, appTitle());
        return ended(Status::Failed);
    }
    if (const QString problem = wasConverted ? manuscriptProblem(path, converted) : manuscriptProblem(path);
        !problem.isEmpty()) {
        prompter.message(problem, Buttons::Ok, Icon::None, appTitle());
        return ended(Status::Failed);
    }

    // The page head is cut before any question, whatever the type.
    QString pageHead;
    if (!pageHeadFromTemplate(
            store.lookupText(QStringLiteral("[ePub Content Pages]"), QStringLiteral("Settings")), &pageHead))
        return importFailed(prompter);

    // The answer to the type's question is kept in the project row whatever happens next. When
    // the import goes through, it is written by the same row edit as the texts: a row holding a
    // whole book is not rewritten twice to change one small value.
    ColumnValues answer;
    auto failedAfterAnswer = [&] {
        if (!answer.isEmpty())
            store.runSql(QStringLiteral("UPDATE [Books] SET %1 = ? WHERE [ProjectName] = ?")
                             .arg(QLatin1Char('[') + answer.first().first + QLatin1Char(']')),
                         {answer.first().second, name});
        return importFailed(prompter);
    };

    ImportOptions options;
    options.projectType = request.projectType;
    if (request.projectType != ProjectType::Print) {
        const Answer a =
            prompter.message(QStringLiteral("Retain/add a blank line between paragraphs after import?"),
                             Buttons::YesNo, Icon::Question, appTitle());
        options.spaceChapters = a == Answer::Yes;
        answer.append({QStringLiteral("SpaceChapters"), options.spaceChapters});
    } else {
        const QString indent = prompter.input(QStringLiteral("Enter desired paragraph indent ( 0 - 12 )"),
                                              appTitle(), QStringLiteral("6"));
        if (indent.isEmpty())
            return ended(Status::Cancelled);
        const QString blankLines = prompter.input(
            QStringLiteral("Enter number of blank lines to add ahead of Chapter Titles ( 0 - 6 )"),
            appTitle(), QStringLiteral("4"));
        // An empty answer ends the import with nothing stored (no number can be stored for it).
        if (blankLines.isEmpty())
            return ended(Status::Cancelled);
        int blankLinesValue = 0;
        const bool blankLinesOk = parseImportNumber(blankLines, &blankLinesValue);
        // Text that is no number cannot be stored in the number column; the store refuses it.
        if (blankLinesOk)
            answer.append({QStringLiteral("ChapterBlankLines"), blankLinesValue});
        int indentValue = 0;
        if (!blankLinesOk || !parseImportNumber(indent, &indentValue))
            return failedAfterAnswer();
        options.paragraphIndent = indentValue;
        options.chapterBlankLines = blankLinesValue;
        options.spaceChapters = false;
    }

    QByteArray manuscript;
    if (wasConverted) {
        if (converted.size() > kMaxDocumentFileSize)
            return failedAfterAnswer();
        manuscript = std::move(converted);
    } else if (!readManuscript(path, &manuscript)) {
        return failedAfterAnswer();
    }

    // Decoded piece by piece as it is split: valid UTF-8 as UTF-8, anything else as Windows-1252.
    const SegmentResult seg = SegmentManuscriptFile(manuscript, options, pageHead, clock.now(),
                                                    kSegmentChunkBytes, wasConverted && convertedUtf8);
    manuscript.clear();
    if (!seg.ok)
        return failedAfterAnswer();

    if (!seg.flaggedChapters.isEmpty()) {
        prompter.message(
            QStringLiteral("Quillstead has identified potential character encoding problem in the "
                           "source file for the following chapters:\r\n\r\n") +
                seg.flaggedChapters +
                QStringLiteral("\r\n\r\nLook for double question marks ' ?? ' in the text file or in "
                               "the Chapters Tab to correct."),
            Buttons::Ok, Icon::None, QStringLiteral("Import Issue(s) Identified"));
    }

    if (!store.editProjectRow(name, answer + seg.storedColumns()))
        return failedAfterAnswer();

    ImportOutcome o;
    o.status = Status::Completed;
    o.chapterToShow = 1;
    o.frontText = seg.frontText;
    o.endText = seg.endText;
    o.chapterCount = seg.chapterCount;
    o.flaggedChapters = seg.flaggedChapters;
    prompter.message(QStringLiteral("Import Complete."), Buttons::Ok, Icon::None, appTitle());
    return o;
}

} // namespace qs
