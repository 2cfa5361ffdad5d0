#include "outsidecheck.h"

#include "zippackager.h"

#include "text/tagscan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <optional>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#include <zip.h>

namespace qs {

namespace {

const QString kEpubCheckVariable = QStringLiteral("QUILLSTEAD_EPUBCHECK");
const QString kAceVariable = QStringLiteral("QUILLSTEAD_ACE");
const QString kChromiumVariable = QStringLiteral("PUPPETEER_EXECUTABLE_PATH");
const QString kDebianChromium = QStringLiteral("/usr/bin/chromium");

// A program by name in the PATH of `environment` (not of this process: the caller may hand the
// child another one).
QString findOnPath(const QProcessEnvironment& environment, const QString& name) {
    const QStringList dirs =
        environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An empty list would make QStandardPaths search this process's PATH instead.
    if (dirs.isEmpty())
        return {};
    return QStandardPaths::findExecutable(name, dirs);
}

// A jar is a zip archive; Debian installs EPUBCheck's jar as /usr/bin/epubcheck itself.
bool isZipFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "PK";
}

bool isRunnable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

ValidatorCommand missingCommand(const QString& why) {
    ValidatorCommand c;
    c.missing = why;
    return c;
}

ValidatorCommand epubCheckCommand(const QProcessEnvironment& environment) {
    const QString named = environment.value(kEpubCheckVariable);
    QString path;
    if (!named.isEmpty()) {
        if (!QFileInfo(named).isFile())
            return missingCommand(
                QStringLiteral("%1 names '%2', which is not there").arg(kEpubCheckVariable, named));
        path = named;
    } else {
        path = findOnPath(environment, QStringLiteral("epubcheck"));
        if (path.isEmpty())
            return missingCommand(QStringLiteral("no program epubcheck was found"));
    }
    ValidatorCommand c;
    c.environment = environment;
    if (path.endsWith(QLatin1String(".jar"), Qt::CaseInsensitive) || isZipFile(path)) {
        const QString java = findOnPath(environment, QStringLiteral("java"));
        if (java.isEmpty())
            return missingCommand(QStringLiteral("EPUBCheck needs Java, which was not found"));
        c.program = java;
        c.arguments = {QStringLiteral("-jar"), path};
        return c;
    }
    if (!isRunnable(path))
        return missingCommand(QStringLiteral("'%1' cannot be run").arg(path));
    c.program = path;
    return c;
}

ValidatorCommand aceCommand(const QProcessEnvironment& environment) {
    const QString named = environment.value(kAceVariable);
    ValidatorCommand c;
    if (!named.isEmpty()) {
        if (!QFileInfo(named).isFile())
            return missingCommand(
                QStringLiteral("%1 names '%2', which is not there").arg(kAceVariable, named));
        if (named.endsWith(QLatin1String(".js"), Qt::CaseInsensitive)) {
            QString node = findOnPath(environment, QStringLiteral("node"));
            if (node.isEmpty())
                node = findOnPath(environment, QStringLiteral("nodejs"));
            if (node.isEmpty())
                return missingCommand(QStringLiteral("Ace needs Node.js, which was not found"));
            c.program = node;
            c.arguments = {named};
        } else if (isRunnable(named)) {
            c.program = named;
        } else {
            return missingCommand(QStringLiteral("'%1' cannot be run").arg(named));
        }
    } else {
        c.program = findOnPath(environment, QStringLiteral("ace"));
        if (c.program.isEmpty())
            return missingCommand(QStringLiteral("no program ace was found"));
    }
    // Ace drives Chromium through puppeteer; an install without puppeteer's own download (as
    // Debian users make it) needs to be told where the browser is.
    QString chromium = environment.value(kChromiumVariable);
    if (chromium.isEmpty() || !isRunnable(chromium))
        chromium = isRunnable(kDebianChromium) ? kDebianChromium : QString();
    if (chromium.isEmpty())
        return missingCommand(QStringLiteral("Ace needs Chromium, which was not found"));
    c.environment = environment;
    c.environment.insert(kChromiumVariable, chromium);
    return c;
}

// The stored text a document was packed from, and where the window shows it.
struct StoredDocument {
    PlaceKind kind = PlaceKind::Book;
    int chapter = 0;
    const QString* text = nullptr; // null: no stored text (Book, Cover, ProjectInfo)
};

StoredDocument storedDocumentOf(const QString& path, const ProjectRecord& project) {
    QString normal = QDir::cleanPath(path);
    while (normal.startsWith(QLatin1Char('/')))
        normal.remove(0, 1);
    const QString file = QFileInfo(normal).fileName().toLower();
    const QString folder = QFileInfo(normal).path().section(QLatin1Char('/'), -1).toLower();
    StoredDocument d;
    // The build writes every document it makes from a stored text into content/ and the cover
    // picture into images/; a file of the same name elsewhere is not one of them.
    if (folder == QLatin1String("images") && file == QLatin1String("cover.jpg")) {
        d.kind = PlaceKind::Cover;
        return d;
    }
    if (folder != QLatin1String("content"))
        return d;
    if (file == QLatin1String("title_page.xhtml")) {
        d.kind = PlaceKind::Header;
        d.text = &project.header;
    } else if (file == QLatin1String("front_matter.xhtml")) {
        d.kind = PlaceKind::FrontMatter;
        d.text = &project.frontMatter;
    } else if (file == QLatin1String("end_matter.xhtml")) {
        d.kind = PlaceKind::EndMatter;
        d.text = &project.endMatter;
    } else if (file == QLatin1String("cover_page.xhtml")) {
        // Made from the cover page template of the settings and the cover picture.
        d.kind = PlaceKind::Cover;
    } else {
        static const QRegularExpression chapter(QStringLiteral("^chap([1-9][0-9]?)\\.xhtml$"));
        const QRegularExpressionMatch m = chapter.match(file);
        if (m.hasMatch()) {
            d.kind = PlaceKind::Chapter;
            d.chapter = m.captured(1).toInt();
            d.text = &project.chapters[d.chapter];
        }
    }
    return d;
}

bool isPackageDocument(const QString& path) {
    return path.endsWith(QLatin1String(".opf"), Qt::CaseInsensitive);
}

// The field of the Project Info tab that an element of the package document is filled from.
QString fieldOfPackageElement(const QString& element, const ProjectRecord& project) {
    static const QList<QPair<QString, QString>> dublinCore{
        {QStringLiteral("dc:title"), QStringLiteral("Title")},
        {QStringLiteral("dc:creator"), QStringLiteral("Author")},
        {QStringLiteral("dc:publisher"), QStringLiteral("Publisher")},
        {QStringLiteral("dc:identifier"), QStringLiteral("UUID")},
        {QStringLiteral("dc:language"), QStringLiteral("Language")}};
    for (const auto& [name, field] : dublinCore) {
        if (element.startsWith(name, Qt::CaseInsensitive))
            return field;
    }
    // An EPUB 2 carries the day of the build as its date, an EPUB 3 the publication date.
    if (element.startsWith(QLatin1String("dc:date"), Qt::CaseInsensitive))
        return project.epubVersion == QLatin1String("3") ? QStringLiteral("Publication Date") : QString();
    if (element.contains(QLatin1String("a11y:"), Qt::CaseInsensitive) ||
        element.contains(QLatin1String("dcterms:conformsTo"), Qt::CaseInsensitive))
        return QStringLiteral("Accessibility Certifier");
    // The access modes, features and hazards are written by the build from what the book holds;
    // the summary beside them is what the author writes about them.
    if (element.contains(QLatin1String("schema:access"), Qt::CaseInsensitive))
        return QStringLiteral("Accessibility Summary");
    return {};
}

// A text's named element of the package document, for a message that names it rather than
// stands on it ("missing required element "dc:title"").
QString elementNamedIn(const QString& message) {
    static const QRegularExpression named(
        QStringLiteral("(dc:[a-z]+|schema:access[A-Za-z]*|a11y:[A-Za-z]+|dcterms:conformsTo)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

// One entry of a zip archive; empty when it cannot be read.
QByteArray archiveEntry(const QString& archive, const QString& name) {
    return readZipEntries(archive, {name}).value(name);
}

// The element of a document at a line and column (1-based; column 0 for the line's first): the
// last start tag that begins on that line before the column, written "name" or, for <meta>,
// "meta property=value" (the property is what a meta element is about).
QString elementAt(const QString& document, qint64 line, qint64 column) {
    bool chosen = false;
    QString described;
    for (const StartTag& tag : scanStartTags(document)) {
        const qint64 at = lineAt(document, tag.start);
        if (at < line)
            continue;
        if (at > line)
            break;
        const qsizetype lineStart = document.lastIndexOf(QLatin1Char('\n'), tag.start - 1) + 1;
        if (column > 0 && chosen && tag.start - lineStart + 1 > column)
            break;
        chosen = true;
        described = tag.name;
        if (const TagAttribute* property = tag.attribute(QLatin1StringView("property")))
            described += QStringLiteral(" property=") + property->value;
        else if (const TagAttribute* name = tag.attribute(QLatin1StringView("name")))
            described += QStringLiteral(" name=") + name->value;
    }
    return described;
}

QString withStop(QString text) {
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('?')) &&
        !text.endsWith(QLatin1Char('!')))
        text += QLatin1Char('.');
    return text;
}

// The message of a finding: the rule id and the validator's words, and the file and line when
// the place cannot show them.
QString messageFor(const QString& rule, const QString& text, const Place& place, const QString& path,
                   qint64 line) {
    QString message = rule.isEmpty() ? withStop(text) : rule + QStringLiteral(": ") + withStop(text);
    if ((place.kind == PlaceKind::Book || place.kind == PlaceKind::Cover ||
         place.kind == PlaceKind::ProjectInfo) &&
        !path.isEmpty()) {
        message += QStringLiteral(" (") + path;
        if (line > 0)
            message += QStringLiteral(", line %1").arg(line);
        message += QLatin1Char(')');
    }
    return message;
}

// The start tag of a stored text that an element Ace quotes stands for. Ace gives the element as
// the browser serialized it (namespace declared, character references resolved or rewritten), so
// the attributes that identify an element are compared, not the text: its id, else the file it
// shows or links. `occurrence` (from 0) picks among tags equal in those: Ace reports the elements
// of a rule in document order. An element known by other attributes only (or none) is taken when
// the text holds exactly one tag like it, since Ace names only the ones that fail.
const StartTag* storedElement(const QList<StartTag>& storedTags, const QString& html, int occurrence) {
    const QList<StartTag> quoted = scanStartTags(html);
    if (quoted.isEmpty())
        return nullptr;
    const StartTag& element = quoted.first();
    QList<const TagAttribute*> identifying;
    for (const char* key : {"id", "src", "href"}) {
        if (const TagAttribute* a = element.attribute(QLatin1StringView(key))) {
            identifying << a;
            break;
        }
    }
    const bool strong = !identifying.isEmpty();
    if (!strong) {
        for (const TagAttribute& a : element.attributes) {
            if (!a.name.startsWith(QLatin1String("xmlns"), Qt::CaseInsensitive))
                identifying << &a;
        }
    }
    QList<const StartTag*> alike;
    for (const StartTag& tag : storedTags) {
        if (tag.name.compare(element.name, Qt::CaseInsensitive) != 0)
            continue;
        bool same = true;
        for (const TagAttribute* a : identifying) {
            const TagAttribute* mine = tag.attribute(QLatin1StringView(a->name.toLatin1()));
            same = same && mine && mine->value == a->value;
        }
        if (same)
            alike << &tag;
    }
    if (strong)
        return alike.value(occurrence, nullptr);
    return alike.size() == 1 && occurrence == 0 ? alike.first() : nullptr;
}

Severity epubCheckSeverity(const QString& severity, bool* keep) {
    *keep = true;
    if (severity == QLatin1String("FATAL") || severity == QLatin1String("ERROR"))
        return Severity::Error;
    if (severity == QLatin1String("WARNING"))
        return Severity::Warning;
    // USAGE and INFO are advice on style; SUPPRESSED was turned off.
    *keep = false;
    return Severity::Note;
}

// Ace grades a violation by the harm it does a reader who relies on assistive technology. A
// critical or serious one leaves such a reader without part of the book (a picture with no
// words, a page without language or title) and fails WCAG A/AA, which the accessibility law of
// the European Union asks of e-books sold there; a moderate or minor one makes the book harder to
// use but leaves it readable.
Severity aceSeverity(const QString& impact) {
    if (impact == QLatin1String("critical") || impact == QLatin1String("serious"))
        return Severity::Error;
    return Severity::Warning;
}

// The element of the package document an Ace rule about the book as a whole is about.
QString packageElementOfAceRule(const QString& rule) {
    if (rule == QLatin1String("epub-title"))
        return QStringLiteral("dc:title");
    if (rule == QLatin1String("epub-lang"))
        return QStringLiteral("dc:language");
    if (rule.startsWith(QLatin1String("metadata-access")))
        return QStringLiteral("meta property=schema:") + rule.mid(9);
    if (rule.startsWith(QLatin1String("metadata-")))
        return rule.mid(9);
    return {};
}

std::optional<QJsonObject> jsonObject(const QByteArray& json, QString* error) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (!doc.isObject()) {
        *error = json.isEmpty() ? QStringLiteral("the report is empty") : parse.errorString();
        return std::nullopt;
    }
    return doc.object();
}

// --- ending a validator and everything it started ---

// Every process below `root` (and root itself), with its state letter, read from /proc.
QHash<pid_t, char> processTree(pid_t root) {
    QHash<pid_t, QList<pid_t>> children;
    QHash<pid_t, char> states;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 2 || fields.at(0).isEmpty())
            continue;
        states.insert(pid, fields.at(0).at(0));
        children[pid_t(fields.at(1).toInt())] << pid;
    }
    QHash<pid_t, char> tree;
    QList<pid_t> open{root};
    while (!open.isEmpty()) {
        const pid_t p = open.takeLast();
        if (tree.contains(p) || !states.contains(p))
            continue;
        tree.insert(p, states.value(p));
        open << children.value(p);
    }
    return tree;
}

