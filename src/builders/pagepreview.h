#pragma once
// The page preview: the current tab's text written as a web page beside the project's
// files and opened with the desktop's program for HTML files.
#include "project/projecttype.h"

#include <QByteArray>
#include <QString>

namespace qs {

class Prompter;
class Store;
struct Paths;

// The main window's tabs that have a preview (the numbers are the tab indexes).
enum class PreviewTab { Other = 0, Header = 1, FrontMatter = 2, Chapters = 3, EndMatter = 4 };

// What the window shows when the button is clicked (texts in their stored CR LF form).
struct PreviewInputs {
    QString projectName;
    ProjectType projectType = ProjectType::None;
    PreviewTab tab = PreviewTab::Other;
    QString header;   // the Header box (the Kindle page starts with it)
    QString tabText;  // the current tab's box: Header, Front Matter, the chapter shown (unsaved edits
                      // included) or End Matter
    QString language; // the project's Language, put on the page's <html> tag (empty: "en")
};

// The Kindle preview page's bytes: Header, the tab's text, closing body and html tags, in
// Windows-1252 (the Header declares it); references for characters it cannot hold.
QByteArray kindlePreviewBytes(const QString& header, const QString& tabText, bool writeTabText);
// The ePUB preview page's bytes: the tab's text and a closing pair of tags. Every character
// beyond ASCII is written as a numeric character reference, which reads the same whatever
// character set the page's own head declares.
QByteArray epubPreviewBytes(const QString& tabText, bool writeTabText);

struct PreviewResult {
    bool opened = false;
    QString path; // the page handed to the shell
};

// What the button says when no program could be started to show the written `page`.
QString noBrowserMessage(const QString& page);

// The "Page Preview" button: writes the preview page of the project's type, with the language on
// the <html> tag that starts it (the Kindle Header, or an ePUB tab's own document; see htmllang.h) (for ePUB
// also the project's style sheet from the template) and opens the page with the shell; when
// that fails, says where the page is.
PreviewResult makePagePreview(Store& store, Prompter& prompter, const Paths& paths, const PreviewInputs& in);

} // namespace qs
