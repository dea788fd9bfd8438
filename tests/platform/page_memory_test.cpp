// Page memory: blocks come zeroed and page-aligned, go back to the system when freed, and the
// allocator over them serves standard containers (empty ones without a mapping).
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// True while every page of [block, block + bytes) is mapped in the process (mincore says
// ENOMEM for a range with an unmapped page in it).
bool IsMapped(const void* block, size_t bytes) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) / PageSize() * PageSize();
    bytes += reinterpret_cast<uintptr_t>(block) - start;
    std::vector<unsigned char> residency((bytes + PageSize() - 1) / PageSize());
    return mincore(reinterpret_cast<void*>(start), bytes, residency.data()) == 0;
}

struct alignas(64) Line {
    uint8_t bytes[64];
};

}  // namespace

TEST(PageMemory, BlocksAreZeroedAlignedAndReturnedWhenFreed) {
    // A size that is no whole number of pages, one of exactly one page, and a large one.
    for (size_t bytes : {size_t{100}, PageSize(), size_t{640} * 1024 + 64}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<uint8_t*>(MapPages(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % PageSize(), 0u);
        size_t nonZero = 0;
        for (size_t i = 0; i < bytes; ++i) nonZero += block[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        std::memset(block, 0x5a, bytes);  // writable to the last byte
        EXPECT_EQ(block[bytes - 1], 0x5a);
        ASSERT_TRUE(IsMapped(block, bytes));
        UnmapPages(block, bytes);
        EXPECT_FALSE(IsMapped(block, bytes));
    }
}

TEST(PageMemory, NothingToMapIsNull) {
    EXPECT_EQ(MapPages(0), nullptr);
    UnmapPages(nullptr, 4096);  // does nothing
    PageAllocator<Line> allocator;
    EXPECT_EQ(allocator.allocate(0), nullptr);
    allocator.deallocate(nullptr, 0);
    EXPECT_THROW(allocator.allocate(static_cast<size_t>(-1) / 32), std::bad_array_new_length);
}

TEST(PageMemory, VectorsKeepTheirElementsInTheirOwnMapping) {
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
    EXPECT_FALSE(IsMapped(otherFirst, sizeof(Line) * 10));
    other.clear();
    other.shrink_to_fit();
    EXPECT_FALSE(IsMapped(first, sizeof(Line) * 3000));
}