// Stops the whole tree first, so that no process starts another while it is read (Chromium starts
// its helpers in sessions of their own, out of reach of a kill of the child's process group), then
// kills every process of it and the child's process group. A stop signal takes effect a moment
// after kill() returns, so the tree is read again until every process in it has stopped (or
// ended); that takes a few milliseconds, and half a second at most.
void killProcessTree(pid_t root) {
    QSet<pid_t> stopped;
    QElapsedTimer timer;
    timer.start();
    while (true) {
        const QHash<pid_t, char> tree = processTree(root);
        bool settled = true;
        for (auto it = tree.begin(); it != tree.end(); ++it) {
            if (!stopped.contains(it.key())) {
                ::kill(it.key(), SIGSTOP);
                stopped.insert(it.key());
                settled = false;
            } else if (it.value() != 'T' && it.value() != 't' && it.value() != 'Z' && it.value() != 'X') {
                settled = false;
            }
        }
        if (settled || timer.elapsed() > 500)
            break;
        ::usleep(1000);
    }
    ::kill(-root, SIGKILL);
    for (pid_t p : stopped)
        ::kill(p, SIGKILL);
}

} // namespace

QString outsideValidatorName(OutsideValidator validator) {
    return validator == OutsideValidator::EpubCheck ? QStringLiteral("EPUBCheck") : QStringLiteral("Ace");
}

