// Vectors that grow without clearing what they add. A frame's records grow
// by thousands of entries that are written at once; clearing them first is
// a pass over memory for nothing.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

// std::allocator, except that resize() and the like leave new elements of
// trivial types unset instead of zeroing them.
template <typename T> struct UnclearedAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U> struct rebind {
        using other = UnclearedAllocator<U>;
    };
    template <typename U> void construct(U *place) noexcept {
        ::new (static_cast<void *>(place)) U;
    }
    template <typename U, typename... Args> void construct(U *place, Args &&...args) {
        ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
    }
};

template <typename T> using UnclearedVector = std::vector<T, UnclearedAllocator<T>>;
