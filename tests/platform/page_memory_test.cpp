// Page memory: blocks come page-aligned and zeroed when fresh; the blocks freed are kept, up
// to a limit, and handed out again to the next requests of their sizes, newest first, and the
// oldest go back to the system past the limit; a block freed twice or with the wrong size is left
// alone; the allocator
// over them serves standard containers (empty ones without a block). A refused mapping is made
// good from the heap; a sanitizer build sees overruns and freed blocks.
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// True while every page of [block, block + bytes) is mapped in the process (mincore fails with
// ENOMEM on a range with an unmapped page in it).
bool IsMapped(const void* block, size_t bytes) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) / PageSize() * PageSize();
    bytes += reinterpret_cast<uintptr_t>(block) - start;
    std::vector<unsigned char> residency((bytes + PageSize() - 1) / PageSize());
    return mincore(reinterpret_cast<void*>(start), bytes, residency.data()) == 0;
}

struct alignas(64) Line {
    uint8_t bytes[64];
};

// Starts and ends without a spare block, every mapping allowed.
class PageMemory : public ::testing::Test {
protected:
    void SetUp() override {
        SetPageMappingHookForTests(nullptr);
        ReleaseSparePages();
    }
    void TearDown() override {
        SetPageMappingHookForTests(nullptr);
        ReleaseSparePages();
    }
};

size_t gMappingsAsked = 0;
bool RefuseMapping(size_t) {
    ++gMappingsAsked;
    return false;
}

bool AllZero(const uint8_t* block, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        if (block[i] != 0) return false;
    }
    return true;
}

}  // namespace

