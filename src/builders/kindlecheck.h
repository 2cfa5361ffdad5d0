#pragma once
// The Kindle project's part of "Check Book": what the store's converter would stumble on in the
// upload file the project makes now, each finding at the stored text the author mends (the
// Header, the Front Matter, a chapter, the End Matter, a Project Info field). Only where a fault
// lies in what the build adds itself (the separating lines, the stamp, the closing tags) does a
// finding point at the upload file's line instead.
//
// Checked:
// - the upload file, put together as the build puts it (kindleupload.h), read by libxml2's HTML
//   parser in its own encoding: each parse error an Error (an unknown tag a Warning), at the line
//   of the stored text the file's line came from;
// - its encoding: Windows-1252 holds few characters and the build writes the others as numeric
//   references, which a reader resolves, so a character is lost only where a reference cannot
//   stand for it (a control character, a noncharacter or half a surrogate pair), where a
//   reference is not resolved (inside <style> and <script>), or where a charset the texts declare
//   makes a reader take the Windows-1252 bytes for another encoding;
// - every link within the book (href="#name" on any tag, the guide's bookmarks among them) leads
//   to an id or an <a name> in the file; an id given twice is a Warning;
// - chapters left out: one Error per chapter that holds text after the first empty one, saying
//   which empty chapter ends the book;
// - the Title and the Author are set, and the Header, which starts the page, is not empty.
//
// Nothing is written: the upload file is made in memory. The build's stamp changes no finding,
// so the check needs neither clock nor folders.
#include "project/findings.h"
#include "store/projectrecord.h"

#include <QList>

namespace qs {

QList<Finding> checkKindleBook(const ProjectRecord& project);

} // namespace qs
