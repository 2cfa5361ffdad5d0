/*
 * Builds a preview page for the project's type and writes it beside the project's files. For
 * Kindle it joins the Header (with the language on its <html> tag), the tab's text and the closing
 * tags, then encodes them as Windows-1252. For ePUB it first rewrites the book's style sheet from
 * the Settings template as UTF-8 with a byte-order mark. It then encodes the tab's text and the
 * closing tags as ASCII, writing every other character as a hex reference. Both files go through
 * writeFile, and a written page is then handed to the shell.
 */
#include "pagepreview.h"

#include "builders/htmllang.h"

#include "project/paths.h"
#include "project/projectpaths.h"
#include "store/prompter.h"
#include "store/store.h"
#include "text/textcodec.h"

#include <QSaveFile>
#include <QStringConverter>

namespace qs {

namespace {

// The leading CR LF, after the CR LF that already ends the text, leaves an empty line before
// </body>.
const QString kClosing = QStringLiteral("\r\n</body>\r\n</html>\r\n");

// toUcs4 joins a surrogate pair into one code point. So U+00E9 becomes "&#xE9;" and U+1F600
// becomes "&#x1F600;", not two references for its halves.
QByteArray asciiWithReferences(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 64);
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80)
            out += char(c);
        else
            out += "&#x" + QByteArray::number(uint(c), 16).toUpper() + ';';
    }
    return out;
}

// QSaveFile replaces the target only when commit succeeds, so a short write or a failed commit
// leaves the old file as it was. The error holds the path, an empty line and Qt's reason.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    *error = path + QStringLiteral("\r\n\r\n") + f.errorString();
    return false;
}

} // namespace

// Example: header "H", tab text "T" and writeTabText true give
// "H\r\nT\r\n\r\n</body>\r\n</html>\r\n". With false, only "H\r\n" and the closing tags remain.
QByteArray kindlePreviewBytes(const QString& header, const QString& tabText, bool writeTabText) {
    QString s = header + QStringLiteral("\r\n");
    if (writeTabText)
        s += tabText + QStringLiteral("\r\n");
    s += kClosing;
    return encodeWindows1252(s);
}

QByteArray epubPreviewBytes(const QString& tabText, bool writeTabText) {
    QString s;
    if (writeTabText)
        s += tabText + QStringLiteral("\r\n");
    s += kClosing;
    return asciiWithReferences(s);
}

PreviewResult makePagePreview(Store& store, Prompter& prompter, const Paths& paths, const PreviewInputs& in) {
    // The Other tab writes no tab text. A Kindle page then holds only the Header, and an ePUB page
    // only the closing tags.
    const bool writeTab = in.tab != PreviewTab::Other;
    QString page;
    QByteArray bytes;
    QString error;
    if (in.projectType == ProjectType::Kindle) {
        if (in.header.isEmpty()) {
            prompter.message(QStringLiteral("No Kindle Style Sheet found in Header Tab."));
            return {};
        }
        page = projectFile(paths, in.projectType, in.projectName, QStringLiteral("KindlePagePreview.html"));
        bytes = kindlePreviewBytes(withHtmlLanguage(in.header, in.language), in.tabText, writeTab);
    } else if (in.projectType == ProjectType::Epub) {
        const QString sheet =
            store.lookupText(QStringLiteral("ePUB Style Sheet"), QStringLiteral("Settings"));
        if (sheet.isEmpty()) {
            prompter.message(QStringLiteral("No 'ePUB Style Sheet' Template found."));
            return {};
        }
        // The book's style sheet is written exactly as the ePUB build writes it (UTF-8 with a
        // byte-order mark), so a preview never leaves the book with a differently encoded file.
        const QString cssPath =
            projectFile(paths, in.projectType, in.projectName, QStringLiteral("OEBPS/style_sheet.css"));
        // WriteBom makes the encoder put the byte-order mark before the first encoded character.
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::WriteBom);
        const QByteArray css = utf8.encode(sheet + QStringLiteral("\r\n"));
        if (!writeFile(cssPath, css, &error)) {
            prompter.message(QStringLiteral("The preview could not be written:\r\n") + error);
            return {};
        }
        page = projectFile(paths, in.projectType, in.projectName,
                           QStringLiteral("OEBPS/content/EPubPagePreview.html"));
        // Here the language goes on the tab's own text, because an ePUB tab is a whole document.
        // When writeTab is false, that text is dropped all the same.
        bytes = epubPreviewBytes(withHtmlLanguage(in.tabText, in.language), writeTab);
    } else {
        // Other project types have no preview page.
        return {};
    }

    // An unwritten page would show an old preview (or none) as if it were the current text.
    if (page.isEmpty() || !writeFile(page, bytes, &error)) {
        // An empty page path has no file to name, so the message names the project instead.
        prompter.message(QStringLiteral("The preview could not be written:\r\n") +
                         (page.isEmpty() ? in.projectName : error));
        return {};
    }
    // The result carries the page's path even when the shell could not open it.
    const bool opened = prompter.openWithShell(page);
    // Without a browser the click would seem to do nothing: the page is there all the same.
    if (!opened)
        prompter.message(noBrowserMessage(page), Buttons::Ok, Icon::Information);
    return {opened, page};
}

QString noBrowserMessage(const QString& page) {
    return QStringLiteral("The preview page was written to\r\n\r\n") + page +
           QStringLiteral("\r\n\r\nbut no web browser could be started to show it. Open that file "
                          "with a web browser to see the preview.");
}

} // namespace qs
