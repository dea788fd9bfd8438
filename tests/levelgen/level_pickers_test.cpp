// Square pickers: bounded draws that say clearly when nothing fits.
#include "levelgen/square_pickers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "levels/game_obj.h"
#include "core/random.h"
#include "levels/level.h"
#include "levels/room_templates.h"
#include "tests/levels/level_test_map.h"

namespace {

// A room of plain floor, walled, of the given inner size.
std::vector<std::string> WalledRoom(int32_t inner) {
    // Builds inner + 2 rows of inner + 2 characters each. For example, inner 20 gives a 22 x 22
    // grid with floor at 1..20 on both axes and walls on the border.
    std::vector<std::string> rows;
    rows.push_back(std::string(static_cast<size_t>(inner) + 2, '#'));
    for (int32_t i = 0; i < inner; ++i) rows.push_back("#" + std::string(static_cast<size_t>(inner), '.') + "#");
    rows.push_back(std::string(static_cast<size_t>(inner) + 2, '#'));
    return rows;
}

}  // namespace

// Every square is floor but holds an object, so no pick can succeed. All four pickers must return
// 0, and the timer checks that together they finish in under 5 seconds.
TEST(SquarePickers, AFullLevelGivesNothingFoundWithoutHanging) {
    CSRand(77);
    // Floor everywhere, but an object on every square: nothing is open.
    ScopedTestLevel level(40, 40, SquareType::Floor);
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) (new GameObj())->PlaceOnLevel(x, y, level.get(), 0);
    }
    // The outputs start at -7, outside the grid. Because IsInside holds afterwards, the failed
    // calls must have written their last draw into x and y.
    int32_t x = -7;
    int32_t y = -7;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(PickRandomOpenSquare(&x, &y, level.get()), 0);
    EXPECT_EQ(PickRandomOpenSquareInRect(&x, &y, 0, 0, 40, 40), 0);
    EXPECT_EQ(FindOpenSquareNear(&x, &y, 20, 20), 0);
    EXPECT_EQ(PickRandomLiquidSquareInRect(&x, &y, 0, 0, 40, 40), 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 5.0);
    // The outputs hold the last draw, inside the grid.
    EXPECT_TRUE(level->IsInside(x, y));
}

// With no current level, a null level or a 0 x 0 level, every picker returns 0. The outputs keep
// their starting 5 and 6.
TEST(SquarePickers, NoLevelOrAnEmptyLevelAnswersNothing) {
    // The current level is restored at the end, after the EXPECTs, so later tests see the level
    // they had before.
    Level* saved = CurrentLevel;
    CurrentLevel = nullptr;
    int32_t x = 5;
    int32_t y = 6;
    EXPECT_EQ(PickRandomLiquidSquareInRect(&x, &y, 0, 0, 10, 10), 0);
    EXPECT_EQ(PickRandomOpenSquareInRect(&x, &y, 0, 0, 10, 10), 0);
    EXPECT_EQ(FindOpenSquareNear(&x, &y, 3, 3), 0);
    EXPECT_EQ(PickRandomOpenSquare(&x, &y, nullptr), 0);
    Level empty(0, 0);
    EXPECT_EQ(PickRandomOpenSquare(&x, &y, &empty), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    CurrentLevel = saved;
}

// The rectangle is half-open: (2, 3, 9, 7) allows x from 2 to 8 and y from 3 to 6. On an all-water
// level, 500 draws test those edges.
TEST(SquarePickers, LiquidDrawsStayInsideTheHalfOpenRectangle) {
    ScopedTestLevel level(12, 12, SquareType::Water);
    CSRand(5);
    for (int32_t i = 0; i < 500; ++i) {
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_EQ(PickRandomLiquidSquareInRect(&x, &y, 2, 3, 9, 7), 1);
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 9);
        EXPECT_GE(y, 3);
        EXPECT_LT(y, 7);
    }
    // A rectangle one square wide always draws its first column.
    for (int32_t i = 0; i < 50; ++i) {
        int32_t x = -1;
        int32_t y = -1;
        // x runs from 4 to 5, half-open, so the only allowed column is 4.
        ASSERT_EQ(PickRandomLiquidSquareInRect(&x, &y, 4, 0, 5, 12), 1);
        EXPECT_EQ(x, 4);
    }
    // Draws outside the grid are refused, never read.
    int32_t x = 0;
    int32_t y = 0;
    // This rectangle lies wholly past the 12 x 12 grid, and the next one wholly before it. Both
    // return 0.
    EXPECT_EQ(PickRandomLiquidSquareInRect(&x, &y, 20, 20, 30, 30), 0);
    EXPECT_EQ(PickRandomOpenSquareInRect(&x, &y, -30, -30, -20, -20), 0);
}

