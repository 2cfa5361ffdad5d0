/*
 * Checks a project's stored texts and files for what would break an e-book or get it refused,
 * returning findings that each point at a place: a field, a span of a text, a chapter, the cover.
 * checkEpubBook runs the metadata checks and then builds one BookText per packed document: Header,
 * Front Matter, chapters 1 to lastChapter, and the End Matter with the build's closing lines. A
 * first pass parses each of these, scans its start tags and collects its ids. A second pass then
 * checks links and pictures against all of them, since a link may lead into a later document.
 * currentEpubBook separately decides whether the made .epub still matches the stored texts, and
 * jpegSize reads a JPEG's size from its frame header.
 */
#include "bookcheck.h"

#include "contentdocs.h"
#include "cover.h"
#include "epubbuild.h"
#include "prepackcheck.h"
#include "project/leftoutchapters.h"
#include "project/paths.h"
#include "project/projectpaths.h"
#include "project/projecttype.h"
#include "text/tagscan.h"
#include "utf8writer.h"
#include "zippackager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <optional>

namespace qs {

namespace {

// One text the book packs, as the check reads it.
struct BookText {
    PlaceKind kind;
    int chapter = 0;
    QString fileName; // its document in OEBPS/content
    ContentRole role;
    // Points into the ProjectRecord given to checkEpubBook, so the list of BookText must not
    // outlive that record.
    const QString* stored = nullptr;
    // What the build adds at the text's end (the End Matter's closing lines).
    QString closing = {};
    // Set only when packing and the XHTML check both succeed. Links into a text that did not parse
    // get no bookmark check.
    bool parsed = false;
    QList<StartTag> tags = {};
    // The ids found so far in this text. checkLinks resolves link fragments against this set.
    QSet<QString> ids = {};
};

// Error is the default. Warnings and notes pass their severity explicitly.
Finding error(const Place& place, const QString& message, Severity severity = Severity::Error) {
    Finding f;
    f.severity = severity;
    f.place = place;
    f.message = message;
    return f;
}

// An offset of -1 with length 0 marks the whole field rather than a span of it.
Place field(const QString& name, qsizetype offset = -1, qsizetype length = 0) {
    Place p;
    p.kind = PlaceKind::ProjectInfo;
    p.field = name;
    p.offset = offset;
    p.length = length;
    return p;
}

void checkMetadata(const ProjectRecord& project, QList<Finding>& out) {
    const QString title = project.title.trimmed();
    if (title.isEmpty()) {
        out << error(field(QStringLiteral("Title")), QStringLiteral("The book has no title."));
    } else {
        // The limit counts title and subtitle together, but the marked span lies in the title,
        // from the limit to its end. If the limit were 100, a 120-character title with a
        // 10-character subtitle would be marked at offset 100 with length 20.
        const qsizetype length = project.title.size() + project.subtitle.size();
        if (length > kMaximumTitleLength)
            out << error(
                field(QStringLiteral("Title"), kMaximumTitleLength,
                      project.title.size() - kMaximumTitleLength),
                QStringLiteral("The title and subtitle are %1 characters long; stores take at most %2.")
                    .arg(length)
                    .arg(kMaximumTitleLength));
        for (qsizetype i = 0; i < project.title.size(); ++i) {
            const QChar c = project.title.at(i);
            if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
                out << error(
                    field(QStringLiteral("Title"), i, 1),
                    QStringLiteral("The title holds '%1': stores refuse markup characters in a title.")
                        .arg(c));
                // Only the first markup character is reported.
                break;
            }
        }
    }
    if (project.author.trimmed().isEmpty())
        out << error(field(QStringLiteral("Author")), QStringLiteral("The book has no author."));
    // Only a warning, because the packing falls back to English.
    if (project.language.trimmed().isEmpty())
        out << error(field(QStringLiteral("Language")),
                     QStringLiteral("The book's language is not set; it is packed as English (en)."),
                     Severity::Warning);
}

// Chapters get no name here; checkEpubBook asks only for the other kinds.
QString textName(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::Header:
        return QStringLiteral("The Header tab");
    case PlaceKind::FrontMatter:
        return QStringLiteral("The Front Matter tab");
    case PlaceKind::EndMatter:
        return QStringLiteral("The End Matter tab");
    default:
        return QString();
    }
}

