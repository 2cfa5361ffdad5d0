#include "fieldvalues.h"

#include "project/projects.h"

#include <QStringList>

namespace qs {

namespace {

bool allOf(QStringView s, bool (*test)(char16_t)) {
    for (const QChar c : s)
        if (!test(c.unicode()))
            return false;
    return true;
}

// ASCII only: a letter from another script is no part of a tag, whatever its case.
bool isAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isAlnum(char16_t c) {
    return isAlpha(c) || isDigit(c);
}

bool letters(QStringView s, qsizetype min, qsizetype max) {
    return s.size() >= min && s.size() <= max && allOf(s, isAlpha);
}
bool alnums(QStringView s, qsizetype min, qsizetype max) {
    return s.size() >= min && s.size() <= max && allOf(s, isAlnum);
}

bool isVariant(QStringView s) {
    return alnums(s, 5, 8) || (s.size() == 4 && isDigit(s[0].unicode()) && alnums(s, 4, 4));
}

bool isPrivateUseSingleton(QStringView s) {
    return s.size() == 1 && (s[0] == u'x' || s[0] == u'X');
}

// The subtags from `i` on, after the language: each part may appear once, in this order, and
// what is left over must be private use.
bool restIsWellFormed(const QList<QStringView>& parts, qsizetype i) {
    if (i < parts.size() && letters(parts[i], 4, 4))
        ++i; // script
    if (i < parts.size() && (letters(parts[i], 2, 2) || (parts[i].size() == 3 && allOf(parts[i], isDigit))))
        ++i; // region
    while (i < parts.size() && isVariant(parts[i]))
        ++i;
    // Extensions: a singleton followed by at least one subtag of 2 to 8.
    while (i < parts.size() && parts[i].size() == 1 && isAlnum(parts[i][0].unicode()) &&
           !isPrivateUseSingleton(parts[i])) {
        ++i;
        const qsizetype first = i;
        while (i < parts.size() && alnums(parts[i], 2, 8))
            ++i;
        if (i == first)
            return false;
    }
    if (i < parts.size() && isPrivateUseSingleton(parts[i])) {
        ++i;
        if (i == parts.size())
            return false;
        while (i < parts.size() && alnums(parts[i], 1, 8))
            ++i;
    }
    return i == parts.size();
}

} // namespace

bool isWellFormedLanguageTag(const QString& tag) {
    const QList<QStringView> parts = QStringView(tag).split(u'-');
    // An empty subtag (a leading, doubled or trailing "-", or the empty text) is never well-formed.
    for (QStringView p : parts)
        if (p.isEmpty())
            return false;
    if (isPrivateUseSingleton(parts[0]))
        return restIsWellFormed(parts, 0);
    qsizetype i = 1;
    if (letters(parts[0], 2, 3)) {
        // Up to three extended language subtags ("zh-yue", "sgn-ase").
        for (int n = 0; n < 3 && i < parts.size() && letters(parts[i], 3, 3); ++n)
            ++i;
    } else {
        // The grammar keeps 4 to 8 letters for languages that may be registered one day; none is,
        // and an author who types "English" or "German" means a name, not a code.
        return false;
    }
    return restIsWellFormed(parts, i);
}

QString languageTagRefusal(const QString& given) {
    return QStringLiteral(
               "'%1' is not a language tag. Type the language as a tag such as en, en-GB, de, fr, "
               "pt-BR, ja or zh-Hans: a language code of 2 or 3 letters, then, each after a hyphen "
               "and only if needed, a script of 4 letters and a region of 2 letters or 3 digits.")
        .arg(given);
}

QString bookLanguage(const QString& stored) {
    const QString trimmed = stored.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("en") : trimmed;
}

bool isEpubVersion(const QString& text) {
    return text == QLatin1String(kNewProjectEpubVersion) || text == QLatin1String(kStoredProjectEpubVersion);
}

QString columnValueRefusal(const QString& column, const QString& text) {
    if (column == QLatin1String("Language") && !text.isEmpty() && !isWellFormedLanguageTag(text))
        return languageTagRefusal(text);
    if (column == QLatin1String("ePUB Version") && !isEpubVersion(text))
        return QStringLiteral("'%1' is not an ePUB version: choose %2 or %3.")
            .arg(text, QLatin1String(kNewProjectEpubVersion), QLatin1String(kStoredProjectEpubVersion));
    return {};
}

} // namespace qs
