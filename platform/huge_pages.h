// An allocator for the large tables read at random places every frame, and
// for the large pictures loaded whole at start-up. On Linux it asks for
// transparent huge pages: with 4 KiB pages nearly every random read also
// misses the TLB, and in a virtual machine each of those misses walks two
// sets of page tables; and filling a picture of a 4K screen takes some forty
// thousand page faults, each dear in a virtual machine, instead of under a
// hundred. Where huge pages are off, the request is ignored and the memory
// is ordinary. The memory is released with std::free.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

constexpr size_t kHugePageBytes = size_t{2} << 20;

void *allocateHugePaged(size_t bytes);

template <typename T> struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U> &) {}
    T *allocate(size_t n) {
        void *memory = allocateHugePaged(n * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T *>(memory);
    }
    void deallocate(T *p, size_t) { std::free(p); }
    template <typename U> bool operator==(const HugePageAllocator<U> &) const { return true; }
    template <typename U> bool operator!=(const HugePageAllocator<U> &) const { return false; }
};
