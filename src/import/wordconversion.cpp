#include "wordconversion.h"

#include "documentkind.h"
#include "docxreader.h"
#include "docxreader_p.h"
#include "inlinemarks.h"
#include "markdownreader.h"
#include "project/paths.h"
#include "store/prompter.h"
#include "text/textcodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace qs {

namespace {

// Calls `line` for every line of the text; lines end at CR LF, CR or LF.
template <typename F> void forEachLine(QStringView text, F&& line) {
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype start = pos;
        while (pos < n && text[pos] != QLatin1Char('\r') && text[pos] != QLatin1Char('\n'))
            ++pos;
        line(text.mid(start, pos - start));
        if (pos < n) {
            if (text[pos] == QLatin1Char('\r') && pos + 1 < n && text[pos + 1] == QLatin1Char('\n'))
                pos += 2;
            else
                ++pos;
        }
    }
}

// The text with every line ended by CR LF, as UTF-8.
QByteArray utf8Lines(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 32);
    forEachLine(text, [&](QStringView l) {
        out.append(l);
        out.append(QLatin1String("\r\n"));
    });
    return out.toUtf8();
}

// The same for text that is UTF-8 already: CR and LF are single bytes in UTF-8, never part of
// another character.
QByteArray utf8Lines(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 32);
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        out.append(p, stop - p);
        out.append("\r\n", 2);
        p = stop;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
    return out;
}

// The plain fallback: Windows-1252, a character the code page lacks written as "?", every
// control character turned into a line break.
QByteArray windows1252Lines(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 32);
    forEachLine(text, [&](QStringView l) {
        for (qsizetype i = 0; i < l.size(); ++i) {
            const QChar c = l[i];
            if (c.isHighSurrogate() && i + 1 < l.size() && l[i + 1].isLowSurrogate()) {
                out.append('?');
                ++i;
                continue;
            }
            const int b = windows1252Byte(c.unicode());
            if (b < 0)
                out.append('?');
            else if (b < 32)
                out.append('\r');
            else
                out.append(char(b));
        }
        out.append("\r\n");
    });
    return out;
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool readWhole(const QString& path, QByteArray* bytes, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    if (f.size() > kMaxDocumentFileSize) {
        *error = QStringLiteral("The file is too large.");
        return false;
    }
    *bytes = f.readAll();
    return true;
}

// The suffix under which LibreOffice is given a document of this kind, so that it reads it for
// what it is whatever its name said; the name's own suffix for a kind we do not check.
QString officeSuffix(DocumentKind kind, const QString& inputPath) {
    switch (kind) {
    case DocumentKind::WordBinary:
        return QStringLiteral("doc");
    case DocumentKind::OpenDocumentText:
        return QStringLiteral("odt");
    case DocumentKind::Rtf:
        return QStringLiteral("rtf");
    case DocumentKind::WordPerfect:
        return QStringLiteral("wpd");
    default:
        break;
    }
    const QString suffix = QFileInfo(inputPath).suffix().toLower();
    for (const QChar c : suffix)
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) &&
            !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return {};
    return suffix;
}

