#pragma once
// Stored texts end their lines with CR LF and every algorithm counts positions in
// that form; Qt's text widgets hold a single "\n". This is the one place where
// text and caret positions cross between the two forms.
#include <QString>

namespace qs::crlf {

// Stored form -> widget form: CR LF becomes "\n"; a lone CR also becomes "\n".
QString toWidget(const QString& stored);
// Widget form -> stored form: every "\n" becomes CR LF (a stray CR before it is not doubled).
QString toStored(const QString& widgetText);
// Position in the stored text -> position in the widget text. A position between CR and LF
// maps to the position of the line end.
int toWidgetPos(const QString& stored, int storedPos);
// Position in the widget text -> position in the stored text (toStored of the same text).
int toStoredPos(const QString& widgetText, int widgetPos);

// The widget form of a document's raw text (QTextDocument::toRawText()): its paragraph and
// line separators become "\n", every other character stays.
QString fromRawText(QString text);

// The widget form of a text box's document, exactly as typed: unlike toPlainText() it keeps
// no-break spaces (which toPlainText() turns into blanks) and every other character.
// A template, so that this header and the core that includes it need no GUI library; it is
// called with a QTextDocument.
QString fromDocument(const auto& document) {
    return fromRawText(document.toRawText());
}

} // namespace qs::crlf
