#pragma once
// Every document of an ePUB book is written as UTF-8 after a byte-order mark.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qs {

// The bytes of a document: EF BB BF, then the text as UTF-8. Nothing is added or converted,
// line ends included.
QByteArray utf8WithBom(const QString& text);

// Replaces the file at `path` with the text written as utf8WithBom. An existing entry whose
// name differs only in letter case is replaced too, so that the new file carries the name as
// given (the archive and the package document name files case-sensitively).
// False with a description of the failure when the old file cannot be deleted or the new one
// cannot be written.
// ExactName: the caller has just removed every spelling of the name, so only the exact path is
// replaced (the folder is not read for other spellings).
enum class ReplaceName { IgnoringCase, ExactName };
bool WriteUtf8File(const QString& path, const QString& text, QString* error = nullptr,
                   ReplaceName replace = ReplaceName::IgnoringCase);
// The same with the bytes given (utf8WithBom of the text).
bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                    ReplaceName replace = ReplaceName::IgnoringCase);

// Deletes the file at `path` (found ignoring letter case) when there is one. False with a
// description when it exists and cannot be deleted.
bool removeFileIgnoringCase(const QString& path, QString* error = nullptr);

// Deletes every entry of the folder whose name equals one of `names` ignoring letter case (all
// spellings of each), reading the folder once. False with a description at the first entry
// that cannot be deleted.
bool removeFilesIgnoringCase(const QString& folder, const QStringList& names, QString* error = nullptr);

} // namespace qs
