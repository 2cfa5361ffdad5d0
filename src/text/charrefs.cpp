/*
 * Turns the text of a numeric character reference into its code point; "#x2014" reads "2014" in
 * base 16, while "#", "#x" or "#xD800" give 0.
 */
#include "charrefs.h"

#include <QChar>
#include <QString> // defines QStringView::toUInt

namespace qs {

char32_t numericReference(QStringView body) {
    if (body.size() < 2 || body.front() != u'#')
        return 0;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const QStringView digits = body.sliced(hex ? 2 : 1);
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
        return 0;
    return char32_t(code);
}

} // namespace qs
