#pragma once
// The Header tab's text: the head of a Kindle upload file, or the title page of an ePUB.
// The builders are pure; createHeader holds the button's logic without the window.
#include "outcome.h"
#include "project/projecttype.h"

#include <QString>

namespace qs {

class Prompter;
class Store;

// "<!DOCTYPE html>" ... "<title>" title "</title>" ... style sheet ... "</head>" (no line end after it).
QString BuildKindleHeader(const QString& title, const QString& kindleStyleSheet);

// The title page template (CR LF lines) with "<!--tit", "<!--sub", "<!--aut" and "<!--pub" filled;
// an empty subtitle, author or publisher removes its line.
QString BuildEpubTitlePage(const QString& titlePageTemplate, const QString& title, const QString& subtitle,
                           const QString& author, const QString& publisher);

// What the window shows when the button is clicked (texts in their stored CR LF form).
struct HeaderInputs {
    ProjectType projectType = ProjectType::None;
    QString currentHeader; // the Header box; a non-empty one is replaced only after a question
    QString title, subtitle, author, publisher;
};

// The "Build HTML Header" / "Build ePUB Title Page" button: asks before replacing a non-empty
// Header, reads the template of the project's type from Settings and builds the text. The
// caller puts the text into the Header box and stores field Header.
BuildOutcome createHeader(Store& store, Prompter& prompter, const HeaderInputs& in);

} // namespace qs
