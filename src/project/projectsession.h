#pragma once
// The project being edited, between the window and the store: the row as it was loaded, which
// texts the user has changed since they were last stored, the saves and their failures, and the
// chapter on screen. The window reports edits, hands over its texts (stored form, CR LF) when
// the session asks for them, and shows what comes back; every write of a project's texts and
// choices goes through here.
#include "project/chapters.h"
#include "store/projectrecord.h"
#include "store/store.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace qs {

// The texts whose edits are tracked: the sixteen Project Info texts and choices, the three long
// texts with a tab of their own, and the chapter on screen.
enum class Field {
    Title,
    Subtitle,
    Author,
    Edition,
    PublicationDate,
    Isbn10,
    Isbn13,
    Uuid,
    Copyright,
    Publisher,
    PublisherNote,
    AuthorNote,
    Language,
    EpubVersion,
    AccessibilitySummary,
    AccessibilityCertifier,
    Header,
    FrontMatter,
    EndMatter,
    Chapter,
};
inline constexpr int kFieldCount = int(Field::Chapter) + 1;
// The last of the Project Info fields, which come first and are saved together.
inline constexpr Field kLastProjectInfoField = Field::AccessibilityCertifier;

bool isProjectInfo(Field field);
// The Books column of a field; the chapter's column is that of chapter `chapter`.
QString fieldColumn(Field field, int chapter = 1);
// The text of a field in a loaded row (stored form).
QString fieldText(const ProjectRecord& project, Field field, int chapter = 1);

// What a save did. A failed save names what it was saving as the failure message names it
// ("Project Info", "Header", "chapter 3", ...) and carries the store's error text.
struct SaveResult {
    bool ok = true;
    // A Project Info text that was not stored because it is no value of its kind (a Language that
    // is no language tag): `refusal` says why and what form is expected. The session drops that
    // edit (it is no longer dirty), stores the other fields, and `keptText` is the text still
    // stored, for the window to show again.
    std::optional<Field> refused;
    QString refusal;
    QString keptText;
    // Nothing was written because the stored row is no longer the one loaded: another program
    // (or another window) changed it. The session keeps the field dirty.
    bool stale = false;
    QString what;
    QString error;
};

// What the session found when it compared the stored row with the one it loaded.
enum class StoreSync {
    Unchanged, // the stored row is the one loaded (or there is no project)
    Reloaded,  // it had changed and nothing was pending: the session holds the stored row now
    Conflict,  // it has changed and edits are pending: nothing was read; the next save is refused
    Gone,      // the project is no longer in the book database
};

// What a chapter move did: the chapter being left is saved first, and when that fails nothing
// moves. A move that leads nowhere is refused (the window beeps).
struct ChapterStep {
    SaveResult save;
    bool refused = false;
    bool moved = false;
    int chapter = 1; // the current chapter afterwards
    QString text;    // its stored text, when moved
};

// One long text to store as it is (stored form): Header, Front Matter, End Matter, or chapter
// `chapter` (any chapter, not only the one on screen).
struct TextWrite {
    Field field = Field::Chapter;
    int chapter = 1;
    QString text;
};

class ProjectSession {
public:
    // The window's text of a field, in stored form. The session asks only for fields it saves.
    using TextSource = std::function<QString(Field)>;

    explicit ProjectSession(Store& store);

    // Makes `name` the current project (the store remembers it for the next start) and loads its
    // row. Loading changes nothing: no field is dirty afterwards, and chapter 1 is current.
    // Edits still pending are dropped, so the window flushes first. False when there is no such
    // project: the session then holds none and has nowhere to save edits.
    bool open(const QString& name);
    // Forgets the project and its edits (the project was deleted).
    void close();
    // Reads the row again after an operation of ours rewrote it (the import), or when the user
    // chose the stored project over their own edits: the window shows the stored texts again, so
    // nothing is dirty. The current chapter stays.
    void reload();
    // Follows a change made elsewhere: when the stored row's change counter is not the one the
    // session holds and no edit is pending, the row is read again.
    StoreSync syncWithStore();
    // The user keeps their own text after a refused save: the session takes the stored row's
    // counter as its own, so the next save writes the dirty fields (and only those) over the other
    // change. False when the project is gone.
    bool keepOwnEdits();

