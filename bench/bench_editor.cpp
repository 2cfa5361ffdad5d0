// The editor's latency in the real main window (offscreen unless QT_QPA_PLATFORM says otherwise):
// a 99-chapter book of about 8 MB, tagged, whose chapter 50 is made about 2 MB long, with the
// markup highlighting and the spell check of an ePUB project on. Each step is timed until the
// chapter box has been painted again:
//  - a keystroke typed in the middle of the 2 MB chapter;
//  - a chapter change onto the 2 MB chapter and off it again (one step each way);
//  - the save of the edited 2 MB chapter as the focus leaves the box for a navigation button.
// Goals: keystroke under 16 ms, chapter change and save under 100 ms. "Replace All" across the
// book is measured by bench_find.
#include "app/mainwindow.h"
#include "benchmain.h"
#include "bookfixture.h"
#include "store/schema.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <benchmark/benchmark.h>

using namespace qs;

namespace {

constexpr int kBigChapter = 50;

// One window on one book for all the benchmarks: making the book takes seconds.
struct EditorBench {
    std::unique_ptr<bench::BookFixture> book;
    std::unique_ptr<MainWindow> window;
    QPlainTextEdit* chapter = nullptr;
    QString error;

    EditorBench() {
        book = std::make_unique<bench::BookFixture>(8, ProjectType::Epub, true);
        if (!book->error.isEmpty()) {
            error = book->error;
            return;
        }
        test::TestEnv& e = *book->env;
        const auto project = e.store->loadProject(book->name);
        if (!project) {
            error = QStringLiteral("no project");
            return;
        }
        // Chapter 50 becomes about 2 MB: its own text, then the tagged paragraphs of the chapters
        // after it, until the size is reached.
        QString big = project->chapters[kBigChapter];
        for (int k = kBigChapter + 1; big.size() < 2 * 1024 * 1024; k = k % 99 + 1)
            big += QStringLiteral("\r\n") + project->chapters[k].section(QStringLiteral("</h2>"), 1);
        if (!e.store->editProjectRow(book->name, {{schema::chapterColumn(kBigChapter), big}})) {
            error = QStringLiteral("the big chapter was not stored");
            return;
        }
        e.store->setCurrentProject(book->name);
        e.store->close();
        window = std::make_unique<MainWindow>(e.paths, e.prompter, e.clock);
        if (!window->load()) {
            error = QStringLiteral("load failed");
            return;
        }
        window->resize(1280, 860);
        window->show();
        window->activate();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            error = QStringLiteral("the window was not shown");
            return;
        }
        chapter = window->findChild<QPlainTextEdit*>(QStringLiteral("Chapter"));
        auto* tabs = window->findChild<QTabWidget*>();
        if (!chapter || !tabs) {
            error = QStringLiteral("no chapter box");
            return;
        }
        tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("ChaptersPage")));
        window->showChapter(kBigChapter);
        settle();
    }

    QToolButton* button(const char* name) const {
        return window->findChild<QToolButton*>(QLatin1String(name));
    }

    // The box painted now, as the window system would paint it after the event.
    void paint() const { chapter->viewport()->repaint(); }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The caret in the middle of the big chapter, on screen.
    void caretToMiddle() const {
        QTextCursor c = chapter->textCursor();
        c.setPosition(chapter->document()->characterCount() / 2);
        c.movePosition(QTextCursor::EndOfBlock);
        chapter->setTextCursor(c);
        chapter->ensureCursorVisible();
        chapter->setFocus(Qt::OtherFocusReason);
        settle();
    }
};

EditorBench& editor() {
    static EditorBench b;
    return b;
}

bool ready(benchmark::State& state) {
    if (!editor().error.isEmpty()) {
        state.SkipWithError(qPrintable(editor().error));
        return false;
    }
    return true;
}

void BM_Keystroke(benchmark::State& state) {
    if (!ready(state))
        return;
    EditorBench& b = editor();
    b.window->showChapter(kBigChapter);
    b.caretToMiddle();
    bool type = true;
    for (auto _ : state) {
        // A letter, then a backspace: the text stays the same size run after run.
        if (type)
            QTest::keyClick(b.chapter, Qt::Key_E);
        else
            QTest::keyClick(b.chapter, Qt::Key_Backspace);
        type = !type;
        b.paint();
    }
    state.counters["chars"] = b.chapter->document()->characterCount();
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ChapterChange(benchmark::State& state) {
    if (!ready(state))
        return;
    EditorBench& b = editor();
    b.window->flushPendingEdits();
    b.window->showChapter(kBigChapter - 1);
    EditorBench::settle();
    QToolButton* next = b.button("CommandNext");
    QToolButton* previous = b.button("CommandPrevious");
    bool forward = true;
    for (auto _ : state) {
        // Onto the big chapter and off it again, by the buttons as the author clicks them.
        QTest::mouseClick(forward ? next : previous, Qt::LeftButton);
        forward = !forward;
        b.paint();
    }
    if (b.window->currentChapter() != kBigChapter && b.window->currentChapter() != kBigChapter - 1)
        state.SkipWithError("the buttons went elsewhere");
}
BENCHMARK(BM_ChapterChange)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SaveOnLeave(benchmark::State& state) {
    if (!ready(state))
        return;
    EditorBench& b = editor();
    b.window->showChapter(kBigChapter);
    QToolButton* next = b.button("CommandNext");
    bool type = true;
    for (auto _ : state) {
        state.PauseTiming();
        b.caretToMiddle();
        QTest::keyClick(b.chapter, type ? Qt::Key_E : Qt::Key_Backspace);
        type = !type;
        state.ResumeTiming();
        // The focus leaves the box for a navigation button: the chapter is stored.
        next->setFocus(Qt::MouseFocusReason);
        b.paint();
    }
    if (b.window->session().isDirty(Field::Chapter))
        state.SkipWithError("the chapter was not saved");
}
BENCHMARK(BM_SaveOnLeave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qs::bench::runBenchmarks<QApplication>(argc, argv);
}
