/*
 * Keeps one project loaded from the store and writes the user's edits back to its row. A dirty
 * flag for each field marks what changed. Saves gather the dirty Project Info fields into one
 * write and write each long text on its own. Every write is conditional on the row's ID and the
 * change count held since loading, so a row changed by another program is reported stale instead
 * of overwritten; syncWithStore and keepOwnEdits settle that case. Chapter navigation saves the
 * shown chapter before showing another.
 */
#include "projectsession.h"

#include "project/fieldvalues.h"
#include "store/schema.h"
#include "store/store.h"

namespace qs {

namespace {

// The texts flush saves one by one after Project Info, in this order; a failure stops the rest.
constexpr Field kLongTexts[] = {Field::Header, Field::FrontMatter, Field::EndMatter, Field::Chapter};

} // namespace

// Project Info fields are the leading run of the enum, up to and including kLastProjectInfoField.
// The loops over m_dirty in the saves rely on that order.
bool isProjectInfo(Field field) {
    return int(field) <= int(kLastProjectInfoField);
}

QString fieldColumn(Field field, int chapter) {
    switch (field) {
    case Field::Title:
        return QStringLiteral("Title");
    case Field::Subtitle:
        return QStringLiteral("Subtitle");
    case Field::Author:
        return QStringLiteral("Author");
    case Field::Edition:
        return QStringLiteral("Edition");
    case Field::PublicationDate:
        return QStringLiteral("Publication Date");
    case Field::Isbn10:
        return QStringLiteral("ISBN10");
    case Field::Isbn13:
        return QStringLiteral("ISBN13");
    case Field::Uuid:
        return QStringLiteral("UUID");
    case Field::Copyright:
        return QStringLiteral("Copyright");
    case Field::Publisher:
        return QStringLiteral("Publisher");
    case Field::PublisherNote:
        return QStringLiteral("Publisher Note");
    case Field::AuthorNote:
        return QStringLiteral("Author Note");
    case Field::Language:
        return QStringLiteral("Language");
    case Field::EpubVersion:
        return QStringLiteral("ePUB Version");
    case Field::AccessibilitySummary:
        return QStringLiteral("Accessibility Summary");
    case Field::AccessibilityCertifier:
        return QStringLiteral("Accessibility Certifier");
    case Field::Header:
        return QStringLiteral("Header");
    case Field::FrontMatter:
        return QStringLiteral("Front Matter");
    case Field::EndMatter:
        return QStringLiteral("End Matter");
    case Field::Chapter:
        // Chapter columns are numbered, so only this case uses the chapter argument.
        return schema::chapterColumn(chapter);
    }
    // Reached only by a value outside the enumerators, which gets the empty column name.
    return {};
}

QString fieldText(const ProjectRecord& p, Field field, int chapter) {
    switch (field) {
    case Field::Title:
        return p.title;
    case Field::Subtitle:
        return p.subtitle;
    case Field::Author:
        return p.author;
    case Field::Edition:
        return p.edition;
    case Field::PublicationDate:
        return p.publicationDate;
    case Field::Isbn10:
        return p.isbn10;
    case Field::Isbn13:
        return p.isbn13;
    case Field::Uuid:
        return p.uuid;
    case Field::Copyright:
        return p.copyright;
    case Field::Publisher:
        return p.publisher;
    case Field::PublisherNote:
        return p.publisherNote;
    case Field::AuthorNote:
        return p.authorNote;
    case Field::Language:
        return p.language;
    case Field::EpubVersion:
        return p.epubVersion;
    case Field::AccessibilitySummary:
        return p.accessibilitySummary;
    case Field::AccessibilityCertifier:
        return p.accessibilityCertifier;
    case Field::Header:
        return p.header;
    case Field::FrontMatter:
        return p.frontMatter;
    case Field::EndMatter:
        return p.endMatter;
    case Field::Chapter:
        // The chapters array is indexed by the chapter number itself, so 1 to kMaxChapters are
        // read and any other number gives the empty text.
        return chapter >= 1 && chapter <= kMaxChapters ? p.chapters[size_t(chapter)] : QString();
    }
    return {};
}

ProjectSession::ProjectSession(Store& store) : m_store(store) {}

// The store's current project is set before loading, so it changes even when the load finds no
// row. Then the held change count, the dirty flags and the chapter all start over.
bool ProjectSession::open(const QString& name) {
    m_store.setCurrentProject(name);
    m_loaded = m_store.loadProject(name);
    m_changeCount = m_loaded ? m_loaded->changeCount : 0;
    clearDirty();
    m_chapter = 1;
    return hasProject();
}

// Only the session forgets the project; the store's current project is left as it is.
void ProjectSession::close() {
    m_loaded.reset();
    clearDirty();
    m_chapter = 1;
}

// Reloads by the held name and keeps the shown chapter. If the row is gone, the record is emptied
// and the held count drops to 0.
void ProjectSession::reload() {
    if (m_loaded)
        m_loaded = m_store.loadProject(m_loaded->projectName);
    m_changeCount = m_loaded ? m_loaded->changeCount : 0;
    clearDirty();
}

// Compares the store's change count with the held one. Example: held 5, stored 7. With any dirty
// field the result is Conflict and nothing is loaded, so the edits survive; with none, the row is
// reloaded. A row that no longer exists, before or during the reload, gives Gone.
StoreSync ProjectSession::syncWithStore() {
    if (!m_loaded)
        return StoreSync::Unchanged;
    const std::optional<qint64> stored = m_store.changeCount(m_loaded->projectName);
    if (!stored)
        return StoreSync::Gone;
    if (*stored == m_changeCount)
        return StoreSync::Unchanged;
    if (hasDirtyFields())
        return StoreSync::Conflict;
    reload();
    return m_loaded ? StoreSync::Reloaded : StoreSync::Gone;
}

bool ProjectSession::keepOwnEdits() {
    if (!m_loaded)
        return false;
    // The row is looked up by name and written by ID: a project deleted and made again under the
    // same name is another row, and the user's text is not written into it.
    const std::optional<ProjectRecord> now =
        m_store.loadProject(m_loaded->projectName, Store::Texts::FieldsOnly);
    if (!now || now->id != m_loaded->id)
        return false;
    // Only the count is taken, not the texts. The next conditional write therefore passes and
    // stores the user's edits over the other program's change, and the held record itself is not
    // refreshed.
    m_changeCount = now->changeCount;
    return true;
}

void ProjectSession::clearDirty() {
    m_dirty.fill(false);
}

// Ignored when no project is loaded, so edits made while none is open never count as dirty.
void ProjectSession::edited(Field field) {
    if (hasProject())
        m_dirty[size_t(field)] = true;
}

bool ProjectSession::hasDirtyFields() const {
    for (bool dirty : m_dirty)
        if (dirty)
            return true;
    return false;
}

// Fields come out in enum order.
QList<Field> ProjectSession::dirtyFields() const {
    QList<Field> fields;
    for (int i = 0; i < kFieldCount; ++i)
        if (m_dirty[size_t(i)])
            fields << Field(i);
    return fields;
}

// The write is made only if the row with the loaded ID still has the held change count. After a
// non-empty write succeeds, the held count goes up by one, so the session's next write expects its
// own change. An empty write leaves the count alone.
Store::RowWrite ProjectSession::write(const ColumnValues& values, QString* error) {
    if (!m_loaded)
        return Store::RowWrite::Failed;
    const Store::RowWrite r = m_store.editProjectRowIf(m_loaded->id, m_changeCount, values, error);
    if (r == Store::RowWrite::Written && !values.isEmpty())
        ++m_changeCount;
    return r;
}

// A stale write gets a fixed explanation in place of the store's error text.
SaveResult ProjectSession::failed(Store::RowWrite how, const QString& what, const QString& error) const {
    SaveResult r;
    r.ok = false;
    r.stale = how == Store::RowWrite::Stale;
    r.what = what;
    r.error =
        r.stale ? QStringLiteral("The project was changed by another program since it was loaded.") : error;
    return r;
}

// Naming any Project Info field saves every dirty Project Info field together, not just the one
// named.
SaveResult ProjectSession::save(Field field, const TextSource& textOf) {
    return isProjectInfo(field) ? saveProjectInfoFields(textOf) : saveText(field, textOf);
}

SaveResult ProjectSession::saveProjectInfoFields(const TextSource& textOf) {
    ColumnValues values;
    SaveResult result;
    for (int i = 0; i <= int(kLastProjectInfoField); ++i) {
        if (!m_dirty[size_t(i)])
            continue;
        const Field field = Field(i);
        const QString text = textOf(field);
        // A refused field is left out of the write. keptText is the stored text, to show in place
        // of the refused one. When several fields are refused, only the last one is reported.
        if (const QString refusal = columnValueRefusal(fieldColumn(field), text); !refusal.isEmpty()) {
            // The refused text is never going to be stored: keeping it dirty would refuse every
            // later save, and so every change of project, build and close.
            m_dirty[size_t(i)] = false;
            result.refused = field;
            result.refusal = refusal;
            result.keptText = m_store.projectText(projectName(), fieldColumn(field));
            continue;
        }
        values.append({fieldColumn(field), text});
    }
    // With nothing left to write, no write is made and the result carries only the refusal, if
    // there was one.
    if (values.isEmpty())
        return result;
    QString error;
    // On failure the dirty flags stay set, so a later save retries the same fields.
    if (const Store::RowWrite w = write(values, &error); w != Store::RowWrite::Written) {
        SaveResult r = failed(w, QStringLiteral("Project Info"), error);
        r.refused = result.refused;
        r.refusal = result.refusal;
        r.keptText = result.keptText;
        return r;
    }
    for (int i = 0; i <= int(kLastProjectInfoField); ++i)
        m_dirty[size_t(i)] = false;
    return result;
}

// A field that is not dirty writes nothing. A chapter is written to the column of the chapter
// shown. On failure the flag stays set, and the failure names the chapter number.
SaveResult ProjectSession::saveText(Field field, const TextSource& textOf) {
    if (!isDirty(field))
        return {};
    QString error;
    if (const Store::RowWrite w = write({{fieldColumn(field, m_chapter), textOf(field)}}, &error);
        w != Store::RowWrite::Written)
        return failed(
            w, field == Field::Chapter ? QStringLiteral("chapter %1").arg(m_chapter) : fieldColumn(field),
            error);
    m_dirty[size_t(field)] = false;
    return {};
}

// Project Info goes first, then each long text in turn. Saving stops at the first failure, so the
// later texts stay dirty.
SaveResult ProjectSession::flush(const TextSource& textOf) {
    const SaveResult info = saveProjectInfoFields(textOf);
    SaveResult r = info;
    for (Field field : kLongTexts) {
        if (!r.ok)
            break;
        r = saveText(field, textOf);
    }
    // A refused Project Info text is reported whatever the other saves did.
    r.refused = info.refused;
    r.refusal = info.refusal;
    r.keptText = info.keptText;
    return r;
}

// saveValue reports no failure when no project is open, so this check is what makes that case
// false.
bool ProjectSession::saveChoice(const QString& column, const QString& text) {
    return hasProject() && saveValue(column, text).ok;
}

// A checked box is stored as "1" and an unchecked one as "0".
bool ProjectSession::saveCheck(const QString& column, bool checked) {
    return saveChoice(column, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

SaveResult ProjectSession::saveValue(const QString& column, const QString& path) {
    if (!hasProject())
        return {};
    QString error;
    if (const Store::RowWrite w = write({{column, path}}, &error); w != Store::RowWrite::Written)
        return failed(w, column, error);
    return {};
}

// All texts go in one write. Example: writing chapters 3 and 5 while chapter 3 is shown clears the
// Chapter flag. Had chapter 4 been shown, the flag would stay set, because the editor holds
// chapter 4's text.
SaveResult ProjectSession::storeTexts(const QList<TextWrite>& texts) {
    if (!hasProject() || texts.isEmpty())
        return {};
    ColumnValues values;
    values.reserve(texts.size());
    for (const TextWrite& t : texts)
        values.append({fieldColumn(t.field, t.chapter), t.text});
    QString error;
    if (const Store::RowWrite w = write(values, &error); w != Store::RowWrite::Written) {
        const TextWrite& t = texts.first();
        // The failure names the one text written, or just "texts" when there were several.
        const QString what = texts.size() > 1            ? QStringLiteral("texts")
                             : t.field == Field::Chapter ? QStringLiteral("chapter %1").arg(t.chapter)
                                                         : fieldColumn(t.field);
        return failed(w, what, error);
    }
    for (const TextWrite& t : texts)
        if (t.field != Field::Chapter || t.chapter == m_chapter)
            m_dirty[size_t(t.field)] = false;
    return {};
}

// Loads the whole row on each call to find the highest chapter. With no project or no row the
// answer is 1, and it is never less than 1.
int ProjectSession::lastChapter() {
    if (!hasProject())
        return 1;
    const auto project = m_store.loadProject(projectName());
    return project ? qMax(1, project->lastChapter()) : 1;
}

// Clamps to 1..kMaxChapters, so 0 shows chapter 1. The Chapter flag is cleared because the stored
// text returned here replaces what the editor held; the callers shown here save before calling.
QString ProjectSession::showChapter(int n) {
    m_chapter = qBound(1, n, kMaxChapters);
    m_dirty[size_t(Field::Chapter)] = false;
    return hasProject() ? m_store.projectText(projectName(), schema::chapterColumn(m_chapter)) : QString();
}

ChapterStep ProjectSession::arriveAt(ChapterStep step, int chapter) {
    step.text = showChapter(chapter);
    step.moved = true;
    step.chapter = m_chapter;
    return step;
}

// The shown chapter is saved first; if that fails, the step stays on it, unmoved. The last chapter
// is loaded only for a move to Last. A target of 0 refuses the move, which sets step.refused and
// leaves the chapter unchanged.
ChapterStep ProjectSession::moveChapter(ChapterMove move, const TextSource& textOf) {
    ChapterStep step;
    step.chapter = m_chapter;
    step.save = save(Field::Chapter, textOf);
    if (!step.save.ok)
        return step;
    const int last = move == ChapterMove::Last ? lastChapter() : 0;
    const int target = chapterMoveTarget(move, m_chapter, last);
    if (target == 0) {
        step.refused = true;
        return step;
    }
    return arriveAt(step, target);
}

ChapterStep ProjectSession::goToChapter(int n, const TextSource& textOf) {
    ChapterStep step;
    step.chapter = m_chapter;
    step.save = save(Field::Chapter, textOf);
    if (!step.save.ok)
        return step;
    return arriveAt(step, qBound(1, n, kMaxChapters));
}

ChapterStep ProjectSession::goToTypedChapter(const QString& typed, const TextSource& textOf) {
    ChapterStep step;
    step.chapter = m_chapter;
    step.save = save(Field::Chapter, textOf);
    if (!step.save.ok)
        return step;
    // A typed text that gives 0 goes to chapter 1; other numbers are clamped by showChapter.
    const int n = chapterFromText(typed);
    return arriveAt(step, n == 0 ? 1 : n);
}

} // namespace qs