    bool hasProject() const { return m_loaded.has_value(); }
    QString projectName() const { return m_loaded ? m_loaded->projectName : QString(); }
    // The row as read by open() or reload(); the session's own saves are not applied to it.
    const ProjectRecord* loaded() const { return m_loaded ? &*m_loaded : nullptr; }
    // The change counter the next save expects to find in the stored row: the one loaded, plus one
    // for every save of ours since.
    qint64 changeCount() const { return m_changeCount; }

    // Edit tracking. Only a real change of a text marks its field: loading a project, showing a
    // chapter or entering a box does not. Without a project nothing is tracked.
    void edited(Field field);
    bool isDirty(Field field) const { return m_dirty[size_t(field)]; }
    bool hasDirtyFields() const;
    QList<Field> dirtyFields() const;

    // Saves a field if it is dirty (a Project Info field saves every dirty Project Info field in
    // one row edit). A field stays dirty until its own save succeeds. A Language that is not a
    // well-formed tag (see fieldvalues.h) is refused, and so is an ePUB Version other than "3" and
    // "2.0.1"; an empty Language is stored (it means "en").
    SaveResult save(Field field, const TextSource& textOf);
    SaveResult saveProjectInfo(const TextSource& textOf) { return save(Field::Title, textOf); }
    // Saves every dirty field: Project Info, Header, Front Matter, End Matter, then the chapter.
    // The first failure ends the flush (the store that refused one text is likely to refuse the
    // next, and each try of a locked database waits for the lock's time limit); whatever was not
    // saved stays dirty. The window flushes before anything that reads the stored project or
    // replaces the one on screen.
    SaveResult flush(const TextSource& textOf);

    // The Make Files lists and check boxes, stored at once; a failure is not reported (false
    // tells tests).
    bool saveChoice(const QString& column, const QString& text);
    bool saveCheck(const QString& column, bool checked);
    // A product file name ("HTML File Name", "PDF File Name"), stored at once.
    SaveResult saveFileName(const QString& column, const QString& path) { return saveValue(column, path); }
    // Any such value, stored at once.
    SaveResult saveValue(const QString& column, const QString& text);

    // Several long texts in one row edit, as Replace All across the book changes them: the
    // chapters not on screen are never dirty, so they are written here at once and nothing is
    // marked dirty. A text of a field on screen (Header, Front Matter, End Matter, the current
    // chapter) given here is the box's whole text, so that field is clean afterwards. A refused
    // or failed write stores none of them and is reported as a save is.
    SaveResult storeTexts(const QList<TextWrite>& texts);

    // Chapter navigation.
    int currentChapter() const { return m_chapter; }
    // The stored project's last chapter (see ProjectRecord::lastChapter), at least 1.
    int lastChapter();
    // Makes chapter n current and returns its stored text. An unsaved edit of the chapter that
    // was current is dropped, so the window saves or flushes first.
    QString showChapter(int n);
    ChapterStep moveChapter(ChapterMove move, const TextSource& textOf);
    // Chapter n (1..99), saving the chapter being left first, as every move does.
    ChapterStep goToChapter(int n, const TextSource& textOf);
    // The number box: its text names a chapter (see chapterFromText); any other text means 1.
    ChapterStep goToTypedChapter(const QString& typed, const TextSource& textOf);

private:
    void clearDirty();
    // Every write of the session goes through here: it writes only over the row as the session
    // knows it (same row, same change counter).
    Store::RowWrite write(const ColumnValues& values, QString* error);
    SaveResult failed(Store::RowWrite how, const QString& what, const QString& error) const;
    SaveResult saveProjectInfoFields(const TextSource& textOf);
    SaveResult saveText(Field field, const TextSource& textOf);
    ChapterStep arriveAt(ChapterStep step, int chapter);

    Store& m_store;
    std::optional<ProjectRecord> m_loaded;
    std::array<bool, kFieldCount> m_dirty{};
    qint64 m_changeCount = 0;
    int m_chapter = 1;
};

} // namespace qs
