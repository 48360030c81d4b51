#include "platform/huge_pages.h"

// Large pages on Windows need a privilege users rarely hold: the tables keep
// ordinary memory, which the allocator's std::free releases.
void *allocateHugePaged(size_t bytes) {
    return std::malloc(bytes == 0 ? 1 : bytes);
}
