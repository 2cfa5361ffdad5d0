#include "segmentation.h"

#include "inlinemarks.h"

#include "store/projectrecord.h"
#include "store/schema.h"
#include "text/textcodec.h"

#include <QStringDecoder>
#include <cmath>

namespace qs {

namespace {

// A name that XML accepts as an id (no colon): a letter or '_' first, then letters, digits,
// '-', '.' or '_'.
bool isXmlName(QStringView n) {
    if (n.isEmpty() || !(n.front().isLetter() || n.front() == QLatin1Char('_')))
        return false;
    for (const QChar c : n) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') ||
              c == QLatin1Char('_')))
            return false;
    }
    return true;
}

const QLatin1String kCrLf("\r\n");
const QLatin1String kPageBreak("<p class=\"breakhere\"></p>\r\n");

// Reads a text line by line. A line ends at CR LF, at a lone CR or at a lone LF; a line
// end at the very end of the text does not start another (empty) line.
class LineReader {
public:
    explicit LineReader(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    QStringView next() {
        const qsizetype n = m_text.size();
        const qsizetype start = m_pos;
        // The line ends at the first CR or LF: the next LF is looked for once (and kept, so
        // that a text of lone CRs is not searched to its end for every line), then a CR before it.
        if (m_lf < m_pos) {
            m_lf = m_text.indexOf(QLatin1Char('\n'), m_pos);
            if (m_lf < 0)
                m_lf = n;
        }
        const qsizetype cr = m_text.first(m_lf).indexOf(QLatin1Char('\r'), m_pos);
        m_pos = cr < 0 ? m_lf : cr;
        const QStringView line = m_text.mid(start, m_pos - start);
        if (m_pos < n) {
            if (m_text[m_pos] == QLatin1Char('\r') && m_pos + 1 < n && m_text[m_pos + 1] == QLatin1Char('\n'))
                m_pos += 2;
            else
                ++m_pos;
        }
        return line;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_lf = -1; // the first LF at or after m_pos, or the text's size; -1: not looked for
};

// Reads the lines of a text file's bytes, decoding them a piece at a time so that the whole
// text never has to exist as one string. The encoding is chosen for the whole file as
// decodeTextFile chooses it (valid UTF-8, with or without a byte-order mark, or else
// Windows-1252), and every piece ends just after an LF byte, which never falls inside a
// UTF-8 sequence nor between the CR and LF of a line end; so the lines are exactly those
// of the decoded text. The line returned last and the one before it stay valid.
class ChunkedLineReader {
public:
    ChunkedLineReader(const QByteArray& bytes, qsizetype chunkBytes, bool validUtf8)
        : m_bytes(bytes), m_chunkBytes(qMax<qsizetype>(1, chunkBytes)) {
        m_utf8 = validUtf8 || isValidUtf8(bytes);
        if (m_utf8 && bytes.startsWith("\xEF\xBB\xBF"))
            m_next = 3;
    }
    bool atEnd() {
        if (!m_lines.atEnd())
            return false;
        if (m_next >= m_bytes.size())
            return true;
        load();
        return m_lines.atEnd();
    }
    QStringView next() {
        if (m_lines.atEnd())
            load();
        return m_lines.next();
    }

private:
    void load() {
        const qsizetype size = m_bytes.size();
        qsizetype end = qMin(m_next + m_chunkBytes, size);
        const qsizetype lf = m_bytes.lastIndexOf('\n', end - 1);
        if (lf >= m_next) {
            end = lf + 1;
        } else if (end < size) {
            const qsizetype further = m_bytes.indexOf('\n', end);
            end = further < 0 ? size : further + 1;
        }
        const char* data = m_bytes.constData() + m_next;
        const qsizetype length = end - m_next;
        m_previous = std::move(m_current);
        // A piece may start with U+FEFF, which is text there: QString::fromUtf8 would drop it.
        m_current = m_utf8 ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                                      QStringDecoder::Flag::ConvertInitialBom)
                                 .decode(QByteArrayView(data, length))
                           : decodeWindows1252(QByteArray::fromRawData(data, length));
        m_lines = LineReader(m_current);
        m_next = end;
    }

    const QByteArray& m_bytes;
    qsizetype m_chunkBytes;
    bool m_utf8 = false;
    qsizetype m_next = 0;
    QString m_current, m_previous;
    LineReader m_lines{QStringView()};
};

// The first `width` characters of the text padded with blanks to at least that width.
QString paddedLeft(QStringView text, qsizetype width) {
    QString s = text.left(width).toString();
    if (s.size() < width)
        s.append(QString(width - s.size(), QLatin1Char(' ')));
    return s;
}

bool isCapitalsLine(QStringView trimmed) {
    // Plain ASCII needs no upper-casing to be judged: only a to z change.
    const QStringView head = trimmed.left(10);
    bool ascii = true;
    for (const QChar c : head) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return false;
    }
    return ascii || IsAllUpper(paddedLeft(trimmed, 10));
}

