// Page memory: large arrays kept in mappings of their own instead of the heap.
//
// A block of a few hundred kilobytes that is made and freed again and again (a level's squares,
// one array per level) does the heap no good: once glibc has seen such a block mapped and freed
// it raises its mapping threshold, serves the next ones from the heap and leaves them scattered
// in it, so the resident memory grows with every level although the live allocations do not.
// A mapping of its own goes back to the system the moment it is freed, whole, and leaves the
// heap's threshold where it was.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// Maps `bytes` (rounded up to whole pages) of zeroed memory, page-aligned. Returns null when
// the system refuses (or for zero bytes).
void* MapPages(size_t bytes);
// Hands back a block of MapPages with the size it was asked for. Null does nothing.
void UnmapPages(void* block, size_t bytes);

// A standard allocator over MapPages for the arrays above (std::vector<T, PageAllocator<T>>).
// Page alignment covers any type up to a page's alignment; throws std::bad_alloc when the
// system refuses, as std::allocator does. An empty array takes no mapping (null).
template <class T>
class PageAllocator {
public:
    using value_type = T;
    using is_always_equal = std::true_type;
    static_assert(alignof(T) <= 4096, "page memory is aligned to pages only");

    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n == 0) return nullptr;
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* block = MapPages(n * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n) { UnmapPages(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PageAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const PageAllocator<U>&) const { return false; }
};
