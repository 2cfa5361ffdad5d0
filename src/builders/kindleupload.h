#pragma once
// The Kindle upload file: the whole book in one HTML file, Header, Front Matter, the
// chapters and the End Matter joined in order, closed by a build stamp. Written in
// Windows-1252 with CR LF line ends; characters outside the code page become numeric
// character references so that no text is lost.
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace qs {

class Clock;
class Prompter;
class Store;
struct Paths;

struct KindleUploadParts {
    QString header;
    QString frontMatter;
    QStringList chapters; // in order; the first empty chapter and those after it are already left out
    QString endMatter;
    QString language; // the project's Language, put on the Header's <html> tag (empty: "en")
};

// "5-Mar-2024 14:07": day without leading zero, the locale's abbreviated month, year, 24-hour time.
QString kindleStamp(const QDateTime& at, const QLocale& locale);

// The file's text: the Header with the language on its <html> tag (see htmllang.h), every piece
// followed by an empty line, the stamp paragraph after the End
// Matter, then "</body>" and "</html>" and one more empty line.
QString kindleUploadText(const KindleUploadParts& parts, const QDateTime& at, const QLocale& locale);
// The same as the file's bytes (Windows-1252, references for what it cannot hold).
QByteArray kindleUploadBytes(const KindleUploadParts& parts, const QDateTime& at, const QLocale& locale);

struct KindleUploadResult {
    bool written = false;
    QString path; // the file written (also stored in field HTML File Name)
};

// The "Make Kindle Upload File" button for the named project, read from the store. Checks the
// project's folders, asks before overwriting, writes the file, stores its path in
// HTML File Name and reports completion. The window shows `path` in its HTML File Name box.
KindleUploadResult makeKindleUpload(Store& store, Prompter& prompter, const Paths& paths, const Clock& clock,
                                    const QString& projectName, const QLocale& locale = QLocale());

} // namespace qs
