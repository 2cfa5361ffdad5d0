/*
 * Builds the texts a tag button puts before and after the selection. InsertTag reads the button's
 * Tag and End Tag from table HTML Tags through tagRow. It sends the image, hyperlink, bookmark and
 * comment buttons to functions that first ask the author through the Prompter, and every other
 * button to plainTagTexts. The image button also finds the project's image folder, checks the
 * chosen file and copies it in. The bookmark button checks the ids already found in the shown and
 * stored texts. Empty TagTexts always means nothing is inserted.
 */
#include "inserttag.h"

#include "project/containment.h"
#include "project/paths.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "project/regularfile.h"
#include "store/prompter.h"
#include "store/store.h"
#include "text/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace qs::markup {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = QLatin1Char('"');

QString reselectLine() {
    return QStringLiteral("Reselect desired 'Project Type' from the 'Project Info' tab and try again.");
}

// The author's "#name" with the name made into the id the bookmark button gave it; any other
// answer is kept as typed.
QString linkFragment(const QString& answer) {
    // A lone "#" or an answer without a leading "#" is kept as typed. "#My Note" becomes
    // "#My-Note", the id bookmarkTexts would give the name "My Note", so the link and the anchor
    // agree.
    if (answer.size() < 2 || answer.front() != QLatin1Char('#'))
        return answer;
    return QLatin1Char('#') + bookmarkId(answer.mid(1));
}

bool isFolder(const QString& path) {
    // An empty path, which stands for a folder that was not found, counts as no folder.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Copies the picture's bytes into `folder` under `name`, replacing an entry of that name in any
// letter case. Nothing is copied when the chosen file already is that entry. The copy is made
// beside the target first, so a failed copy leaves the old picture in place.
bool copyImageInto(const QString& from, const RegularFileBytes& picture, const QString& folder,
                   const QString& name) {
    const QString existing = entryIgnoringCase(folder, name);
    const QFileInfo source(from);
    // The copy is skipped only when the entry is the chosen file itself, compared by canonical
    // path. A link is left out of this test because its canonical path is its target; a link
    // pointing at the chosen file is therefore replaced and not kept.
    if (QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink() &&
        QFileInfo(existing).canonicalFilePath() == source.canonicalFilePath())
        return true;
    const QString target = folder + QLatin1Char('/') + name;
    // QSaveFile writes through a link to its target: a link standing in the picture's place goes
    // first, and whatever it points to stays as it was.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        return false;
    QSaveFile copy(target);
    // On any failed step the function returns before commit, and QSaveFile then drops its
    // temporary file, so the target keeps its old bytes.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(picture.bytes) != picture.bytes.size() ||
        !copy.setPermissions(copyPermissions(picture.permissions)) || !copy.commit())
        return false;
    // Suppose "Cover.JPG" exists and the name is "cover.jpg". The old entry is removed after the
    // commit, so only one entry of that name remains. The isSymLink test also catches a dangling
    // link, for which exists() is false. A failed removal still returns true.
    if (existing != target && (QFileInfo::exists(existing) || QFileInfo(existing).isSymLink()))
        QFile::remove(existing);
    return true;
}

// The width percent of inserted images; a setting that is not a positive number would
// give an invalid attribute, so the full page width stands in for it.
QString imageWidthPercent(Store& store) {
    const QString value =
        store.lookupText(QStringLiteral("[DefaultImageWidthPct]"), QStringLiteral("Settings")).trimmed();
    bool ok = false;
    const double width = value.toDouble(&ok);
    // A setting of "75" is returned as the trimmed text "75". A value of "0", "-5", "abc" or an
    // empty value gives "100".
    return ok && width > 0 ? value : QStringLiteral("100");
}

} // namespace