QList<OutsideValidator> outsideValidatorsFor(const ProjectRecord& project) {
    if (project.epubVersion == QLatin1String("3"))
        return {OutsideValidator::EpubCheck, OutsideValidator::Ace};
    return {OutsideValidator::EpubCheck};
}

ValidatorCommand findValidator(OutsideValidator validator, const QProcessEnvironment& environment) {
    return validator == OutsideValidator::EpubCheck ? epubCheckCommand(environment) : aceCommand(environment);
}

Finding validatorMissingFinding(OutsideValidator validator, const QString& missing) {
    Finding f;
    f.severity = Severity::Note;
    f.source = outsideValidatorName(validator);
    if (validator == OutsideValidator::EpubCheck) {
        f.message =
            QStringLiteral("EPUBCheck was not run: %1. Install it with \"sudo apt install epubcheck "
                           "default-jre-headless\", or set %2 to an epubcheck.jar of a newer EPUBCheck.")
                .arg(missing, kEpubCheckVariable);
    } else {
        f.message =
            QStringLiteral("Ace was not run: %1. Install it with \"sudo apt install nodejs npm chromium\" "
                           "and then \"sudo npm install -g @daisy/ace\", or set %2 to its ace.js.")
                .arg(missing, kAceVariable);
    }
    return f;
}

