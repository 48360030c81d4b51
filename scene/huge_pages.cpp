#include "scene/huge_pages.h"

#include <sys/mman.h>

// Tables smaller than a huge page gain nothing and keep ordinary memory.
void *allocateHugePaged(size_t bytes) {
    if (bytes < kHugePageBytes)
        return std::malloc(bytes == 0 ? 1 : bytes);
    const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void *memory = std::aligned_alloc(kHugePageBytes, rounded);
    if (memory != nullptr)
        madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}
