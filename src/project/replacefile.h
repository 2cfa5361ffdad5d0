#pragma once
// How every product file is written: beside the old one under a temporary name, and renamed over
// it only when whole, so that a failed or killed build leaves the earlier product as it was.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace qs {

// Writes all of `bytes` onto the device. A short write is tried again for the rest, so that the
// device reports why it stopped (a full disk, a file size limit); false with the device's own
// error text then.
bool writeWhole(QIODevice& device, const QByteArray& bytes, QString* error = nullptr);

// The file at `path` replaced by `bytes` (or made), through a temporary file in the same folder
// that is renamed over it when written and flushed to the disk. False with the cause when the
// file could not be written; the old file is untouched then.
bool replaceFileWith(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace qs
