#pragma once

#include <QStringView>

namespace qs {

// The character a numeric character reference stands for, given the text between "&" and ";"
// ("#8212", "#x2014"); 0 when it is no number or names no character a text may hold (zero, a
// lone surrogate half, past U+10FFFF). Named references stay with their callers, each of which
// reads its own short list.
char32_t numericReference(QStringView body);

} // namespace qs
