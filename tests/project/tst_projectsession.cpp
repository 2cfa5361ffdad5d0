// The project session without the window: loading marks nothing, only edited fields are saved,
// each field stays dirty until its own save succeeds, a flush saves every dirty field, and chapter
// navigation saves the chapter being left before it moves.
#include "support/testenv.h"

#include "project/projectsession.h"
#include "project/startup.h"
#include "store/schema.h"

#include <QDir>
#include <QHash>
#include <QtTest>

using namespace qs;
using namespace qs::test;

Q_DECLARE_METATYPE(qs::Field)

namespace {

const QString kName = QStringLiteral("Tale");

// The window's side: the texts on screen, and which of them the session asked for.
struct Screen {
    QHash<int, QString> texts;
    QList<Field> asked;

    void set(Field f, const QString& text) { texts[int(f)] = text; }
    ProjectSession::TextSource source() {
        return [this](Field f) {
            asked << f;
            return texts.value(int(f));
        };
    }
};

// The book database refuses every write: a file while a folder stands where its journal must go
// (what a read-only folder does; permissions cannot show it, as the tests may run as root), a
// server while a trigger of the test refuses them.
class WriteFault {
public:
    explicit WriteFault(const TestEnv& env) : m_books(env.booksDatabase()) {
        if (booksOnTestServer()) {
            m_on =
                runOnServer(m_books, QStringLiteral("CREATE FUNCTION qs_refuse() RETURNS trigger AS $$ BEGIN "
                                                    "RAISE EXCEPTION 'writes refused by the test'; END $$ "
                                                    "LANGUAGE plpgsql")) &&
                runOnServer(m_books, QStringLiteral("CREATE TRIGGER qs_refuse BEFORE INSERT OR UPDATE OR "
                                                    "DELETE ON \"Books\" FOR EACH ROW EXECUTE FUNCTION "
                                                    "qs_refuse()"));
        } else {
            m_on = QDir().mkdir(m_books + QStringLiteral("-journal"));
        }
    }
    ~WriteFault() { mend(); }
    bool isOn() const { return m_on; }
    // What the book database says when it refuses.
    QString reason() const {
        return booksOnTestServer() ? QStringLiteral("writes refused by the test")
                                   : QStringLiteral("disk I/O error");
    }
    void mend() {
        if (m_on && booksOnTestServer()) {
            runOnServer(m_books, QStringLiteral("DROP TRIGGER qs_refuse ON \"Books\""));
            runOnServer(m_books, QStringLiteral("DROP FUNCTION qs_refuse()"));
        } else if (m_on) {
            QDir().rmdir(m_books + QStringLiteral("-journal"));
        }
        m_on = false;
    }

private:
    QString m_books;
    bool m_on = false;
};

// Another program on the same book database: a connection of its own.
struct OtherProgram {
    ScriptedPrompter prompter;
    Store store{prompter};
    explicit OtherProgram(const TestEnv& env) {
        if (!store.open(env.paths.localDatabase()))
            qWarning("the other program could not open the store");
    }
    bool write(const QString& column, const QString& text) {
        return store.editProjectRow(kName, {{column, text}});
    }
};

struct Fixture {
    TestEnv env;
    ProjectSession session{*env.store};
    Screen screen;

    // A project with twelve numbered chapters, opened.
    explicit Fixture(int chapters = 12) {
        env.addProject(kName, ProjectType::Epub);
        ColumnValues values{{QStringLiteral("Title"), QStringLiteral("Stored Title")},
                            {QStringLiteral("Subtitle"), QStringLiteral("Stored Subtitle")},
                            {QStringLiteral("Header"), QStringLiteral("<head>\r\n</head>")}};
        for (int n = 1; n <= chapters; ++n)
            values.append({schema::chapterColumn(n), QStringLiteral("text %1").arg(n)});
        if (!env.store->editProjectRow(kName, values))
            qWarning("could not fill the project");
        session.open(kName);
    }
    QString stored(const QString& column) { return env.store->projectText(kName, column); }
    void edit(Field f, const QString& text) {
        screen.set(f, text);
        session.edited(f);
    }
};

} // namespace

class TestProjectSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openLoadsTheProjectAndMarksNothing();
    void unknownProjectHoldsNothing();
    void saveWritesTheFieldToItsColumn_data();
    void saveWritesTheFieldToItsColumn();
    void onlyEditedFieldsAreWritten();
    void checkedFieldsRefuseWhatHasNoForm_data();
    void checkedFieldsRefuseWhatHasNoForm();
    void failedSaveKeepsItsFieldDirty_data();
    void failedSaveKeepsItsFieldDirty();
    void flushSavesEveryDirtyField();
    void flushStopsAtTheFirstFailure();
    void closeAndReloadLeaveNothingDirty();
    void choicesAndFileNames();
    void chapterMoves_data();
    void chapterMoves();
    void leavingAnEditedChapterSavesItFirst();
    void failedChapterSaveKeepsTheChapter();
    void lastChapter_data();
    void lastChapter();
    void saveOverAnOutsideChangeIsRefused_data();
    void saveOverAnOutsideChangeIsRefused();
    void keepingOwnEditsWritesOnlyThem();
    void syncWithStore_data();
    void syncWithStore();
    void projectMadeAgainUnderTheSameName();
    void storeTextsWritesSeveralInOneEdit();
    void storeTextsRefusedStoresNothing();
    void goToChapterSavesTheChapterLeft();
};