void appendRepeated(QString& out, QLatin1String piece, int times) {
    for (int i = 0; i < times; ++i)
        out.append(piece);
}

// The visible title of a chapter: the marker line without its "*C*".
QStringView chapterTitle(QStringView markerLine) {
    const QStringView t = trimBlanks(markerLine);
    return t.startsWith(QLatin1String("*C*")) ? t.mid(3) : t;
}

} // namespace

QString productWebAddress() {
    return QStringLiteral("https://quillstead.example.org/");
}

namespace {
// The text without leading and trailing blanks; the same (shared) string when it has none.
QString trimmedCopy(const QString& s) {
    const QStringView t = trimBlanks(s);
    return t.size() == s.size() ? s : t.toString();
}
} // namespace

ColumnValues SegmentResult::storedColumns() const {
    ColumnValues values;
    values.reserve(2 + kMaxChapters);
    values.append({QStringLiteral("Front Matter"), trimmedCopy(frontText)});
    values.append({QStringLiteral("End Matter"), trimmedCopy(endText)});
    for (int k = 1; k <= kMaxChapters; ++k)
        values.append({schema::chapterColumn(k), trimmedCopy(chapters[k])});
    return values;
}

bool pageHeadFromTemplate(const QString& contentPageTemplate, QString* pageHead) {
    if (contentPageTemplate.isEmpty()) {
        pageHead->clear();
        return true;
    }
    const qsizetype cut = contentPageTemplate.indexOf(QLatin1String("@@@@@"));
    if (cut < 0)
        return false;
    *pageHead = contentPageTemplate.left(cut);
    return true;
}

bool pageHeadFor(const QString& pageHead, const QString& title, QString* page) {
    const qsizetype at = pageHead.indexOf(QLatin1String("#####"));
    if (at < 0)
        return false;
    *page = pageHead.left(at) + title + pageHead.mid(at + 5);
    return true;
}

bool IsAllUpper(QStringView text) {
    return text == text.toString().toUpper();
}

bool isChapterMarker(QStringView line) {
    const QStringView t = trimBlanks(line);
    if (t.startsWith(QLatin1String("*C*")))
        return true;
    // Only "c" and "C" upper-case to the first letter of "CHAPTER".
    if (t.isEmpty() || (t[0] != QLatin1Char('c') && t[0] != QLatin1Char('C')))
        return false;
    return paddedLeft(t, 8).toUpper() == QLatin1String("CHAPTER ");
}

bool isEndMarker(QStringView line) {
    return trimBlanks(line).startsWith(QLatin1String("*E*"));
}

