// A small book made with the headless tool, in each ePUB version, passes the validators the
// stores use: EPUBCheck 4.2.6 and 5.3 with neither an error nor a warning, and (an EPUB 3)
// DAISY Ace without a violation. The runners of tests/support are held to a broken book first, so
// that a clean report means the validator looked.
#include "bookworkflow.h"
#include "support/makezip.h"

#include <QtTest>
#include <memory>

using namespace qs;
using namespace qs::test;

namespace {

// An EPUB 3 (tests/data/validators/broken) whose one chapter shows a picture that is not in the
// book and has no alternative text, and which declares no accessibility metadata.
QByteArray brokenBook() {
    QList<QPair<QByteArray, QByteArray>> members;
    for (const char* name :
         {"mimetype", "META-INF/container.xml", "OEBPS/content.opf", "OEBPS/nav.xhtml", "OEBPS/chap1.xhtml"})
        members.append({name, readFixture(QStringLiteral("validators/broken/") + QLatin1String(name))});
    return makeZip(members, true);
}

} // namespace

class TestValidators : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // ePUB version -> the book made for it, or what went wrong making it (made once: a row that
    // finds it failed reports the same cause).
    QMap<QString, QPair<QString, QString>> m_books;

    // The small book in that version, made the first time a row asks for it.
    QString smallBook(const QString& version, QString* failed) {
        if (!m_books.contains(version)) {
            const QString name = QStringLiteral("The Quiet Garden ") + version;
            QString book;
            QString why = newEpubProject(name, version);
            // The end matter stays as the import leaves it: lines the tagging pass did not wrap.
            if (why.isEmpty())
                why = importAndTag(name, fixturePath(QStringLiteral("epub/manuscript.txt")), false);
            if (why.isEmpty())
                why = finishBook(*m_env, name, &book);
            m_books.insert(version, {book, why});
        }
        *failed = m_books.value(version).second;
        return m_books.value(version).first;
    }

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void validatorReportsWhatIsWrong_data() {
        QTest::addColumn<Validator>("validator");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("where");
        // A resource the chapter uses is not in the book; Ace: the picture has no alternative text.
        QTest::newRow("EPUBCheck 4.2.6")
            << Validator::EpubCheck4 << QStringLiteral("RSC-007") << QStringLiteral("OEBPS/chap1.xhtml:7:");
        QTest::newRow("EPUBCheck 5.3")
            << Validator::EpubCheck5 << QStringLiteral("RSC-007") << QStringLiteral("OEBPS/chap1.xhtml:7:");
        QTest::newRow("Ace") << Validator::Ace << QStringLiteral("image-alt")
                             << QStringLiteral("chap1.xhtml");
    }

    void validatorReportsWhatIsWrong() {
        QFETCH(Validator, validator);
        QFETCH(QString, rule);
        QFETCH(QString, where);
        QS_REQUIRE_VALIDATOR(validator);
        const QString book = m_env->root() + QStringLiteral("/broken.epub");
        QVERIFY(TestEnv::writeAll(book, brokenBook()));
        const ValidatorReport r =
            runValidator(validator, book, m_env->root() + QStringLiteral("/ace-broken"));
        QVERIFY2(r.ran, qPrintable(r.describe()));
        QVERIFY(!r.clean());
        bool found = false;
        for (const Finding& f : r.findings)
            found = found || (f.rule == rule && f.location.contains(where));
        QVERIFY2(found, qPrintable(r.describe()));
        if (validator != Validator::Ace)
            QCOMPARE(r.findings.size(), r.fatals + r.errors + r.warnings);
    }

    void smallBookPassesValidators_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<Validator>("validator");
        for (const char* version : {"3", "2.0.1"}) {
            QTest::addRow("%s, EPUBCheck 4.2.6", version)
                << QString::fromLatin1(version) << Validator::EpubCheck4;
            QTest::addRow("%s, EPUBCheck 5.3", version)
                << QString::fromLatin1(version) << Validator::EpubCheck5;
        }
        // Ace checks what an EPUB 3 declares and links; an EPUB 2 cannot declare it.
        QTest::newRow("3, Ace") << QStringLiteral("3") << Validator::Ace;
    }

    void smallBookPassesValidators() {
        QFETCH(QString, version);
        QFETCH(Validator, validator);
        QS_REQUIRE_CLI();
        QS_REQUIRE_VALIDATOR(validator);
        QString failed;
        const QString book = smallBook(version, &failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(packageVersion(book),
                 version == QLatin1String("3") ? QStringLiteral("3.0") : QStringLiteral("2.0"));
        const ValidatorReport r =
            runValidator(validator, book, m_env->root() + QStringLiteral("/ace-") + version);
        QVERIFY2(r.clean(), qPrintable(r.describe()));
    }
};

QTEST_GUILESS_MAIN(TestValidators)
#include "tst_validators.moc"
