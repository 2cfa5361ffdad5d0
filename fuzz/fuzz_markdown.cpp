// The Markdown reader and the telling of file kinds, on any bytes.
#include "../tests/support/markcheck.h"
#include "fuzzinput.h"
#include "import/documentkind.h"
#include "import/markdownreader.h"

#include <cstdio>
#include <cstdlib>

using namespace qs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Every input reads, as valid UTF-8 lines whose marks keep the readers' promises.
    const MarkdownText md = readMarkdownUtf8(bytes);
    QS_FUZZ_CHECK(md.ok);
    QS_FUZZ_CHECK(md.text.isValidUtf8());
    QS_FUZZ_CHECK(test::markProblems(md.text).isEmpty());

    // Any bytes have a kind with a description, and a refusal names the file and that kind.
    const DocumentKind kind = sniffDocumentKind(bytes);
    QS_FUZZ_CHECK(!describeDocumentKind(kind).isEmpty());
    const QString problem = documentKindProblem(QStringLiteral("/b/Book.doc"), bytes);
    // A damaged archive is left to the reader, which tells more than a guess.
    QS_FUZZ_CHECK(problem.isEmpty() == (isWordProcessorKind(kind) || kind == DocumentKind::DamagedZip));
    if (!problem.isEmpty())
        QS_FUZZ_CHECK(problem.contains(describeDocumentKind(kind)));
    return 0;
}