void TestProjectSession::openLoadsTheProjectAndMarksNothing() {
    Fixture f;
    QVERIFY(f.session.hasProject());
    QCOMPARE(f.session.projectName(), kName);
    QCOMPARE(f.env.store->currentProject(), kName);
    QVERIFY(f.session.loaded());
    QCOMPARE(f.session.loaded()->title, QStringLiteral("Stored Title"));
    QCOMPARE(fieldText(*f.session.loaded(), Field::Header), QStringLiteral("<head>\r\n</head>"));
    QCOMPARE(fieldText(*f.session.loaded(), Field::Chapter, 12), QStringLiteral("text 12"));
    QCOMPARE(f.session.currentChapter(), 1);
    QVERIFY(!f.session.hasDirtyFields());

    // Nothing is written after a load: a text changed since by someone else stays, and a store
    // that refuses every write is not even tried.
    QVERIFY(f.env.store->editProjectRow(kName, {{QStringLiteral("Title"), QStringLiteral("outside")}}));
    WriteFault fault(f.env);
    QVERIFY(fault.isOn());
    QVERIFY(f.session.saveProjectInfo(f.screen.source()).ok);
    QVERIFY(f.session.flush(f.screen.source()).ok);
    QVERIFY(f.screen.asked.isEmpty());
    fault.mend();
    QCOMPARE(f.stored(QStringLiteral("Title")), QStringLiteral("outside"));

    // Showing a chapter is no edit either.
    QCOMPARE(f.session.showChapter(4), QStringLiteral("text 4"));
    QVERIFY(!f.session.hasDirtyFields());
}

void TestProjectSession::unknownProjectHoldsNothing() {
    Fixture f;
    QVERIFY(!f.session.open(QStringLiteral("Long Gone")));
    QVERIFY(!f.session.hasProject());
    QVERIFY(f.session.projectName().isEmpty());
    QVERIFY(!f.session.loaded());
    QCOMPARE(f.env.store->currentProject(), QStringLiteral("Long Gone"));
    // Typing has nowhere to go: nothing is tracked, nothing is asked for, nothing fails.
    f.edit(Field::Title, QStringLiteral("x"));
    QVERIFY(!f.session.isDirty(Field::Title));
    QVERIFY(f.session.flush(f.screen.source()).ok);
    QVERIFY(f.screen.asked.isEmpty());
    QVERIFY(f.session.showChapter(2).isEmpty());
    QCOMPARE(f.session.lastChapter(), 1);
}

void TestProjectSession::saveWritesTheFieldToItsColumn_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("column");
    QTest::newRow("title") << Field::Title << "Title";
    QTest::newRow("subtitle") << Field::Subtitle << "Subtitle";
    QTest::newRow("author") << Field::Author << "Author";
    QTest::newRow("edition") << Field::Edition << "Edition";
    QTest::newRow("publication date") << Field::PublicationDate << "Publication Date";
    QTest::newRow("isbn10") << Field::Isbn10 << "ISBN10";
    QTest::newRow("isbn13") << Field::Isbn13 << "ISBN13";
    QTest::newRow("uuid") << Field::Uuid << "UUID";
    QTest::newRow("copyright") << Field::Copyright << "Copyright";
    QTest::newRow("publisher") << Field::Publisher << "Publisher";
    QTest::newRow("publisher note") << Field::PublisherNote << "Publisher Note";
    QTest::newRow("author note") << Field::AuthorNote << "Author Note";
    QTest::newRow("accessibility summary") << Field::AccessibilitySummary << "Accessibility Summary";
    QTest::newRow("accessibility certifier") << Field::AccessibilityCertifier << "Accessibility Certifier";
    QTest::newRow("header") << Field::Header << "Header";
    QTest::newRow("front matter") << Field::FrontMatter << "Front Matter";
    QTest::newRow("end matter") << Field::EndMatter << "End Matter";
    QTest::newRow("chapter 7") << Field::Chapter << "Chapter7";
}

void TestProjectSession::saveWritesTheFieldToItsColumn() {
    QFETCH(Field, field);
    QFETCH(QString, column);
    Fixture f;
    f.session.showChapter(7);
    QCOMPARE(fieldColumn(field, 7), column);
    const QString text = QStringLiteral("typed\r\n\u00A0second line");
    f.edit(field, text);
    QCOMPARE(f.session.dirtyFields(), QList<Field>{field});
    const SaveResult r = f.session.save(field, f.screen.source());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(f.stored(column), text);
    QCOMPARE(f.screen.asked, QList<Field>{field});
    QVERIFY(!f.session.hasDirtyFields());
    // A second save has nothing to do.
    QVERIFY(f.session.save(field, f.screen.source()).ok);
    QCOMPARE(f.screen.asked.size(), 1);
}

