#pragma once
// The rule that keeps every file the program writes or deletes for a project inside the
// project's family folder: no ".." on the way, no link followed out of it.
#include <QString>

namespace qs {

// True when `path` lies strictly below `folder` and nothing on the way from `folder` to it is a
// link, the last entry included (a write would follow a link there, out of the folder). Entries
// that do not exist yet are fine: nothing below them can be a link. `folder` itself must exist
// and may be reached through links: a family folder moved to another disk is the user's choice.
// The canonical paths are compared as well, so a path that only looks as if it lies inside
// (through "..") does not.
bool liesInside(const QString& folder, const QString& path);

// The message for a project folder, or a folder or file in it, that leads out of its family folder.
QString leadsOutMessage(const QString& path);

} // namespace qs