// Parses the page a text becomes. A fault is reported at its line of the stored text, which the
// packing keeps.
void checkParses(BookText& t, const ContentFormat& format, QList<Finding>& out) {
    // The closing lines are appended as the build appends them, so the check covers the same page
    // the build packs.
    const PackedContent packed = packContentDocument(*t.stored + t.closing, t.role, format);
    QString why;
    qint64 line = 0;
    if (!packed.ok) {
        why = packed.error;
        line = packed.line;
    } else {
        const PrepackCheck parsed =
            checkBookDocument(packed.text.toUtf8(), QStringLiteral("content/") + t.fileName);
        if (parsed.ok) {
            t.parsed = true;
            return;
        }
        why = parsed.fault.description;
        line = parsed.fault.line;
    }
    // A line of 0 means the fault came without a line, and the whole text is marked.
    Place p = line > 0 ? lineOfText(t.kind, *t.stored, line, t.chapter) : Place{t.kind, {}, t.chapter};
    out << error(p, QStringLiteral("The text is not well-formed XHTML: %1").arg(why));
}

void collectIds(BookText& t, QList<Finding>& out) {
    // Tags are read in order, so the first use of an id is accepted and each later use is reported
    // at its value.
    for (const StartTag& tag : std::as_const(t.tags)) {
        const TagAttribute* id = tag.attribute(QLatin1StringView("id"));
        if (!id || !id->hasValue)
            continue;
        if (t.ids.contains(id->value))
            out << error(placeInText(t.kind, *t.stored, id->valueStart, id->value.size(), t.chapter),
                         QStringLiteral("The id \"%1\" is used more than once in this text.").arg(id->value));
        t.ids.insert(id->value);
    }
}

bool hasScheme(const QString& href) {
    const qsizetype colon = href.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const qsizetype stop = href.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    return stop < 0 || colon < stop;
}

// An href or src of a content document as a path in the OEBPS folder ("content/chap3.xhtml",
// "images/map.jpg"), with its fragment; empty path for a link inside the document itself.
struct Target {
    QString path;
    QString fragment;
    bool leadsOut = false;
};

// Paths are resolved from content/, where the documents sit. "chap2.xhtml#n1" gives
// "content/chap2.xhtml" and "n1". "../images/map.jpg" gives "images/map.jpg". "../../x" cleans to
// "../x" and leads out. Only the file part is percent-decoded; the fragment is kept as written.
Target targetOf(const QString& reference) {
    Target t;
    const qsizetype hash = reference.indexOf(QLatin1Char('#'));
    const QString file = QUrl::fromPercentEncoding((hash < 0 ? reference : reference.first(hash)).toUtf8());
    if (hash >= 0)
        t.fragment = reference.sliced(hash + 1);
    // A bare "#n1" leaves the path empty, meaning a bookmark in the same document.
    if (file.isEmpty())
        return t;
    const QString inBook = QDir::cleanPath(QStringLiteral("content/") + file);
    if (inBook.startsWith(QLatin1String("../")) || inBook == QLatin1String("..") ||
        inBook.startsWith(QLatin1Char('/')))
        t.leadsOut = true;
    t.path = inBook;
    return t;
}

void checkLinks(const BookText& t, const QHash<QString, const BookText*>& documents,
                const QSet<QString>& otherDocuments, QList<Finding>& out) {
    for (const StartTag& tag : t.tags) {
        if (tag.name.compare(QLatin1String("a"), Qt::CaseInsensitive) != 0)
            continue;
        const TagAttribute* href = tag.attribute(QLatin1StringView("href"));
        if (!href || !href->hasValue)
            continue;
        const QString value = href->value.trimmed();
        if (value.isEmpty() || hasScheme(value))
            continue;
        const Place at = placeInText(t.kind, *t.stored, href->valueStart, href->value.size(), t.chapter);
        const Target target = targetOf(value);
        // Starts at the linking text itself, which is the target when the path is empty.
        const BookText* doc = &t;
        if (!target.path.isEmpty()) {
            doc = target.leadsOut ? nullptr : documents.value(target.path);
            if (!doc) {
                // A template document such as the cover page or nav is accepted only without a
                // fragment, because its ids are not known here.
                if (!target.leadsOut && otherDocuments.contains(target.path) && target.fragment.isEmpty())
                    continue;
                out << error(at,
                             QStringLiteral("The link \"%1\" leads to no document of the book.").arg(value));
                continue;
            }
        }
        // Bookmarks are looked up only in a target that parsed, so a broken target yields its
        // parse error alone.
        if (target.fragment.isEmpty() || !doc->parsed)
            continue;
        if (!doc->ids.contains(target.fragment))
            out << error(
                at, doc == &t
                        ? QStringLiteral("The link \"%1\" leads to no bookmark (id) of this text.").arg(value)
                        : QStringLiteral("The link \"%1\" leads to no bookmark (id) of %2.")
                              .arg(value, placeText(Place{doc->kind, {}, doc->chapter})));
    }
}

