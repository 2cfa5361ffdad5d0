#include "chapterheadings.h"

#include <QLatin1StringView>

namespace qs {

namespace {

// The marks are ASCII, and an ASCII byte is never part of another character in UTF-8, so the
// same search finds them at the same places in the bytes as in the text.
qsizetype find(QByteArrayView text, QLatin1StringView mark, qsizetype from) {
    return text.indexOf(QByteArrayView(mark.data(), mark.size()), from);
}
qsizetype find(QStringView text, QLatin1StringView mark, qsizetype from) {
    return text.indexOf(mark, from);
}

char16_t unit(QByteArrayView text, qsizetype i) {
    return static_cast<unsigned char>(text[i]);
}
char16_t unit(QStringView text, qsizetype i) {
    return text[i].unicode();
}

// The end of an opening tag: the first ">" from `from` that stands outside a quoted attribute
// value, so that title="a > b" does not cut the tag short; -1 when there is none.
template <typename View> qsizetype tagEnd(View text, qsizetype from) {
    char16_t quote = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t c = unit(text, i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i;
        }
    }
    return -1;
}

QString toText(QByteArrayView utf8) {
    return QString::fromUtf8(utf8);
}
QString toText(QStringView text) {
    return text.toString();
}

// The one reading of a heading for both forms of a chapter. Only the text up to the heading's
// closing tag is searched, and only the heading's inside becomes a QString.
template <typename View> QString headingIn(View text, HeadingLevel level) {
    const bool two = level == HeadingLevel::Two;
    const QLatin1StringView open = two ? QLatin1StringView("<h2 id=") : QLatin1StringView("<h1 id=");
    const QLatin1StringView close = two ? QLatin1StringView("</h2>") : QLatin1StringView("</h1>");
    const qsizetype start = find(text, open, 0);
    if (start < 0)
        return {};
    const qsizetype gt = tagEnd(text, start + open.size());
    if (gt < 0)
        return {};
    const qsizetype end = find(text, close, gt + 1);
    if (end < 0)
        return {};
    if (end == gt + 1)
        return QStringLiteral("");
    return toText(text.sliced(gt + 1, end - gt - 1));
}

template <typename View> QString chapterHeadingIn(View text, int number) {
    if (text.isEmpty())
        return {};
    QString t = headingIn(text, HeadingLevel::Two);
    if (t.isNull())
        t = headingIn(text, HeadingLevel::One);
    if (t.isNull())
        t = QStringLiteral("Chapter %1").arg(number);
    return t;
}

} // namespace

QString headingText(QByteArrayView utf8, HeadingLevel level) {
    return headingIn(utf8, level);
}

QString headingText(QStringView text, HeadingLevel level) {
    return headingIn(text, level);
}

QString chapterHeading(QByteArrayView utf8, int number) {
    return chapterHeadingIn(utf8, number);
}

QString chapterHeading(QStringView text, int number) {
    return chapterHeadingIn(text, number);
}

} // namespace qs
