// Whole workflow on held-out public-domain novels (tests/data/novels): a project with its
// fields, the import of a plain text and of a .docx, every chapter and the end matter tagged,
// two pictures (one described, one not), a bookmark and a link to it, the title page, the front
// matter, the cover and the build. The book passes EPUBCheck 4.2.6 and 5.3 with neither an error
// nor a warning in both ePUB versions, and DAISY Ace without a violation as an EPUB 3. Each book
// is made once and each validator runs once on it.
#include "bookworkflow.h"
#include "epub/bookcheck.h"

#include <QtTest>
#include <memory>

using namespace qs;
using namespace qs::test;

namespace {

struct Novel {
    QString manuscript; // under tests/data
    QString title;
    QString author;
};

const QMap<QString, Novel>& novels() {
    static const QMap<QString, Novel> all{
        {QStringLiteral("Alice"),
         {QStringLiteral("novels/alice.txt"), QStringLiteral("Alice's Adventures in Wonderland"),
          QStringLiteral("Lewis Carroll")}},
        {QStringLiteral("Jekyll"),
         {QStringLiteral("novels/jekyll.docx"), QStringLiteral("Strange Case of Dr Jekyll & Mr Hyde"),
          QStringLiteral("Robert Louis Stevenson")}},
    };
    return all;
}

} // namespace

