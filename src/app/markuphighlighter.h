#pragma once
// Colours the markup of a long-text box (tags, attribute names and values, character references,
// comments) and underlines the misspelt words of the author's text. The author's text keeps the
// box's own colour.
//
// A chapter can be a few megabytes, and QSyntaxHighlighter would read every block when a whole
// text is put in the box, which costs as much as showing it. So a change of a box's text only
// carries an open comment or tag from line to line through the changed blocks (and on while that
// changes what the next line starts in), marking them not done. Before the box paints, the blocks
// about to be shown that are not done are read in full through QSyntaxHighlighter. Typing thus
// reads again only the changed block, when it is painted.
#include "text/spelling.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <optional>

class QPlainTextEdit;

namespace qs {

class MarkupHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // On a box: blocks far from the view wait until they come into it.
    MarkupHighlighter(QPlainTextEdit* box, SpellChecker* checker);
    // On a document no box shows: every block is read in full.
    MarkupHighlighter(QTextDocument* document, SpellChecker* checker);

    // Colouring of the markup; off for print projects, whose texts carry almost none.
    void setMarkupColouring(bool on);
    bool markupColouring() const { return m_markup; }
    void setSpellChecking(bool on);
    bool spellChecking() const { return m_spelling; }
    // Reads the whole document again (the dictionary changed): on a box, as its blocks come into
    // view.
    void refresh();

    // A misspelt word of the document: where it stands and how the dictionary is asked about it.
    struct Misspelling {
        int position = 0;
        int length = 0;
        QString word;
    };
    // The misspelt word at a position of the document (a cursor just after its last letter is in
    // it), if there is one.
    std::optional<Misspelling> misspellingAt(int position) const;

    // The formats given to each part, for the look of the boxes and for the tests.
    static QTextCharFormat formatOf(MarkupPart part);
    static QTextCharFormat misspeltFormat();

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool nearView(int blockNumber) const;
    // A change of the box's text: the quick pass over the changed blocks.
    void followChange(int from, int removed, int added);
    // Reads in full the blocks on view that are not done yet.
    void completeVisibleBlocks();

    QPlainTextEdit* m_box = nullptr;
    SpellChecker* m_checker = nullptr;
    bool m_markup = true;
    bool m_spelling = true;
    bool m_completing = false;
    // The blocks read in full when they change: those on view at the last paint, and a margin.
    int m_firstNear = 0;
    int m_lastNear = -1;
};

} // namespace qs