QString attributeText(const QString& text) {
    // Ampersands are escaped first, so the "&quot;" and "&lt;" added next are not escaped a second
    // time. Single quotes stay as they are, because every attribute built here is double-quoted.
    QString out = escapeBareAmpersands(text);
    out.replace(kQuote, QLatin1String("&quot;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return out;
}

QString commentText(const QString& text) {
    QString out = text;
    // One replace pass is not enough. "---" becomes "- --", which still holds "--", and a second
    // pass gives "- - -".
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
    // isDigit also accepts digits of other scripts, so the check below 128 keeps to ASCII. For
    // example, "12abc" gives 12, "-3" gives -3, ".5" gives 0.5, and "f" gives 0. Leading blanks
    // are not skipped.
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
    // "F" or "f" names the front matter and "E" or "e" the end matter.
    if (location.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return {true, QStringLiteral("front_matter.xhtml")};
    if (location.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return {true, QStringLiteral("end_matter.xhtml")};
    // Zero, negative numbers and answers that do not start with a number all end the link.
    if (!(leadingNumber(location) > 0))
        return {};
    // The texts are compared exactly. If "3" is answered while chapter 3 is shown, the document
    // name is empty and the link is "#id" alone. An answer of "7" gives "chap7.xhtml".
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
    // An empty Tag inserts nothing even when End Tag is set.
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
    // A name of a database from elsewhere may not be one folder entry (".."), and the folder may be
    // a link: the picture goes nowhere but inside the project's own folder.
    const QString folder = context.projectName.isEmpty() || !staysInFamilyFolder(context.projectName)
                               ? QString()
                               : projectFolder(paths, context.projectType, context.projectName);
    if (context.projectType == ProjectType::Epub) {
        // OEBPS and images are each found in any letter case. The src is written relative as
        // "../images/name". For Kindle, prefix stays empty because the picture sits in the project
        // folder itself.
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
        QStringLiteral("Image files (*.jpg, *.gif, *.png)|*.jpg;*.gif;*.png;*.JPG;*.GIF;*.PNG|"),
        FileKind::Image);
    // Cancelling the file picker ends the button.
    if (chosen.isEmpty())
        return {};
    const QString fileName = FileNameOf(chosen);
    // The picture goes into the image folder only, and that folder is no link (a link standing as
    // the picture itself is replaced by copyImageInto).
    if (!liesInside(familyFolder(paths, context.projectType), imageFolder) ||
        !staysInFamilyFolder(fileName)) {
        prompter.message(leadsOutMessage(imageFolder + QLatin1Char('/') + fileName));
        return {};
    }
    // A FIFO or a device is never read (it would wait or never end), nor a picture too large for a book.
    const RegularFileBytes picture = readRegularFile(chosen, kMaxPictureBytes);
    // Only a file that is not regular, or that is too large, is refused with a message.
    if (picture.refusal == RegularFileBytes::Refusal::NotRegular ||
        picture.refusal == RegularFileBytes::Refusal::TooLarge) {
        prompter.message(QStringLiteral("Unable to insert the image '%1': %2.").arg(chosen, picture.reason));
        return {};
    }
    // Any other failed copy is not reported: the element is inserted all the same.
    if (picture.ok)
        copyImageInto(chosen, picture, imageFolder, fileName);

    // The name is cut at its first dot, so "cover.final.jpg" gives "cover". That name is quoted in
    // the start text and used for the default alt text "Image of cover".
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString baseName = dot < 0 ? fileName : fileName.left(dot);
    const QString alt =
        prompter.input(QStringLiteral("Enter 'Alternate Image Text' for the image file, ") + fileName,
                       QStringLiteral("Alt Image Text"), QStringLiteral("Image of ") + baseName);

    TagTexts texts;
    // For "cover.jpg" in an ePUB with width 50, the second line reads: three spaces, then <img
    // alt="Image of cover" width="50%" src="../images/cover.jpg"/>. An empty alt answer still
    // inserts the element, with alt="".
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
    // The question is asked again until the answer, taken in upper case, is E or I. An empty
    // answer ends the button.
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
        // The address is kept as typed and is only escaped for the attribute.
        target =
            prompter.input(QStringLiteral("Enter the Complete URL of the Target Webpage, then Click OK >"),
                           QStringLiteral("External Hyperlink"), QStringLiteral("http://"));
    } else if (context.projectType == ProjectType::Kindle) {
        target = linkFragment(
            prompter.input(QStringLiteral("Enter the 'GoTo' Bookmark Name Preceded by #, then Click OK >"),
                           QStringLiteral("Internal Hyperlink"), QStringLiteral("#")));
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
        // Suppose location "7" and bookmark "#Chapter Start". The target becomes
        // "chap7.xhtml#Chapter-Start".
        target = document.document + linkFragment(bookmark);
    }
    if (target.isEmpty())
        return {};
    // The target is quoted after the row's Tag and closed with ">"; End Tag follows unchanged.
    return {row.startText + kQuote + attributeText(target) + kQuote + QLatin1Char('>'), row.endText};
}

QString bookmarkId(const QString& name) {
    QString id;
    bool blank = false;
    // A run of blanks becomes one "-" only between kept characters, and a dropped character leaves
    // a pending blank in place. So "a ! b" gives "a-b", "2nd part" gives "_2nd-part", and "!!!"
    // gives "bookmark".
    for (const QChar c : name.trimmed()) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
            continue;
        if (blank && !id.isEmpty())
            id += QLatin1Char('-');
        blank = false;
        id += c;
    }
    if (id.isEmpty())
        return QStringLiteral("bookmark");
    if (!id.front().isLetter() && id.front() != QLatin1Char('_'))
        id.prepend(QLatin1Char('_'));
    return id;
}

QString uniqueId(const QString& id, const QSet<QString>& taken) {
    QString candidate = id;
    // If "intro" and "intro-2" are taken, the result is "intro-3". The loop ends because `taken`
    // is finite.
    for (int n = 2; taken.contains(candidate); ++n)
        candidate = id + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QSet<QString> idsIn(const QString& text) {
    // The lookbehind skips names such as "data-id", "xml:id" and "myid". \1 requires the closing
    // quote to match the opening one. The lazy match stops at the first such quote, and a value
    // may span lines.
    static const QRegularExpression idAttribute(QStringLiteral(R"((?<![\w:.-])id\s*=\s*(["'])(.*?)\1)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    QSet<QString> ids;
    for (auto it = idAttribute.globalMatch(text); it.hasNext();)
        ids.insert(it.next().captured(2));
    return ids;
}

TagTexts bookmarkTexts(const TagTexts& row, const MarkupContext& context, Store& store, Prompter& prompter) {
    if (row.startText.isEmpty())
        return {};
    const QString name =
        prompter.input(QStringLiteral("Enter a unique name for this Bookmark and click OK >"),
                       QStringLiteral("Setting a Bookmark . . ."), QString());
    if (name.isEmpty())
        return {};
    QSet<QString> taken = idsIn(context.shownTexts);
    // If no project loads, only the shown texts are checked. Otherwise the stored front matter,
    // end matter and chapters 1 to kMaxChapters are checked as well.
    if (const auto project = store.loadProject(context.projectName)) {
        taken.unite(idsIn(project->frontMatter));
        taken.unite(idsIn(project->endMatter));
        for (int n = 1; n <= kMaxChapters; ++n)
            taken.unite(idsIn(project->chapters[n]));
    }
    const QString id = uniqueId(bookmarkId(name), taken);
    // The id is compared with the name as typed, so a name with a leading blank, such as " intro",
    // is also reported.
    if (id != name)
        prompter.message(QStringLiteral("The bookmark name '%1' was changed to '%2': a bookmark name begins "
                                        "with a letter or '_', holds only letters, digits, '-', '_' and '.', "
                                        "and is used only once in the book. Link to it as '#%2'.")
                             .arg(name, id));
    return {row.startText + kQuote + attributeText(id) + kQuote + QLatin1Char('>'), row.endText};
}

TagTexts commentTexts(const TagTexts& row, Prompter& prompter) {
    if (row.startText.isEmpty())
        return {};
    const QString text = prompter.input(QStringLiteral("Enter Comment Text >"),
                                        QStringLiteral("Insert Comment"), QStringLiteral("My Comment"));
    if (text.isEmpty())
        return {};
    // The comment goes on a line of its own, indented three spaces, and a line break follows its
    // End Tag.
    return {kCrLf + QStringLiteral("   ") + row.startText + commentText(text), row.endText + kCrLf};
}

TagTexts InsertTag(const QString& controlName, const MarkupContext& context, const Paths& paths, Store& store,
                   Prompter& prompter) {
    // The row is read once for every button. Each function below returns empty texts when the
    // row's Tag is empty.
    const TagTexts row = tagRow(store, controlName);
    if (controlName == QLatin1String("CmdInsertImage"))
        return insertImageTexts(row, context, paths, store, prompter);
    if (controlName == QLatin1String("CmdHyperlink"))
        return hyperlinkTexts(row, context, prompter);
    if (controlName == QLatin1String("CmdBookmark"))
        return bookmarkTexts(row, context, store, prompter);
    if (controlName == QLatin1String("CmdComment"))
        return commentTexts(row, prompter);
    // Any other control name, including an unknown one, goes to plainTagTexts; a missing row
    // inserts nothing.
    return plainTagTexts(controlName, row);
}

} // namespace qs::markup
