// The template line filler and the package and navigation generators on any template and values.
#include "epub/packagedocs.h"
#include "fuzzinput.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;

// Every field is read from the one input in a fixed order (flags, four metadata texts, the
// template, the image list, then one text per chapter), so a given input always yields the same
// values, and texts past the end of the input come out empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int flags = in.number();
    EpubMetadata meta;
    meta.title = in.text();
    meta.author = in.text();
    meta.publisher = in.text();
    meta.uuid = in.text();
    meta.today = QDate(2026, 1, 2);
    QString templ = in.text();
    // Each LF becomes CR LF, so a CR LF already present in the input turns into CR CR LF.
    templ.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

    TemplateFillOptions o;
    o.cutAtMarker = flags & 1;
    o.trimBlanks = flags & 2;
    o.strict = flags & 4;
    const TemplateFillResult filled = FillTemplateLines(templ, epubTemplateFields(meta), o);
    // Holds in both fill modes: a failed fill always carries a message.
    QS_FUZZ_CHECK(filled.ok || !filled.error.isEmpty());

    // The bits above the three option bits give a chapter count in 0 to 99; for example flags 808
    // shifts to 101, which gives 1.
    const int chapters = (flags >> 3) % 100;
    // Empty pieces are dropped, so "a||b|" gives two image names.
    const QStringList images = in.text().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const EpubDocResult opf = BuildContentOpf(templ, meta, images, chapters);
    if (opf.ok)
        QS_FUZZ_CHECK(opf.text.endsWith(QLatin1String("</package>")));

    ChapterTexts texts;
    // Chapters are numbered from 1, as the generators read them.
    for (int i = 1; i <= chapters; ++i)
        texts[i] = in.text();
    const EpubDocResult ncx = BuildTocNcx(templ, meta, texts);
    if (ncx.ok)
        QS_FUZZ_CHECK(ncx.text.endsWith(QLatin1String("</ncx>")));
    return 0;
}