// Reseeding with 4242 before each pick must give the same square. That square must also have a
// clear 3 x 3 block of floor.
TEST(SquarePickers, TheSameSeedPicksTheSameSquare) {
    ScopedTestLevel level(WalledRoom(20));
    int32_t first[2] = {0, 0};
    int32_t second[2] = {0, 0};
    CSRand(4242);
    ASSERT_EQ(PickRandomOpenSquare(&first[0], &first[1], level.get()), 1);
    CSRand(4242);
    ASSERT_EQ(PickRandomOpenSquare(&second[0], &second[1], level.get()), 1);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], second[1]);
    EXPECT_TRUE(level->IsClearFloor3x3(first[0], first[1]));
}

// The floor covers x 1..5 and y 1..3. A square counts as open only if all 8 of its neighbours are
// floor, so the only open squares are x 2..4 on row 2.
TEST(SquarePickers, OpenSquaresNeedAClearBlockAndNoObject) {
    // Only (2, 2), (3, 2) and (4, 2) have plain floor all around.
    ScopedTestLevel level({"#######",
                           "#.....#",
                           "#.....#",
                           "#.....#",
                           "#######"});
    int32_t x = 0;
    int32_t y = 0;
    CSRand(9);
    for (int32_t i = 0; i < 20; ++i) {
        // A draw may miss and return 0, so only hits are checked.
        if (PickRandomOpenSquareInRect(&x, &y, 0, 0, 7, 5) == 1) {
            EXPECT_EQ(y, 2);
            EXPECT_TRUE(x >= 2 && x <= 4);
        }
    }
    // Near-search: dx outer, dy inner from -3 to 3.
    ASSERT_EQ(FindOpenSquareNear(&x, &y, 0, 0), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    // From (6, 4), the first column tried is dx = -3, which is x = 3. In that column, dy = -2
    // reaches (3, 2) before column x = 4 is ever tried.
    ASSERT_EQ(FindOpenSquareNear(&x, &y, 6, 4), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    (new GameObj())->PlaceOnLevel(2, 2, level.get(), 0);
    // With an object on (2, 2), the search from (0, 0) moves on to the next column, dx = 3, and
    // finds (3, 2).
    ASSERT_EQ(FindOpenSquareNear(&x, &y, 0, 0), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    (new GameObj())->PlaceOnLevel(3, 2, level.get(), 0);
    (new GameObj())->PlaceOnLevel(4, 2, level.get(), 0);
    // All three open squares now hold objects, so both the near search and the whole-level pick
    // return 0.
    EXPECT_EQ(FindOpenSquareNear(&x, &y, 3, 2), 0);
    EXPECT_EQ(PickRandomOpenSquare(&x, &y, level.get()), 0);
}

TEST(SquarePickers, RoomsWithoutTreasureOrBlockersAreSkipped) {
    ScopedTestLevel level(WalledRoom(10));
    RoomTemplate quiet("quiet", 12, 12);
    RoomTemplate plain("plain", 3, 3);
    level->rooms.push_back(new RoomRecord(0));
    level->rooms.push_back(new RoomRecord(1));
    level->rooms[0]->roomTemplate = &quiet;
    level->rooms[1]->roomTemplate = &plain;
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t flag = 0; flag < 2; ++flag) {
        SCOPED_TRACE(flag);
        // Flag 0 sets only notreasure and flag 1 sets only noblockers, so each flag is shown to
        // block picks on its own.
        quiet.notreasure = flag == 0 ? 1 : 0;
        quiet.noblockers = flag == 1 ? 1 : 0;
        CSRand(31);
        EXPECT_EQ(PickRandomOpenSquare(&x, &y, level.get()), 0);
    }
    // A corner of the room belongs to a room without the flags: picks land only there.
    for (int32_t ry = 7; ry <= 10; ++ry) {
        for (int32_t rx = 7; rx <= 10; ++rx) level->GetCell(rx, ry)->room = 1;
    }
    CSRand(31);
    for (int32_t i = 0; i < 20; ++i) {
        ASSERT_EQ(PickRandomOpenSquare(&x, &y, level.get()), 1);
        EXPECT_EQ(level->GetCell(x, y)->room, 1);
    }
}