void TestProjectSession::onlyEditedFieldsAreWritten() {
    Fixture f;
    // Texts changed behind the session's back since the load.
    QVERIFY(f.env.store->editProjectRow(kName, {{QStringLiteral("Subtitle"), QStringLiteral("outside")},
                                                {QStringLiteral("Header"), QStringLiteral("outside")}}));
    // The session follows them while nothing is pending (the window does so when it sees the change).
    QCOMPARE(int(f.session.syncWithStore()), int(StoreSync::Reloaded));
    f.edit(Field::Title, QStringLiteral("New Title"));
    f.edit(Field::Publisher, QStringLiteral("Larkmoor\r\nBristol"));
    f.edit(Field::Header, QStringLiteral("<head/>"));
    // Any Project Info field saves the dirty ones of them together, and nothing else.
    QVERIFY(f.session.save(Field::Author, f.screen.source()).ok);
    QCOMPARE(f.screen.asked, (QList<Field>{Field::Title, Field::Publisher}));
    QCOMPARE(f.stored(QStringLiteral("Title")), QStringLiteral("New Title"));
    QCOMPARE(f.stored(QStringLiteral("Publisher")), QStringLiteral("Larkmoor\r\nBristol"));
    QCOMPARE(f.stored(QStringLiteral("Subtitle")), QStringLiteral("outside"));
    QCOMPARE(f.stored(QStringLiteral("Header")), QStringLiteral("outside"));
    QCOMPARE(f.session.dirtyFields(), QList<Field>{Field::Header});
    // The row as loaded is what the session remembers, not what it wrote since.
    QCOMPARE(f.session.loaded()->title, QStringLiteral("Stored Title"));
}

// The Language and the ePUB Version are stored only in their form. A refused text is dropped (it
// would refuse every later save), the stored one is handed back for the window to show, and the
// other Project Info fields edited with it are stored all the same.
void TestProjectSession::checkedFieldsRefuseWhatHasNoForm_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: stored
    QTest::newRow("language with region") << Field::Language << "Language"
                                          << "en-GB"
                                          << "";
    QTest::newRow("language emptied") << Field::Language << "Language"
                                      << ""
                                      << "";
    QTest::newRow("language with blank") << Field::Language << "Language"
                                         << "en GB"
                                         << "'en GB' is not a language tag.";
    QTest::newRow("version 3") << Field::EpubVersion << "ePUB Version"
                               << "3"
                               << "";
    QTest::newRow("version 2.0.1") << Field::EpubVersion << "ePUB Version"
                                   << "2.0.1"
                                   << "";
    QTest::newRow("version nothing chosen") << Field::EpubVersion << "ePUB Version"
                                            << ""
                                            << "'' is not an ePUB version: choose 3 or 2.0.1.";
}

void TestProjectSession::checkedFieldsRefuseWhatHasNoForm() {
    QFETCH(Field, field);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    Fixture f;
    // What the fixture's row holds before any edit: the values of a project made before these fields.
    QCOMPARE(fieldText(*f.session.loaded(), Field::Language), QStringLiteral("en"));
    QCOMPARE(fieldText(*f.session.loaded(), Field::EpubVersion), QStringLiteral("2.0.1"));
    QCOMPARE(fieldColumn(field), column);
    const QString before = f.stored(column);

    f.edit(field, typed);
    f.edit(Field::Subtitle, QStringLiteral("Edited with it"));
    const SaveResult r = f.session.flush(f.screen.source());
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(!f.session.hasDirtyFields());
    QCOMPARE(f.stored(QStringLiteral("Subtitle")), QStringLiteral("Edited with it"));
    if (refusal.isEmpty()) {
        QVERIFY(!r.refused);
        QVERIFY(r.refusal.isEmpty());
        QCOMPARE(f.stored(column), typed);
    } else {
        QCOMPARE(r.refused, std::optional<Field>(field));
        QVERIFY2(r.refusal.startsWith(refusal), qPrintable(r.refusal));
        QCOMPARE(r.keptText, before);
        QCOMPARE(f.stored(column), before);
        // The refusal is not repeated: the next flush has nothing to do.
        const SaveResult again = f.session.flush(f.screen.source());
        QVERIFY(again.ok);
        QVERIFY(!again.refused);
    }
}

