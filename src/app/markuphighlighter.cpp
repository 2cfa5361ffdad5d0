#include "markuphighlighter.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace qs {

namespace {

// A block's state is the LineState its line leaves open, plus this bit while the block has only
// had the quick pass. The bit also makes QSyntaxHighlighter go on to the next block when a block
// is completed, which completes a run of newly shown blocks in one call.
constexpr int kNotDone = 8;
constexpr int kLineStateMask = 7;
// Blocks this far above or below the view are read in full as they change, so that a few lines of
// scrolling or a new paragraph typed at the bottom never show uncoloured text.
constexpr int kNearMargin = 20;

LineState lineStateOf(int blockState) {
    return blockState < 0 ? LineState::Text : LineState(blockState & kLineStateMask);
}

QTextCharFormat coloured(const char* colour) {
    QTextCharFormat f;
    f.setForeground(QColor(QLatin1String(colour)));
    return f;
}

} // namespace

MarkupHighlighter::MarkupHighlighter(QPlainTextEdit* box, SpellChecker* checker)
    : QSyntaxHighlighter(box->document()), m_box(box), m_checker(checker) {
    // The changes of the text come to the quick pass instead of QSyntaxHighlighter's own reading.
    disconnect(box->document(), &QTextDocument::contentsChange, this, nullptr);
    connect(box->document(), &QTextDocument::contentsChange, this, &MarkupHighlighter::followChange);
    box->viewport()->installEventFilter(this);
}

MarkupHighlighter::MarkupHighlighter(QTextDocument* document, SpellChecker* checker)
    : QSyntaxHighlighter(document), m_checker(checker) {}

void MarkupHighlighter::setMarkupColouring(bool on) {
    if (m_markup == on)
        return;
    m_markup = on;
    refresh();
}

void MarkupHighlighter::setSpellChecking(bool on) {
    if (m_spelling == on)
        return;
    m_spelling = on;
    refresh();
}

// QSyntaxHighlighter reads blocks again inside an edit block of the document, which then reports
// a change of its contents, and the window would take that for the author's edit. Only the formats
// change, and the layout learns of them directly, so the document's signals are held meanwhile.
void MarkupHighlighter::refresh() {
    if (!document())
        return;
    if (!m_box) {
        const QSignalBlocker quiet(document());
        rehighlight();
        return;
    }
    // What each line leaves open stays as it is; only the colours and marks are to be read again.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (b.userState() >= 0)
            b.setUserState(b.userState() | kNotDone);
    m_box->viewport()->update();
}

void MarkupHighlighter::followChange(int from, int removed, int added) {
    if (!document())
        return;
    QTextBlock block = document()->findBlock(from);
    if (!block.isValid())
        return;
    const QTextBlock last = document()->findBlock(from + added + (removed > 0 ? 1 : 0));
    const int changedEnd = last.isValid() ? last.position() + last.length() : document()->characterCount();
    LineState state = lineStateOf(block.previous().userState());
    int previousBefore = -1; // what the line before left open until now
    for (; block.isValid(); block = block.next()) {
        // Past the change, a line that starts as before is as it was, and so is everything after it.
        if (block.position() >= changedEnd && previousBefore >= 0 && lineStateOf(previousBefore) == state)
            break;
        previousBefore = block.userState();
        state = lineEndState(block.text(), state);
        block.setUserState(int(state) | kNotDone);
    }
}

// Only colours: a bold or italic part would change the width of the lines, and so the layout,
// while the box is being painted.
QTextCharFormat MarkupHighlighter::formatOf(MarkupPart part) {
    switch (part) {
    case MarkupPart::Text:
        return {};
    case MarkupPart::TagBracket:
    case MarkupPart::TagName:
        return coloured("#1f4fa0");
    case MarkupPart::AttributeName:
        return coloured("#a04b00");
    case MarkupPart::AttributeValue:
        return coloured("#137a3a");
    case MarkupPart::CharacterReference:
        return coloured("#a3168e");
    case MarkupPart::Comment:
        return coloured("#7c7c7c");
    }
    return {};
}

QTextCharFormat MarkupHighlighter::misspeltFormat() {
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    f.setUnderlineColor(QColor(QLatin1String("#e0201b")));
    return f;
}

bool MarkupHighlighter::nearView(int blockNumber) const {
    return !m_box || (blockNumber >= m_firstNear && blockNumber <= m_lastNear);
}

void MarkupHighlighter::highlightBlock(const QString& text) {
    LineState state = lineStateOf(previousBlockState());
    if (!nearView(currentBlock().blockNumber())) {
        setCurrentBlockState(int(lineEndState(text, state)) | kNotDone);
        return;
    }
    const QList<MarkupToken> tokens = markupTokens(text, state);
    setCurrentBlockState(int(state));
    if (m_markup)
        for (const MarkupToken& t : tokens)
            if (t.part != MarkupPart::Text)
                setFormat(t.start, t.length, formatOf(t.part));
    if (!m_spelling || !m_checker)
        return;
    const QTextCharFormat misspelt = misspeltFormat();
    for (const WordSpan& w : wordsToCheck(text, tokens)) {
        if (m_checker->spell(wordText(text, w)))
            continue;
        // A reference inside the word keeps its colour under the line.
        for (int i = w.start; i < w.start + w.length; ++i) {
            QTextCharFormat f = format(i);
            f.merge(misspelt);
            setFormat(i, 1, f);
        }
    }
}

bool MarkupHighlighter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_box && watched == m_box->viewport())
        completeVisibleBlocks();
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void MarkupHighlighter::completeVisibleBlocks() {
    if (m_completing || !document())
        return;
    m_completing = true;
    const QRect view = m_box->viewport()->rect();
    const QTextBlock first = m_box->cursorForPosition(view.topLeft()).block();
    const int firstNumber = first.blockNumber();
    const int lastNumber = m_box->cursorForPosition(view.bottomRight()).block().blockNumber();
    m_firstNear = std::max(0, firstNumber - kNearMargin);
    m_lastNear = lastNumber + kNearMargin;
    // As in refresh(): held, the document's report of the new formats is neither taken for the
    // author's edit nor heard by followChange, which would mark the blocks not done again.
    const QSignalBlocker quiet(document());
    int number = firstNumber;
    for (QTextBlock b = first; b.isValid() && number <= lastNumber; b = b.next(), ++number)
        if (b.userState() < 0 || (b.userState() & kNotDone))
            rehighlightBlock(b);
    m_completing = false;
}

std::optional<MarkupHighlighter::Misspelling> MarkupHighlighter::misspellingAt(int position) const {
    if (!m_spelling || !m_checker || !document())
        return std::nullopt;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    LineState state =
        block.previous().isValid() ? lineStateOf(block.previous().userState()) : LineState::Text;
    const QString text = block.text();
    const int at = position - block.position();
    for (const WordSpan& w : wordsToCheck(text, state)) {
        if (at < w.start || at > w.start + w.length)
            continue;
        const QString word = wordText(text, w);
        if (m_checker->spell(word))
            return std::nullopt;
        return Misspelling{block.position() + w.start, w.length, word};
    }
    return std::nullopt;
}

} // namespace qs
