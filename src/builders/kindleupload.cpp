#include "kindleupload.h"

#include "builders/htmllang.h"

#include "project/buildlock.h"
#include "project/leftoutchapters.h"
#include "project/paths.h"
#include "project/projectpaths.h"
#include "project/replacefile.h"
#include "store/appinfo.h"
#include "store/clock.h"
#include "store/prompter.h"
#include "store/schema.h"
#include "store/store.h"
#include "text/textcodec.h"

#include <QFileInfo>

namespace qs {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString kindleStamp(const QDateTime& at, const QLocale& locale) {
    return QString::number(at.date().day()) + QLatin1Char('-') +
           locale.monthName(at.date().month(), QLocale::ShortFormat) + QLatin1Char('-') +
           QStringLiteral("%1").arg(at.date().year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           at.time().toString(QStringLiteral("HH:mm"));
}

QString kindleUploadText(const KindleUploadParts& parts, const QDateTime& at, const QLocale& locale) {
    // Each piece keeps its own line end and gets one more, so an empty line separates them.
    QString s;
    qsizetype size = parts.header.size() + parts.frontMatter.size() + parts.endMatter.size() + 256;
    for (const QString& chapter : parts.chapters)
        size += chapter.size() + 4;
    s.reserve(size);
    s += withHtmlLanguage(parts.header, parts.language) + kCrLf + kCrLf;
    s += parts.frontMatter + kCrLf + kCrLf;
    for (const QString& chapter : parts.chapters)
        s += chapter + kCrLf + kCrLf;
    s += parts.endMatter + kCrLf;
    s += QStringLiteral("<p class=\"center\">") + kindleStamp(at, locale) + QStringLiteral("</p>\r\n");
    s += QStringLiteral("</body>\r\n</html>\r\n\r\n");
    return s;
}

QByteArray kindleUploadBytes(const KindleUploadParts& parts, const QDateTime& at, const QLocale& locale) {
    return encodeWindows1252(kindleUploadText(parts, at, locale));
}

KindleUploadResult makeKindleUpload(Store& store, Prompter& prompter, const Paths& paths, const Clock& clock,
                                    const QString& projectName, const QLocale& locale) {
    const std::optional<ProjectType> type = storedProjectType(store, prompter, projectName);
    if (!type)
        return {};
    const QString family = familyFolder(paths, *type);
    const QString folder = projectFolder(paths, *type, projectName);
    if (family.isEmpty() || !QFileInfo(family).isDir() || !QFileInfo(folder).isDir()) {
        prompter.message(
            QStringLiteral("Necessary Kindle subfolder structure not present.\r\nReselect Kindle as the "
                           "desired 'Project Type' from the 'Project Info' tab and try again."),
            Buttons::Ok, Icon::None, appTitle());
        return {};
    }

    // No other build of this project writes the file meanwhile (another window or the headless tool).
    const BuildLock lock(folder);
    if (!lock.held()) {
        prompter.message(lock.refusal());
        return {};
    }

    const QString fileName = projectName + QStringLiteral(".html");
    const QString path = entryIgnoringCase(folder, fileName);
    if (QFileInfo::exists(path)) {
        if (prompter.message(QStringLiteral("This action will overwrite the existing '") + fileName +
                                 QStringLiteral("' project file."),
                             Buttons::OkCancel, Icon::None, appTitle(), Default::Safe) != Answer::Ok)
            return {};
    }

    // The row is read once: reading the chapters one column at a time walked the stored row
    // from its start for each of them.
    const std::optional<ProjectRecord> project = store.loadProject(projectName);
    if (!project) {
        prompter.message(QStringLiteral("There is no project named '%1' in the database.").arg(projectName));
        return {};
    }
    // The Header holds the page's start (<html>, <head>, <body>): without it the file is no web
    // page at all, whatever its chapters hold.
    if (project->header.trimmed().isEmpty()) {
        prompter.message(
            QStringLiteral("The Header of this project is empty, so the Kindle file would not be a "
                           "web page. Build the Header on the Header tab first (Build HTML "
                           "Header), then make the Kindle file again."));
        return {};
    }
    KindleUploadParts parts;
    parts.header = project->header;
    parts.frontMatter = project->frontMatter;
    for (int n = 1; n <= kMaxChapters && !project->chapters[n].isEmpty(); ++n)
        parts.chapters << project->chapters[n];
    parts.endMatter = project->endMatter;
    parts.language = project->language;

    // Written beside the old file and renamed over it, so a failed write leaves the old file whole;
    // a failure is reported instead of announcing a file that is not there.
    QString writeError;
    if (!replaceFileWith(path, kindleUploadBytes(parts, clock.now(), locale), &writeError)) {
        prompter.message(QStringLiteral("The Kindle upload file could not be written:\r\n") + path +
                         QStringLiteral("\r\n\r\n") + writeError);
        return {};
    }

    QString error;
    if (!store.editProjectRow(projectName, {{QStringLiteral("HTML File Name"), path}}, &error))
        prompter.message(QStringLiteral("Unable to save the project: ") + error);

    const QString leftOut = chaptersLeftOutMessage(project->chapters);
    prompter.message(
        QStringLiteral("Kindle HTML File Ready to Preview with Web Browser or Kindle Previewer.") +
        (leftOut.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + leftOut));
    return {true, path};
}

} // namespace qs