TEST_F(PageMemory, FreshBlocksAreZeroedAlignedAndWritable) {
    // A size that is no whole number of pages, one of exactly one page, and a large one.
    for (size_t bytes : {size_t{100}, PageSize(), size_t{640} * 1024 + 64}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<uint8_t*>(AllocatePages(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % PageSize(), 0u);
        size_t nonZero = 0;
        for (size_t i = 0; i < bytes; ++i) nonZero += block[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        std::memset(block, 0x5a, bytes);  // writable to the last byte
        EXPECT_EQ(block[bytes - 1], 0x5a);
        EXPECT_TRUE(IsMapped(block, bytes));
        FreePages(block, bytes);
        ReleaseSparePages();
        EXPECT_FALSE(IsMapped(block, bytes));
    }
}

TEST_F(PageMemory, BlocksFreedAreKeptForTheNextOfTheirSizeNewestFirst) {
    const size_t big = 160 * PageSize();
    void* first = AllocatePages(big);
    void* second = AllocatePages(big);
    void* small = AllocatePages(3 * PageSize());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(small, nullptr);
    static_cast<uint8_t*>(first)[big - 101] = 9;
    static_cast<uint8_t*>(second)[big - 101] = 8;
    FreePages(first, big);
    FreePages(second, big);
    FreePages(small, 3 * PageSize());
    EXPECT_TRUE(IsMapped(first, big));  // all three kept
    EXPECT_TRUE(IsMapped(second, big));
    EXPECT_TRUE(IsMapped(small, 3 * PageSize()));
    // A size of other pages takes none of them.
    void* other = AllocatePages(4 * PageSize());
    EXPECT_NE(other, first);
    EXPECT_NE(other, second);
    EXPECT_NE(other, small);
    // The next blocks of their size (counted in whole pages) do, newest first, as they were left.
    void* again = AllocatePages(big - 100);
    EXPECT_EQ(again, second);
    EXPECT_EQ(static_cast<uint8_t*>(again)[big - 101], 8);
    void* againToo = AllocatePages(big);
    EXPECT_EQ(againToo, first);
    EXPECT_EQ(static_cast<uint8_t*>(againToo)[big - 101], 9);
    // None of that size left: a fresh one.
    void* third = AllocatePages(big);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(AllocatePages(3 * PageSize()), small);
    for (void* block : {again, againToo, third}) FreePages(block, big);
    FreePages(small, 3 * PageSize());
    FreePages(other, 4 * PageSize());
    ReleaseSparePages();  // every spare goes back to the system
    for (void* block : {first, second, third}) EXPECT_FALSE(IsMapped(block, big));
    EXPECT_FALSE(IsMapped(small, 3 * PageSize()));
    EXPECT_FALSE(IsMapped(other, 4 * PageSize()));
}

// The spares are bounded in number and in bytes: past either limit the oldest spares go back to
// the system, and a block larger than all the spares may hold is never kept.
TEST_F(PageMemory, SparesPastTheLimitsGoBackToTheSystemOldestFirst) {
    struct Case {
        const char* name;
        size_t bytes;   // of each block
        size_t blocks;  // freed one after the other
        size_t kept;    // the newest this many stay mapped
    };
    const size_t level = 160 * PageSize();  // a 100 x 100 level's squares
    const Case cases[] = {
        {"by count", PageSize(), kMaxSpareBlocks + 3, kMaxSpareBlocks},
        {"by bytes", level, kMaxSparePageBytes / level + 2, kMaxSparePageBytes / level},
        {"too large to keep", kMaxSparePageBytes + PageSize(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<void*> blocks;
        for (size_t i = 0; i < c.blocks; ++i) {
            blocks.push_back(AllocatePages(c.bytes));
            ASSERT_NE(blocks.back(), nullptr);
        }
        for (void* block : blocks) FreePages(block, c.bytes);
        for (size_t i = 0; i < c.blocks; ++i) {
            EXPECT_EQ(IsMapped(blocks[i], c.bytes), i >= c.blocks - c.kept) << "block " << i;
        }
        ReleaseSparePages();
        for (void* block : blocks) EXPECT_FALSE(IsMapped(block, c.bytes));
    }
}

// A block freed twice - once more while it is kept as a spare, or once more after it went back
// to the heap - is left alone and reported: the spare stays mapped and is handed out once only,
// and nothing freed to the heap is taken for a mapped block.
TEST_F(PageMemory, ABlockFreedTwiceIsLeftAloneAndReported) {
    const size_t bytes = 20 * PageSize();
    uint8_t* block = static_cast<uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(block, nullptr);
    FreePages(block, bytes);
    const size_t refusedBefore = RefusedPageFreesForTests();
    testing::internal::CaptureStderr();
    FreePages(block, bytes);  // already the spare
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RefusedPageFreesForTests(), refusedBefore + 1);
    if (refusedBefore == 0) {
        EXPECT_NE(said.find("freed twice"), std::string::npos) << said;
    }
    EXPECT_TRUE(IsMapped(block, bytes));
    // The spare comes back once, usable; the next block of its size is another one.
    uint8_t* again = static_cast<uint8_t*>(AllocatePages(bytes));
    EXPECT_EQ(again, block);
    uint8_t* next = static_cast<uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, block);
    std::memset(again, 0x33, bytes);
    EXPECT_TRUE(AllZero(next, bytes));
    FreePages(again, bytes);
    FreePages(next, bytes);

    // A heap block freed twice: the second time it is no block of ours, and no request is ever
    // served from it as a spare.
    SetPageMappingHookForTests(RefuseMapping);
    uint8_t* fromHeap = static_cast<uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(fromHeap, nullptr);
    FreePages(fromHeap, bytes);
    testing::internal::CaptureStderr();
    FreePages(fromHeap, bytes);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(RefusedPageFreesForTests(), refusedBefore + 2);
    SetPageMappingHookForTests(nullptr);
    ReleaseSparePages();
    uint8_t* fresh = static_cast<uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, fromHeap);
    FreePages(fresh, bytes);
}

// A block freed with a size of other whole pages than the one it was asked for is left alone
// and reported (the first time only): it stays in use, whole and as it was, is never handed out as a spare
// of either size, and goes back as usual when freed with its own size. Fewer pages come first:
// taken as a spare of their size, the rest of the block would be lost, not another's mapping.
TEST_F(PageMemory, ABlockFreedWithTheWrongSizeIsLeftAloneAndReported) {
    const size_t bytes = 20 * PageSize() + 100;
    struct Case {
        const char* name;
        size_t freedWith;
        bool fromHeap;
    };
    const Case cases[] = {
        {"fewer pages", bytes - 5 * PageSize(), false},
        {"more pages", bytes + 3 * PageSize(), false},
        {"a heap block, fewer pages", bytes - 5 * PageSize(), true},
    };
    // Only this test frees with a wrong size: its first such free in the process is reported.
    static bool firstRun = true;
    size_t reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPageMappingHookForTests(c.fromHeap ? RefuseMapping : nullptr);
        uint8_t* block = static_cast<uint8_t*>(AllocatePages(bytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x44, bytes);
        const size_t refusedBefore = RefusedPageFreesForTests();
        testing::internal::CaptureStderr();
        FreePages(block, c.freedWith);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(RefusedPageFreesForTests(), refusedBefore + 1) << "the free was taken";
        if (said.find("wrong size") != std::string::npos) ++reports;
        // Still in use, as it was: no request of either size gets it.
        EXPECT_TRUE(IsMapped(block, bytes));
        EXPECT_EQ(block[0], 0x44);
        EXPECT_EQ(block[bytes - 1], 0x44);
        SetPageMappingHookForTests(nullptr);
        void* other[2] = {AllocatePages(c.freedWith), AllocatePages(bytes)};
        EXPECT_NE(other[0], block);
        EXPECT_NE(other[1], block);
        FreePages(other[0], c.freedWith);
        FreePages(other[1], bytes);
        // Freed with its own size, it goes back where it came from without complaint.
        FreePages(block, bytes);
        EXPECT_EQ(RefusedPageFreesForTests(), refusedBefore + 1);
        ReleaseSparePages();
    }
    EXPECT_EQ(reports, firstRun ? 1u : 0u);
    firstRun = false;
}

TEST_F(PageMemory, NothingToAllocateIsNull) {
    EXPECT_EQ(AllocatePages(0), nullptr);
    FreePages(nullptr, 4096);  // does nothing
    ReleaseSparePages();       // nothing to release
    PageAllocator<Line> allocator;
    EXPECT_EQ(allocator.allocate(0), nullptr);
    allocator.deallocate(nullptr, 0);
    EXPECT_THROW(allocator.allocate(static_cast<size_t>(-1) / 32), std::bad_array_new_length);
    EXPECT_EQ(AllocatePages(static_cast<size_t>(-1)), nullptr);
}

TEST_F(PageMemory, VectorsKeepTheirElementsInPageMemory) {
    std::vector<Line, PageAllocator<Line>> lines(3000);
    const Line* first = lines.data();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % PageSize(), 0u);
    lines[2999].bytes[63] = 7;
    EXPECT_EQ(lines[2999].bytes[63], 7);
    // A vector moved from hands its block over; the one replaced hands its own back.
    std::vector<Line, PageAllocator<Line>> other(10);
    const Line* otherFirst = other.data();
    other = std::move(lines);
    EXPECT_EQ(other.data(), first);
    other.clear();
    other.shrink_to_fit();
    EXPECT_TRUE(IsMapped(first, sizeof(Line) * 3000));  // both kept as spares
    EXPECT_TRUE(IsMapped(otherFirst, sizeof(Line) * 10));
    ReleaseSparePages();
    EXPECT_FALSE(IsMapped(first, sizeof(Line) * 3000));
    EXPECT_FALSE(IsMapped(otherFirst, sizeof(Line) * 10));
}

