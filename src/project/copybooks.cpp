/*
 * Copies project rows from one store into another, one at a time in source order. Names the target
 * already holds are skipped using a set of case-folded names. The second overload opens the target
 * from a path or address and then hands over to the first.
 */
#include "copybooks.h"

#include "store/store.h"

#include <QSet>

namespace qs {

namespace {

// The book databases refuse a second name that differs only in the letter case of A to Z.
QString foldedName(const QString& name) {
    QString folded = name;
    // Only A to Z are folded, so names that differ only in accented letters stay distinct.
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

} // namespace

CopyBooksResult copyBooks(Store& source, Store& target) {
    CopyBooksResult r;
    QSet<QString> present;
    for (const QString& name : target.projectNames())
        present.insert(foldedName(name));
    for (const QString& name : source.projectNames()) {
        if (present.contains(foldedName(name))) {
            r.alreadyThere << name;
            continue;
        }
        QString error;
        const std::optional<ColumnValues> row = source.projectRow(name, &error);
        // On a failed read or insert, copied and alreadyThere keep what was decided before this
        // row.
        if (!row || !target.insertProjectRow(*row, &error)) {
            r.ok = false;
            r.error = QStringLiteral("Unable to copy the project '%1': %2").arg(name, error);
            return r;
        }
        // Adding each copied name means that a second source name differing only in case is
        // reported as already there.
        present.insert(foldedName(name));
        r.copied << name;
    }
    return r;
}

CopyBooksResult copyBooks(Store& source, const QString& target, Prompter& prompter) {
    Store to(prompter);
    QString error;
    // If the target cannot be opened, nothing is copied and both lists stay empty.
    if (!to.openBooksOnly(target, true, &error)) {
        CopyBooksResult r;
        r.ok = false;
        r.error = QStringLiteral("Unable to open the book database '%1': %2").arg(target, error);
        return r;
    }
    return copyBooks(source, to);
}

} // namespace qs
