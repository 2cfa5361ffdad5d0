#pragma once
// The validators the stores hold an e-book to, run on the built .epub by the program itself:
// EPUBCheck (conformance) and DAISY Ace (accessibility). Each is looked for on the author's
// machine; one that is missing gives a note that says how to install it. What each one reports is
// read from its JSON report and turned into findings that point at the text the author mends: a
// content document of the book is the stored text it was packed from (line for line, see
// packContentDocument), the package document's metadata is a field of the Project Info tab.
//
// The window and the headless tool run the same code. The window starts an OutsideChecks and
// listens to its signals, so that nothing waits on the GUI thread; the headless tool calls
// runOutsideChecks, which runs an OutsideChecks in an event loop of its own:
//
//     OutsideChecks* checks = new OutsideChecks(this);
//     connect(checks, &OutsideChecks::progress, this, &CheckWindow::showProgress);
//     connect(checks, &OutsideChecks::finished, this, [=] { show(checks->findings()); });
//     checks->start(book, project, workFolder, outsideValidatorsFor(project));
//     ...
//     checks->cancel(); // the Cancel button: the validator and everything it started end now
//
//     const QList<Finding> found = runOutsideChecks(book, project, workFolder); // headless
#include "project/findings.h"
#include "store/projectrecord.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qs {

enum class OutsideValidator { EpubCheck, Ace };

// "EPUBCheck", "Ace": the source of their findings.
QString outsideValidatorName(OutsideValidator validator);

// The validators that apply to a project's book: EPUBCheck always, Ace for an EPUB 3 (Ace asks for
// metadata and semantics an EPUB 2 cannot declare, so the author could mend none of it there).
QList<OutsideValidator> outsideValidatorsFor(const ProjectRecord& project);

// How a validator is started on this machine, as `environment` finds it.
struct ValidatorCommand {
    QString program;                 // empty when the validator was not found
    QStringList arguments;           // put before the book's own arguments
    QProcessEnvironment environment; // the child's environment
    QString missing;                 // when not found: what is missing, in the author's words

    bool found() const { return !program.isEmpty(); }
};

