#include "platform/huge_pages.h"

#include <sys/mman.h>

// Below half a huge page, rounding up would cost more memory than the
// pages save; such tables keep ordinary memory. (A layer of a 1920x1080
// screen, just under 2 MiB, takes one huge page.)
void *allocateHugePaged(size_t bytes) {
    if (bytes < kHugePageBytes / 2)
        return std::malloc(bytes == 0 ? 1 : bytes);
    const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void *memory = std::aligned_alloc(kHugePageBytes, rounded);
    if (memory != nullptr)
        madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}
