/*
 * Works out the names the chapter outline shows. chapterNames finds the last chapter that is not
 * empty, parses the project type once and names each chapter through chapterName. chapterName
 * takes a print chapter's first line that is not blank and hands any other chapter to
 * chapterHeading. outlineLabel turns a heading into plain label text: it drops tags and resolves a
 * few character references through a local helper.
 */
#include "chapteroutline.h"

#include "project/chapterheadings.h"
#include "store/projectrecord.h"
#include "text/charrefs.h"

namespace qs {

QString chapterName(QStringView text, int n, ProjectType type) {
    if (type != ProjectType::Print)
        return chapterHeading(text, n);
    // The text is split at LF, and a trailing CR is chopped so stored CR LF text gives the same
    // lines. For "\r\n  \r\nTitle" the first two lines are blank and "Title" is returned, with any
    // leading blanks kept.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            return line.toString();
        start = end + 1;
    }
    return {};
}

QStringList chapterNames(const ProjectRecord& project) {
    int last = kMaxChapters;
    // The scan starts at index kMaxChapters and index 0 is never read. Empty chapters before the
    // last filled one still get an entry, the empty text.
    while (last > 0 && project.chapters[size_t(last)].isEmpty())
        --last;
    // A type that is unknown or fails to parse becomes None, so those chapters are named by their
    // headings.
    const ProjectType type = parseProjectType(project.projectType).value_or(ProjectType::None);
    QStringList names;
    names.reserve(last);
    for (int n = 1; n <= last; ++n)
        names << chapterName(QStringView(project.chapters[size_t(n)]), n, type);
    return names;
}

namespace {

// The character reference that starts at `at` ("&amp;", "&#8212;", "&#x2014;"), as text; the
// null text when none starts there, so that a bare "&" stays as written.
QString reference(QStringView text, qsizetype at, qsizetype* length) {
    const qsizetype semicolon = text.indexOf(u';', at);
    // The span from "&" to ";" may be at most ten characters. For "&amp;" the semicolon is at
    // at+4, so length is 5.
    if (semicolon < 0 || semicolon - at > 10)
        return {};
    const QStringView name = text.sliced(at + 1, semicolon - at - 1);
    *length = semicolon - at + 1;
    static const struct {
        const char16_t* name;
        char16_t character;
    } named[] = {{u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
                 {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00a0'}};
    for (const auto& n : named)
        if (name == QStringView(n.name))
            return QString(QChar(n.character));
    // A zero result counts as no reference.
    if (const char32_t c = numericReference(name))
        return QString::fromUcs4(&c, 1);
    return {};
}

} // namespace

QString outlineLabel(QStringView heading) {
    QString out;
    out.reserve(heading.size());
    for (qsizetype i = 0; i < heading.size(); ++i) {
        const QChar c = heading[i];
        if (c == u'<') {
            const qsizetype gt = heading.indexOf(u'>', i);
            // An unclosed "<" and everything after it is kept as written.
            if (gt < 0) {
                out += heading.sliced(i);
                break;
            }
            // A tag is no text; a line break still parts the words on either side.
            if (heading.sliced(i + 1, gt - i - 1).trimmed().startsWith(u"br", Qt::CaseInsensitive))
                out += QLatin1Char(' ');
            // The loop's ++i then steps past the ">".
            i = gt;
        } else if (c == u'&') {
            qsizetype length = 0;
            const QString r = reference(heading, i, &length);
            if (r.isNull()) {
                out += c;
            } else {
                out += r;
                i += length - 1;
            }
        } else {
            out += c;
        }
    }
    // U+00A0 counts as a blank here, so a resolved "&nbsp;" becomes an ordinary space.
    return out.simplified();
}

} // namespace qs
