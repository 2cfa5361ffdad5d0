/*
 * Writes project fields to the store as the user leaves them. The Project Info texts and long
 * texts go through the store's row edit and pass its error back. List choices and check states
 * each run one UPDATE on the Books row and report only true or false.
 */
#include "autosave.h"

#include "store/schema.h"
#include "store/store.h"

namespace qs {

bool SaveProjectInfo(Store& store, const QString& projectName, const ProjectInfoTexts& t, QString* error) {
    return store.editProjectRow(projectName,
                                {{QStringLiteral("Title"), t.title},
                                 {QStringLiteral("Subtitle"), t.subtitle},
                                 {QStringLiteral("Author"), t.author},
                                 {QStringLiteral("Edition"), t.edition},
                                 {QStringLiteral("Publication Date"), t.publicationDate},
                                 {QStringLiteral("ISBN10"), t.isbn10},
                                 {QStringLiteral("ISBN13"), t.isbn13},
                                 {QStringLiteral("UUID"), t.uuid},
                                 {QStringLiteral("Copyright"), t.copyright},
                                 {QStringLiteral("Publisher"), t.publisher},
                                 {QStringLiteral("Author Note"), t.authorNote},
                                 {QStringLiteral("Publisher Note"), t.publisherNote}},
                                error);
}

bool saveLongText(Store& store, const QString& projectName, const QString& column, const QString& storedText,
                  QString* error) {
    return store.editProjectRow(projectName, {{column, storedText}}, error);
}

bool saveListChoice(Store& store, const QString& projectName, const QString& column, const QString& text) {
    // An empty result means the column name could not be quoted, so false is returned before any
    // SQL runs.
    const QString c = schema::quoteIdentifier(column);
    if (c.isEmpty())
        return false;
    // The values are bound as parameters. COLLATE BINARY makes the project name match exactly,
    // letter case included.
    return store.runSql(
        QStringLiteral("UPDATE [Books] SET %1 = ? WHERE [ProjectName] = ? COLLATE BINARY").arg(c),
        {text, projectName});
}

bool saveCheckState(Store& store, const QString& projectName, const QString& column, bool checked) {
    // A check state is stored as the text "1" or "0".
    return saveListChoice(store, projectName, column, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace qs