void TestProjectSession::failedSaveKeepsItsFieldDirty_data() {
    QTest::addColumn<Field>("failed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("what"); // as the failure message names it
    QTest::addColumn<Field>("other");  // a field saved later, once the fault has gone
    QTest::newRow("header, then project info") << Field::Header << "Header"
                                               << "Header" << Field::Title;
    QTest::newRow("front matter, then end matter") << Field::FrontMatter << "Front Matter"
                                                   << "Front Matter" << Field::EndMatter;
    QTest::newRow("end matter, then chapter") << Field::EndMatter << "End Matter"
                                              << "End Matter" << Field::Chapter;
    QTest::newRow("chapter, then header") << Field::Chapter << "Chapter3"
                                          << "chapter 3" << Field::Header;
    QTest::newRow("project info, then header") << Field::Copyright << "Copyright"
                                               << "Project Info" << Field::Header;
}

// One flag for every field lost the failed save of one tab's text as soon as a save of another
// tab succeeded; each field now keeps its own state.
void TestProjectSession::failedSaveKeepsItsFieldDirty() {
    QFETCH(Field, failed);
    QFETCH(QString, column);
    QFETCH(QString, what);
    QFETCH(Field, other);
    Fixture f;
    f.session.showChapter(3);
    f.edit(failed, QStringLiteral("only on screen"));
    {
        WriteFault fault(f.env);
        QVERIFY(fault.isOn());
        const SaveResult r = f.session.save(failed, f.screen.source());
        QVERIFY(!r.ok);
        QCOMPARE(r.what, what);
        QVERIFY2(r.error.contains(fault.reason(), Qt::CaseInsensitive), qPrintable(r.error));
        QVERIFY(f.session.isDirty(failed));
    }
    QCOMPARE(f.stored(column), fieldText(*f.session.loaded(), failed, 3));

    f.edit(other, QStringLiteral("other text"));
    QVERIFY(f.session.save(other, f.screen.source()).ok);
    QVERIFY(!f.session.isDirty(other));
    QCOMPARE(f.stored(fieldColumn(other, 3)), QStringLiteral("other text"));
    QCOMPARE(f.session.dirtyFields(), QList<Field>{failed});
    QCOMPARE(f.stored(column), fieldText(*f.session.loaded(), failed, 3));

    QVERIFY(f.session.flush(f.screen.source()).ok);
    QCOMPARE(f.stored(column), QStringLiteral("only on screen"));
    QVERIFY(!f.session.hasDirtyFields());
}

void TestProjectSession::flushSavesEveryDirtyField() {
    Fixture f;
    f.session.showChapter(5);
    const QList<Field> fields{Field::Title,       Field::AuthorNote, Field::Header,
                              Field::FrontMatter, Field::EndMatter,  Field::Chapter};
    for (Field field : fields)
        f.edit(field, QStringLiteral("flushed %1\r\n").arg(int(field)));
    const SaveResult r = f.session.flush(f.screen.source());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(f.screen.asked, fields);
    for (Field field : fields)
        QCOMPARE(f.stored(fieldColumn(field, 5)), QStringLiteral("flushed %1\r\n").arg(int(field)));
    QVERIFY(!f.session.hasDirtyFields());
    QCOMPARE(f.stored(QStringLiteral("Subtitle")), QStringLiteral("Stored Subtitle"));
}

void TestProjectSession::flushStopsAtTheFirstFailure() {
    Fixture f;
    f.edit(Field::FrontMatter, QStringLiteral("front"));
    f.edit(Field::Chapter, QStringLiteral("chapter"));
    {
        WriteFault fault(f.env);
        QVERIFY(fault.isOn());
        const SaveResult r = f.session.flush(f.screen.source());
        QVERIFY(!r.ok);
        QCOMPARE(r.what, QStringLiteral("Front Matter"));
        // The chapter was not tried: a locked database would make each try wait its time limit.
        QCOMPARE(f.screen.asked, QList<Field>{Field::FrontMatter});
        QCOMPARE(f.session.dirtyFields(), (QList<Field>{Field::FrontMatter, Field::Chapter}));
    }
    QVERIFY(f.session.flush(f.screen.source()).ok);
    QCOMPARE(f.stored(QStringLiteral("Front Matter")), QStringLiteral("front"));
    QCOMPARE(f.stored(QStringLiteral("Chapter1")), QStringLiteral("chapter"));
}

void TestProjectSession::closeAndReloadLeaveNothingDirty() {
    Fixture f;
    f.env.addProject(QStringLiteral("Other"), ProjectType::Kindle);

    // Reload after an operation of ours rewrote the row: the new texts, nothing dirty, the
    // same chapter.
    f.session.showChapter(4);
    f.edit(Field::FrontMatter, QStringLiteral("replaced by the import"));
    QVERIFY(
        f.env.store->editProjectRow(kName, {{QStringLiteral("Front Matter"), QStringLiteral("imported")}}));
    f.session.reload();
    QCOMPARE(f.session.loaded()->frontMatter, QStringLiteral("imported"));
    QVERIFY(!f.session.hasDirtyFields());
    QCOMPARE(f.session.currentChapter(), 4);

    // Opening another project drops what was pending (the window flushes first).
    f.edit(Field::Title, QStringLiteral("never saved"));
    QVERIFY(f.session.open(QStringLiteral("Other")));
    QVERIFY(!f.session.hasDirtyFields());
    QCOMPARE(f.session.currentChapter(), 1);

    // Closing (the project was deleted) forgets it and its edits.
    f.edit(Field::Header, QStringLiteral("never saved"));
    f.session.close();
    QVERIFY(!f.session.hasProject());
    QVERIFY(!f.session.hasDirtyFields());
    QVERIFY(f.session.flush(f.screen.source()).ok);
    QCOMPARE(f.stored(QStringLiteral("Title")), QStringLiteral("Stored Title"));
    QCOMPARE(f.env.store->projectText(QStringLiteral("Other"), QStringLiteral("Header")), QString());
}

void TestProjectSession::choicesAndFileNames() {
    Fixture f;
    QVERIFY(f.session.saveChoice(QStringLiteral("TrimSize"), QStringLiteral("6\" x 9\"")));
    QCOMPARE(f.stored(QStringLiteral("TrimSize")), QStringLiteral("6\" x 9\""));
    QVERIFY(f.session.saveCheck(QStringLiteral("ShowContents"), true));
    QCOMPARE(f.stored(QStringLiteral("ShowContents")), QStringLiteral("1"));
    QVERIFY(f.session.saveCheck(QStringLiteral("ShowContents"), false));
    QCOMPARE(f.stored(QStringLiteral("ShowContents")), QStringLiteral("0"));
    QVERIFY(f.session.saveFileName(QStringLiteral("PDF File Name"), QStringLiteral("/books/Tale.pdf")).ok);
    QCOMPARE(f.stored(QStringLiteral("PDF File Name")), QStringLiteral("/books/Tale.pdf"));
    {
        WriteFault fault(f.env);
        QVERIFY(fault.isOn());
        QVERIFY(!f.session.saveCheck(QStringLiteral("ShowContents"), true));
        const SaveResult r = f.session.saveFileName(QStringLiteral("HTML File Name"), QStringLiteral("x"));
        QVERIFY(!r.ok);
        QCOMPARE(r.what, QStringLiteral("HTML File Name"));
        QVERIFY(!r.error.isEmpty());
    }
    QCOMPARE(f.stored(QStringLiteral("ShowContents")), QStringLiteral("0"));
    // Without a project there is no row to hold them.
    f.session.close();
    QVERIFY(!f.session.saveChoice(QStringLiteral("TrimSize"), QStringLiteral("5\" x 8\"")));
    QVERIFY(f.session.saveFileName(QStringLiteral("PDF File Name"), QStringLiteral("/elsewhere.pdf")).ok);
    QCOMPARE(f.stored(QStringLiteral("TrimSize")), QStringLiteral("6\" x 9\""));
    QCOMPARE(f.stored(QStringLiteral("PDF File Name")), QStringLiteral("/books/Tale.pdf"));
}

void TestProjectSession::chapterMoves_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("how"); // a button, or a text typed into the number box
    QTest::addColumn<int>("to");      // 0: refused
    QTest::newRow("next") << 3 << "next" << 4;
    QTest::newRow("next past the last filled") << 12 << "next" << 13;
    QTest::newRow("next at 99") << 99 << "next" << 0;
    QTest::newRow("previous") << 3 << "previous" << 2;
    QTest::newRow("previous at 1") << 1 << "previous" << 0;
    QTest::newRow("first") << 5 << "first" << 1;
    QTest::newRow("first at 1") << 1 << "first" << 0;
    QTest::newRow("last: the stored last chapter") << 1 << "last" << 12;
    QTest::newRow("last from beyond") << 40 << "last" << 12;
    QTest::newRow("last at the last") << 12 << "last" << 0;
    QTest::newRow("typed 7") << 3 << "typed 7" << 7;
    QTest::newRow("typed the same") << 3 << "typed 3" << 3;
    QTest::newRow("typed 100 means 1") << 3 << "typed 100" << 1;
    QTest::newRow("typed leading zero means 1") << 3 << "typed 07" << 1;
    QTest::newRow("typed nothing means 1") << 3 << "typed " << 1;
}