// LibreOffice in its own process and profile, saving a copy of the document as .docx in a
// private folder; our .docx reader then reads that. The copy keeps LibreOffice's lock files and
// any oddity of the user's file name away from the user's folder.
docx::Utf8Text runWordProcessor(const QString& inputPath, const QByteArray& bytes, DocumentKind kind,
                                const ConversionSettings& settings, Prompter& prompter) {
    docx::Utf8Text r;
    const QString program = findOfficeProgram(settings);
    if (program.isEmpty()) {
        r.error = QStringLiteral("LibreOffice is not installed.");
        return r;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        r.error = QStringLiteral("No temporary folder for the conversion.");
        return r;
    }
    const QString inDir = work.filePath(QStringLiteral("in"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(inDir);
    QDir().mkpath(outDir);
    const QString suffix = officeSuffix(kind, inputPath);
    const QString copy =
        inDir + QStringLiteral("/manuscript") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (!writeWhole(copy, bytes)) {
        r.error = QStringLiteral("The document could not be copied for the conversion.");
        return r;
    }
    const QString profile =
        QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
    // An absolute path starts with "/", so the document can never be taken for an option.
    const QStringList args{QStringLiteral("-env:UserInstallation=") + profile,
                           QStringLiteral("--headless"),
                           QStringLiteral("--invisible"),
                           QStringLiteral("--nologo"),
                           QStringLiteral("--nodefault"),
                           QStringLiteral("--norestore"),
                           QStringLiteral("--nolockcheck"),
                           QStringLiteral("--convert-to"),
                           QStringLiteral("docx:MS Word 2007 XML"),
                           QStringLiteral("--outdir"),
                           outDir,
                           copy};

    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so that the helpers LibreOffice starts can be stopped with it.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    if (!process.waitForStarted(30000)) {
        r.error = QStringLiteral("LibreOffice could not be started: ") + process.errorString();
        return r;
    }
    QElapsedTimer timer;
    timer.start();
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        prompter.processEvents();
        if (timer.elapsed() > settings.timeLimitMs) {
            const qint64 pid = process.processId();
            if (pid > 0)
                ::kill(-pid_t(pid), SIGKILL);
            process.kill();
            process.waitForFinished(5000);
            r.error = QStringLiteral("LibreOffice did not finish the conversion in time.");
            return r;
        }
    }

    const QStringList produced = QDir(outDir).entryList({QStringLiteral("*.docx")}, QDir::Files);
    if (produced.isEmpty()) {
        r.error = QStringLiteral("LibreOffice wrote no document (exit status %1).").arg(process.exitCode());
        return r;
    }
    QByteArray docx;
    if (!readWhole(QDir(outDir).filePath(produced.first()), &docx, &r.error))
        return r;
    return docx::readDocxUtf8(docx);
}

// The tag written into the text file for each mark, in the order of the marks.
constexpr const char* kMarkTags[] = {"<i>",   "</i>",   "<b>",    "</b>",    "<u>", "</u>", "<sup>", "</sup>",
                                     "<sub>", "</sub>", "<br />", "[note: ", "]",   " / ",  ""};
static_assert(std::size(kMarkTags) == marks::kHeading - marks::kItalicOpen + 1);

} // namespace

QString wordImportFailedMessage() {
    return QStringLiteral("They MS Word import function failed.");
}

QString conversionFailedMessage() {
    return QStringLiteral("Quillstead was unable to convert the selected file to text format and import. Try "
                          "saving the file as plain text from the application used to create it");
}

