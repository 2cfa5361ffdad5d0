#pragma once
// Putting markup around the selection of a text view. The core works on the stored
// form of a text (CR LF line ends) and counts positions there; the window hands in
// its widget text ("\n" line ends) through wrapWidgetSelection / WrapSelectionInView.
#include <QString>
#include <optional>

namespace qs {
class Prompter;
}

namespace qs::markup {

// The two texts a tag button puts before and after the selection. An empty
// startText means the button inserts nothing.
struct TagTexts {
    QString startText;
    QString endText;
    bool isEmpty() const { return startText.isEmpty(); }
};

// A new text and where the caret goes in it.
struct Wrapped {
    QString text;
    int caret = 0;
};

// Inserts startText before and endText after the selection [selStart, selStart + selLength)
// of a stored text, all positions counted in the CR LF form.
//  - A selection that ends with CR LF keeps its line end outside: the end text goes before it.
//  - Caret: directly after the inserted end text; when endText starts with "</p" or "</h"
//    (a paragraph or heading end) it goes to the start of the next paragraph instead: past
//    the next LF from the end text on, and past one empty line that follows it.
// Nothing (std::nullopt) when startText is empty or the selection lies outside the text:
// markup is only ever placed at the real selection.
std::optional<Wrapped> WrapSelection(const QString& text, int selStart, int selLength,
                                     const QString& startText, const QString& endText);

// The views a tag button can write into, chosen by the name of the view that last lost
// the focus ("Chapter", "Front_Matter", "End_Matter"); anything else is no view.
enum class TargetView { None, Chapter, FrontMatter, EndMatter };
TargetView targetViewFor(const QString& previousControl);

// A text view as the window holds it: its widget text ("\n" line ends) and its selection
// in widget positions (length 0 for a plain caret).
struct ViewSelection {
    QString text;
    int start = 0;
    int length = 0;
};

// The view's new widget text and caret (widget positions).
struct WidgetEdit {
    QString text;
    int caret = 0;
};

// WrapSelection on a widget text: converts text and selection to the CR LF form, wraps,
// and converts the result back.
std::optional<WidgetEdit> wrapWidgetSelection(const QString& widgetText, int selStart, int selLength,
                                              const TagTexts& texts);

// The whole insertion step of a tag button once its texts are known:
//  - empty startText: nothing at all happens;
//  - no target view (view == nullptr): no text changes, the clipboard is emptied;
//  - otherwise the view's text is wrapped and the clipboard is emptied.
// The window gives the returned text to the view, focuses it and places the caret.
std::optional<WidgetEdit> WrapSelectionInView(const TagTexts& texts, const ViewSelection* view,
                                              Prompter& prompter);

} // namespace qs::markup
