#pragma once
// What the window's chapter outline lists: the name of each chapter by the rule of the contents
// page (chapterheadings.h).
#include "project/projecttype.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qs {

struct ProjectRecord;

// The outline's name of chapter n, from its text (stored or widget line ends): a print chapter is
// named by its first line that is not empty, the title the print book sets above it (its texts
// carry no headings); any other by chapterHeading (markup inside a heading kept). The empty text
// for an empty chapter.
QString chapterName(QStringView text, int n, ProjectType type);

// The outline's names of chapters 1 up to the last chapter that is not empty, by chapterName and
// the project's stored type; an empty list when every chapter is empty. The row is the one the
// window shows, already in memory.
QStringList chapterNames(const ProjectRecord& project);

// The name of a chapter as a line of the list shows it: tags dropped, the character references
// of the markup resolved, runs of blanks and line ends made one blank.
QString outlineLabel(QStringView heading);

} // namespace qs