Place placeOfBookFile(const QString& path, qint64 line, const ProjectRecord& project,
                      const QString& packageElement) {
    if (isPackageDocument(path)) {
        const QString field = fieldOfPackageElement(packageElement, project);
        Place p;
        if (!field.isEmpty()) {
            p.kind = PlaceKind::ProjectInfo;
            p.field = field;
        }
        return p;
    }
    const StoredDocument d = storedDocumentOf(path, project);
    if (d.text && line > 0)
        return lineOfText(d.kind, *d.text, line, d.chapter);
    Place p;
    p.kind = d.kind;
    p.chapter = d.chapter;
    return p;
}

ReportReading readEpubCheckReport(const QByteArray& json, const ProjectRecord& project, const QString& book) {
    ReportReading r;
    const std::optional<QJsonObject> report = jsonObject(json, &r.error);
    if (!report || !report->value(QLatin1String("messages")).isArray()) {
        r.ok = false;
        if (r.error.isEmpty())
            r.error = QStringLiteral("the report lists no messages");
        return r;
    }
    QHash<QString, QString> archiveTexts; // the package document, read once
    for (const QJsonValue& value : report->value(QLatin1String("messages")).toArray()) {
        const QJsonObject m = value.toObject();
        bool keep = false;
        const Severity severity = epubCheckSeverity(m.value(QLatin1String("severity")).toString(), &keep);
        if (!keep)
            continue;
        const QString rule = m.value(QLatin1String("ID")).toString();
        const QString text = m.value(QLatin1String("message")).toString();
        QJsonArray locations = m.value(QLatin1String("locations")).toArray();
        if (locations.isEmpty())
            locations.append(QJsonObject());
        // One finding for each place the message stands at.
        for (const QJsonValue& l : locations) {
            const QJsonObject where = l.toObject();
            const QString path = where.value(QLatin1String("path")).toString();
            const qint64 line = qMax(0, where.value(QLatin1String("line")).toInt());
            const qint64 column = qMax(0, where.value(QLatin1String("column")).toInt());
            QString element;
            if (isPackageDocument(path)) {
                if (!book.isEmpty() && line > 0) {
                    if (!archiveTexts.contains(path))
                        archiveTexts.insert(path, QString::fromUtf8(archiveEntry(book, path)));
                    element = elementAt(archiveTexts.value(path), line, column);
                }
                if (fieldOfPackageElement(element, project).isEmpty())
                    element = elementNamedIn(text);
            }
            // EPUBCheck names the book itself for a message about the archive as a whole.
            const bool isBook = !book.isEmpty() && QFileInfo(path).fileName() == QFileInfo(book).fileName();
            Finding f;
            f.severity = severity;
            f.source = outsideValidatorName(OutsideValidator::EpubCheck);
            f.place = placeOfBookFile(path, line, project, element);
            f.message = messageFor(rule, text, f.place, isBook ? QString() : path, line);
            r.findings << f;
        }
    }
    return r;
}

