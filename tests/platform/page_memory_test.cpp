// Page memory: blocks come page-aligned and zeroed when fresh; the last block freed is kept
// and handed out again to the next request of its size, every other one goes back to the
// system; the allocator over them serves standard containers (empty ones without a block).
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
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

// Starts and ends without a spare block.
class PageMemory : public ::testing::Test {
protected:
    void SetUp() override { ReleaseSparePages(); }
    void TearDown() override { ReleaseSparePages(); }
};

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

TEST_F(PageMemory, OnlyTheLastBlockFreedIsKeptForTheNextOfItsSize) {
    const size_t big = 160 * PageSize();
    void* first = AllocatePages(big);
    void* second = AllocatePages(big);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    FreePages(first, big);
    EXPECT_TRUE(IsMapped(first, big));  // the spare
    // A size of other pages does not take it.
    void* other = AllocatePages(3 * PageSize());
    EXPECT_NE(other, first);
    // The next block of its size (counted in whole pages) does, as it was left.
    static_cast<uint8_t*>(first)[big - 1] = 9;
    void* again = AllocatePages(big - 100);
    EXPECT_EQ(again, first);
    EXPECT_EQ(static_cast<uint8_t*>(again)[big - 1], 9);
    // Two blocks freed: the older one goes back to the system.
    FreePages(again, big - 100);
    FreePages(second, big);
    EXPECT_FALSE(IsMapped(first, big));
    EXPECT_TRUE(IsMapped(second, big));
    FreePages(other, 3 * PageSize());
    EXPECT_FALSE(IsMapped(second, big));
    ReleaseSparePages();
    EXPECT_FALSE(IsMapped(other, 3 * PageSize()));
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
    EXPECT_FALSE(IsMapped(otherFirst, sizeof(Line) * 10));  // replaced as the spare
    ReleaseSparePages();
    EXPECT_FALSE(IsMapped(first, sizeof(Line) * 3000));
}
