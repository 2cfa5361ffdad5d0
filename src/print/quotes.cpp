#include "quotes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qs::print {

namespace {

constexpr char16_t kOpenDouble = 0x201C;
constexpr char16_t kCloseDouble = 0x201D;
constexpr char16_t kOpenSingle = 0x2018;
constexpr char16_t kApostrophe = 0x2019; // also the closing single quote

// Besides white space and the start of the paragraph, the characters after which each mark
// opens. A single quote opens after a dash ("wait—'no'"); a double quote after a dash closes, as
// it always has, since an interrupted speech ends on a dash more often than one starts after it.
constexpr std::u16string_view kOpensDouble = u"([{\u2018";
constexpr std::u16string_view kOpensSingle = u"([{\u201C\u2014\u2013";

// Words whose first letters a leading apostrophe stands for. Where one of them follows a quote
// that would open, the mark is an apostrophe; matched ignoring case and as a whole word.
constexpr std::array<std::u16string_view, 11> kElisions = {
    u"tis", u"twas", u"twere", u"twill", u"twould", u"em", u"til", u"cause", u"n", u"bout", u"twixt",
};

constexpr qsizetype kLongestElision = 6;
static_assert(std::all_of(kElisions.begin(), kElisions.end(),
                          [](std::u16string_view e) { return qsizetype(e.size()) <= kLongestElision; }));

bool opensAfter(std::optional<QChar> before, std::u16string_view opening) {
    return !before || before->isSpace() || opening.find(before->unicode()) != std::u16string_view::npos;
}

// The character at `i` in the piece and then in the text after it.
std::optional<QChar> charAt(const QString& piece, QStringView after, qsizetype i) {
    if (i < piece.size())
        return piece.at(i);
    if (i - piece.size() < after.size())
        return after.at(i - piece.size());
    return std::nullopt;
}

// Whether the word that starts at `from` is one of kElisions.
bool startsElision(const QString& piece, QStringView after, qsizetype from) {
    QString word;
    for (qsizetype i = from;; ++i) {
        const std::optional<QChar> c = charAt(piece, after, i);
        if (!c || !c->isLetter())
            break;
        if (word.size() == kLongestElision)
            return false; // longer than every elision: a quotation's first word
        word += *c;
    }
    if (word.isEmpty())
        return false;
    for (std::u16string_view elision : kElisions) {
        if (QStringView(word).compare(QStringView(elision.data(), qsizetype(elision.size())),
                                      Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QChar singleQuote(const QString& piece, QStringView after, qsizetype i, std::optional<QChar> before) {
    if (!opensAfter(before, kOpensSingle))
        return QChar(kApostrophe); // inside a word, at its end, or closing
    const std::optional<QChar> next = charAt(piece, after, i + 1);
    if ((next && next->isDigit()) || startsElision(piece, after, i + 1))
        return QChar(kApostrophe);
    return QChar(kOpenSingle);
}

} // namespace

QString typographicQuotes(const QString& paragraph) {
    return typographicQuotes(paragraph, std::nullopt, {});
}

QString typographicQuotes(const QString& piece, std::optional<QChar> before) {
    return typographicQuotes(piece, before, {});
}

QString typographicQuotes(const QString& piece, std::optional<QChar> before, QStringView after) {
    QString out = piece;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const std::optional<QChar> b = i > 0 ? std::optional<QChar>(out.at(i - 1)) : before;
        if (out.at(i) == QLatin1Char('"'))
            out[i] = QChar(opensAfter(b, kOpensDouble) ? kOpenDouble : kCloseDouble);
        else if (out.at(i) == QLatin1Char('\''))
            out[i] = singleQuote(out, after, i, b);
    }
    return out;
}

} // namespace qs::print
