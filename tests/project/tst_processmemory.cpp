// The allocator set-up for whole books: a book-sized block comes from the heap, and what a freed
// text leaves behind is kept for the next one instead of being handed back to the system.
#include "project/processmemory.h"

#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

class TestProcessMemory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qs::prepareMemoryForBooks(); }

    void bookSizedBlocksComeFromTheHeap_data() {
        QTest::addColumn<int>("bytes");
        QTest::newRow("a chapter") << (256 << 10);
        QTest::newRow("a 1 MB book as UTF-16") << (2 << 20);
        QTest::newRow("an 8 MB book as UTF-16") << (16 << 20);
    }
    void bookSizedBlocksComeFromTheHeap() {
        QFETCH(int, bytes);
        const std::size_t mappedBefore = mallinfo2().hblkhd;
        char* volatile block = static_cast<char*>(std::malloc(std::size_t(bytes)));
        QVERIFY(block);
        std::memset(block, 'x', std::size_t(bytes));
        QCOMPARE(mallinfo2().hblkhd, mappedBefore); // no mapping of its own
        const std::size_t heapWithBlock = mallinfo2().arena;
        std::free(block);
        QCOMPARE(mallinfo2().arena, heapWithBlock); // the freed block stays in the heap
    }
};

QTEST_APPLESS_MAIN(TestProcessMemory)
#include "tst_processmemory.moc"
