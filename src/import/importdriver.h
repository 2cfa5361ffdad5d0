#pragma once
// The import of a manuscript into a project, as the Import button runs it: pick the
// file, confirm, convert a word-processor document, ask the questions of the project
// type, segment the text and store Front Matter, Chapter1..Chapter99 and End Matter.
// Every question and message goes through the Prompter; the window (or the headless
// tool) only shows what the outcome says.
#include "segmentation.h"
#include "wordconversion.h"

#include <QString>

namespace qs {

class Clock;
class Prompter;
class Store;
struct Paths;

struct ImportOutcome {
    enum class Status {
        Completed, // texts stored; "Import Complete." has been shown
        Cancelled, // the user cancelled a dialog or a question; nothing more was shown
        Failed,    // a message has told the user why (conversion, missing file or import error)
    };
    Status status = Status::Cancelled;
    bool completed() const { return status == Status::Completed; }

    // After completion: the chapter the chapter view shows (1), and the Front Matter and End
    // Matter texts for their views (as built, untrimmed; the store holds them trimmed).
    int chapterToShow = 0;
    QString frontText;
    QString endText;
    int chapterCount = 0;    // chapters found in the manuscript
    QString flaggedChapters; // chapters reported for "??", e.g. " 3, 10,"
};

struct ImportRequest {
    QString projectName;
    // None imports as an e-book without page wrapping.
    ProjectType projectType = ProjectType::None;
    ConversionSettings conversion; // how word-processor documents are converted
};

// The file dialog's filter of the import.
QString importFileFilter();
// Converted text of a document: <data>/Text Files/<project name>.txt (the folder is not created).
QString convertedTextPath(const Paths& paths, const QString& projectName);
// True when the chosen file goes through the document conversion first: its file name
// contains ".doc" (letter case as written), so "a.docx" and "notes.doc.txt" do and "A.DOC" does not.
bool needsConversion(const QString& path);

// Runs the whole import for one project. The stored answers (SpaceChapters or
// ChapterBlankLines) are written as soon as they are given, even when the import fails later;
// the texts are written only when the segmentation succeeded.
ImportOutcome importProjectSource(const ImportRequest& request, const Paths& paths, Store& store,
                                  Prompter& prompter, const Clock& clock);

} // namespace qs