void TestProjectSession::chapterMoves() {
    QFETCH(int, from);
    QFETCH(QString, how);
    QFETCH(int, to);
    Fixture f;
    f.session.showChapter(from);
    const QHash<QString, ChapterMove> buttons{{QStringLiteral("next"), ChapterMove::Next},
                                              {QStringLiteral("previous"), ChapterMove::Previous},
                                              {QStringLiteral("first"), ChapterMove::First},
                                              {QStringLiteral("last"), ChapterMove::Last}};
    const ChapterStep step = how.startsWith(QLatin1String("typed "))
                                 ? f.session.goToTypedChapter(how.mid(6), f.screen.source())
                                 : f.session.moveChapter(buttons.value(how), f.screen.source());
    QVERIFY(step.save.ok);
    QCOMPARE(step.refused, to == 0);
    QCOMPARE(step.moved, to != 0);
    QCOMPARE(step.chapter, to == 0 ? from : to);
    QCOMPARE(f.session.currentChapter(), step.chapter);
    QCOMPARE(step.text, to >= 1 && to <= 12 ? QStringLiteral("text %1").arg(to) : QString());
    QVERIFY(f.screen.asked.isEmpty()); // nothing was edited: nothing to save
}

void TestProjectSession::leavingAnEditedChapterSavesItFirst() {
    Fixture f;
    f.session.showChapter(3);
    f.edit(Field::Chapter, QStringLiteral("text 3\r\nmore"));
    ChapterStep step = f.session.moveChapter(ChapterMove::Next, f.screen.source());
    QVERIFY(step.moved);
    QCOMPARE(f.stored(QStringLiteral("Chapter3")), QStringLiteral("text 3\r\nmore"));
    QCOMPARE(step.chapter, 4);
    QCOMPARE(step.text, QStringLiteral("text 4"));
    QVERIFY(!f.session.isDirty(Field::Chapter));

    // A refused move saves all the same.
    f.session.showChapter(1);
    f.edit(Field::Chapter, QStringLiteral("first"));
    step = f.session.moveChapter(ChapterMove::Previous, f.screen.source());
    QVERIFY(step.refused);
    QCOMPARE(f.stored(QStringLiteral("Chapter1")), QStringLiteral("first"));

    // Last counts the chapters as stored, with the one just saved: emptying chapter 6 ends the
    // book at chapter 5.
    f.session.showChapter(6);
    f.edit(Field::Chapter, QString());
    step = f.session.moveChapter(ChapterMove::Last, f.screen.source());
    QCOMPARE(step.chapter, 5);
}