ReportReading readAceReport(const QByteArray& json, const ProjectRecord& project) {
    ReportReading r;
    const std::optional<QJsonObject> report = jsonObject(json, &r.error);
    if (!report || !report->value(QLatin1String("assertions")).isArray()) {
        r.ok = false;
        if (r.error.isEmpty())
            r.error = QStringLiteral("the report holds no assertions");
        return r;
    }
    // Each document of the book (and the package, for the book's metadata) is a subject with the
    // rules it was tested against; a violation is one whose outcome is "fail".
    for (const QJsonValue& s : report->value(QLatin1String("assertions")).toArray()) {
        const QJsonObject subject = s.toObject();
        const QString url = subject.value(QLatin1String("earl:testSubject"))
                                .toObject()
                                .value(QLatin1String("url"))
                                .toString();
        const StoredDocument document = storedDocumentOf(url, project);
        const QList<StartTag> storedTags = document.text ? scanStartTags(*document.text) : QList<StartTag>();
        QHash<QString, int> occurrences; // rule and quoted element -> how many were placed
        for (const QJsonValue& a : subject.value(QLatin1String("assertions")).toArray()) {
            const QJsonObject assertion = a.toObject();
            const QJsonObject result = assertion.value(QLatin1String("earl:result")).toObject();
            if (result.value(QLatin1String("earl:outcome")).toString() != QLatin1String("fail"))
                continue;
            const QJsonObject test = assertion.value(QLatin1String("earl:test")).toObject();
            const QString rule = test.value(QLatin1String("dct:title")).toString();
            // The rule's own sentence, then the first reason given for this element.
            QString text = withStop(test.value(QLatin1String("dct:description")).toString());
            const QString reason = result.value(QLatin1String("dct:description"))
                                       .toString()
                                       .section(QLatin1Char('\n'), 0, 0)
                                       .trimmed();
            if (!reason.isEmpty() && reason != text)
                text += QLatin1Char(' ') + reason;

            Finding f;
            f.severity = aceSeverity(test.value(QLatin1String("earl:impact")).toString());
            f.source = outsideValidatorName(OutsideValidator::Ace);
            f.place = placeOfBookFile(url, 0, project, packageElementOfAceRule(rule));
            const QString html = result.value(QLatin1String("html")).toString();
            if (document.text && !html.isEmpty()) {
                const QString key = rule + QLatin1Char('\n') + html;
                const StartTag* tag = storedElement(storedTags, html, occurrences[key]++);
                if (tag) {
                    f.place = lineOfText(document.kind, *document.text, lineAt(*document.text, tag->start),
                                         document.chapter);
                    f.place.offset = tag->start;
                    f.place.length = tag->length;
                }
            }
            QString where = url;
            if (f.place.kind == PlaceKind::Book) {
                const QStringList css = result.value(QLatin1String("earl:pointer"))
                                            .toObject()
                                            .value(QLatin1String("css"))
                                            .toVariant()
                                            .toStringList();
                if (!css.isEmpty())
                    where += QStringLiteral(", ") + css.join(QStringLiteral(", "));
            }
            f.message = messageFor(rule, text, f.place, where, 0);
            r.findings << f;
        }
    }
    return r;
}