// With no OEBPS folder, oebps is empty and every relative picture is reported as missing from the
// book's folder.
void checkPictures(const BookText& t, const QString& oebps, QList<Finding>& out) {
    for (const StartTag& tag : t.tags) {
        if (tag.name.compare(QLatin1String("img"), Qt::CaseInsensitive) != 0)
            continue;
        const TagAttribute* src = tag.attribute(QLatin1StringView("src"));
        const TagAttribute* alt = tag.attribute(QLatin1StringView("alt"));
        if (!src || src->value.trimmed().isEmpty()) {
            out << error(placeInText(t.kind, *t.stored, tag.start, tag.length, t.chapter),
                         QStringLiteral("A picture names no file (src)."));
        } else if (!hasScheme(src->value)) {
            const Target target = targetOf(src->value.trimmed());
            const Place at = placeInText(t.kind, *t.stored, src->valueStart, src->value.size(), t.chapter);
            const QString path = oebps.isEmpty() ? QString() : oebps + QLatin1Char('/') + target.path;
            if (target.leadsOut)
                out << error(
                    at, QStringLiteral("The picture \"%1\" lies outside the book's folder.").arg(src->value));
            else if (path.isEmpty() || !QFileInfo(path).isFile())
                out << error(at, QStringLiteral("The picture \"%1\" is not in the book's folder (OEBPS/%2).")
                                     .arg(src->value, target.path));
            else if (QFileInfo(path).canonicalFilePath().section(QLatin1Char('/'), -1) !=
                     target.path.section(QLatin1Char('/'), -1))
                out << error(at, QStringLiteral("The picture \"%1\" is spelt with other letter case on disk; "
                                                "readers and stores tell the two apart.")
                                     .arg(src->value));
        }
        // A missing or valueless alt is an error. An alt holding only blanks is a warning, marked
        // one character wider on each side to take in its quotes.
        if (!alt || !alt->hasValue)
            out << error(placeInText(t.kind, *t.stored, tag.start, tag.length, t.chapter),
                         QStringLiteral("A picture has no alternative text (alt): a reader who cannot see it "
                                        "learns nothing of it."));
        else if (alt->value.trimmed().isEmpty())
            out << error(
                placeInText(t.kind, *t.stored, alt->valueStart - 1, alt->value.size() + 2, t.chapter),
                QStringLiteral("A picture's alternative text (alt) is empty: describe it, unless it is "
                               "only decoration."),
                Severity::Warning);
    }
}

// chaptersLeftOut lists chapters past the first empty one that still hold text. With chapters 1, 2
// and 4 filled and 3 empty, gap is 3 and the message reads "Chapter 3 is empty, so the book ends
// with chapter 2: chapter 4, which holds text, is left out."
void checkLeftOut(const ProjectRecord& project, QList<Finding>& out) {
    const QList<int> leftOut = chaptersLeftOut(project.chapters);
    if (leftOut.isEmpty())
        return;
    const int gap = project.lastChapter() + 1;
    QStringList numbers;
    for (int n : leftOut)
        numbers << QString::number(n);
    Place p;
    p.kind = PlaceKind::Chapter;
    p.chapter = gap;
    out << error(p, QStringLiteral("Chapter %1 is empty, so the book ends with chapter %2: chapter%3 %4, "
                                   "which hold%5 text, %6 left out.")
                        .arg(gap)
                        .arg(gap - 1)
                        .arg(leftOut.size() > 1 ? QStringLiteral("s") : QString(),
                             numbers.join(QStringLiteral(", ")),
                             leftOut.size() > 1 ? QString() : QStringLiteral("s"),
                             leftOut.size() > 1 ? QStringLiteral("are") : QStringLiteral("is")));
}

// A missing cover is an error. A cover that is readable but small is only a warning.
void checkCover(const ProjectRecord& project, const Paths& paths, ProjectType type, QList<Finding>& out) {
    Place p;
    p.kind = PlaceKind::Cover;
    const QString file = coverFile(paths, type, project.projectName);
    if (file.isEmpty()) {
        out << error(p,
                     QStringLiteral("The book has no cover picture: put a JPEG named '%1.jpg' in the project "
                                    "folder (double-click the cover box on the Project Info tab).")
                         .arg(project.projectName));
        return;
    }
    QFile f(file);
    int width = 0, height = 0;
    // The frame header comes early; a whole picture is read only when it does not.
    if (!f.open(QIODevice::ReadOnly) || (!jpegSize(f.read(64 * 1024), &width, &height) &&
                                         (!f.seek(0) || !jpegSize(f.readAll(), &width, &height)))) {
        out << error(p, QStringLiteral("The cover picture '%1' cannot be read as a JPEG.")
                            .arg(QFileInfo(file).fileName()));
        return;
    }
    // The longer side is tested, so a 1600 × 2560 cover is judged by 2560.
    if (qMax(width, height) < kCoverLongSide)
        out << error(
            p,
            QStringLiteral("The cover picture is %1 × %2 pixels; stores ask for at least %3 pixels on its "
                           "long side.")
                .arg(width)
                .arg(height)
                .arg(kCoverLongSide),
            Severity::Warning);
}

} // namespace

