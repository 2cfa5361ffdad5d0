#include "pdfexport.h"

#include "project/replacefile.h"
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
    const QRegularExpression re(QStringLiteral("(?<![0-9])%1\\s+%2\\s+obj\\b").arg(num).arg(gen));
    // Latin-1 keeps every byte at its offset.
    const QString text = QString::fromLatin1(pdf);
    qsizetype start = -1;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        start = it.next().capturedEnd();
    if (start < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", start);
    return pdf.mid(start, end < 0 ? -1 : end - start);
}

bool reference(const QByteArray& dict, const char* key, int* num, int* gen) {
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
    const QByteArray catalogue = objectBody(pdf, num, gen);
    if (!reference(catalogue, "Pages", &num, &gen))
        return fail(QStringLiteral("the PDF's catalogue names no page tree"));
    const QByteArray pages = objectBody(pdf, num, gen);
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
    office.setArguments({QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--nolockcheck"), QStringLiteral("--infilter=Rich Text Format"),
                         QStringLiteral("--convert-to"), QStringLiteral("pdf:writer_pdf_Export"),
                         QStringLiteral("--outdir"), outDir, QFileInfo(documentPath).absoluteFilePath()});
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, so that a stop on time reaches the office's own children too.
    office.setChildProcessModifier([] { ::setsid(); });
    office.start();
    if (!office.waitForStarted(30000))
        return QStringLiteral("LibreOffice could not be started (%1)").arg(office.errorString());
    QElapsedTimer timer;
    timer.start();
    while (!office.waitForFinished(prompter ? 100 : 1000)) {
        if (office.state() == QProcess::NotRunning)
            break;
        if (prompter)
            prompter->processEvents();
        if (timer.elapsed() > options.timeLimitMs) {
            const qint64 pid = office.processId();
            if (pid > 0)
                ::kill(-static_cast<pid_t>(pid), SIGKILL);
            office.kill();
            office.waitForFinished(5000);
            return QStringLiteral("LibreOffice did not finish within %1 seconds")
                .arg(options.timeLimitMs / 1000);
        }
    }
    const QString made =
        QDir(outDir).filePath(QFileInfo(documentPath).completeBaseName() + QStringLiteral(".pdf"));
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !QFileInfo(made).isFile() ||
        QFileInfo(made).size() == 0) {
        QString detail = QString::fromLocal8Bit(office.readAll()).trimmed();
        if (detail.size() > 300)
            detail = detail.left(300) + QStringLiteral("...");
        return QStringLiteral("LibreOffice could not convert the document (exit code %1)%2")
            .arg(office.exitCode())
            .arg(detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
    }
    return {};
}

int countPages(const QString& pdfPath, QString* error) {
    QFile f(pdfPath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return -1;
    }
    return pdfPageCount(f.readAll(), error);
}

} // namespace

int officePageCount(const QByteArray& rtf, const PdfOptions& options, Prompter* prompter, QString* error) {
    QTemporaryDir work;
    const QString input = work.filePath(QStringLiteral("probe.rtf"));
    QFile f(input);
    if (!work.isValid() || !f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size()) {
        if (error)
            *error = QStringLiteral("no temporary file could be written");
        return -1;
    }
    f.close();
    bool missing = false;
    const QString failed =
        convert(input, work.path(), work.filePath(QStringLiteral("profile")), options, prompter, &missing);
    if (!failed.isEmpty()) {
        if (error)
            *error = failed;
        return -1;
    }
    return countPages(work.filePath(QStringLiteral("probe.pdf")), error);
}

PdfResult makePdf(const QString& documentPath, const PdfOptions& options, Prompter* prompter) {
    PdfResult r;
    QTemporaryDir work;
    if (!work.isValid()) {
        r.error = QStringLiteral("no temporary folder could be made");
        return r;
    }
    // The PDF is made aside and moved into place only when it is whole.
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    bool missing = false;
    r.error =
        convert(documentPath, outDir, work.filePath(QStringLiteral("profile")), options, prompter, &missing);
    if (!r.error.isEmpty()) {
        r.status = missing ? PdfResult::OfficeMissing : PdfResult::Failed;
        return r;
    }
    const QString made =
        QDir(outDir).filePath(QFileInfo(documentPath).completeBaseName() + QStringLiteral(".pdf"));
    const QString target = QFileInfo(documentPath).absoluteDir().filePath(QFileInfo(made).fileName());
    // Copied in under a temporary name and renamed over the earlier PDF, which stays whole
    // until then: the work folder may lie on another disk, where no rename reaches.
    QFile madeFile(made);
    if (!madeFile.open(QIODevice::ReadOnly)) {
        r.error =
            QStringLiteral("the PDF could not be written to '%1' (%2)").arg(target, madeFile.errorString());
        return r;
    }
    if (QString error; !replaceFileWith(target, madeFile.readAll(), &error)) {
        r.error = QStringLiteral("the PDF could not be written to '%1' (%2)").arg(target, error);
        return r;
    }
    r.status = PdfResult::Made;
    r.pdfPath = target;
    r.pageCount = countPages(target, &r.error);
    return r;
}

} // namespace qs::print
