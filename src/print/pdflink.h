#pragma once
// The PDF of a print project, kept in its PDF File Name box: browse for it and open it.
// The window's handlers of the same names pass the box's text in and show the text returned.
#include <QString>

namespace qs {
class Prompter;
}

namespace qs::print {

// The open-file dialog for PDF files; the chosen path, or the empty text on Cancel.
QString CommandBrowsePDF_Click(Prompter& prompter);

// Opens the PDF named in the box with the desktop's default program. An empty box asks for
// the file first (and, once the dialog has closed, lets pending window events run). Returns the
// box's text afterwards. Nothing is opened when the box is still empty; a path that no longer
// exists is handed over all the same, and no failure is reported.
QString CommandOpenPDF_Click(const QString& pdfFileNameBox, Prompter& prompter);

} // namespace qs::print
