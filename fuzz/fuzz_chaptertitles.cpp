// Chapter title extraction for the contents, the navigation labels and the end matter, from
// text and from UTF-8 bytes.
#include "builders/frontmatter.h"
#include "fuzzinput.h"
#include "project/chapterheadings.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    qs::ChapterTexts chapters;
    for (int i = 1; i <= 5; ++i)
        chapters[i] = in.text();
    const QString endMatter = in.text();

    const ChapterTitles titles = CollectChapterTitles(chapters);
    for (int i = 1; i <= 5; ++i) {
        // A chapter without a heading is listed by its number.
        QS_FUZZ_CHECK(titles[i].size() <= chapters[i].size() ||
                      titles[i] == QStringLiteral("Chapter %1").arg(i));
        QS_FUZZ_CHECK(chapters[i].isEmpty() == titles[i].isEmpty() ||
                      chapters[i].contains(QLatin1String(" id=")));
        // The stored bytes and the text give the same name (for a text that UTF-8 can hold:
        // a lone surrogate is not stored as it is).
        const QByteArray bytes = chapters[i].toUtf8();
        QS_FUZZ_CHECK(QString::fromUtf8(bytes) != chapters[i] ||
                      chapterHeading(QByteArrayView(bytes), i) == titles[i]);
    }
    QS_FUZZ_CHECK(EndMatterTitle(endMatter).size() <= endMatter.size());
    return 0;
}
