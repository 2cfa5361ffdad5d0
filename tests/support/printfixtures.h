#pragma once
// A print book for the tests of the check: a short book set in a font the machine has, and a PDF
// that the printer's rules fail on one count only.
#include "store/store.h"

#include <QString>

namespace qs::test {

class TestEnv;

// Chapter n of that book: its heading and two short paragraphs.
QString printChapterText(int n);

// Fills the print project row `name` with a 5 x 8 in book of `chapters` short chapters, each
// opening a page: 26 make a book long enough for the printer, set in a font the machine has. Its
// contents show the page each chapter starts on, which the build's first layout works out. A
// refused row fails the running test.
void storePrintBook(TestEnv& env, const QString& name, int chapters = 26);

// The print project row `name` (the caller adds it) gets that book of 26 chapters and, as its PDF
// File Name, a copy of tests/data/check/unembedded-font.pdf, which meets every rule of the
// printer's but one: its Helvetica is not embedded. The print document the project makes now is
// written where the build writes it and the PDF dated five seconds later, so that the check judges
// the PDF as it is and lays nothing out. `changes` are stored with the PDF File Name. Returns the
// PDF's path; empty, with the running test failed, when a step fails.
QString storePrintBookWithMissingFont(TestEnv& env, const QString& name, const ColumnValues& changes = {});

} // namespace qs::test
