#pragma once
// Our own look at an ePUB project before it goes to a store: what a store's validator would refuse
// and what a reader would stumble on, each finding pointing at the stored text, field or file the
// author mends. It reads the project as stored and the files of its folder; it writes nothing.
#include "project/findings.h"
#include "project/paths.h"
#include "store/projectrecord.h"

#include <QList>
#include <QString>

namespace qs {

// Stores take a title (with its subtitle) of at most this many characters.
inline constexpr int kMaximumTitleLength = 200;
// The long side a store asks of a cover picture, in pixels.
inline constexpr int kCoverLongSide = 1600;

// In this order: the title, author and language; every text the book packs (Header, Front
// Matter, chapters 1 up to the first empty one, End Matter) parses as the XHTML page it becomes,
// its ids are unique, its links and bookmarks lead to a document and an id of the book, its
// pictures are in the book's images folder and describe themselves (alt); chapters left out after
// an empty one; the cover picture is there and large enough. Texts that cannot be parsed are not
// looked at further.
QList<Finding> checkEpubBook(const ProjectRecord& project, const Paths& paths);

// The project's made book ("<name>.epub" in its folder) when its pages are the project's texts as
// stored now, so that what a validator says of a page's line is said of that line of the text;
// empty otherwise, with `why` saying why ("no ePUB has been made yet", "chapter 3 changed since the
// ePUB was made"). The End Matter's closing lines carry the build's time and are not compared.
QString currentEpubBook(const ProjectRecord& project, const Paths& paths, QString* why);

// The note for the list when EPUBCheck and Ace could not look at the book, with that reason.
Finding epubNotValidatedNote(const QString& why);

// The width and height of a JPEG picture, read from its frame header; false when the bytes are no
// JPEG or end before it.
bool jpegSize(const QByteArray& bytes, int* width, int* height);

} // namespace qs
