/*
 * Builds, for a tab index and a project type, a TabView: an ordered list of control names with
 * shown or hidden flags, plus a few button and label settings. tabView first appends every name of
 * tabResetHidden as hidden and Header as shown, then appends the tab's own entries. Because
 * shows() scans the whole list and keeps the last match, a later entry overrides an earlier one
 * for the same name. printControls supplies the Make Files tab's print block, which is shown for
 * print projects and hidden otherwise. missingFolderMessage composes the text for a project
 * without a local folder.
 */
#include "tabviews.h"

namespace qs {

// Scans every entry instead of stopping at the first match, so the last entry for the control
// decides; with no entry the result is fallback. For example, (CommandOpen,false) followed by
// (CommandOpen,true) gives true.
bool TabView::shows(const QString& control, bool fallback) const {
    bool result = fallback;
    for (const auto& [name, shown] : visibility) {
        if (name == control)
            result = shown;
    }
    return result;
}

// Names hidden at the start of every tabView, so each tab only lists what it shows. Four of them
// (CheckBlankPage, CheckTOC, CheckHeaderText, CommandPreview) are also in printControls, so on the
// Make Files tab of a print project those later entries turn them back on.
QStringList tabResetHidden() {
    return {QStringLiteral("CommandNew"),           QStringLiteral("CommandDuplicate"),
            QStringLiteral("CommandDelete"),        QStringLiteral("CommandImport"),
            QStringLiteral("CommandTagParagraphs"), QStringLiteral("CommandCreateFrontMatter"),
            QStringLiteral("CommandCreateHeader"),  QStringLiteral("CommandPagePreview"),
            QStringLiteral("CommandOpen"),          QStringLiteral("CommandPreview"),
            QStringLiteral("CheckBlankPage"),       QStringLiteral("CheckTOC"),
            QStringLiteral("CheckHeaderText"),      QStringLiteral("CommandCursorNext"),
            QStringLiteral("PDF_File_Name"),        QStringLiteral("CommandBrowsePDF"),
            QStringLiteral("CommandOpenPDF"),       QStringLiteral("CommandTagAllChapters")};
}

QStringList printControls() {
    return {QStringLiteral("FramePrint"),
            QStringLiteral("TrimSize"),
            QStringLiteral("LabelTrimSize"),
            QStringLiteral("Font_Name"),
            QStringLiteral("LabelFontName"),
            QStringLiteral("FrontMatterTextAlign"),
            QStringLiteral("LabelFrontMatterTextAlign"),
            QStringLiteral("EndMatterTextAlign"),
            QStringLiteral("LabelEndMatterTextAlign"),
            QStringLiteral("ChapterTitleAlign"),
            QStringLiteral("LabelChapterTitleAlign"),
            QStringLiteral("FrameFontSizes"),
            QStringLiteral("Title_FontSize"),
            QStringLiteral("LabelTitleFontSize"),
            QStringLiteral("Author_FontSize"),
            QStringLiteral("LabelAuthorFontSize"),
            QStringLiteral("Chapter_Title_FontSize"),
            QStringLiteral("LabelChapterTitleFontSize"),
            QStringLiteral("Font_Size"),
            QStringLiteral("LabelFontSize"),
            QStringLiteral("CheckBlankPage"),
            QStringLiteral("CheckTOC"),
            QStringLiteral("CheckHeaderText"),
            QStringLiteral("CommandPreview")};
}

TabView tabView(int tab, ProjectType type) {
    TabView v;
    // Appends rather than replaces, so a name can appear several times and shows() takes its last
    // entry.
    const auto show = [&v](const QString& name, bool shown = true) { v.visibility.append({name, shown}); };
    for (const QString& name : tabResetHidden())
        show(name, false);
    // Header starts shown on every tab; only the Header tab of a print project hides it again.
    show(QStringLiteral("Header"));
    const bool print = type == ProjectType::Print;
    switch (tab) {
    case TabProjectInfo:
        for (const char* n : {"CommandNew", "CommandDuplicate", "CommandDelete", "CommandImport"})
            show(QLatin1String(n));
        break;
    case TabHeader:
        v.fontSizeButton = true;
        // Hidden first, so that only the ePUB branch below, which shows it again, ends with a page
        // preview on this tab.
        show(QStringLiteral("CommandPagePreview"), false);
        if (print) {
            show(QStringLiteral("Header"), false);
            v.headerLabel = QStringLiteral("This tab is NOT used for Print Book Projects.");
        } else if (type == ProjectType::Kindle) {
            show(QStringLiteral("CommandCreateHeader"));
            v.createHeaderCaption = QStringLiteral("&Build HTML Header");
            v.headerLabel = QStringLiteral(
                "For Kindle Projects, this tab will contain the HTML header with style sheet for this "
                "title.");
        } else {
            show(QStringLiteral("CommandCreateHeader"));
            v.createHeaderCaption = QStringLiteral("&Build ePUB Title Page");
            show(QStringLiteral("CommandPagePreview"));
            v.headerLabel =
                QStringLiteral("For ePUB Projects, this tab will contain content of the title_ page.xhtml "
                               "file.");
        }
        break;
    case TabFrontMatter:
        v.markupButtons = !print;
        v.fontSizeButton = true;
        // Print projects build their front matter too (in the print layout).
        show(QStringLiteral("CommandCreateFrontMatter"));
        if (!print)
            show(QStringLiteral("CommandPagePreview"));
        break;
    case TabChapters:
        v.markupButtons = !print;
        v.fontSizeButton = true;
        if (!print) {
            show(QStringLiteral("CommandPagePreview"));
            show(QStringLiteral("CommandTagParagraphs"));
            show(QStringLiteral("CommandTagAllChapters"));
        }
        show(QStringLiteral("CommandCursorNext"));
        break;
    case TabEndMatter:
        v.markupButtons = !print;
        v.fontSizeButton = true;
        if (!print)
            show(QStringLiteral("CommandPagePreview"));
        break;
    case TabMakeFiles:
        // Both are shown for every project type except None.
        show(QStringLiteral("FrameCheck"), type != ProjectType::None);
        show(QStringLiteral("CommandCheckBook"), type != ProjectType::None);
        // Shown here, hidden again for non-print projects and repeated in the print list, so only
        // print projects end with CommandOpen visible.
        show(QStringLiteral("CommandOpen"));
        if (print) {
            for (const QString& n : printControls())
                show(n);
            for (const char* n : {"PDF_File_Name", "CommandBrowsePDF", "CommandOpenPDF", "CommandOpen",
                                  "CommandAdobePreviewer"})
                show(QLatin1String(n));
            for (const char* n : {"CommandKindlePreviewer", "CommandWebBrowser", "CommandValidate1",
                                  "CommandMakeHTML", "CommandMakeEpubFiles"})
                show(QLatin1String(n), false);
        } else {
            // Hidden explicitly because only four of these names are reset at the start; the
            // others would otherwise have no entry at all.
            for (const QString& n : printControls())
                show(n, false);
            show(QStringLiteral("CommandOpen"), false);
            show(QStringLiteral("CommandKindlePreviewer"));
            // For ePUB the browser and HTML commands give way to validation, ePUB files and the
            // Adobe previewer; for every other non-print type, None included, it is the reverse.
            const bool epub = type == ProjectType::Epub;
            show(QStringLiteral("CommandWebBrowser"), !epub);
            show(QStringLiteral("CommandMakeHTML"), !epub);
            show(QStringLiteral("CommandValidate1"), epub);
            show(QStringLiteral("CommandMakeEpubFiles"), epub);
            show(QStringLiteral("CommandAdobePreviewer"), epub);
        }
        break;
    case TabSettings:
        v.fontSizeButton = true;
        break;
    // Help and any unknown index keep only the reset entries and the shown Header.
    case TabHelp:
    default:
        break;
    }
    return v;
}

// Joins the project name and the type text; the two CR LF pairs put a blank line before the
// instruction.
QString missingFolderMessage(const QString& projectName, ProjectType type) {
    return QStringLiteral("There is no local folder for the '") + projectName + QStringLiteral("' ") +
           projectTypeText(type) +
           QStringLiteral(
               " Project.\r\n\r\nReselect the 'Project Type' from the Project Info Tab to create the "
               "required folder structure.");
}

} // namespace qs
