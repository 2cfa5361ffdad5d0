#include "header.h"

#include "text/textcodec.h"

#include "store/prompter.h"
#include "store/store.h"
#include "text/templatefill.h"

namespace qs {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString BuildKindleHeader(const QString& title, const QString& kindleStyleSheet) {
    return QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n\r\n<title>") + title +
           QStringLiteral("</title>\r\n\r\n") + kindleStyleSheet + kCrLf + QStringLiteral("</head>");
}

QString BuildEpubTitlePage(const QString& titlePageTemplate, const QString& title, const QString& subtitle,
                           const QString& author, const QString& publisher) {
    // The title page is an XHTML document: a bare "&" (as in "Smith & Sons") or a "<" (as in
    // "Love < War") would make it unreadable, so the fields are written as text; a character
    // reference the author typed stays one.
    const QList<TemplateField> fields = {
        {QStringLiteral("<!--tit"), escapeMarkupText(title), false},
        {QStringLiteral("<!--sub"), escapeMarkupText(subtitle), true},
        {QStringLiteral("<!--aut"), escapeMarkupText(author), true},
        {QStringLiteral("<!--pub"), escapeMarkupText(publisher), true},
    };
    // Lenient filling: a line with "#####" but no marker is copied as it is, and long
    // templates are filled whole rather than refused.
    return FillTemplateLines(titlePageTemplate, fields).text;
}

BuildOutcome createHeader(Store& store, Prompter& prompter, const HeaderInputs& in) {
    const bool kindle = in.projectType == ProjectType::Kindle;
    const bool epub = in.projectType == ProjectType::Epub;
    if (!kindle && !epub)
        return {};

    if (!in.currentHeader.isEmpty()) {
        const QString sentence =
            kindle
                ? QStringLiteral("This action will replace the current HTML Header using the Title of the "
                                 "current project and the Style Sheet from the Settings Tab.")
                : QStringLiteral("This action will replace the displayed ePUB Title Page text using the ePUB "
                                 "Title Page template and data from the Project Info Tab.");
        if (prompter.message(sentence + QStringLiteral("\r\n\r\nContinue?"), Buttons::YesNo, Icon::Question,
                             appTitle(), Default::Safe) != Answer::Yes)
            return {};
    }

    if (kindle) {
        const QString sheet =
            store.lookupText(QStringLiteral("Kindle Style Sheet"), QStringLiteral("Settings"));
        return {true, BuildKindleHeader(in.title, sheet)};
    }

    const QString templ = store.lookupText(QStringLiteral("ePUB Title Page"), QStringLiteral("Settings"));
    if (templ.isEmpty()) {
        prompter.message(QStringLiteral("No 'ePUB Title Page' Template found."));
        return {};
    }
    return {true, BuildEpubTitlePage(templ, in.title, in.subtitle, in.author, in.publisher)};
}

} // namespace qs
