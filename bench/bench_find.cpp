// Replace All across the whole book in the window, as the user runs it from the find bar: the
// generated 8 MB book (99 chapters) with chapter 1 grown to about 2 MB and on screen, a common
// word replaced by another and back again, each replacement one measured run (the boxes changed
// through their cursors, the other chapters read, replaced and stored in one row write). Also
// Next from the last chapter round to the first match of the book. Offscreen unless
// QT_QPA_PLATFORM says otherwise. The goal: Replace All under a second.
#include "app/mainwindow.h"
#include "benchmain.h"
#include "bookfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace qs;

namespace {

struct FindWindow {
    bench::BookFixture book{8, ProjectType::Epub, true};
    std::unique_ptr<MainWindow> window;
    QString error;

    FindWindow() {
        if (!book.error.isEmpty()) {
            error = book.error;
            return;
        }
        test::TestEnv& e = *book.env;
        // The chapter on screen is a long one.
        QString first = e.store->projectText(book.name, schema::chapterColumn(1));
        const QString part = first;
        while (first.size() < 2 * 1024 * 1024)
            first += part;
        if (!e.store->editProjectRow(book.name, {{schema::chapterColumn(1), first}})) {
            error = QStringLiteral("chapter 1 was not stored");
            return;
        }
        e.store->setCurrentProject(book.name);
        e.store->close();
        window = std::make_unique<MainWindow>(e.paths, e.prompter, e.clock);
        if (!window->load()) {
            error = QStringLiteral("load failed");
            return;
        }
        window->show();
        window->activate();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            error = QStringLiteral("not shown");
            return;
        }
        window->findChild<QTabWidget*>(QStringLiteral("SSTab"))->setCurrentIndex(3);
        window->findChild<QPlainTextEdit*>(QStringLiteral("Chapter"))->setFocus();
        QTest::keyClick(window->findChild<QPlainTextEdit*>(QStringLiteral("Chapter")), Qt::Key_H,
                        Qt::ControlModifier);
        window->findChild<QRadioButton*>(QStringLiteral("FindWholeBook"))->setChecked(true);
        QApplication::processEvents();
    }
    void set(const QString& find, const QString& replacement) {
        window->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(find);
        window->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(replacement);
    }
    void click(const char* name) {
        window->findChild<QAbstractButton*>(QLatin1String(name))->click();
        QApplication::processEvents();
    }
    QString said() const { return window->findChild<QLabel*>(QStringLiteral("FindStatus"))->text(); }
};

void BM_ReplaceAllInBook(benchmark::State& state) {
    FindWindow w;
    if (!w.error.isEmpty()) {
        state.SkipWithError(qPrintable(w.error));
        return;
    }
    bool forth = true;
    for (auto _ : state) {
        w.set(forth ? QStringLiteral("the") : QStringLiteral("thy"),
              forth ? QStringLiteral("thy") : QStringLiteral("the"));
        w.click("ReplaceAll");
        if (!w.said().contains(QStringLiteral(" replacements in "))) {
            state.SkipWithError(qPrintable(w.said()));
            break;
        }
        forth = !forth;
    }
}
BENCHMARK(BM_ReplaceAllInBook)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_FindNextRoundTheBook(benchmark::State& state) {
    FindWindow w;
    if (!w.error.isEmpty()) {
        state.SkipWithError(qPrintable(w.error));
        return;
    }
    // A word only chapter 1 holds, searched from the end of the book: 98 stored chapters and the
    // End Matter are read before it is found.
    auto* chapter = w.window->findChild<QPlainTextEdit*>(QStringLiteral("Chapter"));
    chapter->moveCursor(QTextCursor::End);
    chapter->insertPlainText(QStringLiteral(" quokka"));
    w.set(QStringLiteral("quokka"), QString());
    for (auto _ : state) {
        w.click("FindNext");
        if (!w.said().isEmpty()) {
            state.SkipWithError(qPrintable(w.said()));
            break;
        }
    }
}
BENCHMARK(BM_FindNextRoundTheBook)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qs::bench::runBenchmarks<QApplication>(argc, argv);
}
