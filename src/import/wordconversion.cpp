#include "wordconversion.h"

#include "docxreader.h"
#include "docxreader_p.h"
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

docx::Utf8Text readDocxFile(const QString& path) {
    docx::Utf8Text r;
    QByteArray bytes;
    if (!readWhole(path, &bytes, &r.error))
        return r;
    return docx::readDocxUtf8(bytes);
}

DocumentText readTextFile(const QString& path) {
    DocumentText r;
    QByteArray bytes;
    if (!readWhole(path, &bytes, &r.error))
        return r;
    r.text = decodeTextFile(bytes);
    r.ok = true;
    return r;
}

// LibreOffice in its own process and profile, saving the document as UTF-8 text into a
// private folder; the text is then ours to write where the import wants it.
DocumentText runWordProcessor(const QString& inputPath, const ConversionSettings& settings,
                              Prompter& prompter) {
    DocumentText r;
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
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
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
                           QStringLiteral("txt:Text (encoded):UTF8"),
                           QStringLiteral("--outdir"),
                           outDir,
                           QFileInfo(inputPath).absoluteFilePath()};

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

    const QStringList produced = QDir(outDir).entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (produced.isEmpty()) {
        r.error = QStringLiteral("LibreOffice wrote no text (exit status %1).").arg(process.exitCode());
        return r;
    }
    QByteArray bytes;
    if (!readWhole(QDir(outDir).filePath(produced.first()), &bytes, &r.error))
        return r;
    r.text = decodeTextFile(bytes);
    r.ok = true;
    return r;
}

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
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return DocumentReader::PlainText;
    if (name.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive))
        return DocumentReader::Docx;
    return DocumentReader::WordProcessor;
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
            const ConversionSettings& settings, QByteArray* written, bool* writtenUtf8) {
    auto failed = [&] {
        prompter.message(conversionFailedMessage(), Buttons::Ok, Icon::None, appTitle());
        return false;
    };

    // A failed conversion must never leave the text of an earlier import to be read.
    if (QFileInfo::exists(outputPath))
        QFile::remove(outputPath);
    if (QFileInfo::exists(outputPath))
        return failed();

    // The text to write, as UTF-8 with every line ended by CR LF. Our .docx reader gives UTF-8
    // directly, its paragraphs already ended by CR LF; other line ends in it are rare.
    QByteArray lines;
    const DocumentReader reader = documentReaderFor(inputPath);
    if (reader == DocumentReader::Docx) {
        docx::Utf8Text doc = readDocxFile(inputPath);
        if (!doc.ok)
            return failed();
        const bool whole = doc.text.isEmpty() || doc.text.endsWith("\r\n");
        lines = doc.hasLoneLineEnd || !whole ? utf8Lines(doc.text) : std::move(doc.text);
    } else {
        const DocumentText doc = reader == DocumentReader::PlainText
                                     ? readTextFile(inputPath)
                                     : runWordProcessor(inputPath, settings, prompter);
        if (!doc.ok)
            return failed();
        lines = utf8Lines(doc.text);
    }

    if (writeWhole(outputPath, lines)) {
        if (written)
            *written = std::move(lines);
        if (writtenUtf8)
            *writtenUtf8 = true;
        return true;
    }

    prompter.message(wordImportFailedMessage(), Buttons::Ok, Icon::None, appTitle());
    QByteArray plain = windows1252Lines(QString::fromUtf8(lines));
    if (writeWhole(outputPath, plain)) {
        if (written)
            *written = std::move(plain);
        if (writtenUtf8)
            *writtenUtf8 = false;
        return true;
    }
    return failed();
}

} // namespace qs
