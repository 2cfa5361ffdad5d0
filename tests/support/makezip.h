#pragma once
// Zip archives for tests, written by libzip.
#include <QByteArray>
#include <QList>
#include <QPair>

namespace qs::test {

// The bytes of an archive holding the given members (name, content) in that order, deflated
// unless `stored`.
QByteArray makeZip(const QList<QPair<QByteArray, QByteArray>>& members, bool stored = false);

} // namespace qs::test
