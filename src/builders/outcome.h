#pragma once
#include <QString>

namespace qs {

// The result of a button that generates a tab's text.
struct BuildOutcome {
    bool changed = false; // false: declined, no template, or a type without this builder
    QString text;         // the new text when changed (CR LF lines)
};

} // namespace qs