// Returns the path of the made .epub only when every content document in it matches what the
// stored texts pack to now. Otherwise it returns an empty string and sets *why, which must not be
// null.
QString currentEpubBook(const ProjectRecord& project, const Paths& paths, QString* why) {
    const QString folder = projectFolder(paths, ProjectType::Epub, project.projectName);
    const QString book = folder.isEmpty()
                             ? QString()
                             : entryIgnoringCase(folder, project.projectName + QStringLiteral(".epub"));
    if (book.isEmpty() || !QFileInfo(book).isFile()) {
        *why = QStringLiteral("no ePUB has been made yet");
        return {};
    }
    const int last = project.lastChapter();
    QStringList names{QStringLiteral("OEBPS/content/title_page.xhtml"),
                      QStringLiteral("OEBPS/content/front_matter.xhtml"),
                      QStringLiteral("OEBPS/content/end_matter.xhtml")};
    // Reads one chapter past the last, so that a book made with more chapters can be detected.
    for (int n = 1; n <= last + 1; ++n)
        names << QStringLiteral("OEBPS/content/chap%1.xhtml").arg(n);
    const QHash<QString, QByteArray> entries = readZipEntries(book, names);
    if (entries.isEmpty()) {
        *why = QStringLiteral("the ePUB '%1' cannot be read").arg(QFileInfo(book).fileName());
        return {};
    }
    const ContentFormat format = contentFormatOf(project);
    const auto same = [&](const QString& entry, const QString& stored, ContentRole role, bool endMatter) {
        const auto found = entries.constFind(QStringLiteral("OEBPS/content/") + entry);
        if (found == entries.cend())
            return false;
        const QByteArray* bytes = &found.value();
        // The closing lines hold the build's time and never match a later packing, so only the
        // lines of the stored text are compared.
        const QString closing = endMatter ? endMatterClosing(QDateTime::currentDateTime()) : QString();
        const PackedContent packed = packContentDocument(stored + closing, role, format);
        if (!packed.ok)
            return false;
        const QByteArray expected = utf8WithBom(packed.text);
        if (!endMatter)
            return *bytes == expected;
        // Every line of the stored text, up to the closing lines with the build's time.
        const qsizetype storedLines = stored.count(QLatin1Char('\n'));
        qsizetype end = -1;
        for (qsizetype n = 0; n < storedLines; ++n) {
            end = expected.indexOf('\n', end + 1);
            if (end < 0)
                return false;
        }
        return bytes->left(end + 1) == expected.left(end + 1);
    };
    const auto changed = [&](const QString& what) {
        *why = QStringLiteral("%1 changed since the ePUB was made").arg(what);
        return QString();
    };
    if (!same(QStringLiteral("title_page.xhtml"), project.header, ContentRole::TitlePage, false))
        return changed(QStringLiteral("the Header"));
    if (!same(QStringLiteral("front_matter.xhtml"), project.frontMatter, ContentRole::FrontMatter, false))
        return changed(QStringLiteral("the Front Matter"));
    for (int n = 1; n <= last; ++n) {
        if (!same(QStringLiteral("chap%1.xhtml").arg(n), project.chapters[n], ContentRole::Chapter, false))
            return changed(QStringLiteral("chapter %1").arg(n));
    }
    // The book holds a document past the last stored chapter, so it was made with more chapters.
    if (entries.contains(QStringLiteral("OEBPS/content/chap%1.xhtml").arg(last + 1)))
        return changed(QStringLiteral("the number of chapters"));
    if (!same(QStringLiteral("end_matter.xhtml"), project.endMatter, ContentRole::EndMatter, true))
        return changed(QStringLiteral("the End Matter"));
    return book;
}

// A note rather than an error, placed on the product file.
Finding epubNotValidatedNote(const QString& why) {
    Finding f;
    f.severity = Severity::Note;
    f.place.kind = PlaceKind::ProductFile;
    f.message = QStringLiteral("EPUBCheck and Ace did not look at the book: %1. Make the ePUB File Set, then "
                               "check again.")
                    .arg(why);
    return f;
}