// --- OutsideValidatorRun ---

OutsideValidatorRun::OutsideValidatorRun(OutsideValidator validator, ValidatorCommand command,
                                         QObject* parent)
    : QObject(parent), m_validator(validator), m_command(std::move(command)) {}

OutsideValidatorRun::~OutsideValidatorRun() {
    if (isRunning()) {
        m_process->disconnect(this);
        killProcessTree(pid_t(m_process->processId()));
        m_process->waitForFinished(5000);
    }
}

bool OutsideValidatorRun::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 OutsideValidatorRun::processId() const {
    return isRunning() ? m_process->processId() : 0;
}

QString OutsideValidatorRun::reportPath() const {
    return m_work + (m_validator == OutsideValidator::EpubCheck ? QStringLiteral("/epubcheck.json")
                                                                : QStringLiteral("/report.json"));
}

Finding OutsideValidatorRun::notFinished(const QString& why) const {
    Finding f;
    f.severity = Severity::Warning;
    f.source = outsideValidatorName(m_validator);
    f.message = QStringLiteral("%1 did not finish: %2").arg(outsideValidatorName(m_validator), withStop(why));
    return f;
}

void OutsideValidatorRun::finish(QList<Finding> findings) {
    if (m_done)
        return;
    m_done = true;
    m_findings = m_cancelled ? QList<Finding>() : std::move(findings);
    Q_EMIT finished();
}

void OutsideValidatorRun::start(const QString& book, const ProjectRecord& project,
                                const QString& workFolder) {
    // The child runs in the work folder, so the paths it is given are absolute.
    m_book = QFileInfo(book).absoluteFilePath();
    m_project = project;
    m_work = QDir(workFolder).absolutePath();
    m_findings.clear();
    m_cancelled = false;
    m_done = false;
    // The outcome of a run that does not start is told after start() returns, as any other.
    auto later = [this](QList<Finding> findings) {
        QTimer::singleShot(0, this, [this, findings] { finish(findings); });
    };
    if (!m_command.found()) {
        later({validatorMissingFinding(m_validator, m_command.missing)});
        return;
    }
    // A report left by an earlier run must not pass for this one.
    if (!QDir().mkpath(m_work) || (QFile::exists(reportPath()) && !QFile::remove(reportPath()))) {
        later({notFinished(QStringLiteral("the folder %1 cannot be made or emptied").arg(m_work))});
        return;
    }
    QStringList arguments = m_command.arguments;
    if (m_validator == OutsideValidator::EpubCheck) {
        arguments << m_book << QStringLiteral("--json") << reportPath();
    } else {
        arguments << QStringLiteral("--silent") << QStringLiteral("--force") << QStringLiteral("--outdir")
                  << m_work << QStringLiteral("--tempdir") << m_work + QStringLiteral("/tmp") << m_book;
    }
    delete m_process;
    m_process = new QProcess(this);
    m_process->setProgram(m_command.program);
    m_process->setArguments(arguments);
    m_process->setProcessEnvironment(m_command.environment);
    m_process->setWorkingDirectory(m_work);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that it and what it starts can be ended together.
    m_process->setChildProcessModifier([] { ::setsid(); });
    connect(m_process, &QProcess::finished, this, &OutsideValidatorRun::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &OutsideValidatorRun::onError);
    Q_EMIT progress(QStringLiteral("Running %1…").arg(outsideValidatorName(m_validator)));
    m_process->start();
}

