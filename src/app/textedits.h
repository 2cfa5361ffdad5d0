#pragma once
// Changes of a text box's whole text that the author can undo. setPlainText() would clear the
// box's undo history and show the top of the text; these keep both.
#include <QString>
#include <optional>

class QPlainTextEdit;

namespace qs {

// Makes `text` (widget form) the text of `box` as one undo step: the part before the first and
// after the last difference stays, only the middle is replaced, through the box's document in
// one edit block. The caret goes to `caret` (widget position, clamped), or to the end of the
// replaced middle; the view keeps its scroll position unless the caret would be out of sight.
// Returns false, changing nothing, when the text is already `text`.
bool replaceText(QPlainTextEdit& box, const QString& text, std::optional<int> caret = std::nullopt);

// The part of `before` and `after` that replaceText would leave alone: the length of their
// common start and of their common end (which never overlap, and never split a surrogate pair).
struct CommonEnds {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};
CommonEnds commonEnds(const QString& before, const QString& after);

} // namespace qs
