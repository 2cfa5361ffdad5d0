#include "fontcheck.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <optional>

namespace qs::print {

namespace {

// fontconfig's calls and the caches below are shared by every caller in the process.
QMutex& fontMutex() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, FontMatch>& matchCache() {
    static QHash<QString, FontMatch> cache;
    return cache;
}

// Space advance in ems, per font file and face.
QHash<QString, double>& spaceCache() {
    static QHash<QString, double> cache;
    return cache;
}

bool fontconfigReady() {
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

QString patternString(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

QStringList patternFamilies(FcPattern* pattern) {
    QStringList names;
    for (int n = 0;; ++n) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, n, &value) != FcResultMatch || !value)
            break;
        names << QString::fromUtf8(reinterpret_cast<const char*>(value));
    }
    return names;
}

// Called with the mutex held.
FontMatch findFont(const QString& requested) {
    FontMatch match;
    match.requested = requested;
    if (!fontconfigReady())
        return match;
    const QString wanted = requested.trimmed();
    FcPattern* pattern = FcPatternCreate();
    // The name goes in as a family value, not through FcNameParse, so that a name holding ':'
    // or '-' is not read as a style or size.
    const QByteArray name = wanted.isEmpty() ? QByteArrayLiteral("serif") : wanted.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return match;
    const QStringList families = patternFamilies(found);
    match.file = patternString(found, FC_FILE);
    int index = 0;
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch)
        match.faceIndex = index;
    FcPatternDestroy(found);
    if (families.isEmpty())
        return match;
    match.family = families.first();
    if (wanted.isEmpty()) {
        // Nothing particular was asked for: the default serif is what the author gets.
        match.installed = true;
        return match;
    }
    for (const QString& family : families) {
        if (family.compare(wanted, Qt::CaseInsensitive) == 0) {
            match.installed = true;
            match.family = family; // the name as the font itself spells it
            break;
        }
    }
    return match;
}

void sortUniqueIgnoringCase(QStringList& names) {
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const QString& a, const QString& b) {
                                return a.compare(b, Qt::CaseInsensitive) == 0;
                            }),
                names.end());
}

// The family names of the installed fonts that match `filter` (an empty pattern: all of them).
QStringList listFamilies(FcPattern* filter) {
    QStringList names;
    {
        const QMutexLocker lock(&fontMutex());
        if (!fontconfigReady())
            return names;
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* fonts = FcFontList(nullptr, filter, objects);
        FcObjectSetDestroy(objects);
        if (fonts) {
            for (int i = 0; i < fonts->nfont; ++i)
                names << patternFamilies(fonts->fonts[i]);
            FcFontSetDestroy(fonts);
        }
    }
    sortUniqueIgnoringCase(names);
    return names;
}

// The advance of a space in ems, from the face's unscaled metrics; nullopt when the file cannot
// be read or has no space.
std::optional<double> spaceEms(const QString& file, int faceIndex) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::nullopt;
    std::optional<double> ems;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.toLocal8Bit().constData(), faceIndex, &face) == 0) {
        const FT_UInt glyph = FT_Get_Char_Index(face, ' ');
        if (glyph != 0 && face->units_per_EM > 0 &&
            FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            ems = double(face->glyph->advance.x) / double(face->units_per_EM);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ems;
}

} // namespace

FontMatch matchFont(const QString& family) {
    const QMutexLocker lock(&fontMutex());
    auto& cache = matchCache();
    if (const auto it = cache.constFind(family); it != cache.constEnd())
        return *it;
    const FontMatch match = findFont(family);
    cache.insert(family, match);
    return match;
}

QStringList installedFontFamilies() {
    FcPattern* everyFont = FcPatternCreate();
    QStringList names = listFamilies(everyFont);
    FcPatternDestroy(everyFont);
    return names;
}

QStringList installedTextFontFamilies() {
    FcPattern* filter = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("en"));
    FcPatternAddLangSet(filter, FC_LANG, languages);
    FcLangSetDestroy(languages);
    QStringList names = listFamilies(filter);
    FcPatternDestroy(filter);
    return names;
}

double spaceWidth(const QString& family, double pointSize) {
    const FontMatch match = matchFont(family);
    if (match.file.isEmpty())
        return 0;
    const QMutexLocker lock(&fontMutex());
    const QString key = match.file + QLatin1Char('\n') + QString::number(match.faceIndex);
    auto& cache = spaceCache();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        // A file that cannot be read is remembered as such, so that it is not tried again.
        it = cache.insert(key, spaceEms(match.file, match.faceIndex).value_or(0));
    }
    return *it * pointSize;
}

QString missingFontNote(const FontMatch& match) {
    if (match.installed)
        return {};
    if (match.family.isEmpty() && match.requested.trimmed().isEmpty())
        return QStringLiteral("No font is installed on this computer for the print book. Install one, "
                              "for example Liberation Serif.");
    if (match.family.isEmpty())
        return QStringLiteral("The font '%1' is not installed on this computer, and no installed font "
                              "can stand in for it: the print book cannot be laid out as meant. "
                              "Install the font, or choose one that is installed.")
            .arg(match.requested);
    return QStringLiteral("The font '%1' is not installed on this computer: the print book will use "
                          "'%2' in its place. Install the font, or choose one that is installed, for "
                          "the book you meant.")
        .arg(match.requested, match.family);
}

} // namespace qs::print