void OutsideValidatorRun::cancel() {
    if (m_done)
        return;
    m_cancelled = true;
    if (isRunning())
        killProcessTree(pid_t(m_process->processId())); // finished() follows from QProcess
    else
        QTimer::singleShot(0, this, [this] { finish({}); });
}

void OutsideValidatorRun::onError(QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
        finish({notFinished(QStringLiteral("%1 could not be started (%2)")
                                .arg(m_command.program, m_process->errorString()))});
}

void OutsideValidatorRun::onFinished(int exitCode, QProcess::ExitStatus status) {
    if (m_cancelled) {
        finish({});
        return;
    }
    // What it printed last tells why a run without a report failed.
    const QString output = QString::fromLocal8Bit(m_process->readAll()).trimmed().right(600);
    QFile file(reportPath());
    QByteArray json;
    if (file.open(QIODevice::ReadOnly))
        json = file.readAll();
    if (json.isEmpty()) {
        QString why = status == QProcess::CrashExit
                          ? QStringLiteral("it stopped abnormally")
                          : QStringLiteral("it ended with status %1 and wrote no report").arg(exitCode);
        if (!output.isEmpty())
            why += QStringLiteral(": ") + output;
        finish({notFinished(why)});
        return;
    }
    const ReportReading reading = m_validator == OutsideValidator::EpubCheck
                                      ? readEpubCheckReport(json, m_project, m_book)
                                      : readAceReport(json, m_project);
    if (!reading.ok) {
        finish({notFinished(QStringLiteral("its report cannot be read: ") + reading.error)});
        return;
    }
    finish(reading.findings);
}

// --- OutsideChecks ---

OutsideChecks::OutsideChecks(QObject* parent, QProcessEnvironment environment)
    : QObject(parent), m_environment(std::move(environment)) {}

void OutsideChecks::start(const QString& book, const ProjectRecord& project, const QString& workFolder,
                          const QList<OutsideValidator>& validators) {
    m_book = book;
    m_project = project;
    m_work = workFolder;
    m_pending = validators;
    m_findings.clear();
    m_cancelled = false;
    m_running = true;
    next();
}

void OutsideChecks::cancel() {
    if (!m_running)
        return;
    m_cancelled = true;
    m_pending.clear();
    if (m_current)
        m_current->cancel();
}

void OutsideChecks::next() {
    if (m_current) {
        m_findings += m_current->findings();
        m_current->deleteLater();
        m_current = nullptr;
    }
    if (m_pending.isEmpty() || m_cancelled) {
        // After the call stack of the last run's signal has unwound, so that a receiver may delete us.
        QTimer::singleShot(0, this, [this] {
            m_running = false;
            Q_EMIT finished();
        });
        return;
    }
    const OutsideValidator v = m_pending.takeFirst();
    m_current = new OutsideValidatorRun(v, findValidator(v, m_environment), this);
    connect(m_current, &OutsideValidatorRun::progress, this, &OutsideChecks::progress);
    connect(m_current, &OutsideValidatorRun::finished, this, &OutsideChecks::next);
    const QString folder = m_work + QLatin1Char('/') + outsideValidatorName(v).toLower();
    m_current->start(m_book, m_project, folder);
}

QList<Finding> runOutsideChecks(const QString& book, const ProjectRecord& project, const QString& workFolder,
                                const QList<OutsideValidator>& validators,
                                const QProcessEnvironment& environment) {
    OutsideChecks checks(nullptr, environment);
    QEventLoop loop;
    QObject::connect(&checks, &OutsideChecks::finished, &loop, &QEventLoop::quit);
    checks.start(book, project, workFolder, validators);
    if (checks.isRunning())
        loop.exec();
    return checks.findings();
}

} // namespace qs