QString EscapeChapterText(const QString& chapter, int chapterNumber, QString* flagged) {
    // E is the 1-based position of the ">" that closes the heading: the end of the first "</h2>"
    // after the first "<h2 id=", so that a ">" in the title (or a tag the author put there) cannot
    // end it early. A text without such a heading takes the first ">" from fifteen characters
    // past the first "id=". Nothing up to E is touched, and every replacement of "&", "<" and
    // ">" starts one character after it (at 1-based E + 2).
    qsizetype gt = -1;
    if (const qsizetype open = chapter.indexOf(QLatin1String("<h2 id=")); open >= 0) {
        const qsizetype close = chapter.indexOf(QLatin1String("</h2>"), open);
        if (close >= 0)
            gt = close + 4;
    }
    if (gt < 0) {
        const qsizetype id = chapter.indexOf(QLatin1String("id="));
        const qsizetype searchFrom = (id < 0 ? 0 : id + 1) + 15 - 1;
        gt = chapter.indexOf(QLatin1Char('>'), searchFrom);
    }
    const qsizetype e = gt < 0 ? 0 : gt + 1;
    const qsizetype from = qMin<qsizetype>(e + 1, chapter.size());
    // Em dashes and the "??" check start at the heading's ">" itself.
    const qsizetype checkFrom = e > 0 ? e - 1 : 0;

    // The rules are those of replacements made one after the other over the whole text:
    //  1. every "&" that does not begin a character or entity reference becomes "&amp;" (an
    //     earlier rule stopped at the first "&amp;" and left the bare ones after it: ill-formed);
    //  2. then every "<" becomes "&lt;", up to the first one followed (one character on, in the
    //     text as step 1 left it) by "body" or "html";
    //  3. then every ">" becomes "&gt;", up to the first one that follows "body" or "html";
    //  4. then every em dash becomes "&mdash;".
    // They are applied here in one pass over the text. What steps 2 and 3 look at can only read
    // "body" or "html" where the original text has those letters: any character an earlier step
    // rewrote brings a "&" or ";" into the four looked at. So each stop is found on the original
    // text, except that step 2 must not see through an "&" that step 1 rewrote.
    const QStringView text(chapter);
    const char16_t* s = reinterpret_cast<const char16_t*>(chapter.constData());
    const qsizetype n = chapter.size();
    const auto startsAt = [&](qsizetype i, QLatin1String word) {
        return i >= 0 && i + word.size() <= n && text.sliced(i, word.size()) == word;
    };
    bool lessThans = true, greaterThans = true; // steps 2 and 3 still replacing
    bool doubleQuestionMark = false;
    QString out;
    qsizetype copied = 0;
    const auto replace = [&](qsizetype i, QStringView with) {
        if (copied == 0)
            out.reserve(n + n / 16 + 16);
        out.append(text.sliced(copied, i - copied));
        out.append(with);
        copied = i + 1;
    };
    for (qsizetype i = checkFrom; i < n; ++i) {
        const char16_t c = s[i];
        if (c == u'\u2014') {
            replace(i, u"&mdash;");
        } else if (c == u'?') {
            doubleQuestionMark = doubleQuestionMark || (i + 1 < n && s[i + 1] == u'?');
        } else if (i < from) {
            continue;
        } else if (c == u'&') {
            if (referenceLength(text, i) == 0)
                replace(i, u"&amp;");
        } else if (c == u'<') {
            if (lessThans) {
                const bool nextRewritten = i + 1 < n && s[i + 1] == u'&' && referenceLength(text, i + 1) == 0;
                lessThans = nextRewritten || !(startsAt(i + 2, QLatin1String("body")) ||
                                               startsAt(i + 2, QLatin1String("html")));
            }
            if (lessThans)
                replace(i, u"&lt;");
        } else if (c == u'>') {
            greaterThans = greaterThans && !(startsAt(i - 4, QLatin1String("body")) ||
                                             startsAt(i - 4, QLatin1String("html")));
            if (greaterThans)
                replace(i, u"&gt;");
        }
    }

    // "??" marks characters lost by an earlier conversion to a single-byte code page.
    if (flagged && doubleQuestionMark)
        flagged->append(QLatin1Char(' ') + QString::number(chapterNumber) + QLatin1Char(','));
    if (copied == 0)
        return chapter;
    out.append(text.sliced(copied));
    return out;
}

