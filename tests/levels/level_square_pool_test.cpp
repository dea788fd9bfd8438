// Many games' worth of levels of mixed sizes through page memory: every square block freed is
// one in use, freed with its own size (none refused), and what the kept spares hold stays
// within their limit however many games come and go; handing the spares back gives back what
// they hold.
#include "levels/level.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/page_memory.h"

namespace {

// The resident memory of the process in KB (0 when it cannot be read).
size_t ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapQuarantined = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapQuarantined = true;
#else
constexpr bool kHeapQuarantined = false;
#endif
#else
constexpr bool kHeapQuarantined = false;
#endif

}  // namespace

// Even games take their levels' squares from the spares the game before left; odd games have
// levels some rows taller than any game before, so their blocks are of sizes no later level
// asks for again and pile up as spares unless the oldest go back to the system. Kept spares are
// resident, so the process grows by at most the spares' limit over its size with none kept, and
// handing them back gives back at most that limit. (Under the address sanitizer the heap's freed
// blocks stay resident a while in its quarantine, which blurs the process's size: there only
// what the spares give back is measured.)
TEST(LevelSquarePool, GamesOfMixedLevelSizesRefuseNoFreeAndStayWithinTheSpareLimit) {
    ReleaseSparePages();
    const size_t refused = RefusedPageFreesForTests();
    // A game's levels cycle through seven sizes: the usual one, the quick game's and odd ones.
    const int32_t sizes[7][2] = {{100, 100}, {75, 75}, {100, 100}, {40, 60}, {120, 90}, {100, 100}, {75, 75}};
    constexpr int kGames = 60;
    size_t baseline = 0;
    size_t lastGameKb = 0;  // the squares of the last game's levels, kept as spares when it ends
    for (int game = 0; game < kGames; ++game) {
        const int32_t taller = game % 2 == 1 ? game : 0;
        std::vector<std::unique_ptr<Level>> levels;
        for (int depth = 0; depth < 10; ++depth) {
            levels.emplace_back(new Level(0, depth));
            const int32_t* size = sizes[(game + depth) % 7];
            levels.back()->SetSize(size[0], size[1] + taller);
            ASSERT_EQ(levels.back()->squares.size(), static_cast<size_t>(size[0]) * (size[1] + taller));
            levels.back()->squares.back().type = SquareType::Wall;  // the block is written to its end
        }
        levels[3]->SetSize(100, 100);  // a level made anew in place
        if (game == kGames - 1) {
            for (const auto& level : levels) lastGameKb += level->squares.size() * sizeof(level->squares[0]) / 1024;
        }
        levels.clear();  // the game ends
        if (game == 0) {
            ReleaseSparePages();
            baseline = ResidentKb();
        }
    }
    EXPECT_EQ(RefusedPageFreesForTests(), refused);
    const size_t withSpares = ResidentKb();
    if (baseline != 0 && !kHeapQuarantined) {
        EXPECT_LE(withSpares, baseline + kMaxSparePageBytes / 1024 + 1024)
            << "resident with no spare kept " << baseline << " KB";
    }
    ReleaseSparePages();
    const size_t withoutSpares = ResidentKb();
    if (withSpares != 0 && withoutSpares != 0) {
        const long givenBack = static_cast<long>(withSpares) - static_cast<long>(withoutSpares);
        EXPECT_LE(givenBack, static_cast<long>(kMaxSparePageBytes / 1024 + 256)) << "the kept spares held that much";
        // The last game's squares (within the limits) were kept, resident, and go back now.
        ASSERT_LE(lastGameKb, kMaxSparePageBytes / 1024);
        EXPECT_GE(givenBack, static_cast<long>(lastGameKb * 3 / 4))
            << "the last game's levels held " << lastGameKb << " KB of squares";
    }
}
