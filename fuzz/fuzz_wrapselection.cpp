// Tag insertion at any selection of any text, in both position forms.
#include "fuzzinput.h"
#include "markup/wrapselection.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;
using namespace qs::markup;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int start = in.number() - 64; // negative and out-of-range selections too
    const int length = in.number() - 64;
    const QString startText = in.text();
    const QString endText = in.text();
    QString text = in.text();

    const auto r = WrapSelection(text, start, length, startText, endText);
    if (r) {
        // Nothing of the old text is lost and both tags are there.
        QS_FUZZ_CHECK(r->text.size() == text.size() + startText.size() + endText.size());
        QS_FUZZ_CHECK(r->caret >= 0 && r->caret <= r->text.size());
        QS_FUZZ_CHECK(r->text.contains(startText));
    }
    text.remove(QLatin1Char('\r'));
    const auto w = wrapWidgetSelection(text, start, length, TagTexts{startText, endText});
    if (w)
        QS_FUZZ_CHECK(w->caret >= 0 && w->caret <= w->text.size());
    return 0;
}
