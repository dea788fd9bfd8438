// Many games' worth of levels of mixed sizes through page memory: every square block freed is
// one in use (none refused), and what the kept spares hold stays within their limit however
// many games come and go.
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

}  // namespace

TEST(LevelSquarePool, GamesOfMixedLevelSizesRefuseNoFreeAndStayWithinTheSpareLimit) {
    ReleaseSparePages();
    const size_t refused = RefusedPageFrees();
    const int32_t sizes[][2] = {{100, 100}, {75, 75}, {100, 100}, {40, 60}, {120, 90}, {100, 100}, {75, 75}};
    constexpr int kGames = 60;
    size_t afterFirst = 0;
    for (int game = 0; game < kGames; ++game) {
        std::vector<std::unique_ptr<Level>> levels;
        for (int depth = 0; depth < 10; ++depth) {
            levels.emplace_back(new Level(0, depth));
            const auto& size = sizes[(game + depth) % 7];
            levels.back()->SetSize(size[0], size[1]);
            levels.back()->squares.back().type = SquareType::Wall;
        }
        levels[3]->SetSize(100, 100);  // a level made anew in place
        levels.clear();                 // the game ends
        if (game == 0) afterFirst = ResidentKb();
    }
    EXPECT_EQ(RefusedPageFrees(), refused);
    if (afterFirst != 0) {
        EXPECT_LE(ResidentKb(), afterFirst + kMaxSparePageBytes / 1024 + 1024)
            << "resident after the first game " << afterFirst << " KB";
    }
    ReleaseSparePages();
}