namespace {

// The import's reading of a manuscript, one page part after the other: the front matter up to
// the first chapter marker, the chapters, then the end matter and its closing credit. `m_last`
// is the last line read, whose marker tells each part where it stands.
template <typename Reader> class Segmenter {
public:
    Segmenter(Reader& in, const ImportOptions& options, const QString& pageHead, const QDateTime& now)
        : m_in(in), m_options(options), m_pageHead(pageHead), m_now(now),
          m_kindle(options.projectType == ProjectType::Kindle),
          m_epub(options.projectType == ProjectType::Epub),
          m_print(options.projectType == ProjectType::Print), m_indent(m_print ? options.paragraphIndent : 0),
          m_blankLines(qMax(0, options.chapterBlankLines)), m_spaced(!m_print && options.spaceChapters),
          m_blankAfter((m_print && m_indent == 0) || m_spaced ? "\r\n" : "") {}

    SegmentResult run() {
        if (m_indent < 0) {
            m_r.error = QStringLiteral("The paragraph indent is negative.");
            return m_r;
        }
        m_indentText = QString(m_indent, QLatin1Char(' '));
        readFrontMatter();
        if (!readChapters())
            return m_r;
        readEndMatter();
        m_r.ok = true;
        return m_r;
    }

private:
    // Every line that is not empty, up to the first chapter marker.
    void readFrontMatter() {
        QString& front = m_r.frontText;
        while (!m_in.atEnd()) {
            m_last = m_in.next();
            if (chapterMarker(m_last))
                break;
            const QStringView t = trimBlanks(m_last);
            if (t.isEmpty())
                continue;
            front.append(t);
            front.append(kCrLf);
        }
        if (m_options.inlineMarks)
            front = render(front, QStringLiteral("f"));
    }

    // Each chapter starts at the marker line that ended the section before it.
    bool readChapters() {
        for (int k = 1; k <= kMaxChapters; ++k) {
            if (m_in.atEnd())
                break;
            QString ch;
            // Characters of the page start (page break or page head) that come before the heading.
            qsizetype pageStart = 0;
            if (!startChapter(k, titleOf(m_last), &ch, &pageStart))
                return false;
            appendTitleNotes(ch);
            readChapterBody(ch, pageStart);
            if (m_epub)
                ch.append(QLatin1String("\r\n</body>\r\n</html>\r\n"));
            if (!m_print)
                ch = EscapeChapterText(ch, k, &m_r.flaggedChapters);
            if (m_options.inlineMarks)
                ch = render(ch, QString::number(k));
            m_r.chapters[k] = std::move(ch);
            m_r.chapterCount = k;
            if (endMarker(m_last))
                break;
        }
        return true;
    }

    // The chapter's page start and heading.
    bool startChapter(int k, QStringView title, QString* ch, qsizetype* pageStart) {
        if (m_print) {
            appendRepeated(*ch, kCrLf, m_blankLines);
            ch->append(title);
            ch->append(kCrLf);
            ch->append(kCrLf);
            return true;
        }
        // The title is the manuscript's text: a bare "&", or a "<" or ">" in it ("Part 1 > Arrival"),
        // would make the page ill-formed or end the heading early.
        const QString shown = escapeMarkupText(title.toString());
        if (m_kindle) {
            ch->append(kPageBreak);
        } else if (m_epub) {
            QString head;
            if (!pageHeadFor(m_pageHead, shown, &head)) {
                m_r.error = QStringLiteral("The content-page template has no title position (#####).");
                return false;
            }
            ch->append(head);
            ch->append(kCrLf);
        }
        *pageStart = ch->size();
        ch->append(QLatin1String("<h2 id=\"chap"));
        ch->append(QString::number(k));
        ch->append(QLatin1String("\">"));
        ch->append(shown);
        ch->append(QLatin1String("</h2>\r\n"));
        if (m_options.spaceChapters)
            ch->append(kCrLf);
        return true;
    }

    // The chapter's lines up to the next chapter or end marker (or the end of the manuscript).
    void readChapterBody(QString& ch, qsizetype pageStart) {
        for (;;) {
            const QStringView line = m_in.next();
            m_last = line;
            if (chapterMarker(line) || endMarker(line))
                break;
            const QStringView t = trimBlanks(line);
            if (!t.isEmpty()) {
                // The rules below judge the words of the line, not its marks.
                const QStringView words = ruled(t);
                // (a letter with a note of its own is a paragraph, not a drop capital)
                if (words.size() == 1 && !m_in.atEnd() &&
                    !(m_options.inlineMarks && t.contains(QChar(marks::kNoteOpen)))) {
                    // A letter on a line of its own (a drop capital) belongs to the next line.
                    const QStringView joined = m_in.next();
                    m_last = joined;
                    ch.append(t);
                    ch.append(trimBlanks(joined));
                    ch.append(kCrLf);
                    ch.append(m_blankAfter);
                } else if (isCapitalsLine(words)) {
                    if (ch.size() - pageStart >= 100)
                        ch.append(kCrLf);
                    ch.append(t);
                    ch.append(kCrLf);
                    ch.append(m_blankAfter);
                } else {
                    if (!m_spaced)
                        ch.append(m_indentText);
                    ch.append(t);
                    ch.append(kCrLf);
                    ch.append(m_blankAfter);
                }
            }
            if (m_in.atEnd())
                break;
        }
    }

    // The end matter, titled by the last line read. Without an end marker that line is either a
    // chapter marker (the 100th, or a marker on the file's last line), which keeps its title,
    // or text already used elsewhere, which gets no heading of its own.
    void readEndMatter() {
        const QString lastWords = m_options.inlineMarks ? withoutMarks(m_last) : QString();
        const QStringView m = trimBlanks(m_options.inlineMarks ? QStringView(lastWords) : m_last);
        const bool endMarker = isEndMarker(m);
        const bool chapter = isChapterMarker(m) || headingLine(m_last);
        const bool withHeading = endMarker || chapter;
        QString heading; // R
        if (endMarker)
            heading = m.size() > 3 ? m.mid(3).toString() : QString();
        else if (withHeading)
            heading = chapterTitle(m).toString();
        startEndMatter(heading, withHeading);
        // The chapters past the 99th come into the End Matter, starting with the marker that ended
        // the chapter loop.
        const bool overflow = chapter && !endMarker && m_r.chapterCount == kMaxChapters;
        m_r.chaptersInEndMatter = overflow ? 1 : 0;
        if (withHeading && m_options.inlineMarks)
            appendTitleNotes(m_r.endText);
        readEndMatterBody(overflow);
        if (m_options.inlineMarks)
            m_r.endText = render(m_r.endText, QStringLiteral("e"));
        appendCredit();
    }

    // The end matter's page start and heading; a print book's front matter gets its blank lines.
    void startEndMatter(QString heading, bool withHeading) {
        const qsizetype space = heading.indexOf(QLatin1Char(' '));
        QString id = space < 0 ? heading : heading.left(space);
        if (!m_print)
            heading = escapeMarkupText(heading);
        if (m_epub) {
            // An id must be an XML name in an ePUB page: "*E*", "*E* Notes" or "*E*1984" would give
            // id="" or id="1984" and a page that no reader accepts.
            id = isXmlName(id) ? id : QStringLiteral("end_matter");
        }
        const QString headingLine =
            QStringLiteral("<h2 id=\"") + id + QStringLiteral("\">") + heading + QStringLiteral("</h2>\r\n");

        QString& end = m_r.endText;
        if (m_kindle) {
            end.append(kPageBreak);
            if (withHeading)
                end.append(headingLine);
        } else if (m_epub) {
            QString head;
            if (!pageHeadFor(m_pageHead, QStringLiteral("End Matter"), &head))
                head = m_pageHead;
            end.append(head);
            end.append(kCrLf);
            if (withHeading)
                end.append(headingLine);
            end.append(kCrLf);
        } else if (m_print) {
            appendRepeated(end, kCrLf, m_blankLines);
            if (withHeading) {
                end.append(heading);
                end.append(QLatin1String("\r\n\r\n"));
            }
            QString newFront;
            appendRepeated(newFront, kCrLf, m_blankLines);
            newFront.append(trimBlanks(m_r.frontText));
            newFront.append(kCrLf);
            m_r.frontText = std::move(newFront);
        }
    }

    // Every line after the end marker that is not empty.
    // `countChapters`: count the chapter markers up to the first end marker.
    void readEndMatterBody(bool countChapters) {
        QString& end = m_r.endText;
        while (!m_in.atEnd()) {
            const QStringView t = trimBlanks(m_in.next());
            if (t.isEmpty())
                continue;
            if (countChapters) {
                if (endMarker(t))
                    countChapters = false;
                else if (chapterMarker(t))
                    ++m_r.chaptersInEndMatter;
            }
            if (!m_spaced)
                end.append(m_indentText);
            if (m_epub)
                end.append(escapeBareAmpersands(t.toString()));
            else
                end.append(t);
            end.append(kCrLf);
            end.append(m_blankAfter);
        }
    }

    // The closing credit (with the import's date in a print book).
    void appendCredit() {
        QString& end = m_r.endText;
        const QString creditParagraph = QStringLiteral("<p class=\"center\">") + compilationCredit() +
                                        QStringLiteral("<br />") + m_options.webAddress +
                                        QStringLiteral("</p>\r\n");
        if (m_print) {
            end.append(QLatin1String("\r\n\r\n"));
            end.append(compilationCredit());
            end.append(kCrLf);
            end.append(m_options.webAddress);
            end.append(kCrLf);
            // In English whatever the user's language: the credit is the same line in every book.
            end.append(QLocale(QLocale::English, QLocale::UnitedStates)
                           .toString(m_now, QStringLiteral("d-MMM-yyyy HH:mm")));
        } else if (m_kindle) {
            end.append(QLatin1String("<br />\r\n<br />\r\n"));
            end.append(creditParagraph);
        } else {
            end.append(QLatin1String("\r\n<p>&nbsp;</p>\r\n<p>&nbsp;</p>\r\n\r\n"));
            end.append(creditParagraph);
        }
    }

    // A marked manuscript's line as the line rules read it: without its marks and notes. The view
    // lasts until the next call.
    QStringView ruled(QStringView line) {
        if (!m_options.inlineMarks || !hasMarks(line))
            return line;
        m_words = withoutMarks(line);
        return m_words;
    }
    // A paragraph the manuscript styled as a level-1 heading.
    bool headingLine(QStringView line) const {
        if (!m_options.inlineMarks)
            return false;
        const QStringView t = trimBlanks(line);
        return !t.isEmpty() && t.front() == marks::kHeading;
    }
    bool chapterMarker(QStringView line) { return headingLine(line) || isChapterMarker(ruled(line)); }
    bool endMarker(QStringView line) { return isEndMarker(ruled(line)); }

    // The title of the chapter whose marker line this is: its words only (a title also names the
    // page and the contents entry, which hold no markup).
    QString titleOf(QStringView markerLine) {
        if (!m_options.inlineMarks)
            return chapterTitle(markerLine).toString();
        return chapterTitle(withoutMarks(markerLine)).toString();
    }
    // The notes of the marker line in m_last, which the title leaves out, on a line of their own.
    void appendTitleNotes(QString& text) {
        if (!m_options.inlineMarks)
            return;
        const QString notes = notesOf(m_last);
        if (notes.isEmpty())
            return;
        text.append(notes);
        text.append(kCrLf);
        text.append(m_blankAfter);
    }
    // The marks of a page part turned into markup, its notes numbered.
    QString render(const QString& text, const QString& part) {
        if (m_options.notesRestartEachChapter)
            m_notes.next = 1;
        return m_print ? renderMarks(text, InlineTags(), NoteStyle::Footnotes, part, false, &m_notes)
                       : renderMarks(text, m_options.inlineTags, NoteStyle::Linked, part, m_spaced, &m_notes);
    }

    Reader& m_in;
    const ImportOptions& m_options;
    const QString& m_pageHead;
    const QDateTime& m_now;
    const bool m_kindle, m_epub, m_print;
    const int m_indent;
    const int m_blankLines;
    const bool m_spaced;
    const QLatin1String m_blankAfter;
    QString m_indentText;
    QStringView m_last;
    QString m_words; // the view of ruled()
    NoteNumbering m_notes;
    SegmentResult m_r;
};

template <typename Reader>
SegmentResult segmentLines(Reader& in, const ImportOptions& options, const QString& pageHead,
                           const QDateTime& now) {
    return Segmenter<Reader>(in, options, pageHead, now).run();
}

} // namespace

SegmentResult SegmentManuscript(const QString& manuscript, const ImportOptions& options,
                                const QString& pageHead, const QDateTime& now) {
    LineReader in(manuscript);
    return segmentLines(in, options, pageHead, now);
}

SegmentResult SegmentManuscriptFile(const QByteArray& fileBytes, const ImportOptions& options,
                                    const QString& pageHead, const QDateTime& now, qsizetype chunkBytes,
                                    bool validUtf8) {
    Q_ASSERT(!validUtf8 || isValidUtf8(fileBytes));
    ChunkedLineReader in(fileBytes, chunkBytes, validUtf8);
    return segmentLines(in, options, pageHead, now);
}

bool parseImportNumber(const QString& text, int* value) {
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return false;
    const double rounded = std::nearbyint(d); // the default rounding mode sends halves to the even neighbour
    if (rounded > 32767 || rounded < -32768)
        return false;
    *value = int(rounded);
    return true;
}

} // namespace qs
