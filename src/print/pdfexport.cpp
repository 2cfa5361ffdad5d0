/*
 * Turns an RTF document into a PDF by running LibreOffice headless, and reads a PDF's page count
 * by text search. OfficeRuns owns a temporary work folder: toPdf writes the RTF there under a
 * numbered name and calls convert, which starts the program, polls it and stops it on cancel or
 * time limit. toPdf then reads back the PDF and deletes it. pdfPageCount follows the trailer's
 * /Root to the catalogue, its /Pages to the page tree, and reads that tree's /Count, using
 * reference and objectBody for each step.
 */
#include "pdfexport.h"

#include "store/prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace qs::print {

// A given name with a slash, or an absolute path, must be an executable file; a bare name is
// looked up on the PATH. With no name given, "soffice" is tried before "libreoffice".
QString findOfficeProgram(const PdfOptions& options) {
    if (!options.officeProgram.isEmpty()) {
        const QFileInfo fi(options.officeProgram);
        if (fi.isAbsolute() || options.officeProgram.contains(QLatin1Char('/')))
            return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
        return QStandardPaths::findExecutable(options.officeProgram);
    }
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

namespace {

// The body of the object "num gen obj", the last definition in the file (incremental updates
// append newer ones).
QByteArray objectBody(const QByteArray& pdf, int num, int gen) {
    // The lookbehind keeps "12 0 obj" from matching inside "112 0 obj".
    const QRegularExpression re(QStringLiteral("(?<![0-9])%1\\s+%2\\s+obj\\b").arg(num).arg(gen));
    // Latin-1 keeps every byte at its offset.
    const QString text = QString::fromLatin1(pdf);
    // Every match overwrites start, so the last definition in the file wins.
    qsizetype start = -1;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        start = it.next().capturedEnd();
    if (start < 0)
        return {};
    // Without a following "endobj" the body runs to the end of the data.
    const qsizetype end = pdf.indexOf("endobj", start);
    return pdf.mid(start, end < 0 ? -1 : end - start);
}

bool reference(const QByteArray& dict, const char* key, int* num, int* gen) {
    // For example "/Root 1 0 R" gives num 1 and gen 0; only the first match in dict counts.
    const QRegularExpression re(QStringLiteral("/%1\\s+([0-9]+)\\s+([0-9]+)\\s+R").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromLatin1(dict));
    if (!m.hasMatch())
        return false;
    *num = m.captured(1).toInt();
    *gen = m.captured(2).toInt();
    return true;
}

} // namespace

int pdfPageCount(const QByteArray& pdf, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return -1;
    };
    if (!pdf.startsWith("%PDF-"))
        return fail(QStringLiteral("the file is not a PDF"));
    // The newest trailer names the document catalogue.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    if (trailer < 0)
        return fail(QStringLiteral("the PDF has no plain trailer"));
    int num = 0, gen = 0;
    if (!reference(pdf.mid(trailer), "Root", &num, &gen))
        return fail(QStringLiteral("the PDF's trailer names no catalogue"));
    // An object that is not found gives an empty body, so the next reference fails with the
    // catalogue message.
    const QByteArray catalogue = objectBody(pdf, num, gen);
    if (!reference(catalogue, "Pages", &num, &gen))
        return fail(QStringLiteral("the PDF's catalogue names no page tree"));
    const QByteArray pages = objectBody(pdf, num, gen);
    // Only the first /Count in the page tree's body is read.
    static const QRegularExpression count(QStringLiteral("/Count\\s+([0-9]+)"));
    const auto m = count.match(QString::fromLatin1(pages));
    if (!m.hasMatch())
        return fail(QStringLiteral("the PDF's page tree has no page count"));
    return m.captured(1).toInt();
}

