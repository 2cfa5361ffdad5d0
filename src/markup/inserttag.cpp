#include "inserttag.h"

#include "project/paths.h"
#include "project/projectpaths.h"
#include "store/prompter.h"
#include "store/store.h"
#include "text/textcodec.h"

#include <QFile>
#include <QFileInfo>

namespace qs::markup {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = QLatin1Char('"');

QString reselectLine() {
    return QStringLiteral("Reselect desired 'Project Type' from the 'Project Info' tab and try again.");
}

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Copies `from` into `folder` under `name`, replacing an entry of that name in any letter
// case. Nothing is copied when the chosen file already is that entry. The copy is made
// beside the target first, so a failed copy leaves the old picture in place.
bool copyImageInto(const QString& from, const QString& folder, const QString& name) {
    const QString existing = entryIgnoringCase(folder, name);
    const QFileInfo source(from);
    if (QFileInfo::exists(existing) && QFileInfo(existing).canonicalFilePath() == source.canonicalFilePath())
        return true;
    const QString target = folder + QLatin1Char('/') + name;
    const QString partial = folder + QStringLiteral("/.") + name + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(from, partial))
        return false;
    if (QFileInfo::exists(existing) && !QFile::remove(existing)) {
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

// The width percent of inserted images; a setting that is not a positive number would
// give an invalid attribute, so the full page width stands in for it.
QString imageWidthPercent(Store& store) {
    const QString value =
        store.lookupText(QStringLiteral("[DefaultImageWidthPct]"), QStringLiteral("Settings")).trimmed();
    bool ok = false;
    const double width = value.toDouble(&ok);
    return ok && width > 0 ? value : QStringLiteral("100");
}

} // namespace

QString attributeText(const QString& text) {
    QString out = escapeBareAmpersands(text);
    out.replace(kQuote, QLatin1String("&quot;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return out;
}

QString commentText(const QString& text) {
    QString out = text;
    while (out.contains(QLatin1String("--")))
        out.replace(QLatin1String("--"), QLatin1String("- -"));
    return out;
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    double value = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
        value = value * 10 + (text.at(i++).unicode() - '0');
    if (i < n && text.at(i) == QLatin1Char('.')) {
        double scale = 0.1;
        for (++i; i < n && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i, scale /= 10)
            value += (text.at(i).unicode() - '0') * scale;
    }
    return negative ? -value : value;
}

LinkDocument linkDocumentFor(const QString& location, const QString& chapterNumberText) {
    if (location.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return {true, QStringLiteral("front_matter.xhtml")};
    if (location.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return {true, QStringLiteral("end_matter.xhtml")};
    if (!(leadingNumber(location) > 0))
        return {};
    if (location == chapterNumberText)
        return {true, QString()};
    return {true, QStringLiteral("chap") + location + QStringLiteral(".xhtml")};
}

TagTexts tagRow(Store& store, const QString& controlName) {
    const QString table = QStringLiteral("HTML Tags");
    const QString key = QStringLiteral("Control Name");
    return {store.lookupText(QStringLiteral("[Tag]"), table, key, controlName),
            store.lookupText(QStringLiteral("[End Tag]"), table, key, controlName)};
}

TagTexts plainTagTexts(const QString& controlName, const TagTexts& row) {
    if (row.startText.isEmpty())
        return {};
    if (controlName == QLatin1String("CmdBlankLine") || controlName == QLatin1String("CmdPageBreak"))
        return {kCrLf + row.startText, row.endText + kCrLf};
    return row;
}

TagTexts insertImageTexts(const TagTexts& row, const MarkupContext& context, const Paths& paths, Store& store,
                          Prompter& prompter) {
    if (row.startText.isEmpty())
        return {};
    QString imageFolder;
    QString prefix;
    const QString folder = context.projectName.isEmpty()
                               ? QString()
                               : projectFolder(paths, context.projectType, context.projectName);
    if (context.projectType == ProjectType::Epub) {
        const QString oebps =
            folder.isEmpty() ? QString() : entryIgnoringCase(folder, QStringLiteral("OEBPS"));
        imageFolder = isFolder(oebps) ? entryIgnoringCase(oebps, QStringLiteral("images")) : QString();
        if (!isFolder(imageFolder)) {
            prompter.message(QStringLiteral("Necessary ePUB subfolder structure not present.") + kCrLf +
                             reselectLine());
            return {};
        }
        prefix = QStringLiteral("../images/");
    } else if (context.projectType == ProjectType::Kindle) {
        if (!isFolder(folder)) {
            prompter.message(QStringLiteral("Necessary Kindle eBook subfolder structure not present.") +
                             kCrLf + reselectLine());
            return {};
        }
        imageFolder = folder;
    } else {
        return {};
    }

    const QString chosen = prompter.pickFile(
        QStringLiteral("Image files (*.jpg, *.gif, *.png)|*.jpg;*.gif;*.png;*.JPG;*.GIF;*.PNG|"));
    if (chosen.isEmpty())
        return {};
    const QString fileName = FileNameOf(chosen);
    // A failed copy is not reported: the element is inserted all the same.
    copyImageInto(chosen, imageFolder, fileName);

    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString baseName = dot < 0 ? fileName : fileName.left(dot);
    const QString alt =
        prompter.input(QStringLiteral("Enter 'Alternate Image Text' for the image file, ") + fileName,
                       QStringLiteral("Alt Image Text"), QStringLiteral("Image of ") + baseName);

    TagTexts texts;
    texts.startText = kCrLf + row.startText + kQuote + attributeText(baseName) + kQuote + QLatin1Char('>') +
                      kCrLf + QStringLiteral("   <img alt=") + kQuote + attributeText(alt) + kQuote +
                      QStringLiteral(" width=") + kQuote + imageWidthPercent(store) + QLatin1Char('%') +
                      kQuote + QStringLiteral(" src=") + kQuote + attributeText(prefix + fileName) + kQuote +
                      QStringLiteral("/>");
    texts.endText = kCrLf + row.endText;
    return texts;
}

TagTexts hyperlinkTexts(const TagTexts& row, const MarkupContext& context, Prompter& prompter) {
    if (row.startText.isEmpty())
        return {};
    if (context.selectedLengthTotal == 0) {
        prompter.message(
            QStringLiteral("You must select at least one character of text for your hyperlink."));
        return {};
    }

    QString kind;
    for (;;) {
        kind = prompter
                   .input(QStringLiteral(
                              "Enter E for External Hyperlink or I for Internal Hyperlink, then Click OK >"),
                          QStringLiteral("Insert Hyperlink"), QStringLiteral("E"))
                   .toUpper();
        if (kind.isEmpty())
            return {};
        if (kind == QLatin1String("E") || kind == QLatin1String("I"))
            break;
        prompter.message(QStringLiteral("You may enter only E or I or click 'Cancel'"));
    }

    QString target;
    if (kind == QLatin1String("E")) {
        target =
            prompter.input(QStringLiteral("Enter the Complete URL of the Target Webpage, then Click OK >"),
                           QStringLiteral("External Hyperlink"), QStringLiteral("http://"));
    } else if (context.projectType == ProjectType::Kindle) {
        target =
            prompter.input(QStringLiteral("Enter the 'GoTo' Bookmark Name Preceded by #, then Click OK >"),
                           QStringLiteral("Internal Hyperlink"), QStringLiteral("#"));
    } else {
        const QString question =
            QStringLiteral(
                "Before the link to your previously set Bookmark can be established, Quillstead needs "
                "to first know where the Bookmark is located. Enter one of the following:") +
            kCrLf + kCrLf + QStringLiteral("Number of the chapter containing the bookmark, or") + kCrLf +
            QStringLiteral("f for 'Front Matter', or") + kCrLf + QStringLiteral("e for 'End Matter'") +
            kCrLf + kCrLf + QStringLiteral("Then click 'OK'.");
        const QString location =
            prompter.input(question, QStringLiteral("ePUB Bookmark Location"), QString()).trimmed();
        const LinkDocument document = linkDocumentFor(location, context.chapterNumberText);
        if (!document.ok)
            return {};
        const QString bookmark =
            prompter.input(QStringLiteral("Enter the 'GoTo' Bookmark Name preceded by #, then Click OK >"),
                           QStringLiteral("Internal Hyperlink"), QStringLiteral("#"));
        target = document.document + bookmark;
    }
    if (target.isEmpty())
        return {};
    return {row.startText + kQuote + attributeText(target) + kQuote + QLatin1Char('>'), row.endText};
}

TagTexts bookmarkTexts(const TagTexts& row, Prompter& prompter) {
    if (row.startText.isEmpty())
        return {};
    const QString name =
        prompter.input(QStringLiteral("Enter a unique name for this Bookmark and click OK >"),
                       QStringLiteral("Setting a Bookmark . . ."), QString());
    if (name.isEmpty())
        return {};
    return {row.startText + kQuote + attributeText(name) + kQuote + QLatin1Char('>'), row.endText};
}

TagTexts commentTexts(const TagTexts& row, Prompter& prompter) {
    if (row.startText.isEmpty())
        return {};
    const QString text = prompter.input(QStringLiteral("Enter Comment Text >"),
                                        QStringLiteral("Insert Comment"), QStringLiteral("My Comment"));
    if (text.isEmpty())
        return {};
    return {kCrLf + QStringLiteral("   ") + row.startText + commentText(text), row.endText + kCrLf};
}

TagTexts InsertTag(const QString& controlName, const MarkupContext& context, const Paths& paths, Store& store,
                   Prompter& prompter) {
    const TagTexts row = tagRow(store, controlName);
    if (controlName == QLatin1String("CmdInsertImage"))
        return insertImageTexts(row, context, paths, store, prompter);
    if (controlName == QLatin1String("CmdHyperlink"))
        return hyperlinkTexts(row, context, prompter);
    if (controlName == QLatin1String("CmdBookmark"))
        return bookmarkTexts(row, prompter);
    if (controlName == QLatin1String("CmdComment"))
        return commentTexts(row, prompter);
    return plainTagTexts(controlName, row);
}

} // namespace qs::markup
