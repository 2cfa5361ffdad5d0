#pragma once
// The window's side of find and replace: which text a search starts in, going to a match in
// another tab or chapter, and Replace All over the boxes on screen and the chapters that are
// not. The searching itself is src/text/findreplace.h; the session stores what is replaced.
#include "project/projectsession.h"
#include "text/findreplace.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

class QPlainTextEdit;

namespace qs {

class FindBar;
class MainWindow;

class BookFinder : public QObject {
    Q_OBJECT
public:
    explicit BookFinder(MainWindow& window);

    FindBar* bar() const { return m_bar; }

    // Ctrl+F (find) and Ctrl+H (find and replace).
    void openBar(bool withReplace);
    void openFind() { openBar(false); }
    void openReplace() { openBar(true); }
    void findNext() { step(true); }
    void findPrevious() { step(false); }
    void replaceOne();
    void replaceAll();

    // A chapter that Replace All changed while it was not on screen is shown as it was before,
    // then changed through the box, one undo step per Replace All, so that Ctrl+Z there brings
    // back the text before it. False when there is nothing to replay (or the stored text is no
    // longer the one replaced): the caller shows the text as usual.
    bool showReplacedChapter(int chapter, const QString& shown);

    // Opens the tab (and chapter) of a long text and selects `length` characters from `start`
    // (widget positions), as going to a match does. False when the chapter could not be left.
    bool showText(Field field, int chapter, qsizetype start, qsizetype length) {
        return goTo(field, chapter, find::Match{start, length});
    }

private:
    // The texts in the order of a whole-book search: Front Matter, chapters 1..99, End Matter.
    static constexpr int kFrontIndex = 0;
    static constexpr int kEndIndex = 100;
    static constexpr int kBookTexts = 101;

    QPlainTextEdit* box(Field field) const;
    // The text a search starts in: the box of the tab on screen, or else the box worked in last.
    Field targetField() const;
    static int bookIndex(Field field, int chapter);
    static Field fieldAt(int index) {
        return index == kFrontIndex ? Field::FrontMatter
               : index == kEndIndex ? Field::EndMatter
                                    : Field::Chapter;
    }
    // A text as searched (widget form): the box's own text for the texts on screen, the stored
    // text for the chapters that are not.
    QString textAt(int index) const;
    static QString boxText(const QPlainTextEdit* box);
    // A finder for what the bar asks, or nothing after saying why in the bar.
    std::optional<find::Finder> finder();

    void step(bool forward);
    // Shows the match: the chapter is changed through the session (the one left is saved first)
    // and the tab switched. The focus goes to the box when a box had it, else stays where it was.
    bool goTo(Field field, int chapter, const find::Match& match);
    void remember(int chapter, const QString& before, const QString& after);

    MainWindow& m_window;
    FindBar* m_bar = nullptr;
    Field m_lastBox = Field::Chapter;
    // The widget texts of chapters changed by Replace All while not on screen, oldest first, and
    // the project they belong to.
    QHash<int, QStringList> m_versions;
    QString m_versionsProject;
};

} // namespace qs
