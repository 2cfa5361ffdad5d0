#include "processmemory.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace qs {

void prepareMemoryForBooks() {
    // Larger than any text of a book of 99 chapters (and the largest threshold the allocator
    // takes); blocks up to this size come from the heap.
    constexpr int kLargeBlock = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // Freed memory at the top of the heap is kept up to four such blocks.
    mallopt(M_TRIM_THRESHOLD, 4 * kLargeBlock);
    // Each time the heap grows, it grows by at least this much more than asked.
    mallopt(M_TOP_PAD, kLargeBlock);

    // Grow the heap now, so that the range the books will use exists and can be marked for huge
    // pages. Allocating does not touch the pages; freeing keeps them (below the trim threshold).
    constexpr std::uintptr_t kHugePage = 2 << 20;
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // (volatile: the compiler would otherwise drop an allocation that is freed unused)
    void* volatile block = std::malloc(kHugePage);
    std::free(block);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = (before + kHugePage - 1) & ~(kHugePage - 1);
    if (after > start + kHugePage)
        madvise(reinterpret_cast<void*>(start), (after - start) & ~(kHugePage - 1), MADV_HUGEPAGE);
}

} // namespace qs