class TestNovels : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // Project name -> its book, or what went wrong making it (made once: a row that finds it
    // failed reports the same cause).
    QMap<QString, QPair<QString, QString>> m_books;

    // The pictures, the bookmark and the link an author adds with the tag buttons.
    QString addMarkup(const QString& name) {
        TestEnv& env = *m_env;
        const QString pictures = env.root() + QStringLiteral("/pictures/");
        // An upper-case extension, as a camera names its files, and a PNG.
        if (!QDir().mkpath(pictures) ||
            !TestEnv::writeAll(pictures + QStringLiteral("IMG_0042.JPG"),
                               jpegBytes(QColor(120, 80, 40), QSize(400, 300))) ||
            !TestEnv::writeAll(pictures + QStringLiteral("map.png"),
                               imageBytes(Qt::darkBlue, QSize(300, 200), "PNG")))
            return QStringLiteral("cannot write the pictures");
        const auto chapter = [&](int k) {
            return env.store->loadProject(name).value_or(ProjectRecord{}).chapters[k];
        };

        env.prompter.files.enqueue(pictures + QStringLiteral("IMG_0042.JPG"));
        env.prompter.inputs.enqueue(QStringLiteral("A lamp-lit street at night"));
        QString failed = clickInChapter(env, name, 1, lineAfterParagraph(chapter(1), 2), 0,
                                        QStringLiteral("CmdInsertImage"));
        // The author clears the proposed text: a picture without alternative text.
        env.prompter.files.enqueue(pictures + QStringLiteral("map.png"));
        env.prompter.inputs.enqueue(QString());
        if (failed.isEmpty())
            failed = clickInChapter(env, name, 2, lineAfterParagraph(chapter(2), 3), 0,
                                    QStringLiteral("CmdInsertImage"));
        // A bookmark named with a blank, which becomes a valid id, and a link to it from chapter 1.
        const QPair<int, int> mark = firstPlainWord(chapter(3));
        env.prompter.inputs.enqueue(QStringLiteral("my mark"));
        if (failed.isEmpty())
            failed = clickInChapter(env, name, 3, mark.first, mark.second, QStringLiteral("CmdBookmark"));
        if (failed.isEmpty() && !env.prompter.lastMessage().contains(QLatin1String("'my-mark'")))
            failed =
                QStringLiteral("the bookmark box did not tell the new name: ") + env.prompter.lastMessage();
        const QPair<int, int> link = firstPlainWord(chapter(1));
        env.prompter.inputs.append({QStringLiteral("I"), QStringLiteral("3"), QStringLiteral("#my-mark")});
        if (failed.isEmpty())
            failed = clickInChapter(env, name, 1, link.first, link.second, QStringLiteral("CmdHyperlink"));
        if (failed.isEmpty() && !chapter(1).contains(QLatin1String("<a href=\"chap3.xhtml#my-mark\">")))
            failed = QStringLiteral("no link to the bookmark in chapter 1");
        return failed;
    }

    // The book made through the whole workflow; `failed` says what went wrong.
    QString makeBook(const QString& name, const QString& novelKey, const QString& version, QString* failed) {
        const Novel novel = novels().value(novelKey);
        QString made;
        *failed = newEpubProject(name, version,
                                 {{QStringLiteral("Title"), novel.title},
                                  {QStringLiteral("Author"), novel.author},
                                  {QStringLiteral("Publisher"), QStringLiteral("Bramble & Vine Press")},
                                  {QStringLiteral("Publication Date"), QStringLiteral("2026-03-14")},
                                  {QStringLiteral("Language"), QStringLiteral("en-GB")},
                                  {QStringLiteral("Accessibility Summary"),
                                   QStringLiteral("The text can be read aloud and resized; the contents "
                                                  "page and the navigation lead to every chapter.")}});
        if (failed->isEmpty())
            *failed = importAndTag(name, fixturePath(novel.manuscript), true);
        if (failed->isEmpty())
            *failed = addMarkup(name);
        if (failed->isEmpty())
            *failed = finishBook(*m_env, name, &made);
        // The pictures the author inserted are packed, whatever the case of their extension.
        QStringList entries;
        QString why;
        if (failed->isEmpty() && !zipIsWhole(made, &entries, &why))
            *failed = why;
        for (const char* picture : {"OEBPS/images/IMG_0042.JPG", "OEBPS/images/map.png"}) {
            if (failed->isEmpty() && !entries.contains(QLatin1String(picture)))
                *failed =
                    QStringLiteral("%1 is not in the book: %2").arg(picture, entries.join(QLatin1Char(' ')));
        }
        return made;
    }

    // The book of that novel in that version, made the first time a row asks for it.
    QString book(const QString& novelKey, const QString& version, QString* failed) {
        const QString name = novelKey + QLatin1Char(' ') + version;
        if (!m_books.contains(name)) {
            QString why;
            const QString made = makeBook(name, novelKey, version, &why);
            m_books.insert(name, {made, why});
        }
        *failed = m_books.value(name).second;
        return m_books.value(name).first;
    }

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void novelPassesValidators_data() {
        QTest::addColumn<QString>("novel");
        QTest::addColumn<QString>("version");
        QTest::addColumn<Validator>("validator");
        for (const QString& novel : novels().keys()) {
            for (const char* version : {"3", "2.0.1"}) {
                QTest::addRow("%s, %s, EPUBCheck 4.2.6", qPrintable(novel), version)
                    << novel << QString::fromLatin1(version) << Validator::EpubCheck4;
                QTest::addRow("%s, %s, EPUBCheck 5.3", qPrintable(novel), version)
                    << novel << QString::fromLatin1(version) << Validator::EpubCheck5;
            }
            QTest::addRow("%s, 3, Ace", qPrintable(novel)) << novel << QStringLiteral("3") << Validator::Ace;
        }
    }

    void novelPassesValidators() {
        QFETCH(QString, novel);
        QFETCH(QString, version);
        QFETCH(Validator, validator);
        QS_REQUIRE_CLI();
        QS_REQUIRE_VALIDATOR(validator);
        QString failed;
        const QString made = book(novel, version, &failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(packageVersion(made),
                 version == QLatin1String("3") ? QStringLiteral("3.0") : QStringLiteral("2.0"));
        const ValidatorReport r =
            runValidator(validator, made, m_env->root() + QStringLiteral("/ace/") + novel + version);
        QVERIFY2(r.clean(), qPrintable(r.describe()));
    }

    // Check Book's own look at the finished novel finds nothing a store would refuse: a warning
    // (the picture the author left undescribed) at most.
    void novelHasNoErrorInOwnCheck_data() {
        QTest::addColumn<QString>("novel");
        QTest::addColumn<QString>("version");
        for (const QString& novel : novels().keys()) {
            for (const char* version : {"2.0.1", "3"})
                QTest::addRow("%s, %s", qPrintable(novel), version) << novel << QString::fromLatin1(version);
        }
    }
    void novelHasNoErrorInOwnCheck() {
        QFETCH(QString, novel);
        QFETCH(QString, version);
        QString failed;
        book(novel, version, &failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const std::optional<ProjectRecord> project =
            m_env->store->loadProject(novel + QLatin1Char(' ') + version);
        QVERIFY(project);
        const QList<qs::Finding> findings = checkEpubBook(*project, m_env->paths);
        QStringList errors;
        for (const qs::Finding& f : findings) {
            if (f.severity == Severity::Error)
                errors << formatFinding(f);
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        // The picture whose description the author cleared is named.
        QVERIFY2(std::any_of(findings.begin(), findings.end(),
                             [](const qs::Finding& f) {
                                 return f.severity == Severity::Warning &&
                                        f.place.kind == PlaceKind::Chapter && f.place.chapter == 2 &&
                                        f.message.contains(QLatin1String("alternative text"));
                             }),
                 qPrintable(QString::number(findings.size())));
    }
};

QTEST_GUILESS_MAIN(TestNovels)
#include "tst_novels.moc"