void TestProjectSession::failedChapterSaveKeepsTheChapter() {
    Fixture f;
    f.session.showChapter(3);
    f.edit(Field::Chapter, QStringLiteral("only on screen"));
    {
        WriteFault fault(f.env);
        QVERIFY(fault.isOn());
        for (const ChapterStep& step : {f.session.moveChapter(ChapterMove::Next, f.screen.source()),
                                        f.session.moveChapter(ChapterMove::Last, f.screen.source()),
                                        f.session.goToTypedChapter(QStringLiteral("5"), f.screen.source())}) {
            QVERIFY(!step.save.ok);
            QCOMPARE(step.save.what, QStringLiteral("chapter 3"));
            QVERIFY(!step.moved);
            QVERIFY(!step.refused);
            QCOMPARE(step.chapter, 3);
        }
        QCOMPARE(f.session.currentChapter(), 3);
        QVERIFY(f.session.isDirty(Field::Chapter));
    }
    const ChapterStep step = f.session.goToTypedChapter(QStringLiteral("5"), f.screen.source());
    QVERIFY(step.moved);
    QCOMPARE(f.stored(QStringLiteral("Chapter3")), QStringLiteral("only on screen"));
    QCOMPARE(step.text, QStringLiteral("text 5"));
}

void TestProjectSession::lastChapter_data() {
    QTest::addColumn<int>("filled");     // chapters 1..filled hold text
    QTest::addColumn<int>("alsoFilled"); // one more chapter after a gap (0: none)
    QTest::addColumn<int>("last");
    QTest::newRow("1 to 12") << 12 << 0 << 12;
    QTest::newRow("gap is not looked past") << 3 << 5 << 3;
    QTest::newRow("all 99") << 99 << 0 << 99;
    QTest::newRow("chapter 1 empty counts as 1") << 0 << 4 << 1;
}

void TestProjectSession::lastChapter() {
    QFETCH(int, filled);
    QFETCH(int, alsoFilled);
    QFETCH(int, last);
    Fixture f(0);
    // The chapters are read from the store when asked, not from the row as loaded.
    ColumnValues values;
    for (int n = 1; n <= filled; ++n)
        values.append({schema::chapterColumn(n), QStringLiteral("text %1").arg(n)});
    if (alsoFilled)
        values.append({schema::chapterColumn(alsoFilled), QStringLiteral("after a gap")});
    QVERIFY(f.env.store->editProjectRow(kName, values));
    QCOMPARE(f.session.lastChapter(), last);
}

// A save over a row another program has written since it was loaded writes nothing, reports the
// conflict and keeps the field dirty; whatever the other program stored stays.
void TestProjectSession::saveOverAnOutsideChangeIsRefused_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Project Info") << Field::Title << "Title"
                                  << "Project Info"
                                  << "typed here";
    QTest::newRow("Language") << Field::Language << "Language"
                              << "Project Info"
                              << "fr-CA";
    QTest::newRow("ePUB Version") << Field::EpubVersion << "ePUB Version"
                                  << "Project Info"
                                  << "3";
    QTest::newRow("Accessibility Summary") << Field::AccessibilitySummary << "Accessibility Summary"
                                           << "Project Info"
                                           << "typed here";
    QTest::newRow("Accessibility Certifier") << Field::AccessibilityCertifier << "Accessibility Certifier"
                                             << "Project Info"
                                             << "typed here";
    QTest::newRow("Header") << Field::Header << "Header"
                            << "Header"
                            << "typed here";
    QTest::newRow("chapter") << Field::Chapter << "Chapter1"
                             << "chapter 1"
                             << "typed here";
}

