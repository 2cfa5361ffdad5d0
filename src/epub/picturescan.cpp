/*
 * Finds the pictures of a content document and sums them up for the build. scanPictures calls the
 * tag reader only when some "<" is followed by "img", then takes src and alt from each img start
 * tag. summarizePictures and picturesWithoutAltMessage walk the same DocumentPictures list, and
 * both use lacksAlt to decide which pictures are undescribed.
 */
#include "picturescan.h"

#include "text/tagscan.h"

namespace qs {

namespace {

// Whether some "<" of the text begins "<img" in any letter case: a page without one holds no
// picture, and most pages have none. Going from "<" to "<" is much quicker than reading tags.
bool mayHoldPicture(QStringView text) {
    // Each search starts just past the previous "<". "<image" also passes, which only means the
    // tag reader then reads the text.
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
    // With no candidate, the empty list comes back and the tag reader is never called.
    if (!mayHoldPicture(text))
        return pictures;
    for (const StartTag& tag : scanStartTags(text)) {
        // The whole name is compared, so "<IMG" counts but "<image" does not.
        if (tag.name.compare(QLatin1String("img"), Qt::CaseInsensitive) != 0)
            continue;
        PictureRef picture;
        // A name given twice counts with its last value.
        for (const TagAttribute& a : tag.attributes) {
            if (a.name.compare(QLatin1String("src"), Qt::CaseInsensitive) == 0) {
                picture.src = a.value;
            } else if (a.name.compare(QLatin1String("alt"), Qt::CaseInsensitive) == 0) {
                picture.hasAlt = true;
                // A bare alt with no value sets hasAlt but leaves alt empty, so lacksAlt treats it
                // as missing.
                picture.alt = a.hasValue ? a.value : QString();
            }
        }
        pictures.append(picture);
    }
    return pictures;
}

BookPictures summarizePictures(const QList<DocumentPictures>& documents) {
    BookPictures book;
    for (const DocumentPictures& d : documents) {
        for (const PictureRef& picture : d.pictures) {
            // A picture on the cover page alone leaves hasPictures false.
            if (!d.isCoverPage)
                book.hasPictures = true;
            // Cover pictures count here, so an undescribed cover clears the flag. With no pictures
            // the defaults stay: false and true.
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
            // Only one leading "../" is dropped: "../../a.jpg" gives "../a.jpg".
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
