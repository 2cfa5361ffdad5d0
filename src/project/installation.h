#pragma once
// First-run installation of the data folder: the folder itself, "Text Files",
// "ePubShell.zip", the local database with its seed rows, a book database with
// the sample projects (their folders and covers too) and the link file naming it.
// Nothing existing is overwritten.
#include "paths.h"
#include "projecttype.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qs {

class Store;

// Template columns of Settings that a local database made before them lacks: each is added
// and given its seed text, so that every template the builds read is there. Columns already
// present are left as they are, even when empty (the author may have emptied one). Start-up runs
// it after opening the store; a failure (a read-only file) is returned, and the build that needs
// the template then says that it is missing.
bool addMissingTemplates(Store& store, QString* error = nullptr);

// True when the data folder has no local database and there is no link file:
// the situation in which start-up installs the data.
bool needsInstallation(const Paths& paths);

// Installs what is missing. Returns false with an error text when something could not be made.
bool installData(const Paths& paths, QString* error = nullptr);

// The bytes of the ePUB shell: mimetype (first, stored) and META-INF/container.xml naming
// OEBPS/content.opf.
QByteArray epubShellBytes();

// A seed file compiled into the program (templates, seed SQL), by its name below data/seed.
QString seedText(const QString& name);

// The project the window opens on after the installation: the ePUB one of the sample projects.
QString sampleProjectName();

// The sample projects a new book database holds: one short story made into one project of each
// type, imported, tagged, with its title page, front matter and cover, so that each builds at once.
// Their stored texts come from data/sample/sample-projects.json, which the program itself made from
// the manuscript in data/sample (tests/project/tst_samplebooks.cpp makes it again and compares).
struct SampleProject {
    QString name;
    ProjectType type;
};
const QList<SampleProject>& sampleProjects();

} // namespace qs
