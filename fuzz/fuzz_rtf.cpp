// The RTF writer on any text: escaping keeps every group balanced and the output ASCII,
// and the quote rule never changes a text's length.
#include "fuzzinput.h"
#include "print/quotes.h"
#include "print/rtfwriter.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;
using namespace qs::print;

namespace {

// Braces balance outside escapes (\{ \} \\), and the depth never goes below zero.
bool balanced(const QByteArray& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const QString text = in.text();
    const QString font = in.text();
    const QString header = in.text();

    const QByteArray escaped = rtfEscape(text);
    for (char c : escaped)
        QS_FUZZ_CHECK(uchar(c) < 0x80);
    QS_FUZZ_CHECK(balanced(QByteArray("{") + escaped + "}"));

    const QString quoted = typographicQuotes(text);
    QS_FUZZ_CHECK(quoted.size() == text.size());
    QS_FUZZ_CHECK(!quoted.contains(QLatin1Char('"')));
    QS_FUZZ_CHECK(!quoted.contains(QLatin1Char('\'')));

    Document doc;
    doc.defaultFont = font;
    Section s;
    s.oddHeader = header;
    s.evenHeader = text;
    s.pageNumbers = true;
    Paragraph p;
    p.text = text;
    p.format.font = font;
    s.paragraphs << p;
    doc.sections << s;
    const QByteArray rtf = writeRtf(doc);
    QS_FUZZ_CHECK(rtf.startsWith("{\\rtf1"));
    QS_FUZZ_CHECK(balanced(rtf));
    return 0;
}
