// Path searches across whole generated levels: every goal the hero (or a monster) can reach
// is found, however far across the level it lies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "levels/path_finding.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

using Square = std::pair<int32_t, int32_t>;

// The four steps are up, down, right and left, with no diagonals, matching the path check that
// consecutive squares are exactly one step apart.
constexpr int32_t kStepX[4] = {0, 0, 1, -1};
constexpr int32_t kStepY[4] = {-1, 1, 0, 0};

// Steps from (x, y) to every square the mover reaches the way a search steps
// (Level::IsSquarePassable for that mover); -1 where it cannot reach.
std::vector<int32_t> StepsFrom(const Level& level, GameObj* mover, int32_t x, int32_t y) {
    // There is one entry per square at index x + y * width; on a level 100 wide, square (3,2) is
    // entry 203.
    std::vector<int32_t> steps(static_cast<size_t>(level.width * level.height), -1);
    std::vector<Square> queue{{x, y}};
    steps[static_cast<size_t>(x + y * level.width)] = 0;
    // This is a breadth-first search: the queue grows while head walks it, so the first time a
    // square is reached it gets the fewest steps. The start square itself is never tested for
    // passability.
    for (size_t head = 0; head < queue.size(); ++head) {
        const Square at = queue[head];
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t nx = at.first + kStepX[i];
            const int32_t ny = at.second + kStepY[i];
            if (!level.IsSquarePassable(mover, nx, ny)) continue;
            int32_t& seen = steps[static_cast<size_t>(nx + ny * level.width)];
            if (seen >= 0) continue;
            seen = steps[static_cast<size_t>(at.first + at.second * level.width)] + 1;
            queue.emplace_back(nx, ny);
        }
    }
    return steps;
}

using GeneratedLevelPathTest = LevelGenTest;

TEST_F(GeneratedLevelPathTest, EveryReachableGoalOfAWholeLevelIsFound) {
    LoadOurData();
    struct Case {
        uint32_t seed;
        int32_t depth;
        bool quick;
    };
    // Seed 11 gives a normal level 100 squares wide at depth 3, and seed 13 gives a quick level 75
    // wide at depth 6.
    for (Case c : {Case{11, 3, false}, Case{13, 6, true}}) {
        SCOPED_TRACE(c.seed);
        LevelGenCase genCase;
        genCase.seed = c.seed;
        genCase.depth = c.depth;
        genCase.quick = c.quick;
        // The generator's printed output is captured and thrown away.
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(level->width, c.quick ? 75 : 100);
        // The level is made current before the search grid is built and before any FindPath call.
        CurrentLevel = level.get();
        BuildAStarForLevel();

        // The hero walking to a clicked square (objects never stop it), then monsters
        // closing in (closed doors and other blockers stop them).
        for (GameObj* mover : {static_cast<GameObj*>(&hero_), static_cast<GameObj*>(nullptr)}) {
            SCOPED_TRACE(mover != nullptr ? "hero" : "monster");
            std::vector<Square> open;
            for (int32_t y = 0; y < level->height; ++y) {
                for (int32_t x = 0; x < level->width; ++x) {
                    if (level->IsSquarePassable(mover, x, y)) open.emplace_back(x, y);
                }
            }
            ASSERT_GT(open.size(), 500u);
            // Seeding the picker with the level's seed makes the 200 start and goal pairs
            // repeatable.
            std::mt19937 pick(c.seed);
            int32_t farthest = 0;
            for (int32_t pair = 0; pair < 200; ++pair) {
                const Square start = open[pick() % open.size()];
                const std::vector<int32_t> steps = StepsFrom(*level, mover, start.first, start.second);
                std::vector<Square> reachable;
                for (const Square& s : open) {
                    if (steps[static_cast<size_t>(s.first + s.second * level->width)] >= 0) reachable.push_back(s);
                }
                // Goals are drawn only from squares the breadth-first search reached, so every
                // pair must have a path.
                const Square goal = reachable[pick() % reachable.size()];
                const int32_t shortest = steps[static_cast<size_t>(goal.first + goal.second * level->width)];
                farthest = std::max(farthest, shortest);

                int32_t length = 0;
                aiNode** path = FindPath(start.first, start.second, goal.first, goal.second, &length, mover);
                ASSERT_NE(path, nullptr) << "pair " << pair << ": " << start.first << "," << start.second << " to "
                                         << goal.first << "," << goal.second << ", " << shortest << " steps apart";
                // The path lists squares including both ends, so a goal 5 steps away needs at
                // least 6 entries.
                EXPECT_GE(length, shortest + 1);
                const AStarSquare* first = static_cast<const AStarSquare*>(path[0]);
                const AStarSquare* last = static_cast<const AStarSquare*>(path[length - 1]);
                EXPECT_EQ(Square(first->x, first->y), start);
                EXPECT_EQ(Square(last->x, last->y), goal);
                for (int32_t i = 1; i < length; ++i) {
                    const AStarSquare* a = static_cast<const AStarSquare*>(path[i - 1]);
                    const AStarSquare* b = static_cast<const AStarSquare*>(path[i]);
                    ASSERT_EQ(std::abs(a->x - b->x) + std::abs(a->y - b->y), 1);
                    ASSERT_TRUE(level->IsSquarePassable(mover, b->x, b->y));
                }
                delete[] path;
            }
            // The hero's pairs reach right across the level, far beyond what a pool of 1000
            // records holds.
            if (mover != nullptr) {
                // Only the hero's pairs are required to exceed 100 steps, because objects never
                // stop the hero.
                EXPECT_GT(farthest, 100);
            }
        }
    }
}

}  // namespace
