#pragma once
// Checks of a finished book file for tests that interrupt or starve a build: is the archive whole,
// and what EPUBCheck says of it.
#include <QString>
#include <QStringList>

namespace qs::test {

// True when the file is a zip archive whose every entry reads to its end with the CRC its
// directory gives; `entries` gets their names in order. False with the reason otherwise.
bool zipIsWhole(const QString& path, QStringList* entries = nullptr, QString* why = nullptr);

// EPUBCheck as Debian installs it (a jar at /usr/bin/epubcheck run by Java), or a launcher named
// epubcheck elsewhere: the command to run with the book's path appended. Empty when there is none.
QStringList epubCheckCommand();

} // namespace qs::test

#define QS_REQUIRE_EPUBCHECK()                                                                               \
    QS_REQUIRE_TOOL(                                                                                         \
        !qs::test::epubCheckCommand().isEmpty(), QStringLiteral("EPUBCheck (run by Java)"),                  \
        QStringLiteral("scripts/install-deps.sh test installs epubcheck and default-jre-headless"))