// EPUBCheck: QUILLSTEAD_EPUBCHECK (an epubcheck.jar, run by Java, or a program), else `epubcheck`
// on PATH (Debian's package installs the jar itself there, so a file that is a zip is run by
// Java too). Ace: QUILLSTEAD_ACE (ace.js or ace-puppeteer.js, run by Node.js, or a program), else
// `ace` on PATH, with Chromium from PUPPETEER_EXECUTABLE_PATH or Debian's /usr/bin/chromium,
// which the child is given in PUPPETEER_EXECUTABLE_PATH.
ValidatorCommand
findValidator(OutsideValidator validator,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The note for a validator that is not installed: that it was not run, what is missing and the
// commands that install it on Debian.
Finding validatorMissingFinding(OutsideValidator validator, const QString& missing);

// A validator's JSON report read into findings, each at the place the author mends: `project` is
// the row the book was built from (its stored texts and fields).
struct ReportReading {
    QList<Finding> findings;
    bool ok = true; // false: the report is not one this reader knows; `error` says why
    QString error;
};
// EPUBCheck (4 or 5, --json): every fatal error and error as Error, every warning as Warning, one
// finding for each location of a message; usage and info messages are advice on style and left
// out. `book` is the .epub the report is of: a message in the package document is mapped by the
// element on its line, read from the book (empty: by the element the message names, if any).
ReportReading readEpubCheckReport(const QByteArray& json, const ProjectRecord& project,
                                  const QString& book = QString());
// Ace (report.json): every failing assertion, critical and serious as Error, moderate and minor
// as Warning. Ace quotes the element rather than a line; the element is looked up in the stored
// text by its id, the file it shows or links, or else all its attributes, and the finding points
// at the document when the stored text no longer holds it.
ReportReading readAceReport(const QByteArray& json, const ProjectRecord& project);

// The place of a file of the book (its path in the archive, as EPUBCheck gives it, or relative to
// the package document, as Ace gives it) at a 1-based line (0 for none): the stored text it was
// packed from, or Book for a file that was not (the caller then names the file in its message).
// `packageElement` names the element of the package document at that line, when known ("dc:title",
// "meta property=schema:accessibilitySummary"), for the field it comes from.
Place placeOfBookFile(const QString& path, qint64 line, const ProjectRecord& project,
                      const QString& packageElement = QString());

// One validator run on one book, asynchronously. Its output goes into the work folder (made when
// missing; a report left by an earlier run is removed first). The child runs in a session of its
// own; cancel() ends it and every process it started (Ace's Chromium, which puppeteer starts in a
// session of its own, among them) at once: the tree is stopped, read from /proc and killed, which
// takes milliseconds. Reading the report when the child ends is quick work on the calling thread.
class OutsideValidatorRun : public QObject {
    Q_OBJECT
public:
    OutsideValidatorRun(OutsideValidator validator, ValidatorCommand command, QObject* parent = nullptr);
    ~OutsideValidatorRun() override;

    // Starts the validator; finished() follows, also when it cannot be started.
    void start(const QString& book, const ProjectRecord& project, const QString& workFolder);
    // Ends a running validator and everything it started; finished() follows with no findings.
    void cancel();

    bool isRunning() const;
    bool wasCancelled() const { return m_cancelled; }
    qint64 processId() const; // of the running child; 0 when none
    OutsideValidator validator() const { return m_validator; }
    // After finished(): the mapped findings, or the one warning that the validator did not
    // finish; empty when cancelled.
    QList<Finding> findings() const { return m_findings; }

Q_SIGNALS:
    void progress(const QString& text);
    void finished();

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void finish(QList<Finding> findings);
    Finding notFinished(const QString& why) const;
    QString reportPath() const;

    OutsideValidator m_validator;
    ValidatorCommand m_command;
    QProcess* m_process = nullptr;
    QString m_book, m_work;
    ProjectRecord m_project;
    QList<Finding> m_findings;
    bool m_cancelled = false;
    bool m_done = false;
};

// Several validators, one after the other, on one book; each is looked for when its turn comes (an
// install meanwhile counts), and a missing one gives its note and the next one runs.
class OutsideChecks : public QObject {
    Q_OBJECT
public:
    explicit OutsideChecks(QObject* parent = nullptr,
                           QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    // Each validator writes into a folder of its own below `workFolder`.
    void start(const QString& book, const ProjectRecord& project, const QString& workFolder,
               const QList<OutsideValidator>& validators);
    // Ends the running validator and everything it started; the ones after it do not run, and
    // finished() follows. What validators that had already finished found is kept.
    void cancel();

    bool isRunning() const { return m_running; } // from start() until finished()
    bool wasCancelled() const { return m_cancelled; }
    // The run of the validator now running, or nullptr.
    OutsideValidatorRun* currentRun() const { return m_current; }
    // After finished(): what every validator found, in the order they ran.
    QList<Finding> findings() const { return m_findings; }

Q_SIGNALS:
    void progress(const QString& text);
    void finished();

private:
    void next();

    QProcessEnvironment m_environment;
    QString m_book, m_work;
    ProjectRecord m_project;
    QList<OutsideValidator> m_pending;
    OutsideValidatorRun* m_current = nullptr;
    QList<Finding> m_findings;
    bool m_running = false;
    bool m_cancelled = false;
};

// The blocking form for the headless tool: runs OutsideChecks in a local event loop (a
// QCoreApplication must exist) and returns its findings.
QList<Finding>
runOutsideChecks(const QString& book, const ProjectRecord& project, const QString& workFolder,
                 const QList<OutsideValidator>& validators,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
inline QList<Finding> runOutsideChecks(const QString& book, const ProjectRecord& project,
                                       const QString& workFolder) {
    return runOutsideChecks(book, project, workFolder, outsideValidatorsFor(project));
}

} // namespace qs
