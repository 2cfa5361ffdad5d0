#pragma once
// The saves the window runs as the user moves between fields. Texts arrive in their stored
// form (CR LF); the window converts its widget texts before it calls these.
#include <QString>

namespace qs {

class Store;

// The twelve Project Info texts, in the order they are written.
struct ProjectInfoTexts {
    QString title, subtitle, author, edition, publicationDate, isbn10, isbn13, uuid, copyright;
    QString publisher, authorNote, publisherNote;
};

// Writes the Project Info texts of the project in one row edit. False with the store's error.
bool SaveProjectInfo(Store& store, const QString& projectName, const ProjectInfoTexts& texts,
                     QString* error = nullptr);

// Writes one long text ("Header", "Front Matter", "End Matter" or a chapter column).
bool saveLongText(Store& store, const QString& projectName, const QString& column, const QString& storedText,
                  QString* error = nullptr);

// The Make Files lists and check boxes: one update each, failures ignored (false tells tests).
bool saveListChoice(Store& store, const QString& projectName, const QString& column, const QString& text);
bool saveCheckState(Store& store, const QString& projectName, const QString& column, bool checked);

} // namespace qs
