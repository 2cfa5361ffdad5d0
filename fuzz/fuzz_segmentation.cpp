// Segmentation of any manuscript for all four project types, from the decoded text and from
// the file's bytes read a piece at a time, and the escaping of one chapter text.
#include "fuzzinput.h"
#include "import/segmentation.h"
#include "store/projectrecord.h"
#include "text/textcodec.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Characters that are neither blanks nor line ends: what a print segmentation must keep.
qsizetype inked(QStringView s) {
    qsizetype n = 0;
    for (const QChar c : s)
        n += c != QLatin1Char(' ') && !isLineEnd(c);
    return n;
}

// The lines of a text as the segmentation reads them (CR LF, lone CR, lone LF).
QList<QStringView> linesOf(QStringView text) {
    QList<QStringView> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = pos;
        while (pos < text.size() && !isLineEnd(text[pos]))
            ++pos;
        lines << text.mid(start, pos - start);
        if (pos < text.size())
            pos += (text[pos] == QLatin1Char('\r') && pos + 1 < text.size() &&
                    text[pos + 1] == QLatin1Char('\n'))
                       ? 2
                       : 1;
    }
    return lines;
}

// The text with every character the escaping may write or replace left out: what remains
// must come through the escaping unchanged and in order.
QString withoutEscapable(QStringView s) {
    QString out;
    for (const QChar c : s) {
        if (c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char(';') || c == QChar(0x2014) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            continue;
        out.append(c);
    }
    return out;
}

bool sameResult(const SegmentResult& a, const SegmentResult& b) {
    if (a.ok != b.ok || a.error != b.error || a.frontText != b.frontText || a.endText != b.endText ||
        a.chapterCount != b.chapterCount || a.flaggedChapters != b.flaggedChapters)
        return false;
    for (int k = 0; k <= kMaxChapters; ++k) {
        if (a.chapters[k] != b.chapters[k])
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int flags = in.number();
    const QString pageHead = in.text();
    const QByteArray bytes = in.rest();

    static const ProjectType types[] = {ProjectType::Kindle, ProjectType::Epub, ProjectType::Print,
                                        ProjectType::None};
    ImportOptions o;
    o.projectType = types[flags & 3];
    o.spaceChapters = flags & 4;
    o.paragraphIndent = ((flags >> 3) & 7) - 1; // -1 (refused) to 6
    o.chapterBlankLines = ((flags >> 6) & 3) - 1;
    o.webAddress = QStringLiteral("https://example.test/");
    o.locale = QLocale::c();
    const qsizetype chunk = 1 + ((flags >> 8) & 63);
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    const bool epub = o.projectType == ProjectType::Epub;
    const bool print = o.projectType == ProjectType::Print;

    const QString text = decodeTextFile(bytes);
    const SegmentResult r = SegmentManuscript(text, o, pageHead, now);

    // Reading the bytes piece by piece gives exactly what the whole decoded text gives.
    QS_FUZZ_CHECK(sameResult(r, SegmentManuscriptFile(bytes, o, pageHead, now, chunk)));
    // Bytes vouched for as UTF-8 read as the check would have read them.
    if (isValidUtf8(bytes))
        QS_FUZZ_CHECK(sameResult(r, SegmentManuscriptFile(bytes, o, pageHead, now, chunk, true)));

    if (!r.ok) {
        QS_FUZZ_CHECK(!r.error.isEmpty());
        QS_FUZZ_CHECK((print && o.paragraphIndent < 0) ||
                      (epub && !pageHead.contains(QLatin1String("#####"))));
        return 0;
    }

    // Each chapter starts at a marker line, there are at most 99, and only those are filled.
    const QList<QStringView> lines = linesOf(text);
    qsizetype markers = 0, stripped = 0, longest = 0;
    for (const QStringView line : lines) {
        longest = qMax(longest, inked(line));
        markers += isChapterMarker(line);
        const QStringView t = trimBlanks(line);
        stripped += t.startsWith(QLatin1String("*C*")) || t.startsWith(QLatin1String("*E*"));
    }
    QS_FUZZ_CHECK(r.chapterCount >= 0 && r.chapterCount <= kMaxChapters && r.chapterCount <= markers);
    QS_FUZZ_CHECK(r.chapters[0].isEmpty());
    for (int k = 1; k <= kMaxChapters; ++k)
        QS_FUZZ_CHECK(r.chapters[k].isEmpty() == (k > r.chapterCount));

    if (!print) {
        for (int k = 1; k <= r.chapterCount; ++k) {
            // The heading with its anchor survives the escaping (unless the page head brings its own "id=").
            if (!epub || !pageHead.contains(QLatin1String("id=")))
                QS_FUZZ_CHECK(r.chapters[k].contains(QStringLiteral("<h2 id=\"chap%1\">").arg(k)));
            if (epub)
                QS_FUZZ_CHECK(r.chapters[k].endsWith(QLatin1String("\r\n</body>\r\n</html>\r\n")));
        }
    } else {
        // Print texts are not escaped: every character of the manuscript but blanks, line ends and the
        // "*C*" / "*E*" of marker lines is kept. The last line read may be used twice, as a paragraph and
        // as the end matter's title (a marker joined to a one-letter line before it).
        const QString credit = QStringLiteral("\r\n\r\n") + compilationCredit() + QStringLiteral("\r\n") +
                               o.webAddress + QStringLiteral("\r\n") +
                               o.locale.toString(now, QStringLiteral("d-MMM-yyyy HH:mm"));
        QS_FUZZ_CHECK(r.endText.endsWith(credit));
        qsizetype out = inked(r.frontText) + inked(r.endText) - inked(credit);
        for (int k = 1; k <= r.chapterCount; ++k)
            out += inked(r.chapters[k]);
        const qsizetype given = inked(text);
        QS_FUZZ_CHECK(out >= given - 3 * stripped);
        QS_FUZZ_CHECK(out <= given + longest);
    }

    // The escaping of one chapter only turns "&", "<", ">" and em dashes into references.
    QString flagged;
    const int k = 1 + (flags >> 14);
    const QString escaped = EscapeChapterText(text, k, &flagged);
    QS_FUZZ_CHECK(escaped.size() >= text.size());
    QS_FUZZ_CHECK(withoutEscapable(escaped) == withoutEscapable(text));
    QS_FUZZ_CHECK(flagged.isEmpty() || flagged == QStringLiteral(" %1,").arg(k));
    QS_FUZZ_CHECK(flagged.isEmpty() || text.contains(QLatin1String("??")));
    return 0;
}
