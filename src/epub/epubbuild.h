#pragma once
// The ePUB build: checks the project's folders, writes every document of the book into the
// project's OEBPS folder and packs it into the project's .epub archive.
#include "packagedocs.h"
#include "project/paths.h"
#include "project/projecttype.h"

#include <QString>

namespace qs {

class Clock;
class Prompter;
class Store;

struct EpubBuildOutcome {
    bool completed = false; // the .epub was made
    QString epubPath;       // its full path, also stored as the project's "HTML File Name"
    // The identifier the book carries. When the project's UUID was empty a "urn:uuid:"
    // identifier is generated and, once the book is made, stored in the project with the book's
    // path; the window shows it in its UUID box.
    QString uuid;
};

// The click of "Make eP&UB File Set" for the named project, built from its stored row as the
// Kindle and print books are (the window stores pending edits first). Every check, question and
// message goes through the prompter; files written before a stop stay in place. The templates are
// read from Settings. While a build is running (the packaging lets window events run), a second
// call returns at once with nothing done.
EpubBuildOutcome CommandMakeEpubFiles_Click(const QString& projectName, const Paths& paths, Store& store,
                                            Prompter& prompter, const Clock& clock);

// True while CommandMakeEpubFiles_Click runs; the window disables its button meanwhile.
bool epubBuildRunning();

// The date and time stamp of the end matter's closing paragraph: "d-MMM-yyyy hh:mm" (24-hour
// clock, the locale's short month name).
QString epubBuildStamp(const QDateTime& at);

// The closing block appended to the End Matter text in end_matter.xhtml.
QString endMatterClosing(const QDateTime& at);

} // namespace qs
