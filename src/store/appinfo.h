#pragma once
// The program's name, its maker's name and the captions made from them, written once: the
// window, the message boxes, the builders and the headless tool take them from here. Header
// only and free of widgets, so that every part of the program (the prompter's default caption
// included) can use it.
#include <QString>

namespace qs {

// The program's name: the application name, the data and config folder names, the caption of
// its own input boxes.
inline QString programName() {
    return QStringLiteral("Quillstead");
}

// The maker's name, shown above the program's name.
inline QString makerName() {
    return QStringLiteral("Bramblecote");
}

// The caption shown by message and input boxes that name none of their own.
inline QString appTitle() {
    return QStringLiteral("Bramblecote Quillstead");
}

// The main window's title.
inline QString mainWindowTitle() {
    return QStringLiteral("Print & Electronic Publishing Software from Larkmoor Press");
}

// The headless tool's name, as its usage lines and messages give it.
inline QString cliProgramName() {
    return QStringLiteral("quillstead-cli");
}

// The program's icon: its name in the desktop's icon theme, and the file shipped with the program
// (relative to the program folder) for desktops without it.
inline QString iconThemeName() {
    return QStringLiteral("quillstead");
}
inline QString iconFile() {
    return QStringLiteral("/icons/quillstead.svg");
}

} // namespace qs