void TestProjectSession::saveOverAnOutsideChangeIsRefused() {
    QFETCH(Field, field);
    QFETCH(QString, column);
    QFETCH(QString, what);
    QFETCH(QString, typed);
    Fixture f;
    OtherProgram other(f.env);
    QVERIFY(other.write(column, QStringLiteral("stored elsewhere")));
    f.edit(field, typed);
    const SaveResult r = f.session.save(field, f.screen.source());
    QVERIFY(!r.ok);
    QVERIFY(r.stale);
    QCOMPARE(r.what, what);
    QVERIFY(f.session.isDirty(field));
    QCOMPARE(f.stored(column), QStringLiteral("stored elsewhere"));
    // A flush (close, project change) is refused the same way.
    QVERIFY(f.session.flush(f.screen.source()).stale);
    QCOMPARE(f.stored(column), QStringLiteral("stored elsewhere"));
    // So is a value stored at once.
    QVERIFY(f.session.saveValue(QStringLiteral("TrimSize"), QStringLiteral("6\" x 9\"")).stale);
}

// The user keeps their text: it is written, and only the fields they changed; what the other
// program changed in other fields stays. The session's own saves afterwards need no new question.
void TestProjectSession::keepingOwnEditsWritesOnlyThem() {
    Fixture f;
    OtherProgram other(f.env);
    QVERIFY(other.write(QStringLiteral("Title"), QStringLiteral("Their Title")));
    QVERIFY(other.write(QStringLiteral("Chapter2"), QStringLiteral("their chapter 2")));
    f.edit(Field::Subtitle, QStringLiteral("My Subtitle"));
    QVERIFY(f.session.flush(f.screen.source()).stale);
    QVERIFY(f.session.keepOwnEdits());
    QVERIFY(f.session.flush(f.screen.source()).ok);
    QCOMPARE(f.stored(QStringLiteral("Subtitle")), QStringLiteral("My Subtitle"));
    QCOMPARE(f.stored(QStringLiteral("Title")), QStringLiteral("Their Title"));
    QCOMPARE(f.stored(QStringLiteral("Chapter2")), QStringLiteral("their chapter 2"));
    f.edit(Field::Subtitle, QStringLiteral("Again"));
    QVERIFY(f.session.flush(f.screen.source()).ok);
    QCOMPARE(f.stored(QStringLiteral("Subtitle")), QStringLiteral("Again"));
}

void TestProjectSession::syncWithStore_data() {
    QTest::addColumn<bool>("otherWrites");
    QTest::addColumn<bool>("pendingEdit");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("expected");
    QTest::newRow("only our own saves") << false << false << false << int(StoreSync::Unchanged);
    QTest::newRow("changed elsewhere, nothing pending") << true << false << false << int(StoreSync::Reloaded);
    QTest::newRow("changed elsewhere, an edit pending") << true << true << false << int(StoreSync::Conflict);
    QTest::newRow("deleted elsewhere") << false << false << true << int(StoreSync::Gone);
}

void TestProjectSession::syncWithStore() {
    QFETCH(bool, otherWrites);
    QFETCH(bool, pendingEdit);
    QFETCH(bool, deleted);
    QFETCH(int, expected);
    Fixture f;
    // Our own save moves the counter too, and is no outside change.
    f.edit(Field::Author, QStringLiteral("Me"));
    QVERIFY(f.session.flush(f.screen.source()).ok);
    QVERIFY(f.session.showChapter(4) == QStringLiteral("text 4"));
    OtherProgram other(f.env);
    if (otherWrites)
        QVERIFY(other.write(QStringLiteral("Title"), QStringLiteral("Their Title")));
    if (deleted)
        QVERIFY(other.store.deleteProject(kName));
    if (pendingEdit)
        f.edit(Field::Subtitle, QStringLiteral("Mine"));
    QCOMPARE(int(f.session.syncWithStore()), expected);
    if (expected == int(StoreSync::Reloaded)) {
        QCOMPARE(f.session.loaded()->title, QStringLiteral("Their Title"));
        QCOMPARE(f.session.currentChapter(), 4);
        QCOMPARE(int(f.session.syncWithStore()), int(StoreSync::Unchanged));
        // After following the change, a save goes through.
        f.edit(Field::Subtitle, QStringLiteral("After"));
        QVERIFY(f.session.flush(f.screen.source()).ok);
    }
    if (expected == int(StoreSync::Conflict)) {
        QCOMPARE(f.session.loaded()->title, QStringLiteral("Stored Title"));
        QVERIFY(f.session.isDirty(Field::Subtitle));
    }
}

// A project deleted and made again under the same name is another book: an edit of the old one
// is neither written into it nor kept over it.
void TestProjectSession::projectMadeAgainUnderTheSameName() {
    Fixture f;
    OtherProgram other(f.env);
    QVERIFY(other.store.deleteProject(kName));
    QVERIFY(other.store.insertProject(kName));
    f.edit(Field::Title, QStringLiteral("Typed for the old book"));
    const SaveResult r = f.session.flush(f.screen.source());
    QVERIFY(!r.ok);
    QVERIFY(!r.stale);
    QVERIFY(f.session.isDirty(Field::Title));
    QVERIFY(!f.session.keepOwnEdits());
    QCOMPARE(f.stored(QStringLiteral("Title")), kName);
}

