// The .docx reader on any bytes: as a whole archive, and as the document part of an
// archive that is otherwise sound (so that the XML walk is reached by every input). The fast
// scanner of the document part must give the XML walk's text whenever it reads a part at all,
// and the marks of the text keep their promises (inlinemarks.h). The same bytes also serve as the
// notes and styles of an archive, so that notes, styles and their rules are reached as well.
#include "fuzzinput.h"
#include "import/docxreader.h"
#include "import/docxreader_p.h"
#include "import/docxscanner.h"
#include "import/inlinemarks.h"

#include <QList>
#include <QtEndian>
#include <array>
#include <cstdio>
#include <cstdlib>

using namespace qs;

namespace {

quint32 crc32(const QByteArray& bytes) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ uchar(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A zip archive holding `part` uncompressed under each of the names.
QByteArray storedDocx(const QByteArray& part, const QList<QByteArray>& names = {"word/document.xml"}) {
    const quint32 crc = crc32(part);
    QByteArray zip;
    QList<quint32> offsets;
    for (const QByteArray& name : names) {
        offsets.append(quint32(zip.size()));
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, 0);
        put16(zip, 0); // stored
        put16(zip, 0);
        put16(zip, 0x21);
        put32(zip, crc);
        put32(zip, quint32(part.size()));
        put32(zip, quint32(part.size()));
        put16(zip, quint16(name.size()));
        put16(zip, 0);
        zip.append(name);
        zip.append(part);
    }
    const quint32 directory = quint32(zip.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray& name = names[i];
        put32(zip, 0x02014b50);
        put16(zip, 20);
        put16(zip, 20);
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0x21);
        put32(zip, crc);
        put32(zip, quint32(part.size()));
        put32(zip, quint32(part.size()));
        put16(zip, quint16(name.size()));
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0);
        put32(zip, 0);
        put32(zip, offsets[i]);
        zip.append(name);
    }
    const quint32 directorySize = quint32(zip.size()) - directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint16(names.size()));
    put16(zip, quint16(names.size()));
    put32(zip, directorySize);
    put32(zip, directory);
    put16(zip, 0);
    return zip;
}

// What every answer of the reader holds: text only on success, a reason on failure, and
// every line ended by CR LF.
void checkShape(const DocumentText& r) {
    if (r.ok) {
        QS_FUZZ_CHECK(r.error.isEmpty());
        QS_FUZZ_CHECK(r.text.isEmpty() || r.text.endsWith(QLatin1String("\r\n")));
    } else {
        QS_FUZZ_CHECK(!r.error.isEmpty());
        QS_FUZZ_CHECK(r.text.isEmpty());
    }
}

// The promises of the marks, line by line: spans balanced, well nested, never empty, never one
// closed and opened again at once; notes whole, never nested, holding no line end; a heading mark
// only at the start of a line.
bool marksKept(const QString& text) {
    QList<char16_t> body, note;
    bool inNote = false;
    qsizetype lineStart = 0;
    char16_t previous = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == '\r' || c == '\n') {
            if (inNote || !body.isEmpty())
                return false;
            lineStart = i + 1;
            previous = c;
            continue;
        }
        QList<char16_t>& stack = inNote ? note : body;
        if (c == marks::kHeading) {
            if (i != lineStart)
                return false;
        } else if (c == marks::kNoteOpen) {
            if (inNote)
                return false;
            inNote = true;
        } else if (c == marks::kNoteClose) {
            if (!inNote || !note.isEmpty())
                return false;
            inNote = false;
        } else if (c == marks::kNoteParagraph) {
            if (!inNote || !note.isEmpty())
                return false;
        } else if (c >= marks::kItalicOpen && c <= marks::kSubscriptClose) {
            if ((c - marks::kItalicOpen) % 2 == 0) {
                if (previous == c + 1)
                    return false;
                stack.append(c);
            } else {
                if (stack.isEmpty() || stack.last() != c - 1 || previous == c - 1)
                    return false;
                stack.removeLast();
            }
        }
        previous = c;
    }
    return !inNote && body.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The bytes as a whole archive (a small part limit, so that a zip bomb is refused quickly).
    checkShape(readDocxText(bytes, 1 << 20));

    // The bytes as the document part: every character comes from at least one byte of the XML,
    // and the archive around it changes nothing.
    const DocumentText body = docxBodyText(bytes);
    checkShape(body);
    QS_FUZZ_CHECK(marksKept(body.text));
    const DocumentText packed = readDocxText(storedDocx(bytes));
    QS_FUZZ_CHECK(packed.ok == body.ok && packed.text == body.text);

    // The reader's answer is the walk's, word for word; where the scanner reads the part, its
    // text is the walk's text.
    const DocumentText walked = docx::referenceBodyText(bytes);
    QS_FUZZ_CHECK(body.ok == walked.ok && body.text == walked.text && body.error == walked.error);
    ScannedText scanned;
    if (scanDocxBody(bytes, &scanned)) {
        QS_FUZZ_CHECK(walked.ok);
        QS_FUZZ_CHECK(QString::fromUtf8(scanned.utf8) == walked.text);
        if (!scanned.hasLoneLineEnd) {
            QByteArray rest = scanned.utf8;
            rest.replace("\r\n", "");
            QS_FUZZ_CHECK(!rest.contains('\r') && !rest.contains('\n'));
        }
    }

    // The bytes as the notes part: both readers give the same notes.
    const docx::NotesRead notesFast = docx::referenceNotes(bytes, true);
    const docx::NotesRead notesWalked = docx::referenceNotes(bytes, false);
    QS_FUZZ_CHECK(notesFast.ok == notesWalked.ok && notesFast.error == notesWalked.error &&
                  notesFast.notes.footnotes == notesWalked.notes.footnotes &&
                  notesFast.notes.endnotes == notesWalked.notes.endnotes);

    // The bytes as document, styles, settings and notes of one archive, read both ways.
    const QByteArray whole = storedDocx(bytes, {"word/document.xml", "word/styles.xml", "word/settings.xml",
                                                "word/footnotes.xml", "word/endnotes.xml"});
    const docx::Utf8Text fast = docx::readDocxUtf8(whole);
    const docx::Utf8Text slow = docx::readDocxUtf8(whole, kMaxDocxPartSize, docx::Reading::WalkOnly);
    QS_FUZZ_CHECK(fast.ok == slow.ok && fast.text == slow.text && fast.error == slow.error &&
                  fast.notesRestartEachSection == slow.notesRestartEachSection);
    QS_FUZZ_CHECK(marksKept(QString::fromUtf8(fast.text)));
    return 0;
}