DocumentReader documentReaderFor(const QString& path) {
    const QString name = FileNameOf(path);
    const auto ends = [&](const char* suffix) {
        return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    if (ends(".txt"))
        return DocumentReader::PlainText;
    if (ends(".docx"))
        return DocumentReader::Docx;
    if (ends(".md") || ends(".markdown"))
        return DocumentReader::Markdown;
    return DocumentReader::WordProcessor;
}

bool isConvertedDocument(const QString& path) {
    const QString name = FileNameOf(path);
    for (const char* suffix : {".doc", ".docx", ".odt", ".rtf", ".wpd", ".md", ".markdown"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

QByteArray markedTextAsTags(const QByteArray& utf8WithMarks) {
    // A mark is EF B7 90..9E in UTF-8; no other character starts with EF B7 followed by those.
    static constexpr char kLead[] = "\xEF\xB7";
    qsizetype at = utf8WithMarks.indexOf(kLead);
    if (at < 0)
        return utf8WithMarks;
    QByteArray out;
    out.reserve(utf8WithMarks.size() + utf8WithMarks.size() / 16);
    qsizetype from = 0;
    while (at >= 0) {
        const uchar third = at + 2 < utf8WithMarks.size() ? uchar(utf8WithMarks[at + 2]) : 0;
        const int index = int(third) - 0x90;
        if (index >= 0 && index < int(std::size(kMarkTags))) {
            out.append(utf8WithMarks.constData() + from, at - from);
            out.append(kMarkTags[index]);
            from = at + 3;
            at = utf8WithMarks.indexOf(kLead, from);
        } else {
            at = utf8WithMarks.indexOf(kLead, at + 2);
        }
    }
    out.append(utf8WithMarks.constData() + from, utf8WithMarks.size() - from);
    return out;
}

QString findOfficeProgram(const ConversionSettings& settings) {
    if (!settings.officeProgram.isEmpty()) {
        if (settings.officeProgram.contains(QLatin1Char('/')))
            return QFileInfo(settings.officeProgram).isExecutable() ? settings.officeProgram : QString();
        return QStandardPaths::findExecutable(settings.officeProgram);
    }
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool wrdDoc(const QString& inputPath, const QString& outputPath, Prompter& prompter,
            const ConversionSettings& settings, ConvertedText* out) {
    auto failed = [&] {
        prompter.message(conversionFailedMessage(), Buttons::Ok, Icon::None, appTitle());
        return false;
    };
    // A failed conversion must never leave the text of an earlier import to be read.
    auto removeEarlierText = [&] {
        if (QFileInfo::exists(outputPath))
            QFile::remove(outputPath);
        return !QFileInfo::exists(outputPath);
    };

    QByteArray source;
    QString readError;
    if (!readWhole(inputPath, &source, &readError)) {
        removeEarlierText();
        return failed();
    }
    // A file that is not what its name says is refused before anything is touched.
    const DocumentReader reader = documentReaderFor(inputPath);
    if (reader != DocumentReader::PlainText) {
        if (const QString problem = documentKindProblem(inputPath, source); !problem.isEmpty()) {
            prompter.message(problem, Buttons::Ok, Icon::None, appTitle());
            return false;
        }
    }
    if (!removeEarlierText())
        return failed();

    // The text, as UTF-8 with every line ended by CR LF. Our readers give UTF-8 directly, their
    // paragraphs already ended by CR LF; other line ends in a .docx are rare.
    ConvertedText converted;
    if (reader == DocumentReader::PlainText) {
        converted.bytes = utf8Lines(decodeManuscriptBytes(source));
    } else if (reader == DocumentReader::Markdown) {
        MarkdownText doc = readMarkdownUtf8(source);
        if (!doc.ok)
            return failed();
        converted.bytes = std::move(doc.text);
    } else {
        const DocumentKind kind = sniffDocumentKind(source);
        // A damaged archive named .docx goes to our reader, whose failure ends the import as any
        // unreadable .docx does.
        const bool ours = kind == DocumentKind::WordXml ||
                          (kind == DocumentKind::DamagedZip && reader == DocumentReader::Docx);
        docx::Utf8Text doc =
            ours ? docx::readDocxUtf8(source) : runWordProcessor(inputPath, source, kind, settings, prompter);
        if (!doc.ok)
            return failed();
        const bool whole = doc.text.isEmpty() || doc.text.endsWith("\r\n");
        converted.bytes = doc.hasLoneLineEnd || !whole ? utf8Lines(doc.text) : std::move(doc.text);
        converted.notesRestartEachChapter = doc.notesRestartEachSection;
    }
    source.clear();

    const QByteArray tagged = markedTextAsTags(converted.bytes);
    bool written = writeWhole(outputPath, tagged);
    if (!written) {
        prompter.message(wordImportFailedMessage(), Buttons::Ok, Icon::None, appTitle());
        written = writeWhole(outputPath, windows1252Lines(QString::fromUtf8(tagged)));
    }
    if (!written)
        return failed();
    if (out)
        *out = std::move(converted);
    return true;
}

} // namespace qs
