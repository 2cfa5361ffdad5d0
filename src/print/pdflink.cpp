/*
 * Browses for a project's PDF through the prompter's file dialog, and opens the PDF named in the
 * box, browsing first when the box is empty.
 */
#include "pdflink.h"

#include "store/prompter.h"

namespace qs::print {

QString CommandBrowsePDF_Click(Prompter& prompter) {
    return prompter.pickFile(QStringLiteral("PDF Files (*.pdf)|*.pdf|"), FileKind::Pdf);
}

QString CommandOpenPDF_Click(const QString& pdfFileNameBox, Prompter& prompter) {
    QString path = pdfFileNameBox;
    if (path.isEmpty()) {
        path = CommandBrowsePDF_Click(prompter);
        prompter.processEvents();
    }
    if (!path.isEmpty())
        prompter.openWithShell(path);
    return path;
}

} // namespace qs::print