// Replace All across the book stores the chapters not on screen, and the texts on screen it changed,
// in one row edit.
void TestProjectSession::storeTextsWritesSeveralInOneEdit() {
    Fixture f;
    f.session.showChapter(2);
    f.edit(Field::FrontMatter, QStringLiteral("front, replaced"));
    f.edit(Field::Header, QStringLiteral("typed header"));
    const qint64 before = f.session.changeCount();
    const SaveResult r = f.session.storeTexts({{Field::Chapter, 7, QStringLiteral("seven\r\nreplaced")},
                                               {Field::Chapter, 11, QStringLiteral("eleven replaced")},
                                               {Field::FrontMatter, 1, QStringLiteral("front, replaced")},
                                               {Field::EndMatter, 1, QStringLiteral("end replaced")}});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(f.session.changeCount(), before + 1);
    QCOMPARE(f.env.store->changeCount(kName), std::optional<qint64>(before + 1));
    QCOMPARE(f.stored(QStringLiteral("Chapter7")), QStringLiteral("seven\r\nreplaced"));
    QCOMPARE(f.stored(QStringLiteral("Chapter11")), QStringLiteral("eleven replaced"));
    QCOMPARE(f.stored(QStringLiteral("Front Matter")), QStringLiteral("front, replaced"));
    QCOMPARE(f.stored(QStringLiteral("End Matter")), QStringLiteral("end replaced"));
    QCOMPARE(f.stored(QStringLiteral("Chapter2")), QStringLiteral("text 2"));
    // The Front Matter on screen is stored; the Header, not among the texts, is still to be saved;
    // writing other chapters marks nothing.
    QVERIFY(!f.session.isDirty(Field::FrontMatter));
    QVERIFY(f.session.isDirty(Field::Header));
    QVERIFY(!f.session.isDirty(Field::Chapter));
    QCOMPARE(f.session.dirtyFields(), QList<Field>{Field::Header});
    // The session's next save expects the count it wrote.
    QVERIFY(f.session.save(Field::Header, f.screen.source()).ok);
    QCOMPARE(f.stored(QStringLiteral("Header")), QStringLiteral("typed header"));
}

void TestProjectSession::storeTextsRefusedStoresNothing() {
    Fixture f;
    {
        OtherProgram other(f.env);
        QVERIFY(other.write(QStringLiteral("Chapter9"), QStringLiteral("theirs")));
    }
    f.edit(Field::EndMatter, QStringLiteral("end replaced"));
    SaveResult r = f.session.storeTexts({{Field::Chapter, 5, QStringLiteral("five replaced")},
                                         {Field::EndMatter, 1, QStringLiteral("end replaced")}});
    QVERIFY(!r.ok);
    QVERIFY(r.stale);
    QCOMPARE(r.what, QStringLiteral("texts"));
    QCOMPARE(f.stored(QStringLiteral("Chapter5")), QStringLiteral("text 5"));
    QCOMPARE(f.stored(QStringLiteral("End Matter")), QString());
    QCOMPARE(f.stored(QStringLiteral("Chapter9")), QStringLiteral("theirs"));
    QVERIFY(f.session.isDirty(Field::EndMatter));

    // A write the store fails is reported with its error, naming the one text it was.
    QVERIFY(f.session.keepOwnEdits());
    {
        WriteFault fault(f.env);
        QVERIFY(fault.isOn());
        r = f.session.storeTexts({{Field::Chapter, 5, QStringLiteral("five replaced")}});
        QVERIFY(!r.ok);
        QVERIFY(!r.stale);
        QCOMPARE(r.what, QStringLiteral("chapter 5"));
        QVERIFY(!r.error.isEmpty());
    }
    QCOMPARE(f.stored(QStringLiteral("Chapter5")), QStringLiteral("text 5"));
    QVERIFY(f.session.storeTexts({{Field::Chapter, 5, QStringLiteral("five replaced")}}).ok);
    QCOMPARE(f.stored(QStringLiteral("Chapter5")), QStringLiteral("five replaced"));
    QCOMPARE(f.stored(QStringLiteral("Chapter9")), QStringLiteral("theirs"));
}

void TestProjectSession::goToChapterSavesTheChapterLeft() {
    Fixture f;
    f.session.showChapter(3);
    f.edit(Field::Chapter, QStringLiteral("three edited"));
    {
        WriteFault fault(f.env);
        QVERIFY(fault.isOn());
        const ChapterStep step = f.session.goToChapter(9, f.screen.source());
        QVERIFY(!step.save.ok);
        QVERIFY(!step.moved);
        QCOMPARE(f.session.currentChapter(), 3);
    }
    const ChapterStep step = f.session.goToChapter(9, f.screen.source());
    QVERIFY(step.moved);
    QCOMPARE(step.chapter, 9);
    QCOMPARE(step.text, QStringLiteral("text 9"));
    QCOMPARE(f.stored(QStringLiteral("Chapter3")), QStringLiteral("three edited"));
    QVERIFY(!f.session.isDirty(Field::Chapter));
}

QTEST_GUILESS_MAIN(TestProjectSession)
#include "tst_projectsession.moc"