// The system refuses mappings (address space or map count used up): blocks come from the heap,
// as usable as mapped ones, and each goes back where it came from - a heap block to the heap,
// never kept as the spare, and a mapped one to the spare as before.
TEST_F(PageMemory, RefusedMappingsAreServedFromTheHeapAndFreedThere) {
    const size_t bytes = size_t{640} * 1000;  // a 100 x 100 level's squares
    uint8_t* mapped = static_cast<uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(mapped, nullptr);
    std::memset(mapped, 0x11, bytes);

    gMappingsAsked = 0;
    SetPageMappingHookForTests(RefuseMapping);
    uint8_t* fromHeap[2] = {};
    for (uint8_t*& block : fromHeap) {
        block = static_cast<uint8_t*>(AllocatePages(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % PageSize(), 0u);
        EXPECT_TRUE(AllZero(block, bytes));
        std::memset(block, 0x22, bytes);
        EXPECT_EQ(block[bytes - 1], 0x22);
    }
    EXPECT_EQ(gMappingsAsked, 2u);
    EXPECT_NE(fromHeap[0], fromHeap[1]);

    // Freed in a mixed order: the mapped block becomes a spare, the heap blocks do not.
    FreePages(fromHeap[0], bytes);
    FreePages(mapped, bytes);
    FreePages(fromHeap[1], bytes);
    EXPECT_TRUE(IsMapped(mapped, bytes));
    // The spare is handed out again while mappings are refused (no mapping asked for) ...
    uint8_t* again = static_cast<uint8_t*>(AllocatePages(bytes));
    EXPECT_EQ(again, mapped);
    EXPECT_EQ(gMappingsAsked, 2u);
    FreePages(again, bytes);
    ReleaseSparePages();
    // ... and once it is gone, nothing but a fresh block is: a heap block kept as the spare
    // would come back with what it held.
    SetPageMappingHookForTests(nullptr);
    uint8_t* fresh = static_cast<uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(AllZero(fresh, bytes));
    FreePages(fresh, bytes);
}

TEST_F(PageMemory, VectorsLiveOnWhileMappingsAreRefused) {
    SetPageMappingHookForTests(RefuseMapping);
    using Lines = std::vector<Line, PageAllocator<Line>>;
    Lines lines;
    for (size_t n : {size_t{5000}, size_t{12000}, size_t{3}}) {
        EXPECT_NO_THROW(lines = Lines(n));
        ASSERT_EQ(lines.size(), n);
        lines[n - 1].bytes[63] = 5;
        EXPECT_EQ(lines[n - 1].bytes[63], 5);
    }
    lines.clear();
    lines.shrink_to_fit();
}

#if defined(__SANITIZE_ADDRESS__)
// Only the bytes asked for are open to the program: the rest of the last page and the kept
// spare are poisoned, and a read there is reported like one past a heap block.
TEST_F(PageMemory, TheSanitizerSeesOverrunsAndTheSpare) {
    const size_t bytes = 10 * PageSize() + 100;
    auto* block = static_cast<uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(__asan_region_is_poisoned(block, bytes), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(block + bytes));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 11 * PageSize() - 1));
    EXPECT_DEATH(static_cast<volatile uint8_t*>(block)[bytes] = 1, "use-after-poison");
    FreePages(block, bytes);
    EXPECT_TRUE(__asan_address_is_poisoned(block));  // the spare
    EXPECT_DEATH((void)static_cast<volatile uint8_t*>(block)[0], "use-after-poison");
    // Handed out again for fewer bytes of the same pages: open up to those bytes only.
    auto* again = static_cast<uint8_t*>(AllocatePages(bytes - 50));
    ASSERT_EQ(again, block);
    EXPECT_EQ(__asan_region_is_poisoned(again, bytes - 50), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(again + bytes - 50));
    FreePages(again, bytes - 50);
    // A spare given back to the system leaves nothing poisoned behind for the next mapping
    // at its address.
    ReleaseSparePages();
    EXPECT_FALSE(__asan_address_is_poisoned(block));
}
#endif
