/*
 * Hands product files, the help page and web links to outside programs through the Prompter.
 * Program paths and link addresses are read from the Settings row of the Store. Each previewer
 * checks its program path first and then the file, and answers with where the focus should go, so
 * the window can send the user to the browse button when a file name is missing or wrong. Stored
 * web links are used only when they are http or https addresses with a host; otherwise fixed
 * defaults are used.
 */
#include "external.h"

#include "settings.h"
#include "store/prompter.h"
#include "store/store.h"

#include <QFileInfo>

namespace qs {

namespace {

// Two line ends separate a message's problem from its advice.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

QString missingNameMessage() {
    return QStringLiteral("You must specify file name to open.");
}
QString missingEpubMessage() {
    return QStringLiteral("Unable to locate the specified ePUB file.");
}

QString fullPath(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

FocusAfter startKindlePreviewer(Store& store, Prompter& prompter, const QString& htmlFileName) {
    const QString program = store.lookupText(QStringLiteral("Kindle Previewer"), QStringLiteral("Settings"));
    // A missing program is reported before the file is looked at, and the focus stays where it is,
    // because the cure is on the Settings tab.
    if (!FileExists(program)) {
        prompter.message(
            QStringLiteral("Unable to locate the Kindle Previewer software program.") + kCrLf2 +
            QStringLiteral("Go to Settings Tab to install and/or specify the software program path."));
        return FocusAfter::Stay;
    }
    if (FileExists(htmlFileName)) {
        // The path travels as one argument, never through a shell, so blanks and quotes are safe.
        if (!prompter.startProgram(program, fullPath(htmlFileName)))
            prompter.message(QStringLiteral("The program '%1' could not be started.").arg(program));
        return FocusAfter::Stay;
    }
    // The file is not there: an empty name and a name that is not found get different messages,
    // and both send the focus to browse.
    prompter.message(htmlFileName.isEmpty() ? missingNameMessage() : missingEpubMessage());
    return FocusAfter::Browse;
}

FocusAfter startAdobePreviewer(Store& store, Prompter& prompter, ProjectType type,
                               const QString& htmlFileName, const QString& pdfFileName) {
    const QString program = store.lookupText(QStringLiteral("Adobe Previewer"), QStringLiteral("Settings"));
    if (!FileExists(program)) {
        prompter.message(
            QStringLiteral("Unable to locate the ADE (Adobe Digital Editions) software program.") + kCrLf2 +
            QStringLiteral("Go to Settings Tab to install and/or specify the path to ADE."));
        return FocusAfter::Stay;
    }
    // The program check above runs for every type, so a missing program is reported even for a
    // type that previews nothing.
    const bool print = type == ProjectType::Print;
    QString file;
    if (type == ProjectType::Epub)
        file = htmlFileName;
    else if (print)
        file = pdfFileName;
    else
        return FocusAfter::Stay;

    if (FileExists(file)) {
        prompter.startProgram(program, fullPath(file)); // a failure here is not reported
        return FocusAfter::Stay;
    }
    prompter.message(file.isEmpty() ? missingNameMessage() : missingEpubMessage());
    // An empty PDF name keeps the focus, because Browse names the product file's button rather
    // than the PDF's; a named PDF that is missing still moves the focus.
    if (print && file.isEmpty())
        return FocusAfter::Stay;
    return FocusAfter::Browse;
}

FocusAfter openInWebBrowser(Prompter& prompter, const QString& htmlFileName) {
    if (htmlFileName.isEmpty()) {
        prompter.message(missingNameMessage());
        return FocusAfter::Browse;
    }
    if (!FileExists(htmlFileName)) {
        prompter.message(QStringLiteral("File Not Found!"));
        return FocusAfter::Browse;
    }
    // The file was found, so the focus stays even when no program opens it.
    if (!prompter.openWithShell(fullPath(htmlFileName)))
        prompter.message(
            QStringLiteral("No program could be found to open '%1'.").arg(fullPath(htmlFileName)));
    return FocusAfter::Stay;
}

void openProductFile(Prompter& prompter, const QString& htmlFileName) {
    // An empty box names nothing; handed over as it is it would open the current folder.
    if (htmlFileName.isEmpty())
        return;
    // The name is handed over as typed, not made absolute.
    prompter.openWithShell(htmlFileName);
}

bool confirmQuit(Prompter& prompter) {
    // Any answer other than Ok is taken as no.
    return prompter.message(QStringLiteral("Are you sure you want to exit this application?"),
                            Buttons::OkCancel, Icon::Question) == Answer::Ok;
}

QString productFileFilter(ProjectType type) {
    return projectTypeTraits(type).productFilter.toString();
}

QString pdfFileFilter() {
    return QStringLiteral("PDF Files (*.pdf)|*.pdf|");
}

// Programs on this desktop carry no file name extension, so the picker opens on all files
// (its second entry); Windows programs run by a compatibility layer are the other choice.
QString programFileFilter() {
    return QStringLiteral("Windows Programs (*.exe)|*.exe|Program Files (*)|*|");
}

QString pickProductFile(Prompter& prompter, ProjectType type) {
    return prompter.pickFile(productFileFilter(type), FileKind::Product);
}

QString pickPdfFile(Prompter& prompter) {
    return prompter.pickFile(pdfFileFilter(), FileKind::Pdf);
}

QString pickProgramFile(Prompter& prompter) {
    return prompter.pickFile(programFileFilter(), FileKind::Program);
}

const QList<HelpTopic>& helpTopics() {
    // A function-local static, built once on the first call and returned by reference afterwards.
    // In a caption, a single & marks the access key and && shows one ampersand, so "&Tabs &&
    // Buttons" reads "Tabs & Buttons" with T as its key.
    static const QList<HelpTopic> topics{
        {QStringLiteral("Command1"), QStringLiteral("&Tabs && Buttons"), QStringLiteral("Overview")},
        {QStringLiteral("Command2"), QStringLiteral("Source &Files"), QStringLiteral("SourceFiles")},
        {QStringLiteral("Command3"), QStringLiteral("S&ystem Settings"), QStringLiteral("SystemSettings")},
        {QStringLiteral("Command4"), QStringLiteral("&Kindle eBook Example"), QStringLiteral("Kindle")},
        {QStringLiteral("Command5"), QStringLiteral("e&PUB Example"), QStringLiteral("epubFile")},
        {QStringLiteral("Command6"), QStringLiteral(" P&rint Book Example"), QStringLiteral("PrintPDF")},
        {QStringLiteral("Command7"), QStringLiteral("Print F&onts && Settings"), QStringLiteral("FontForm")},
        {QStringLiteral("Command8"), QStringLiteral("&HTML Tags Form"), QStringLiteral("TagsForm")},
        {QStringLiteral("Command9"), QStringLiteral("F&AQ"), QStringLiteral("FAQ")},
        {QStringLiteral("Command10"), QStringLiteral("S&upport"), QStringLiteral("Support")},
    };
    return topics;
}

QUrl helpPageUrl(const Paths& paths, const QString& anchor) {
    // fromLocalFile gives a file URL; an empty anchor sets no fragment, so the URL ends without
    // '#'.
    QUrl url = QUrl::fromLocalFile(paths.helpPage());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

void openHelpPage(const Paths& paths, Prompter& prompter) {
    // The page is opened by its path, so no anchor is passed to the desktop.
    prompter.openWithShell(paths.helpPage());
}

namespace {

// Maps each link to the Settings column holding its address; the empty text after the switch
// answers a value outside the enum.
QString webLinkColumn(WebLink link) {
    switch (link) {
    case WebLink::Resources:
        return QStringLiteral("ResourcesUrl");
    case WebLink::Validators:
        return QStringLiteral("ValidatorUrl");
    case WebLink::UuidGenerator:
        return QStringLiteral("UuidGeneratorUrl");
    }
    return {};
}

// Only web pages are handed to the desktop from these buttons: an edited setting must not
// make a link button open a local file or start a program.
bool isWebAddress(const QString& text) {
    // StrictMode refuses malformed text instead of mending it. The host test refuses "https:page",
    // and the scheme test refuses file URLs and other schemes.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

QString defaultWebLinkAddress(WebLink link) {
    switch (link) {
    case WebLink::Resources:
        return QStringLiteral("https://www.w3.org/publishing/epub3/");
    case WebLink::Validators:
        return QStringLiteral("https://www.w3.org/publishing/epubcheck/");
    case WebLink::UuidGenerator:
        return QStringLiteral("https://www.uuidgenerator.net/");
    }
    return {};
}

QString webLinkAddress(Store& store, WebLink link) {
    const QString column = webLinkColumn(link);
    // A data folder made before these settings existed lacks the column: use the default quietly.
    if (settingsColumns(store).contains(column, Qt::CaseInsensitive)) {
        // Blanks around the stored address are trimmed, so they do not force the default.
        const QString stored = readSetting(store, column).trimmed();
        // A stored text that fails the check, such as a local path, falls back to the default.
        if (isWebAddress(stored))
            return stored;
    }
    return defaultWebLinkAddress(link);
}

void openWebLink(Store& store, Prompter& prompter, WebLink link) {
    // The result of openWithShell is ignored.
    prompter.openWithShell(webLinkAddress(store, link));
}

} // namespace qs
