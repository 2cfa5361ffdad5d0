#include "picturescan.h"

namespace qs {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char(':');
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\f');
}

// Position just after `close`, searched from `from`; the end of the text when it never comes.
qsizetype after(QStringView text, qsizetype from, QLatin1StringView close) {
    const qsizetype at = text.indexOf(close, from);
    return at < 0 ? text.size() : at + close.size();
}

// Whether some "<" of the text begins "<img" in any letter case: a page without one holds no
// picture, and most pages have none. Going from "<" to "<" is much quicker than reading tags.
bool mayHoldPicture(QStringView text) {
    for (qsizetype lt = text.indexOf(QLatin1Char('<')); lt >= 0;
         lt = text.indexOf(QLatin1Char('<'), lt + 1)) {
        if (text.sliced(lt + 1).startsWith(QLatin1String("img"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QList<PictureRef> scanPictures(QStringView text) {
    QList<PictureRef> pictures;
    if (!mayHoldPicture(text))
        return pictures;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), i);
        if (lt < 0 || lt + 1 >= n)
            break;
        const QStringView rest = text.mid(lt);
        if (rest.startsWith(QLatin1String("<!--"))) {
            i = after(text, lt + 4, QLatin1StringView("-->"));
            continue;
        }
        if (rest.startsWith(QLatin1String("<![CDATA["))) {
            i = after(text, lt + 9, QLatin1StringView("]]>"));
            continue;
        }
        const QChar first = text.at(lt + 1);
        if (first == QLatin1Char('!') || first == QLatin1Char('?') || first == QLatin1Char('/')) {
            i = after(text, lt + 2, QLatin1StringView(">"));
            continue;
        }
        if (!first.isLetter()) {
            i = lt + 1; // a "<" in text
            continue;
        }
        qsizetype p = lt + 1;
        while (p < n && isNameChar(text.at(p)))
            ++p;
        const bool isImg =
            text.mid(lt + 1, p - lt - 1).compare(QLatin1String("img"), Qt::CaseInsensitive) == 0;
        PictureRef picture;
        // Attributes up to the tag's end; quoted values may hold ">".
        while (p < n) {
            while (p < n && isBlank(text.at(p)))
                ++p;
            if (p >= n)
                break;
            const QChar c = text.at(p);
            if (c == QLatin1Char('>')) {
                ++p;
                break;
            }
            if (c == QLatin1Char('/')) {
                ++p;
                continue;
            }
            const qsizetype nameStart = p;
            while (p < n && !isBlank(text.at(p)) && text.at(p) != QLatin1Char('=') &&
                   text.at(p) != QLatin1Char('>') && text.at(p) != QLatin1Char('/'))
                ++p;
            if (p == nameStart) { // a stray "=" where a name should be
                ++p;
                continue;
            }
            const QString name = text.mid(nameStart, p - nameStart).toString().toLower();
            qsizetype q = p;
            while (q < n && isBlank(text.at(q)))
                ++q;
            QString value;
            bool hasValue = false;
            if (q < n && text.at(q) == QLatin1Char('=')) {
                ++q;
                while (q < n && isBlank(text.at(q)))
                    ++q;
                hasValue = true;
                if (q < n && (text.at(q) == QLatin1Char('"') || text.at(q) == QLatin1Char('\''))) {
                    const QChar quote = text.at(q);
                    const qsizetype end = text.indexOf(quote, q + 1);
                    const qsizetype stop = end < 0 ? n : end;
                    value = text.mid(q + 1, stop - q - 1).toString();
                    p = end < 0 ? n : end + 1;
                } else {
                    const qsizetype start = q;
                    while (q < n && !isBlank(text.at(q)) && text.at(q) != QLatin1Char('>'))
                        ++q;
                    value = text.mid(start, q - start).toString();
                    p = q;
                }
            }
            if (!isImg)
                continue;
            if (name == QLatin1String("src")) {
                picture.src = value;
            } else if (name == QLatin1String("alt")) {
                picture.hasAlt = true;
                picture.alt = hasValue ? value : QString();
            }
        }
        if (isImg)
            pictures.append(picture);
        i = p;
    }
    return pictures;
}

BookPictures summarizePictures(const QList<DocumentPictures>& documents) {
    BookPictures book;
    for (const DocumentPictures& d : documents) {
        for (const PictureRef& picture : d.pictures) {
            if (!d.isCoverPage)
                book.hasPictures = true;
            if (picture.lacksAlt())
                book.everyPictureDescribed = false;
        }
    }
    return book;
}

QString picturesWithoutAltMessage(const QList<DocumentPictures>& documents) {
    QStringList lines;
    for (const DocumentPictures& d : documents) {
        for (const PictureRef& picture : d.pictures) {
            if (!picture.lacksAlt())
                continue;
            QString src = picture.src;
            if (src.startsWith(QLatin1String("../")))
                src.remove(0, 3);
            lines << d.document + QStringLiteral(": ") +
                         (src.isEmpty() ? QStringLiteral("(no source)") : src);
        }
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("These pictures have no alternative text for readers who cannot see them:\r\n") +
           lines.join(QStringLiteral("\r\n"));
}

} // namespace qs
