// The paragraph tagging pass and the caret step to the next paragraph on any chapter text.
#include "fuzzinput.h"
#include "import/paragraphtagging.h"
#include "text/crlftext.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// True when every character of `text` but line ends appears in `tagged` in the same order:
// the pass adds tags and moves line ends, it never drops or reorders what the author wrote.
bool keepsText(QStringView text, QStringView tagged) {
    qsizetype j = 0;
    for (const QChar c : text) {
        if (isLineEnd(c))
            continue;
        while (j < tagged.size() && tagged[j] != c)
            ++j;
        if (j == tagged.size())
            return false;
        ++j;
    }
    return true;
}

// Paragraphs separated by single line ends: only CR LF pairs, no lone CR or LF, no empty line.
bool singleLineEnds(QStringView s) {
    if (s.startsWith(QLatin1String("\r\n")) || s.contains(QLatin1String("\r\n\r\n")))
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\n'))
            return false;
        if (s[i] == QLatin1Char('\r')) {
            if (i + 1 == s.size() || s[i + 1] != QLatin1Char('\n'))
                return false;
            ++i;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int flags = in.number();
    const int caretNumber = in.number();
    const bool spaced = flags & 1;
    const bool realTag = flags & 2;
    const QString given = in.text();
    const QString tag = realTag ? QStringLiteral("<p class=\"in\">") : given;
    const QString text = QString::fromUtf8(in.rest());

    // Paragraph ends: ascending, each at a separator and after at least one character.
    const QList<qsizetype> ends = paragraphEnds(text, spaced);
    const QLatin1String separator(spaced ? "\r\n\r\n" : "\r\n");
    qsizetype previous = -1;
    for (const qsizetype p : ends) {
        QS_FUZZ_CHECK(p > previous + 1 && QStringView(text).mid(p).startsWith(separator));
        previous = p;
    }

    const QString tagged = tagParagraphs(text, spaced, tag);
    QS_FUZZ_CHECK(keepsText(text, tagged));
    // With single line ends a second pass finds every paragraph tagged already.
    if (realTag && !spaced && singleLineEnds(text))
        QS_FUZZ_CHECK(tagParagraphs(tagged, spaced, tag) == tagged);

    // The caret step stays inside the text and moves forward or back to the start.
    const qsizetype caret = caretNumber % (text.size() + 1);
    const qsizetype next = nextParagraphCaret(text, caret);
    QS_FUZZ_CHECK(next >= 0 && next <= text.size());
    QS_FUZZ_CHECK(caret == 0 || next == 0 || next > caret);
    // The same through the window's form of the text.
    const QString widget = crlf::toWidget(text);
    const QString stored = crlf::toStored(widget);
    const int widgetCaret = int(caretNumber % (widget.size() + 1));
    const int back =
        crlf::toWidgetPos(stored, int(nextParagraphCaret(stored, crlf::toStoredPos(widget, widgetCaret))));
    QS_FUZZ_CHECK(back >= 0 && back <= widget.size());
    return 0;
}