namespace {

// Runs LibreOffice on one document and leaves "<base name>.pdf" in outDir. The empty text on
// success, else why it failed; *missing tells that no LibreOffice was found.
QString convert(const QString& documentPath, const QString& outDir, const QString& profileDir,
                const PdfOptions& options, Prompter* prompter, bool* missing) {
    *missing = false;
    const QString program = findOfficeProgram(options);
    if (program.isEmpty()) {
        *missing = true;
        return QStringLiteral("LibreOffice was not found on this workstation");
    }
    QProcess office;
    office.setProgram(program);
    // The profile folder is passed as a file URL. The export option makes LibreOffice write
    // bookmarks as named destinations, which namedDestinationPages reads later.
    office.setArguments({QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--nolockcheck"), QStringLiteral("--infilter=Rich Text Format"),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("pdf:writer_pdf_Export:{\"ExportBookmarksToPDFDestination\":"
                                        "{\"type\":\"boolean\",\"value\":\"true\"}}"),
                         QStringLiteral("--outdir"), outDir, QFileInfo(documentPath).absoluteFilePath()});
    // Merged channels let readAll on failure return stdout and stderr together.
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, so that a stop on time reaches the office's own children too.
    office.setChildProcessModifier([] { ::setsid(); });
    office.start();
    if (!office.waitForStarted(30000))
        return QStringLiteral("LibreOffice could not be started (%1)").arg(office.errorString());
    QElapsedTimer timer;
    timer.start();
    // The negative pid signals the whole group that setsid made; office.kill and the wait then end
    // the direct child.
    const auto stop = [&office] {
        const qint64 pid = office.processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        office.kill();
        office.waitForFinished(5000);
    };
    // With a prompter or a cancel callback the loop wakes every 100 ms so both are served often;
    // otherwise every second.
    while (!office.waitForFinished(prompter || options.cancelled ? 100 : 1000)) {
        if (office.state() == QProcess::NotRunning)
            break;
        if (prompter)
            prompter->processEvents();
        if (options.cancelled && options.cancelled()) {
            stop();
            return QStringLiteral("the layout by LibreOffice was cancelled");
        }
        // With the default 180000 ms the message reads "within 180 seconds".
        if (timer.elapsed() > options.timeLimitMs) {
            stop();
            return QStringLiteral("LibreOffice did not finish within %1 seconds")
                .arg(options.timeLimitMs / 1000);
        }
    }
    // LibreOffice names its output after the input, for example "layout-3.rtf" gives
    // "layout-3.pdf".
    const QString made =
        QDir(outDir).filePath(QFileInfo(documentPath).completeBaseName() + QStringLiteral(".pdf"));
    // A run counts only with a normal exit, code 0 and a non-empty PDF.
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !QFileInfo(made).isFile() ||
        QFileInfo(made).size() == 0) {
        QString detail = QString::fromLocal8Bit(office.readAll()).trimmed();
        // Output longer than 300 characters is cut to 300 and "..." is added.
        if (detail.size() > 300)
            detail = detail.left(300) + QStringLiteral("...");
        return QStringLiteral("LibreOffice could not convert the document (exit code %1)%2")
            .arg(office.exitCode())
            .arg(detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
    }
    return {};
}

} // namespace

// The QTemporaryDir removes the folder with its profile and files when Work is deleted in the
// destructor.
struct OfficeRuns::Work {
    QTemporaryDir dir;
};

OfficeRuns::OfficeRuns(const PdfOptions& options, Prompter* prompter)
    : m_options(options), m_prompter(prompter), m_work(new Work) {}

OfficeRuns::~OfficeRuns() {
    delete m_work;
}

QByteArray OfficeRuns::toPdf(const QByteArray& rtf, PdfResult::Status* status, QString* error) {
    *status = PdfResult::Failed;
    // A cancelled build starts no further run.
    if (m_options.cancelled && m_options.cancelled()) {
        *error = QStringLiteral("the layout by LibreOffice was cancelled");
        return {};
    }
    if (!m_work->dir.isValid()) {
        *error = QStringLiteral("no temporary folder could be made");
        return {};
    }
    // Each run has a file name of its own, so that no run can read an earlier run's PDF as its own.
    ++m_runs;
    const QString base = QStringLiteral("layout-%1").arg(m_runs);
    const QString input = m_work->dir.filePath(base + QStringLiteral(".rtf"));
    QFile in(input);
    if (!in.open(QIODevice::WriteOnly) || in.write(rtf) != rtf.size()) {
        *error = QStringLiteral("no temporary file could be written");
        return {};
    }
    in.close();
    bool missing = false;
    *error = convert(input, m_work->dir.path(), m_work->dir.filePath(QStringLiteral("profile")), m_options,
                     m_prompter, &missing);
    // The input file is removed whether convert succeeded or not.
    QFile::remove(input);
    if (!error->isEmpty()) {
        *status = missing ? PdfResult::OfficeMissing : PdfResult::Failed;
        return {};
    }
    QFile out(m_work->dir.filePath(base + QStringLiteral(".pdf")));
    if (!out.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the PDF could not be read (%1)").arg(out.errorString());
        return {};
    }
    const QByteArray pdf = out.readAll();
    out.close();
    // Removing the PDF after reading leaves only the profile in the folder between runs.
    out.remove();
    *status = PdfResult::Made;
    return pdf;
}

} // namespace qs::print
