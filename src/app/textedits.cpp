#include "textedits.h"

#include "text/crlftext.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace qs {

CommonEnds commonEnds(const QString& before, const QString& after) {
    const qsizetype shorter = qMin(before.size(), after.size());
    const QChar* a = before.constData();
    const QChar* b = after.constData();
    qsizetype prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    // A cut between the two halves of a pair would replace half a character.
    if (prefix > 0 && prefix < shorter && a[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    const qsizetype room = shorter - prefix;
    while (suffix < room && a[before.size() - 1 - suffix] == b[after.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && suffix < room && a[before.size() - suffix].isLowSurrogate())
        --suffix;
    return {prefix, suffix};
}

bool replaceText(QPlainTextEdit& box, const QString& text, std::optional<int> caret) {
    QTextDocument& doc = *box.document();
    // The raw text, not toPlainText(): its positions are the document's, no-break spaces included.
    const QString before = crlf::fromDocument(doc);
    if (before == text)
        return false;
    const CommonEnds ends = commonEnds(before, text);
    const qsizetype end = before.size() - ends.suffix;
    const QString middle = text.mid(ends.prefix, text.size() - ends.suffix - ends.prefix);

    const int vertical = box.verticalScrollBar()->value();
    const int horizontal = box.horizontalScrollBar()->value();
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    edit.setPosition(int(ends.prefix));
    edit.setPosition(int(end), QTextCursor::KeepAnchor);
    // A "\n" of the middle becomes a paragraph break, as typing Return makes one.
    edit.insertText(middle);
    edit.endEditBlock();

    QTextCursor shown = box.textCursor();
    shown.setPosition(qBound(0, caret.value_or(int(ends.prefix + middle.size())), int(text.size())));
    box.setTextCursor(shown);
    box.verticalScrollBar()->setValue(vertical);
    box.horizontalScrollBar()->setValue(horizontal);
    box.ensureCursorVisible();
    return true;
}

} // namespace qs
