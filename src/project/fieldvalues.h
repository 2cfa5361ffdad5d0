#pragma once
// Project fields whose text must have a form before it is stored.
//
// The book's language as the author types it: a BCP 47 tag ("en", "en-GB", "zh-Hant-TW"). The
// ePUB package, every document and the Kindle page carry it, and a reading system or store
// refuses a book whose tag is not well-formed, so it is checked where it enters (the Project
// Info box and the headless tool's set) rather than when a book is built.
#include <QString>

namespace qs {

// Whether `tag` has the form of a language tag, letter case ignored: a language of 2-3 letters
// (with up to three 3-letter extended subtags), then an optional 4-letter script,
// an optional region (2 letters or 3 digits), variants (5-8 letters or digits, or a digit and 3
// more), extensions (a single letter or digit other than x and subtags of 2-8) and a private use
// part ("x-" and subtags of 1-8); or a private use part alone. Only the form is checked: whether
// a subtag is registered is not.
bool isWellFormedLanguageTag(const QString& tag);

// The message that refuses `given` as a language, naming the form expected.
QString languageTagRefusal(const QString& given);

// The language a book is written in: the stored Language without blanks around it, or "en" when
// that is empty.
QString bookLanguage(const QString& stored);

// The ePUB version is one of two texts, and builds choose their templates by it.
bool isEpubVersion(const QString& text);

// Why `text` may not be stored in the Books column `column` (empty when it may): a Language that
// is not empty and not well-formed, an ePUB Version other than "3" and "2.0.1". The window's
// session and the headless tool's set both ask here.
QString columnValueRefusal(const QString& column, const QString& text);

} // namespace qs
