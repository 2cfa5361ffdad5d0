#include "wrapselection.h"

#include "store/prompter.h"
#include "text/crlftext.h"

#include <algorithm>

namespace qs::markup {

namespace {

bool endsParagraphOrHeading(const QString& endText) {
    return endText.startsWith(QLatin1String("</p")) || endText.startsWith(QLatin1String("</h"));
}

// Where the caret goes after a paragraph or heading has been closed: past the next LF
// at or after `from`, and past an empty line (CR LF) right behind it, which is how
// paragraphs are separated when the chapters are spaced. Without a further LF the caret
// stays at `fallback`.
int nextParagraphStart(const QString& text, qsizetype from, int fallback) {
    const qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
    if (lf < 0)
        return fallback;
    qsizetype caret = lf + 1;
    if (QStringView(text).mid(caret, 2) == QLatin1String("\r\n"))
        caret += 2;
    return int(std::min<qsizetype>(caret, text.size()));
}

} // namespace

std::optional<Wrapped> WrapSelection(const QString& text, int selStart, int selLength,
                                     const QString& startText, const QString& endText) {
    if (startText.isEmpty())
        return std::nullopt;
    if (selStart < 0 || selLength < 0 || selStart > text.size() || selLength > text.size() - selStart)
        return std::nullopt;

    int length = selLength;
    if (QStringView(text).mid(selStart, length).endsWith(QLatin1String("\r\n")))
        length -= 2;

    Wrapped out;
    out.text.reserve(text.size() + startText.size() + endText.size());
    out.text.append(QStringView(text).left(selStart));
    out.text.append(startText);
    out.text.append(QStringView(text).mid(selStart, length));
    out.text.append(endText);
    out.text.append(QStringView(text).mid(selStart + length));

    const int endTextAt = int(selStart + startText.size() + length);
    const int afterEndText = int(endTextAt + endText.size());
    out.caret = afterEndText;
    // The search starts at the end text, so that line ends inside the start text or the
    // selection (a page break, several selected lines) do not stop it early.
    if (endsParagraphOrHeading(endText))
        out.caret = nextParagraphStart(out.text, endTextAt, afterEndText);
    return out;
}

TargetView targetViewFor(const QString& previousControl) {
    if (previousControl == QLatin1String("Chapter"))
        return TargetView::Chapter;
    if (previousControl == QLatin1String("Front_Matter"))
        return TargetView::FrontMatter;
    if (previousControl == QLatin1String("End_Matter"))
        return TargetView::EndMatter;
    return TargetView::None;
}

std::optional<WidgetEdit> wrapWidgetSelection(const QString& widgetText, int selStart, int selLength,
                                              const TagTexts& texts) {
    if (selStart < 0 || selLength < 0 || selStart > widgetText.size() ||
        selLength > widgetText.size() - selStart)
        return std::nullopt;
    const QString stored = crlf::toStored(widgetText);
    const int start = crlf::toStoredPos(widgetText, selStart);
    const int end = crlf::toStoredPos(widgetText, selStart + selLength);
    const std::optional<Wrapped> wrapped =
        WrapSelection(stored, start, end - start, texts.startText, texts.endText);
    if (!wrapped)
        return std::nullopt;
    return WidgetEdit{crlf::toWidget(wrapped->text), crlf::toWidgetPos(wrapped->text, wrapped->caret)};
}

std::optional<WidgetEdit> WrapSelectionInView(const TagTexts& texts, const ViewSelection* view,
                                              Prompter& prompter) {
    if (texts.isEmpty())
        return std::nullopt;
    std::optional<WidgetEdit> edit;
    if (view)
        edit = wrapWidgetSelection(view->text, view->start, view->length, texts);
    prompter.clearClipboard();
    return edit;
}

} // namespace qs::markup