// Walks the JPEG markers after SOI. Each marker is 0xFF and a code; most codes are followed by a
// big-endian length that counts its own two bytes. The first frame header holds the height in
// bytes 5–6 and the width in bytes 7–8 from the marker. On false, width and height are left as
// they were.
bool jpegSize(const QByteArray& bytes, int* width, int* height) {
    const auto byte = [&](qsizetype i) { return quint8(bytes.at(i)); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    qsizetype i = 2;
    while (i + 4 <= bytes.size()) {
        if (byte(i) != 0xFF)
            return false;
        const quint8 marker = byte(i + 1);
        // Two 0xFF bytes in a row are padding, so the walk advances one byte to realign on the
        // marker.
        if (marker == 0xFF) {
            ++i; // fill byte
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2; // markers without a length
            continue;
        }
        const int length = (byte(i + 2) << 8) | byte(i + 3);
        if (length < 2)
            return false;
        // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (i + 9 > bytes.size())
                return false;
            *height = (byte(i + 5) << 8) | byte(i + 6);
            *width = (byte(i + 7) << 8) | byte(i + 8);
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false; // image data or its end before any frame header
        // Skips the two marker bytes plus the segment. APP0 at offset 2 with length 16 puts the
        // next marker at offset 20.
        i += 2 + length;
    }
    return false;
}

QList<Finding> checkEpubBook(const ProjectRecord& project, const Paths& paths) {
    QList<Finding> out;
    checkMetadata(project, out);

    const ContentFormat format = contentFormatOf(project);
    QList<BookText> texts;
    texts.append(
        {PlaceKind::Header, 0, QStringLiteral("title_page.xhtml"), ContentRole::TitlePage, &project.header});
    texts.append({PlaceKind::FrontMatter, 0, QStringLiteral("front_matter.xhtml"), ContentRole::FrontMatter,
                  &project.frontMatter});
    const int last = project.lastChapter();
    for (int n = 1; n <= last; ++n)
        texts.append({PlaceKind::Chapter, n, QStringLiteral("chap%1.xhtml").arg(n), ContentRole::Chapter,
                      &project.chapters[n]});
    texts.append({PlaceKind::EndMatter, 0, QStringLiteral("end_matter.xhtml"), ContentRole::EndMatter,
                  &project.endMatter, endMatterClosing(QDateTime::currentDateTime())});

    // lastChapter 0 means chapter 1 is empty, so there is no chapter at all.
    if (last == 0) {
        Place p;
        p.kind = PlaceKind::Chapter;
        p.chapter = 1;
        out << error(p, QStringLiteral("The book has no chapter: chapter 1 is empty."));
    }
    QHash<QString, const BookText*> documents;
    for (BookText& t : texts) {
        // An empty text is neither parsed nor added to documents, so a link into it is reported as
        // leading nowhere. Empty chapters are left to checkLeftOut and the no-chapter check.
        if (t.stored->trimmed().isEmpty()) {
            if (t.kind != PlaceKind::Chapter) {
                Place whole;
                whole.kind = t.kind;
                out << error(
                    whole,
                    QStringLiteral("%1 is empty; the book cannot be made without it.").arg(textName(t.kind)));
            }
            continue;
        }
        checkParses(t, format, out);
        t.tags = scanStartTags(*t.stored);
        collectIds(t, out);
        // Pointers into texts stay valid because nothing is appended to texts after this loop.
        documents.insert(QStringLiteral("content/") + t.fileName, &t);
    }
    // Documents the build makes from templates: a link may lead to them, not to a bookmark in them.
    const QSet<QString> otherDocuments{QStringLiteral("content/cover_page.xhtml"),
                                       QStringLiteral("nav.xhtml")};
    // The pictures and the cover are looked up in the folder of the project's ePUB type.
    const ProjectType type = ProjectType::Epub;
    const QString folder = projectFolder(paths, type, project.projectName);
    const QString oebps = folder.isEmpty() ? QString() : entryIgnoringCase(folder, QStringLiteral("OEBPS"));
    // This second pass runs only once every text's ids are collected, so a link into a later
    // document finds its bookmarks.
    for (const BookText& t : std::as_const(texts)) {
        if (t.stored->trimmed().isEmpty())
            continue;
        checkLinks(t, documents, otherDocuments, out);
        checkPictures(t, oebps, out);
    }
    checkLeftOut(project, out);
    checkCover(project, paths, type, out);
    return out;
}

} // namespace qs
