#pragma once
// Handing files and web pages to other programs: the two previewers, the desktop's
// default programs, the help page and the web links; the file pickers of the
// Make Files and Settings tabs; the question asked by Quit.
// Each function takes the texts the window shows and reports through the Prompter;
// the window only moves the focus where the result asks.
#include "project/paths.h"
#include "project/projecttype.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace qs {

class Prompter;
class Store;

// Where the window puts the focus after a hand-over.
enum class FocusAfter {
    Stay,   // leave it where it is
    Browse, // the browse button beside the product file name (CommandBrowse)
};

// Kindle Previewer: starts the program of setting "Kindle Previewer" with the product file
// (HTML_File_Name) as its one argument.
FocusAfter startKindlePreviewer(Store& store, Prompter& prompter, const QString& htmlFileName);

// Adobe Digital Editions: starts the program of setting "Adobe Previewer" with the .epub of an
// ePUB project or the PDF of a print project as its one argument; other types do nothing.
FocusAfter startAdobePreviewer(Store& store, Prompter& prompter, ProjectType type,
                               const QString& htmlFileName, const QString& pdfFileName);

// Web Browser (Kindle projects): opens the product file with the desktop's program for it.
FocusAfter openInWebBrowser(Prompter& prompter, const QString& htmlFileName);

// Open (print projects): hands the print document to its default program, without checks or messages.
void openProductFile(Prompter& prompter, const QString& htmlFileName);

// Quit's question. True when the user confirmed; the window then ends the program.
bool confirmQuit(Prompter& prompter);

// File filters of the browse buttons, in the picker's "Description|pattern|" form.
QString productFileFilter(ProjectType type); // CommandBrowse; empty for a project without type
QString pdfFileFilter();                     // CommandBrowsePDF
QString programFileFilter();                 // CommandBrowseKindle, CommandBrowseAdobe

// The browse buttons: the picked path, or the empty text when the user cancelled. The window
// puts the result, the empty text included, into the box beside the button.
QString pickProductFile(Prompter& prompter, ProjectType type);
QString pickPdfFile(Prompter& prompter);
QString pickProgramFile(Prompter& prompter);

// One button of the Help tab.
struct HelpTopic {
    QString control; // Command1 .. Command10
    QString caption; // with its access key
    QString anchor;  // without the '#'
};
const QList<HelpTopic>& helpTopics();

// The help page as a local URL, with the anchor as its fragment when one is given.
QUrl helpPageUrl(const Paths& paths, const QString& anchor = {});

// The Help button: the help page opened by the desktop (silent on failure).
void openHelpPage(const Paths& paths, Prompter& prompter);

// The three web links; their addresses are columns of the Settings row.
enum class WebLink {
    Resources,     // "Internet &Resources" (Settings tab)
    Validators,    // "Online &Validators" (Make Files tab)
    UuidGenerator, // "&Get a UUID" (Project Info tab)
};
// The address to open: the stored one when it is a web address, otherwise our default.
QString webLinkAddress(Store& store, WebLink link);
QString defaultWebLinkAddress(WebLink link);
// Opens the link in the desktop's browser; a failure shows nothing.
void openWebLink(Store& store, Prompter& prompter, WebLink link);

} // namespace qs
