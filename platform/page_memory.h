// Page memory: large arrays kept in mappings of their own instead of the heap.
//
// A block of a few hundred kilobytes that is made and freed again and again (a level's squares,
// one array per level) does the heap no good: once glibc has seen such a block mapped and freed
// it raises its mapping threshold, serves the next ones from the heap and leaves them scattered
// in it, so the resident memory grows with every level although the live allocations do not.
// A mapping of its own leaves the heap and its threshold alone.
//
// A fresh mapping costs a page fault a page (a few milliseconds for a level's squares, more
// than reading the level from a save), so the blocks freed are kept, resident, and handed out
// again to the next requests of the same size: a game's levels freed when it ends are the next
// game's levels, as they were in the heap. At most kMaxSpareBlocks blocks and
// kMaxSparePageBytes bytes are kept; past that the oldest spare goes back to the system. A fresh
// mapping has its pages made at once rather than one fault at a time.
//
// A block freed that is not in use (freed twice, or never handed out here) is left alone, with
// a diagnostic on the standard error the first time; so is a block in use freed with a size of
// other whole pages than it was asked for (a diagnostic the first time too), which stays in use.
//
// When the system refuses a mapping, the block comes from the heap instead (page-aligned and
// zeroed all the same) and goes back to the heap when freed; it is never kept as a spare.
//
// In a sanitizer build only the bytes asked for may be touched: the rest of the last page and
// the whole of the kept spare blocks are reported as the heap's overruns and freed blocks are.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// The most spare blocks kept, and the most bytes they may hold together (some twenty-five
// 100 x 100 levels' squares).
constexpr size_t kMaxSpareBlocks = 32;
constexpr size_t kMaxSparePageBytes = size_t{16} << 20;

// A page-aligned block of `bytes` (rounded up to whole pages): the newest spare block of that
// size, its contents left as they were, else a fresh zeroed mapping, else (the mapping
// refused) a zeroed block from the heap. Null when the heap has no room either (or for zero
// bytes).
void* AllocatePages(size_t bytes);
// Takes back a block of AllocatePages with the size it was asked for: a mapped block becomes
// the newest spare block, and the oldest spares go back to the system while the spares are over
// the limits; a block from the heap goes back to the heap. Null does nothing; a block that is
// not in use (a spare, one freed before, one never handed out), or given with a size of other
// whole pages than it was asked for, is left alone and reported.
void FreePages(void* block, size_t bytes);
// Returns every spare block to the system.
void ReleaseSparePages();
// How many blocks FreePages left alone: not in use, or of the wrong size (tests).
size_t RefusedPageFreesForTests();

// Tests: called before each fresh mapping with its size in whole pages; returning false makes
// the system refuse it. Null (the default) maps every one.
using PageMappingHook = bool (*)(size_t bytes);
void SetPageMappingHookForTests(PageMappingHook hook);

// A standard allocator over AllocatePages for the arrays above (std::vector<T,
// PageAllocator<T>>). Page alignment covers any type up to a page's alignment; throws
// std::bad_alloc when neither the system nor the heap has room, as std::allocator does. An
// empty array takes no block (null).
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
        void* block = AllocatePages(n * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n) { FreePages(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PageAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const PageAllocator<U>&) const { return false; }
};
