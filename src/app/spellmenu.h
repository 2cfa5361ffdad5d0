#pragma once
// The spelling of the window's long-text boxes: one checker in the dictionary of the project's
// language, a MarkupHighlighter on each box, and the boxes' context menu, which offers the
// suggestions for a misspelt word and "Add to Dictionary" above the box's usual entries.
#include "text/spelling.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <memory>

class QMenu;
class QPlainTextEdit;

namespace qs {

class MarkupHighlighter;

class SpellingSupport : public QObject {
    Q_OBJECT
public:
    // The user's word list lies in `configFolder`.
    SpellingSupport(const QString& configFolder, QObject* parent = nullptr);
    ~SpellingSupport() override;

    // Highlights the box and gives it the spelling context menu.
    void addBox(QPlainTextEdit* box);
    MarkupHighlighter* highlighter(const QPlainTextEdit* box) const;

    // Opens the dictionary of a language tag (empty: English) unless it is the one open, and checks
    // the boxes again in it.
    void setLanguage(const QString& languageTag);
    const DictionaryChoice& dictionary() const { return m_checker.dictionary(); }
    void setMarkupColouring(bool on);

    // The context menu of a box for a point of its viewport: up to five suggestions and "Add to
    // Dictionary" when a misspelt word is there, then the box's standard entries. The caller owns it.
    QMenu* contextMenu(QPlainTextEdit* box, const QPoint& viewportPos);
    // Replaces [position, position + length) of the box by `text` as one undo step.
    static void replaceWord(QPlainTextEdit* box, int position, int length, const QString& text);
    // Adds the word to the user's list and checks every box again. False, with the reason, when
    // the word could not be added.
    bool addToDictionary(const QString& word, QString* error = nullptr);

Q_SIGNALS:
    // A word chosen in the menu could not be added to the user's list.
    void wordNotAdded(const QString& why);

private:
    void rehighlightAll();

    QString m_wordList;
    SpellChecker m_checker;
    bool m_opened = false;
    QList<QPair<QPlainTextEdit*, MarkupHighlighter*>> m_boxes;
};

} // namespace qs
