#pragma once
#include <QFont>

namespace qs {

// The long texts (the book's parts and the templates) are edited in a family the build's
// dependencies install (fonts-dejavu-core), so that they look alike on every machine: the
// desktop's fixed font is whatever "monospace" resolves to there, and one of those (Noto Sans
// Mono, pulled in by other packages) carries no fixed-spacing mark for fontconfig, so Qt lays it
// out as a proportional font. Without DejaVu, the style hint falls back to the machine's
// monospace family.
inline QFont editorFont(int points) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(points > 0 ? points : 9);
    return f;
}

} // namespace qs
