// Field of view: rays, octant scans and the drawing bits.
#include "levels/field_of_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/game_obj.h"
#include "creatures/buff.h"
#include "creatures/player.h"
#include "levels/branch_db.h"
#include "levels/level.h"
#include "tests/levels/level_test_map.h"

namespace {

// The squares carrying a flag, one character per square: 'o' set, '.' clear.
std::vector<std::string> Mask(const Level& level, uint8_t flag) {
    // Rows are built top to bottom and each row left to right, so rows[y][x] is square (x, y); an
    // expected mask can then be written in the same layout as the map strings a test level is
    // built from.
    std::vector<std::string> rows;
    for (int32_t y = 0; y < level.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < level.width; ++x) {
            row += level.GetCell(x, y)->HasFlag(flag) ? 'o' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// An open floor room of the given size with the hero of the test as the current hero.
class FovTest : public testing::Test {
protected:
    // The global hero is swapped for the fixture's own and put back in TearDown, so each test
    // starts from a hero whose skills and buffs it sets itself.
    void SetUp() override {
        saved_ = CurrentPlayer;
        CurrentPlayer = &hero_;
        // ZooDiscovered is global and makes a pass show discovered zoo squares, so it starts and
        // ends each test cleared.
        ZooDiscovered = false;
        // The after-pass hook is only saved here, not cleared; a test that installs its own hook
        // relies on TearDown restoring this saved one so that later tests do not call it.
        savedHook_ = GetAfterSightPassHookForTests();
    }
    void TearDown() override {
        // Buffs come from AddSightBuff via new and belong to the test, so they are deleted here
        // before the hero goes out of use.
        for (Buff* buff : hero_.buffs) delete buff;
        hero_.buffs.clear();
        CurrentPlayer = saved_;
        ZooDiscovered = false;
        SetAfterSightPassHook(savedHook_);
    }
    // Each call adds one buff holding a sight bonus; bonuses stack with each other and with the
    // skill-based radius, as the SightRadius test below checks.
    void AddSightBuff(int32_t bonus) {
        Buff* buff = new Buff();
        buff->secondaryMods[kStatSight] = bonus;
        hero_.buffs.push_back(buff);
    }

    // The hero owned by the fixture, made current for the whole test.
    Player hero_;
    // The hero that was current before SetUp, restored in TearDown.
    Player* saved_ = nullptr;
    SightPassHook savedHook_ = nullptr;
};

// Every square is '.', with no walls, so only the radius and the grid edge limit what a viewer
// sees.
std::vector<std::string> OpenRoom(int32_t size) {
    return std::vector<std::string>(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
}

// A plain function pointer carries no context, so the hook counts into this global; the test
// resets it before installing the hook.
int32_t HookCalls = 0;
void CountHookCall() { ++HookCalls; }

}  // namespace

TEST(FovSlopes, ZeroWhereTheLineIsFlat) {
    // From the pairs (3, 2) and (1, 1), one slope is (3 - 1) / (2 - 1) = 2 and its inverse is (2 -
    // 1) / (3 - 1) = 0.5; where the divisor would be zero (equal second values for FovSlope, equal
    // first values for FovInverseSlope), both return 0 rather than dividing.
    EXPECT_DOUBLE_EQ(FovSlope(3.0, 2.0, 1.0, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(FovSlope(3.0, 2.0, 1.0, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(FovInverseSlope(3.0, 2.0, 1.0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(FovInverseSlope(3.0, 2.0, 1.0, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(FovInverseSlope(1.0, 2.0, 1.0, 1.0), 0.0);
}

TEST_F(FovTest, SightRadiusFromTheFirstFarSightSlotAndTheBuffs) {
    struct Row {
        const char* what;
        // One entry per build slot; the rows below give seven entries, one for each slot.
        int32_t skills[kBuildSkillCount];
        int32_t levels[kBuildSkillCount];
        int32_t expected;
    };
    // Taken together, the rows show that the first slot holding skill id 25 decides the radius: 7
    // if that slot's level is nonzero (even -1), otherwise 5; a later slot with the same id and a
    // nonzero level changes nothing.
    const Row rows[] = {
        {"no far sight", {0, 1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1}, 5},
        {"far sight learnt", {0, 1, 25, 3, 4, 5, 6}, {0, 0, 2, 0, 0, 0, 0}, 7},
        {"far sight at level 0", {25, 1, 2, 3, 4, 5, 6}, {0, 5, 5, 5, 5, 5, 5}, 5},
        {"only the first slot counts", {25, 25, 2, 3, 4, 5, 6}, {0, 4, 0, 0, 0, 0, 0}, 5},
        {"last slot", {0, 1, 2, 3, 4, 5, 25}, {0, 0, 0, 0, 0, 0, -1}, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (int32_t i = 0; i < kBuildSkillCount; ++i) {
            hero_.skillIds[i] = row.skills[i];
            hero_.skillLevels[i] = row.levels[i];
        }
        EXPECT_EQ(ComputeSightRadius(&hero_), row.expected);
    }
    AddSightBuff(2);
    AddSightBuff(-10);
    // The last row leaves a radius of 7, so the buffs give 7 + 2 - 10 = -1: the result is not
    // clamped at zero.
    EXPECT_EQ(ComputeSightRadius(&hero_), -1);
    // With no hero there are no skills and no buffs to read, so the base radius of 5 comes back.
    EXPECT_EQ(ComputeSightRadius(nullptr), 5);
}

TEST_F(FovTest, OpenRoomShowsTheWholeSquareOfTheRadius) {
    ScopedTestLevel level(OpenRoom(13));
    // With radius 5 from (6, 6), the marked block runs from 1 to 11 on both axes: a square, not a
    // disc. The outer ring of the 13-square room stays dark, and on a first pass all five flags
    // cover exactly the same squares.
    level->UpdateFieldOfView(6, 6, hero_.SightRadius());
    const std::vector<std::string> expected = {
        ".............",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".ooooooooooo.",
        ".............",
    };
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
    EXPECT_EQ(Mask(*level, SquareFlag::Visible), expected);
    EXPECT_EQ(Mask(*level, SquareFlag::Explored), expected);
    EXPECT_EQ(Mask(*level, SquareFlag::Mapped), expected);
    EXPECT_EQ(Mask(*level, SquareFlag::SightMark), expected);
}

TEST_F(FovTest, APillarShadowsTheSquaresBehindIt) {
    ScopedTestLevel level({".........",
                           ".........",
                           ".........",
                           ".........",
                           "....#....",
                           "....@....",
                           ".........",
                           ".........",
                           "........."});
    // The '@' only marks the viewer in the map; its square is made floor so that the viewer stands
    // on open ground like the squares around it.
    level->GetCell(4, 5)->type = SquareType::Floor;
    level->UpdateFieldOfView(4, 5, hero_.SightRadius());
    // The N ray stops at the pillar (which is seen); the two octants beside it are in its
    // shadow except for their diagonal rays; everything else is open. (0, 0) is seen: the
    // first column of that scan line, -0.5, truncates toward zero onto the grid.
    const std::vector<std::string> expected = {
        "o........",
        "o.......o",
        "oo.....oo",
        "ooo...ooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
        "ooooooooo",
    };
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
}

TEST_F(FovTest, AWallSegmentCastsAWideningShadow) {
    ScopedTestLevel level({"...........",
                           "...........",
                           "...........",
                           "....###....",
                           "...........",
                           "...........",
                           "..........."});
    // Radius 5 from (5, 5) reaches the whole 11 by 7 map, so every dark square here lies in the
    // shadow of the segment.
    level->UpdateFieldOfView(5, 5, hero_.SightRadius());
    // The three wall squares are themselves seen. The dark band above them widens by one square on
    // each side per row, from 5 squares on row 2 to 7 on row 1 and 9 on row 0, as the rays past
    // the segment's ends spread apart.
    const std::vector<std::string> expected = {
        "o.........o",
        "oo.......oo",
        "ooo.....ooo",
        "ooooooooooo",
        "ooooooooooo",
        "ooooooooooo",
        "ooooooooooo",
    };
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
}

TEST_F(FovTest, AnIrregularMapSeenFromSeveralSquaresGivesTheRecordedMasks) {
    // Walls scattered so that, over these views, every scan closes and opens again behind
    // blockers at many slopes: the masks pin the closing and opening slopes of all eight
    // scans (a slope off by half a square or by a whole line changes at least one mask).
    // Rock (' ') blocks sight like a wall.
    const std::vector<std::string> map = {
        "  .#...... #...##....",
        " ....................",
        "...#....#..#.........",
        "......#...........#..",
        "..#....#.#...#.......",
        "#.#.#.....#...#......",
        "...#..........##.....",
        "...........#.#......#",
        "..#..#..##......#....",
        "....#.......#........",
        "#.#.#............#..#",
        ".#.......#.......#...",
        "#..........#.........",
        "#...#........#....#..",
        ".....##...#.#........",
        ".#.......#.####....# ",
        "..............#....  ",
    };
    struct View {
        int32_t x, y;
        // Slot 0 gets the far sight skill at level 1 when set, and no skill when not.
        bool farSight;  // radius 7 instead of 5
        std::vector<std::string> seen;
    };
    const View views[] = {
        {10, 8, true, {
            ".....................",
            "...o..oo....o........",
            "....o..o...oo........",
            ".....o.oo..oo........",
            "......oooo.o.........",
            ".......ooooo.........",
            "........oooo.........",
            ".........ooooooooo...",
            ".........oooooooo....",
            ".........ooooooooo...",
            "........ooooo........",
            ".......ooooooo.......",
            "......ooooooooo......",
            ".....ooo.ooooooo.....",
            "....ooo..ooo.o.oo....",
            "...o.....o.o.o.ooo...",
            ".....................",
        }},
        {4, 4, true, {
            "o..ooooooo...........",
            "oo.ooooo.............",
            "ooooooo..............",
            "oooooooooooo.........",
            "..oooooo.............",
            "..ooooooooo..........",
            "..o...oooooo.........",
            ".o.....ooooo.........",
            "o.......oooo.........",
            "o....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
        }},
        {15, 12, true, {
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            "...........o.o..o.oo.",
            "...........oooooo.oo.",
            "...........oooooooo..",
            "........ooo.oooooo...",
            "........oooooooooo...",
            "........oooooooooo...",
            ".........oooooooooooo",
            "...........oooooooooo",
            "........ooooooooooooo",
            ".............ooooooo.",
            "............ooooooooo",
            "..............oooooo.",
        }},
        {6, 13, false, {
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".o..oooooooo.........",
            "..o.ooooooo..........",
            ".ooooooooo...........",
            ".ooooooooooo.........",
            "..oooooooooo.........",
            "....oooooooo.........",
            "..oooooooooo.........",
            ".o......oooo.........",
            ".........o...........",
        }},
        {16, 3, false, {
            "...........oooooooooo",
            "...........oooooooooo",
            "...........oooooooooo",
            "...........oooooooo..",
            "...........oooooooooo",
            "............ooooooooo",
            "...........o..ooooooo",
            "...............oooooo",
            "...............oooooo",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
        }},
        {10, 2, false, {
            ".....ooooooooo.......",
            "......oooooo.........",
            "........oooo.........",
            "......oooooo.........",
            ".....oooooooo........",
            ".......o.ooooo.......",
            "......o..o.oooo......",
            ".....o...o.oooo......",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
            ".....................",
        }},
    };
    // One level serves every view, so each mask also checks that the InSight bits from the
    // previous view were cleared.
    ScopedTestLevel level(map);
    for (const View& view : views) {
        SCOPED_TRACE(std::to_string(view.x) + "," + std::to_string(view.y));
        // Only slot 0 is written, always at level 1, so under the first-slot rule pinned above,
        // farSight alone switches the radius between 7 and 5.
        hero_.skillIds[0] = view.farSight ? kFarSightSkillCode : 0;
        hero_.skillLevels[0] = 1;
        level->UpdateFieldOfView(view.x, view.y, hero_.SightRadius());
        EXPECT_EQ(Mask(*level, SquareFlag::InSight), view.seen);
    }
}

TEST_F(FovTest, FarSightWidensTheRadiusToSeven) {
    // The skill sits in slot 3 rather than slot 0, so this test also checks that a later slot
    // grants far sight when it is the slot that holds the skill.
    hero_.skillIds[3] = kFarSightSkillCode;
    hero_.skillLevels[3] = 1;
    ScopedTestLevel level(OpenRoom(17));
    level->UpdateFieldOfView(8, 8, hero_.SightRadius());
    std::vector<std::string> expected(17, std::string(17, '.'));
    // Radius 7 from (8, 8) covers 1 to 15 on both axes, so only the outer ring of the 17-square
    // room stays dark.
    for (int32_t y = 1; y <= 15; ++y) expected[static_cast<size_t>(y)] = "." + std::string(15, 'o') + ".";
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
}

TEST_F(FovTest, RadiusBelowOneSeesOnlyTheViewersSquare) {
    // Added to the base radius of 5, these give 0, -1 and -35. Zero and every negative radius are
    // handled alike, marking only the viewer's own square.
    for (int32_t bonus : {-5, -6, -40}) {
        SCOPED_TRACE(bonus);
        AddSightBuff(bonus);
        ScopedTestLevel level(OpenRoom(5));
        level->UpdateFieldOfView(2, 2, hero_.SightRadius());
        const std::vector<std::string> expected = {".....", ".....", "..o..", ".....", "....."};
        EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
        EXPECT_EQ(Mask(*level, SquareFlag::Visible), expected);  // the drawing pass ran
        EXPECT_EQ(Mask(*level, SquareFlag::Explored), expected);
        // The buffs are removed after each bonus so the next one is tried alone; if they were
        // kept, the bonuses would add up.
        for (Buff* buff : hero_.buffs) delete buff;
        hero_.buffs.clear();
    }
}

TEST_F(FovTest, AClosedCellShowsOnlyItsWalls) {
    ScopedTestLevel level({".......", ".#####.", ".#####.", ".##.##.", ".#####.", ".#####.", "......."});
    // The walls one step away stop every ray at distance one, so only the viewer's square and its
    // eight wall neighbours are marked; the thick walls beyond them stay dark.
    level->UpdateFieldOfView(3, 3, hero_.SightRadius());
    const std::vector<std::string> expected = {
        ".......", ".......", "..ooo..", "..ooo..", "..ooo..", ".......", ".......",
    };
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
}

TEST_F(FovTest, ObjectsBlockSightButTheHeroDoesNot) {
    ScopedTestLevel level({"...", "...", "...", "...", "..."});
    Player* other = new Player();  // a hero-like object stands north: it hides nothing
    other->PlaceOnLevel(1, 3, level.get(), 0);
    // Radius 5 from (1, 4) reaches row 0, so (1, 0) is marked only if sight passes the other hero
    // at (1, 3).
    level->UpdateFieldOfView(1, 4, hero_.SightRadius());
    EXPECT_TRUE(level->GetCell(1, 0)->HasFlag(SquareFlag::InSight));
    GameObj* crate = new GameObj();
    crate->PlaceOnLevel(1, 2, level.get(), 0);
    level->UpdateFieldOfView(1, 4, hero_.SightRadius());
    EXPECT_TRUE(level->GetCell(1, 2)->HasFlag(SquareFlag::InSight));   // the crate is seen
    // Like a wall, the crate is marked itself but stops the ray, so the square behind it stays
    // dark.
    EXPECT_FALSE(level->GetCell(1, 1)->HasFlag(SquareFlag::InSight));  // behind it is not
    EXPECT_TRUE(level->BlocksSight(1, 2));
    EXPECT_FALSE(level->BlocksSight(1, 3));
    // A square off the grid reports as blocking sight.
    EXPECT_TRUE(level->BlocksSight(-1, 0));
}

TEST_F(FovTest, ViewerAtTheEdgeMarksNothingOutsideTheGrid) {
    ScopedTestLevel level(OpenRoom(4));
    // The radius of 5 reaches past every edge of the 4 by 4 grid from either corner, so the whole
    // grid is marked from both and no square outside the grid is touched.
    level->UpdateFieldOfView(0, 0, hero_.SightRadius());
    const std::vector<std::string> expected = {"oooo", "oooo", "oooo", "oooo"};
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
    level->UpdateFieldOfView(3, 3, hero_.SightRadius());
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), expected);
}

TEST_F(FovTest, PerTurnBitsAreClearedAndMemoryBitsKept) {
    ScopedTestLevel level(OpenRoom(20));
    level->UpdateFieldOfView(3, 3, hero_.SightRadius());
    // (0, 0) lies within 5 of the first viewer but 16 from the second. After the second pass, it
    // shows which bits a new pass clears (InSight, Visible, Lit) and which it keeps (Explored,
    // Mapped, SightMark).
    level->UpdateFieldOfView(16, 16, hero_.SightRadius());
    const LevelCell* old = level->GetCell(0, 0);
    EXPECT_FALSE(old->HasFlag(SquareFlag::InSight));
    EXPECT_FALSE(old->HasFlag(SquareFlag::Visible));
    EXPECT_FALSE(old->HasFlag(SquareFlag::Lit));
    EXPECT_TRUE(old->HasFlag(SquareFlag::Explored));
    EXPECT_TRUE(old->HasFlag(SquareFlag::Mapped));
    EXPECT_TRUE(old->HasFlag(SquareFlag::SightMark));
    // (19, 19) is 3 from the second viewer, so it shows the second pass did mark squares.
    EXPECT_TRUE(level->GetCell(19, 19)->HasFlag(SquareFlag::Visible));
}

TEST_F(FovTest, SeeingOneZooSquareShowsTheWholeDiscoveredZoo) {
    ScopedTestLevel level({".........................", "zzz..................zzzz"});
    // From (1, 0) the radius reaches x 0 to 6. This covers the near zoo squares 0 to 2 but not the
    // far ones at 21 to 24, which stay dark while the zoo is undiscovered.
    level->UpdateFieldOfView(1, 0, hero_.SightRadius());
    EXPECT_FALSE(level->GetCell(22, 1)->HasFlag(SquareFlag::Visible));
    ZooDiscovered = true;
    level->UpdateFieldOfView(1, 0, hero_.SightRadius());
    // Once the zoo is discovered, seeing the near zoo squares marks the far ones too, as Visible
    // and Explored, with no line of sight to them.
    for (int32_t x : {0, 1, 2, 21, 22, 23, 24}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(level->GetCell(x, 1)->HasFlag(SquareFlag::Visible));
        EXPECT_TRUE(level->GetCell(x, 1)->HasFlag(SquareFlag::Explored));
    }
    // Only zoo squares are spread this way; the floor square above the far zoo stays dark.
    EXPECT_FALSE(level->GetCell(22, 0)->HasFlag(SquareFlag::Visible));
    // Out of sight of every zoo square, the far zoo is not shown.
    level->UpdateFieldOfView(13, 0, hero_.SightRadius());
    EXPECT_FALSE(level->GetCell(24, 1)->HasFlag(SquareFlag::Visible));
}

TEST_F(FovTest, WallTopsAndFacesFollowTheDrawingRules) {
    // The viewer stands at (2, 4) in a small room; the N ray stops at the wall (2, 2) and
    // the S ray at the wall (2, 5), so (2, 1) and (2, 6) are out of sight.
    const std::vector<std::string> map = {"#####", "#####", "#####", "#...#",
                                           "#...#", "#####", "## ##"};
    BranchTileRange tile;
    tile.startX = tile.startY = tile.endX = tile.endY = 0;
    BranchTileRange blank;  // present, but names no cell
    enum Layer { kBase, kWall, kTop };
    struct Placed {
        Layer layer;
        int32_t x, y;
        BranchTileRange* range;
    };
    struct Case {
        const char* what;
        std::vector<Placed> tiles;
        int32_t x, y;       // the square looked at
        uint8_t set, clear; // flags it must have and must not have
    };
    // The flag groups checked below: mapped-and-lit is what the drawing rules grant to a square
    // out of sight, and visible-and-explored is what being seen grants.
    const uint8_t kML = SquareFlag::Mapped | SquareFlag::Lit;
    const uint8_t kVE = SquareFlag::Visible | SquareFlag::Explored;
    const Case cases[] = {
        {"no tiles: the square above a seen wall stays dark", {}, 2, 1, 0, kML | kVE},
        {"a seen top lights the square above", {{kTop, 2, 2, &tile}}, 2, 1, kML, kVE},
        {"a seen wall tile lights a top above", {{kWall, 2, 2, &tile}, {kTop, 2, 1, &tile}},
         2, 1, kML, kVE},
        {"a seen base tile lights a top above", {{kBase, 2, 2, &tile}, {kTop, 2, 1, &tile}},
         2, 1, kML, kVE},
        {"a blank wall tile lights nothing", {{kWall, 2, 2, &blank}, {kTop, 2, 1, &tile}},
         2, 1, 0, kML},
        {"a seen wall maps the rock below it", {}, 2, 6, kML, kVE},
        {"a seen wall maps the wall below it", {}, 1, 6, kML, kVE},
        {"a top with rock below is not kept visible", {{kTop, 2, 5, &tile}}, 2, 5,
         SquareFlag::InSight, kVE},
        {"... so it maps nothing below", {{kTop, 2, 5, &tile}}, 2, 6, 0, kML},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh level, so tiles and flags from one case never reach another.
        ScopedTestLevel level(map);
        // The layer maps are filled before they are indexed below.
        level->EnsureSquareMaps();
        for (const Placed& p : c.tiles) {
            // The layers are stored row by row with the map's width of 5, so for example (2, 1) is
            // index 2 + 1 * 5 = 7.
            size_t index = static_cast<size_t>(p.x) + static_cast<size_t>(p.y) * 5u;
            std::vector<BranchTileRange*>& layer =
                p.layer == kBase ? level->baseTileMap
                                 : (p.layer == kWall ? level->wallTileMap : level->topTileMap);
            layer[index] = p.range;
        }
        level->UpdateFieldOfView(2, 4, hero_.SightRadius());
        // These two preconditions make sure that any flag on (2, 1) comes from the drawing rules,
        // not from a ray.
        ASSERT_TRUE(level->GetCell(2, 2)->HasFlag(SquareFlag::InSight));
        ASSERT_FALSE(level->GetCell(2, 1)->HasFlag(SquareFlag::InSight));
        const LevelCell* cell = level->GetCell(c.x, c.y);
        // The square must have every bit in set and no bit in clear; a zero set checks only the
        // clear side.
        EXPECT_EQ(cell->flags & c.set, c.set);
        EXPECT_EQ(cell->flags & c.clear, 0);
    }
    // A seen wall with a wall below lights and maps that wall.
    ScopedTestLevel level({"#####", "#...#", "#...#", "#####", "#####"});
    // The viewer at (2, 1) sees the wall at (2, 3), which hides (2, 4) behind it, so the Mapped
    // and Lit on (2, 4) can only come from the rule for a wall below a seen wall.
    level->UpdateFieldOfView(2, 1, hero_.SightRadius());
    ASSERT_TRUE(level->GetCell(2, 3)->HasFlag(SquareFlag::Visible));
    EXPECT_TRUE(level->GetCell(2, 4)->HasFlag(SquareFlag::Mapped));
    EXPECT_TRUE(level->GetCell(2, 4)->HasFlag(SquareFlag::Lit));
    EXPECT_FALSE(level->GetCell(2, 4)->HasFlag(SquareFlag::Visible));
}

TEST_F(FovTest, TheAfterPassHookRunsOncePerPass) {
    ScopedTestLevel level(OpenRoom(3));
    HookCalls = 0;
    // SetUp saved the previous hook and TearDown restores it, so this counter does not stay
    // installed after the test.
    SetAfterSightPassHook(CountHookCall);
    level->UpdateFieldOfView(1, 1, hero_.SightRadius());
    level->UpdateFieldOfView(0, 0, hero_.SightRadius());
    // Each pass calls the hook once, including the pass from the corner square.
    EXPECT_EQ(HookCalls, 2);
}

TEST_F(FovTest, RevealMapMarksEverySquare) {
    ScopedTestLevel level({"#.~", " .."});
    // The map holds a wall, floor, '~' and rock (' '), and every one of them is marked.
    level->RevealMap();
    const std::vector<std::string> all = {"ooo", "ooo"};
    EXPECT_EQ(Mask(*level, SquareFlag::Mapped), all);
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), all);
    // The clear drops InSight on every square but leaves Mapped, matching how a new pass treats
    // per-turn bits and memory bits.
    level->ClearVisibilityForTests();
    EXPECT_EQ(Mask(*level, SquareFlag::InSight), (std::vector<std::string>{"...", "..."}));
    EXPECT_EQ(Mask(*level, SquareFlag::Mapped), all);
}
