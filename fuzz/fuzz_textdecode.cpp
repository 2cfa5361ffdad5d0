// Text decoding and encoding, the ampersand escape and the CR LF adapter.
#include "fuzzinput.h"
#include "text/crlftext.h"
#include "text/textcodec.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Every byte sequence decodes; Windows-1252 decoding loses nothing.
    const QString cp = decodeWindows1252(bytes);
    QS_FUZZ_CHECK(encodeWindows1252(cp) == bytes);
    const QString text = decodeTextFile(bytes);
    // Valid UTF-8 decodes without loss; only one byte-order mark at the start is dropped.
    if (isValidUtf8(bytes))
        QS_FUZZ_CHECK(text.toUtf8() == (bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes));

    // Encoding never fails and only writes bytes the code page holds or references.
    const QByteArray encoded = encodeWindows1252(text);
    QS_FUZZ_CHECK(!encoded.isEmpty() || text.isEmpty());

    // Escaping is idempotent.
    const QString once = escapeBareAmpersands(text);
    QS_FUZZ_CHECK(escapeBareAmpersands(once) == once);

    // The adapter: widget text -> stored -> widget is the identity for texts without CR,
    // and positions map back to themselves.
    QString widget = text;
    widget.remove(QLatin1Char('\r'));
    widget.remove(QChar(QChar::ParagraphSeparator));
    widget.remove(QChar(QChar::LineSeparator));
    const QString stored = crlf::toStored(widget);
    QS_FUZZ_CHECK(crlf::toWidget(stored) == widget);
    for (int w = 0; w <= widget.size(); w += 1 + widget.size() / 64)
        QS_FUZZ_CHECK(crlf::toWidgetPos(stored, crlf::toStoredPos(widget, w)) == w);
    return 0;
}
