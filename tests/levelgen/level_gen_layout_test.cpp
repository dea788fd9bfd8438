// Template placement: fitting, stamping, doors, finished rooms, stairs, and the bounded layout
// passes (restarts, seeds, portal, tutorial and test-room levels).
#include <gtest/gtest.h>

#include "shell/turn_engine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "creatures/shopkeeper.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item.h"
#include "items_fixtures/passages.h"
#include "levelgen/level_content.h"
#include "levelgen/level_layout.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

// Builds one room template as XML text: the width is the first row's length (0 for no rows) and
// the height is the row count, so {"   ", " ##", " #D"} gives width 3 and height 3. A non-empty
// `flags` is written as the attributes of a single flags element. Rows are pasted into the text
// unescaped, so a row must not hold a double quote or other markup character.
std::string Room(const std::string& name, const std::vector<std::string>& rows, const std::string& flags = "") {
    std::string xml = "<room name=\"" + name + "\" width=\"" + std::to_string(rows.empty() ? 0 : rows[0].size()) +
                      "\" height=\"" + std::to_string(rows.size()) + "\">";
    // An empty flags string leaves the flags element out altogether, so plain rooms carry no shop,
    // zoo, special or quest marking.
    if (!flags.empty()) xml += "<flags " + flags + "/>";
    for (const std::string& row : rows) xml += "<row text=\"" + row + "\"/>";
    return xml + "</room>";
}

// Wraps the templates in one roomdb root, keeping their order; the tests rely on that order when
// they pick RoomTemplates[0], [1] and [2] after UseRooms.
std::string Rooms(const std::vector<std::string>& rooms) {
    std::string xml = "<roomdb>";
    for (const std::string& r : rooms) xml += r;
    return xml + "</roomdb>";
}

// Adds one helper to the shared level-generation fixture; every test below runs on a fresh
// fixture, but values set on hero_ or by SetTweak last only within the test that sets them.
class LevelLayoutTest : public LevelGenTest {
protected:
    // A level of that depth and size holding the first room template at (5, 5), its rooms
    // finished with draws from `seed` once the layout's state and the artifacts handed out are
    // forgotten. What finishing prints goes to `printed` (dropped without one).
    std::unique_ptr<Level> FinishedRoomLevel(int32_t depth, int32_t side, uint32_t seed,
                                             std::string* printed = nullptr) {
        // Layout state and handed-out artifacts are wiped before seeding, so a given seed replays
        // the same finishing draws whatever an earlier call in the same test placed.
        ClearLayoutStateForTests();
        ResetGeneratedArtifacts();
        // Both generators are seeded from the same value; finishing may draw from either, and
        // seeding only one would let results drift between runs.
        MTSeed(seed);
        CSRand(seed);
        auto level = MakeLevel(depth, side);
        StampRoomTemplate(*level, RoomTemplates[0], 5, 5);
        // Stdout is captured even when the caller passes no `printed`, so finishing's diagnostics
        // never reach the test log.
        testing::internal::CaptureStdout();
        FinishRooms(*level);
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed != nullptr) *printed = out;
        return level;
    }
};

// Checks the three-square margin on each edge and which existing squares a template's squares may
// overlap. The 3 x 3 template placed at x covers x to x + 2.
TEST_F(LevelLayoutTest, TemplateFitsOnlyInsideTheMarginAndOnMatchingOverlaps) {
    UseRooms(Rooms({Room("corner", {"   ", " ##", " #D"})}));
    auto level = MakeLevel(1, 20);
    RoomTemplate* t = RoomTemplates[0];
    // The empty corner of the rectangle still counts for the three-square margin.
    EXPECT_FALSE(CanPlaceRoomTemplate(*level, t, 2, 5));
    EXPECT_FALSE(CanPlaceRoomTemplate(*level, t, 5, 2));
    EXPECT_FALSE(CanPlaceRoomTemplate(*level, t, 15, 5));  // 15 + 2 >= 20 - 3
    // Three squares in from the top-left corner is the first spot that clears the margin on both
    // axes.
    EXPECT_TRUE(CanPlaceRoomTemplate(*level, t, 3, 3));
    // 14 + 2 = 16 stays below 20 - 3 = 17, so the far corner fits where 15 did not.
    EXPECT_TRUE(CanPlaceRoomTemplate(*level, t, 14, 14));
    // A null template is rejected rather than dereferenced.
    EXPECT_FALSE(CanPlaceRoomTemplate(*level, nullptr, 5, 5));

    // Placed at (5, 5), the template's "D" at offset (2, 2) lands on level square (7, 7); each
    // case puts a different square type there.
    struct Case {
        uint8_t square;  // what the level holds under the template's door square
        bool fits;
    } cases[] = {{SquareType::Rock, true},  {SquareType::Door, true},  {SquareType::Wall, false},
                 {SquareType::Floor, false}, {SquareType::Water, false}};
    for (const Case& c : cases) {
        level->GetCell(7, 7)->type = c.square;
        EXPECT_EQ(CanPlaceRoomTemplate(*level, t, 5, 5), c.fits) << int(c.square);
    }
    // Square (7, 7) goes back to rock so the later checks look only at the overlap under test.
    level->GetCell(7, 7)->type = SquareType::Rock;
    // (6, 6) lies under the template's "#" at offset (1, 1).
    level->GetCell(6, 6)->type = SquareType::Wall;  // wall on wall is fine
    EXPECT_TRUE(CanPlaceRoomTemplate(*level, t, 5, 5));
    level->GetCell(5, 5)->type = SquareType::Floor;  // under the template's empty square: fine
    EXPECT_TRUE(CanPlaceRoomTemplate(*level, t, 5, 5));
}

// Stamps three templates and checks what each letter turns into, the door list, the floor count
// and the per-room records. Template "pool" placed at (4, 4) puts its rows on y = 4, 5 and 6.
TEST_F(LevelLayoutTest, StampingAppliesDepthLiquidsMarksAndRoomNumbers) {
    UseRooms(Rooms({Room("pool", {"#D#d#", "WLGI!", ".X..P"}), Room("shop", {"#i#", ".s.", ".S."}, "shop=\"1\""),
                    Room("zoo", {"..", ".."}, "zoo=\"1\"")}));
    struct Case {
        int32_t depth;
        // Expected square types for the "W", "L", "G" and "I" squares in that order; which type
        // each letter becomes depends on the level's depth.
        uint8_t liquid[4];
    } cases[] = {{3, {7, 7, 7, 7}}, {5, {7, 8, 9, 10}}, {6, {10, 10, 10, 10}}, {8, {8, 8, 8, 8}},
                 {9, {8, 8, 8, 8}}};
    for (const Case& c : cases) {
        auto level = MakeLevel(c.depth, 20);
        // What the stamp prints is captured and dropped; only the liquid row is checked in this
        // loop.
        testing::internal::CaptureStdout();
        StampRoomTemplate(*level, RoomTemplates[0], 4, 4);
        testing::internal::GetCapturedStdout();
        // Row 1 is "WLGI!", so its four liquid letters land on x = 4 to 7 at y = 5.
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(level->GetCell(4 + i, 5)->type, c.liquid[i]) << c.depth;
    }
    // Clearing here makes the pending doors, the floor count and the placed-room list count only
    // the stamps that follow.
    ClearLayoutStateForTests();
    auto level = MakeLevel(2, 20);
    StampRoomTemplate(*level, RoomTemplates[0], 4, 4);
    // "D" sits at template offset (1, 0), which lands on (5, 4).
    EXPECT_EQ(level->GetCell(5, 4)->type, SquareType::Door);
    EXPECT_EQ(level->GetCell(5, 4)->doorFlags & 1, 1);  // "D": side by side
    EXPECT_EQ(level->GetCell(7, 4)->doorFlags & 1, 0);  // "d"
    // "!" at offset (4, 1) lands on (8, 5), "P" at (4, 2) on (8, 6), and "X" at (1, 2) on (5, 6).
    EXPECT_NE(level->GetCell(8, 5)->flags & SquareFlag::MarkedWall, 0);  // "!"
    EXPECT_EQ(level->GetCell(8, 6)->flags & SquareFlag::MarkedWall, 0);  // "P" is only marked for paintings
    EXPECT_EQ(level->GetCell(5, 6)->type, SquareType::Floor);            // "X"
    EXPECT_NE(level->GetCell(5, 6)->flags & SquareFlag::Blocked, 0);
    // The two pending doors are the "D" and the "d" of the top row.
    ASSERT_EQ(PendingDoorsForTests().size(), 2u);
    EXPECT_EQ(LayoutFloorCountForTests(), 3);  // "X" is not counted: it is not floor when counted
    // The shop lands at (10, 10) and the zoo at (14, 14); each stamp adds one room and takes the
    // next room number in stamp order, pool 0, shop 1, zoo 2.
    StampRoomTemplate(*level, RoomTemplates[1], 10, 10);
    StampRoomTemplate(*level, RoomTemplates[2], 14, 14);
    // (10, 11) is the shop's "." at offset (0, 1), so shop flooring replaces plain floor; the
    // zoo's first square does the same with zoo flooring.
    EXPECT_EQ(level->GetCell(10, 11)->type, SquareType::ShopFloor);
    EXPECT_EQ(level->GetCell(14, 14)->type, SquareType::ZooFloor);
    EXPECT_EQ(level->GetCell(10, 11)->room, 1);
    EXPECT_EQ(level->GetCell(14, 14)->room, 2);
    EXPECT_EQ(level->roomCount, 3);
    // Only the template flagged shop raises shopsPlaced; the zoo does not.
    EXPECT_EQ(level->shopsPlaced, 1);
    EXPECT_EQ(level->roomNames.size(), 3u);
    ASSERT_EQ(PlacedRoomsForTests().size(), 3u);
    // The shop's "s" at offset (1, 1) lands on (11, 11) and its "S" at offset (1, 2) on (11, 12),
    // giving smallSX = 11 and bigSY = 12.
    EXPECT_EQ(PlacedRoomsForTests()[1].smallSX, 11);
    EXPECT_EQ(PlacedRoomsForTests()[1].bigSY, 12);
    // A door stamped onto a door is not listed twice.
    StampRoomTemplate(*level, RoomTemplates[0], 4, 4);
    EXPECT_EQ(PendingDoorsForTests().size(), 2u);
}

// A 5 x 3 template at (2, 2) on a 4 x 4 grid keeps only the squares at x and y = 2 and 3; the rest
// is dropped, and the stamp still counts as one room.
TEST_F(LevelLayoutTest, StampingCutsTemplatesAtTheLevelEdge) {
    UseRooms(Rooms({Room("big", {"#####", "#...#", "#####"})}));
    auto level = MakeLevel(1, 4);
    StampRoomTemplate(*level, RoomTemplates[0], 2, 2);  // reaches past the 4 x 4 grid
    // (3, 3) is the template's "." at offset (1, 1), which lies inside the grid.
    EXPECT_EQ(level->GetCell(3, 3)->type, SquareType::Floor);
    EXPECT_EQ(level->roomCount, 1);
}

// Runs the bad-door pass on three door squares: floor runs along y = 5 from x = 2 to 12 and the
// third door stands in untouched squares.
TEST_F(LevelLayoutTest, BadSideBySideDoorsBecomeFloorAndOthersGetThreeChainedDoors) {
    auto level = MakeLevel(4, 20);
    for (int32_t x = 2; x <= 12; ++x) level->GetCell(x, 5)->type = SquareType::Floor;
    level->GetCell(5, 5)->type = SquareType::Door;  // "D" with floor two to each side: fixed
    level->GetCell(5, 5)->doorFlags = 1;
    level->GetCell(10, 5)->type = SquareType::Door;  // "d" with the same floor: never fixed
    level->GetCell(10, 5)->doorFlags = 0 | 2 | 4;   // locked and open
    level->GetCell(15, 9)->type = SquareType::Door;  // "D" between walls
    level->GetCell(15, 9)->doorFlags = 1;
    testing::internal::CaptureStdout();
    FixBadDoors(*level);
    const std::string out = testing::internal::GetCapturedStdout();
    // Only the side-by-side door with floor on both sides is reported and replaced; the "d" door
    // on the same floor run is kept.
    EXPECT_EQ(out, "fixing bad door at 5 5\n");
    EXPECT_EQ(level->GetCell(5, 5)->type, SquareType::Floor);
    std::vector<Door*> doors = ObjectsOf<Door>(*level);
    // Six objects: the two door squares that survive each get a chain of three parts.
    ASSERT_EQ(doors.size(), 6u);
    // The "d" door stands along y, locked and open; the other along x.
    std::vector<Door*> upright;
    for (Door* d : doors) {
        // The door at x = 10 is the "d" square; all three of its parts share that column.
        if (d->x == 10) upright.push_back(d);
    }
    ASSERT_EQ(upright.size(), 3u);
    for (Door* d : upright) {
        // Its parts take the door square's locked and open bits and the level's depth of 4.
        EXPECT_EQ(d->orientation, 0);
        EXPECT_EQ(d->locked, 1);
        EXPECT_TRUE(d->open);
        EXPECT_EQ(d->depth, 4);
    }
    for (Door* d : doors) {
        // A middle part links back to part 0 and on to part 2, so each chain runs 0, 1, 2.
        if (d->part == 1) {
            EXPECT_EQ(d->previous->part, 0);
            EXPECT_EQ(d->next->part, 2);
        }
        if (d->x != 10) {
            EXPECT_EQ(d->orientation, 1);
            EXPECT_EQ(d->y, 9);
            // The door between walls lies along x: its parts at 14, 15 and 16 are centred on door
            // square 15.
            EXPECT_EQ(d->x, 14 + d->part);
        }
    }
}

// Walls fill x = 3 to 12 and y = 3 to 8, then finishing frames each door square. The squares one
// column to each side of a door, from the row above to the row below, become floor: door 5 clears
// columns 4 and 6, door 6 clears 5 and 7, door 10 clears 9 and 11.
TEST_F(LevelLayoutTest, EveryDoorFramesItselfWithFloorEvenANeighbouringDoor) {
    auto level = MakeLevel(2, 20);
    for (int32_t x = 3; x <= 12; ++x) {
        for (int32_t y = 3; y <= 8; ++y) level->GetCell(x, y)->type = SquareType::Wall;
    }
    // Two door squares side by side, and one on its own.
    level->GetCell(5, 5)->type = SquareType::Door;
    level->GetCell(6, 5)->type = SquareType::Door;
    level->GetCell(10, 5)->type = SquareType::Door;
    FinishRooms(*level);
    // Each of the pair is the other's neighbour: both are floor now.
    EXPECT_EQ(level->GetCell(5, 5)->type, SquareType::Floor);
    EXPECT_EQ(level->GetCell(6, 5)->type, SquareType::Floor);
    EXPECT_EQ(level->GetCell(10, 5)->type, SquareType::Door);
    for (int32_t y = 4; y <= 6; ++y) {
        for (int32_t x : {4, 7, 9, 11}) EXPECT_EQ(level->GetCell(x, y)->type, SquareType::Floor) << x << "," << y;
        // Column 8 lies two squares from both door 6 and door 10, so it stays wall, as does (3, 5)
        // two squares left of door 5.
        EXPECT_EQ(level->GetCell(8, y)->type, SquareType::Wall) << y;
    }
    EXPECT_EQ(level->GetCell(3, 5)->type, SquareType::Wall);
}

// The shop template at (5, 5) puts its two "i" spots on (6, 6) and (8, 6), "s" on (6, 7), "S" on
// (7, 7) and "D" on (7, 8).
TEST_F(LevelLayoutTest, FinishedShopGetsItsKeeperAndStockedPedestals) {
    LoadOurData();
    UseRooms(Rooms({Room("shop", {"#####", "#i.i#", "#sS.#", "##D##"}, "shop=\"1\"")}));
    auto level = MakeLevel(2, 20);
    StampRoomTemplate(*level, RoomTemplates[0], 5, 5);
    testing::internal::CaptureStdout();
    FinishRooms(*level);
    const std::string out = testing::internal::GetCapturedStdout();
    // The printed spawn point is the "s" square, yet the keeper stands on the "S" square: guardX
    // takes the "s" column 6 and homeX the "S" column 7.
    EXPECT_EQ(out, "spawning shopkeeper: 6 7\n");
    ASSERT_EQ(level->shopkeepers.size(), 1u);
    Shopkeeper* keeper = static_cast<Shopkeeper*>(level->shopkeepers[0]);
    EXPECT_EQ(keeper->x, 7);
    EXPECT_EQ(keeper->y, 7);
    EXPECT_EQ(keeper->guardX, 6);
    EXPECT_EQ(keeper->homeX, 7);
    EXPECT_GE(keeper->variant, 0);
    EXPECT_LE(keeper->variant, 3);
    // The keeper is the level's only monster; finishing the shop adds nobody else.
    EXPECT_EQ(level->monsters.size(), 1u);
    std::vector<ShopPedestal*> pedestals = ObjectsOf<ShopPedestal>(*level);
    ASSERT_EQ(pedestals.size(), 2u);
    for (ShopPedestal* p : pedestals) {
        ASSERT_NE(p->stock, nullptr);
        // Each pedestal's good starts unpaid.
        EXPECT_EQ(p->stock->unpaid, 1);
        EXPECT_EQ(p->y, 6);
    }
    // The door frame: the door's neighbours are floor, rock above floor became wall.
    EXPECT_EQ(level->GetCell(6, 8)->type, SquareType::Floor);
    // (6, 8) was the "#" beside the door and (7, 9) lies below the template, outside it.
    EXPECT_EQ(level->GetCell(7, 9)->type, SquareType::Floor);
    EXPECT_EQ(level->GetCell(7, 8)->type, SquareType::Door);
}

// Whatever the draws, a shop never sells goods kept out of random stock (special or debug
// items), and every pedestal holds something.
TEST_F(LevelLayoutTest, ShopStockIsNeverSpecialOrDebugGoods) {
    LoadOurData();
    // Fourteen "i" spots, seven in each of two rows, on a 24 x 24 level so the 9-wide template
    // fits at (5, 5).
    UseRooms(Rooms({Room("shop", {"#########", "#iiiiiii#", "#iiiiiii#", "#s..S...#", "####D####"},
                         "shop=\"1\"")}));
    int32_t stocked = 0;
    for (const int32_t depth : {1, 3, 5, 8}) {
        for (uint32_t seed = 1; seed <= 15; ++seed) {
            // FinishedRoomLevel clears layout state and artifacts for each run, so each depth and
            // seed pair is drawn on its own.
            auto level = FinishedRoomLevel(depth, 24, seed);
            for (ShopPedestal* p : ObjectsOf<ShopPedestal>(*level)) {
                ASSERT_NE(p->stock, nullptr) << "depth " << depth << " seed " << seed;
                const ItemDef* def = p->stock->def;
                ASSERT_NE(def, nullptr);
                EXPECT_FALSE(def->special) << def->name << " at depth " << depth << " seed " << seed;
                EXPECT_FALSE(def->debug) << def->name << " at depth " << depth << " seed " << seed;
                ++stocked;
            }
        }
    }
    // 4 depths x 15 seeds x 14 spots = 840: every spot is stocked on every run.
    EXPECT_EQ(stocked, 4 * 15 * 14);
}

// Goods chosen for the tests fill a shop's item spots in the template's order, whatever the seed;
// a spot past the list or a name no item has holds a drawn good (the latter with a word).
TEST_F(LevelLayoutTest, ChosenShopGoodsFillTheItemSpotsInOrder) {
    LoadOurData();
    // The three "i" spots land on x = 6, 8 and 10, left to right.
    UseRooms(Rooms({Room("shop", {"#######", "#i.i.i#", "#sS...#", "###D###"}, "shop=\"1\"")}));
    struct Case {
        std::vector<std::string> goods;
        std::vector<std::string> expected;  // by spot, left to right; "" for a drawn good
        bool complaint;
    } cases[] = {
        {{"Leather Cuirass", "Iron Blade", "Apple"}, {"Leather Cuirass", "Iron Blade", "Apple"}, false},
        {{"Apple"}, {"Apple", "", ""}, false},
        {{"No Such Thing", "Pear"}, {"", "Pear", ""}, true},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 5u, 12u}) {
            SCOPED_TRACE(c.goods[0] + " seed " + std::to_string(seed));
            // The chosen goods must be set before finishing; three seeds show the order does not
            // depend on the draws.
            ChooseShopGoodsForTests(c.goods);
            std::string out;
            auto level = FinishedRoomLevel(2, 20, seed, &out);
            EXPECT_EQ(out.find("-testgoods: no item named \"No Such Thing\"") != std::string::npos, c.complaint) << out;
            std::vector<ShopPedestal*> pedestals = ObjectsOf<ShopPedestal>(*level);
            // Pedestals are sorted by x so index i matches the template's i-th spot from the left.
            std::sort(pedestals.begin(), pedestals.end(), [](ShopPedestal* a, ShopPedestal* b) { return a->x < b->x; });
            ASSERT_EQ(pedestals.size(), 3u);
            for (size_t i = 0; i < pedestals.size(); ++i) {
                ASSERT_NE(pedestals[i]->stock, nullptr) << i;
                EXPECT_EQ(pedestals[i]->stock->unpaid, 1) << i;
                // An empty expectation only requires that the spot holds something unpaid.
                if (!c.expected[i].empty()) {
                    EXPECT_EQ(pedestals[i]->stock->def->name, c.expected[i]) << i;
                }
            }
        }
    }
    // The chosen goods are cleared so they do not reach later tests.
    ChooseShopGoodsForTests({});
}

// Shop weapons come from a level above the depth and may be a unique artifact not yet handed
// out: a shop whose only weapons are such finds them instead of leaving a pedestal bare.
TEST_F(LevelLayoutTest, ShopWeaponsReachALevelAboveTheDepthAndUnclaimedArtifacts) {
    // Each case loads an item file holding one head armour and one weapon, then counts how often
    // the single pedestal ends up with that weapon.
    struct Case {
        const char* weapon;  // the one weapon of the item file
        const char* expected;
    } cases[] = {
        {"<item name='Long Reach' type='0'><weapon level='4' slashing='3'/></item>", "Long Reach"},
        {"<item name='Oathkeeper' type='0' artifact='1'><weapon level='0' slashing='3'/></item>", "Oathkeeper"},
    };
    UseRooms(Rooms({Room("shop", {"#####", "#.i.#", "#sS.#", "##D##"}, "shop=\"1\"")}));
    SetTweak("box muller std dev", 0);
    for (const Case& c : cases) {
        // The item database is emptied, loaded from the case's text, and its level tables rebuilt
        // from it, so draws can only pick these two items.
        ClearItemDB();
        const std::string items = std::string("<itemdb><item name='Tin Cap'><armour type='head' level='0' ac='1'/>"
                                              "</item>") + c.weapon + "</itemdb>";
        ASSERT_TRUE(itemDBLoadText(items, "test items"));
        BuildItemLevelTables();
        int32_t weapons = 0;
        // Over 40 seeds the pedestal is never bare, and whenever it holds a weapon it is the
        // case's only weapon.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            std::string out;
            auto level = FinishedRoomLevel(2, 20, seed, &out);
            std::vector<ShopPedestal*> pedestals = ObjectsOf<ShopPedestal>(*level);
            ASSERT_EQ(pedestals.size(), 1u);
            ASSERT_NE(pedestals[0]->stock, nullptr) << c.expected << " seed " << seed << "\n" << out;
            if (pedestals[0]->stock->def->category == kItemWeapon) {
                EXPECT_EQ(pedestals[0]->stock->def->name, c.expected);
                ++weapons;
            }
        }
        // At least one of the 40 runs must stock the weapon: a level-4 weapon at depth 2, or an
        // unclaimed level-0 artifact.
        EXPECT_GT(weapons, 0) << c.expected;
    }
}

// A marker becomes a Stairs object only where the dungeon goes on: no up staircase at depth 0, no
// down staircase at depth 9 unless extended content is on, and none at depth 14 even then. An up
// marker refused at depth 0 turns into floor; a refused down marker stays as it is.
TEST_F(LevelLayoutTest, StairMarkersBecomeStairsOnlyWhereTheDungeonGoesOn) {
    struct Case {
        int32_t depth;
        bool extended;
        uint8_t marker;
        bool staircase;
        uint8_t after;
    } cases[] = {{0, false, SquareType::StairsUp, false, SquareType::Floor},
                 {1, false, SquareType::StairsUp, true, SquareType::StairsUp},
                 {8, false, SquareType::StairsDown, true, SquareType::StairsDown},
                 {9, false, SquareType::StairsDown, false, SquareType::StairsDown},
                 {9, true, SquareType::StairsDown, true, SquareType::StairsDown},
                 {14, true, SquareType::StairsDown, false, SquareType::StairsDown}};
    for (const Case& c : cases) {
        // extendedContent is set for every case, since the hero fixture keeps it between cases.
        hero_.extendedContent = c.extended ? 1 : 0;
        auto level = MakeLevel(c.depth, 10);
        level->GetCell(4, 4)->type = c.marker;
        PlaceStairs(*level);
        EXPECT_EQ(ObjectsOf<Stairs>(*level).size(), c.staircase ? 1u : 0u) << c.depth;
        EXPECT_EQ(level->GetCell(4, 4)->type, c.after) << c.depth;
        // Every case expects wall above the marker except an up marker at depth 0.
        const bool wallAbove = c.marker == SquareType::StairsDown || c.depth > 0;
        EXPECT_EQ(level->GetCell(4, 3)->type == SquareType::Wall, wallAbove) << c.depth;
    }
}

// A level that can never grow must stop after the bounded number of restarts, report an error and
// keep the last attempt.
TEST_F(LevelLayoutTest, LayoutsThatCanNeverGrowEndWithAnErrorAfterBoundedRestarts) {
    LoadOurData();
    // One doorless room: the level can never reach the acceptance size.
    UseRooms(Rooms({Room("closed", {"#####", "#...#", "#####"})}));
    auto level = MakeLevel(0, 100);
    testing::internal::CaptureStdout();
    const bool accepted = GenRoomLayout(*level, 100, 100);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(LastGenerationReport().layoutAttempts, kMaxLayoutAttempts);
    EXPECT_NE(out.find("ZARNOCH ERROR: levelLayout, line "), std::string::npos) << out;
    // The last attempt stays on the level and is finished, holding the single closed room.
    EXPECT_EQ(level->roomCount, 1);  // the last attempt is kept and finished

    // Templates that are all quest rooms: no draw is ever counted, each door still ends.
    UseRooms(Rooms({Room("start", {"##D##", "d...d", "##D##"}, "special=\"1\""),
                    Room("quest only", {"#D#", "#.#", "###"}, "quest=\"1\"")}));
    // The same level object is reused; roomCount stays 1, so the second call does not add rooms
    // onto the first call's.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GenRoomLayout(*level, 100, 100));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(level->roomCount, 1);
}

// A branch seed naming no template is reported with the missing name, and the layout goes on with
// a random first room; with 16 non-shop rooms and 3000 floor squares reached, it is accepted. The
// branch's depth range 0 to 20 covers depth 4.
TEST_F(LevelLayoutTest, ASeedNamingNoTemplateIsReportedAndARandomFirstRoomIsUsed) {
    LoadOurData();
    UseBranches(
        "<branchdb><branch id='5' name='Seeded'><leveldata min='0' max='20'/>"
        "<seed name='No Such Room'/></branch></branchdb>");
    auto level = MakeLevel(4, 100);
    testing::internal::CaptureStdout();
    const bool accepted = GenRoomLayout(*level, 100, 100);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(accepted);
    EXPECT_NE(out.find("ZARNOCH ERROR: roomTemplate, line "), std::string::npos);
    EXPECT_NE(out.find("No Such Room"), std::string::npos);
    EXPECT_GE(level->roomCount - level->shopsPlaced, 16);
    EXPECT_GE(LayoutFloorCountForTests(), 3000);
}

// A seed naming an existing template makes it the first room record of every level in the branch,
// shown here for two seeds.
TEST_F(LevelLayoutTest, ASeedNamingATemplateStartsEveryLevelOfTheBranch) {
    LoadOurData();
    UseBranches(
        "<branchdb><branch id='5' name='Seeded'><leveldata min='0' max='20'/>"
        "<seed name='Guard Post'/></branch></branchdb>");
    for (uint32_t seed : {3u, 4u}) {
        // Both generators are reseeded each run so the two seeds give different layouts.
        CSRand(seed);
        MTSeed(seed);
        auto level = MakeLevel(2, 100);
        testing::internal::CaptureStdout();
        GenRoomLayout(*level, 100, 100);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(level->rooms.empty());
        EXPECT_EQ(level->rooms[0]->roomTemplate->name, "Guard Post");
    }
}

// Quick games use a 75 x 75 level and need at least 11 non-shop rooms and 800 floor squares with
// at most one shop; normal games use 100 x 100, 16 rooms, 3000 floor squares and the "max shops"
// tweak.
TEST_F(LevelLayoutTest, QuickLevelsNeedElevenRoomsAndNormalOnesSixteen) {
    LoadOurData();
    for (bool quick : {false, true}) {
        // quickie stays on the hero fixture for the rest of this test once set.
        hero_.quickie = quick ? 1 : 0;
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            CSRand(seed);
            MTSeed(seed);
            const int32_t side = quick ? 75 : 100;
            auto level = MakeLevel(5, side);
            testing::internal::CaptureStdout();
            EXPECT_TRUE(GenRoomLayout(*level, side, side));
            testing::internal::GetCapturedStdout();
            EXPECT_GE(level->roomCount - level->shopsPlaced, quick ? 11 : 16);
            EXPECT_GE(LayoutFloorCountForTests(), quick ? 800 : 3000);
            EXPECT_LE(level->shopsPlaced, quick ? 1 : GetTweakInt("max shops"));
            // Each placed room has exactly one record in level->rooms.
            EXPECT_EQ(level->rooms.size(), static_cast<size_t>(level->roomCount));
            // Neighbour links run both ways: a room listed as a neighbour must list this room
            // back.
            for (const RoomRecord* room : level->rooms) {
                for (const RoomRecord* n : room->neighbours) {
                    EXPECT_NE(std::find(n->neighbours.begin(), n->neighbours.end(), room), n->neighbours.end());
                }
            }
        }
    }
}

// A portal level holds exactly its room target, leaves CurrentLevel alone, starts on floor and
// keeps its one portal in the last room placed; no shop, zoo or special template is used.
TEST_F(LevelLayoutTest, PortalLevelsHoldTheirRoomTargetAndAPortalInTheLastRoom) {
    LoadOurData();
    for (int32_t target : {6, 7}) {
        CSRand(11);
        MTSeed(11);
        auto level = MakeLevel(3, 100);
        Level* before = CurrentLevel;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(GenPortalLevelContent(*level, 100, 100, target));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(CurrentLevel, before);
        EXPECT_EQ(level->roomCount, target);
        EXPECT_EQ(level->isSideDimension, 1);
        EXPECT_EQ(level->SquareKind(level->startX, level->startY), SquareType::Floor);
        std::vector<Portal*> portals = ObjectsOf<Portal>(*level);
        ASSERT_EQ(portals.size(), 1u);
        EXPECT_TRUE(level->rooms.back()->Contains(portals[0]->x, portals[0]->y));
        for (const RoomRecord* room : level->rooms) {
            // The three template flags are summed, so any one of them set on any room fails the
            // check.
            EXPECT_EQ(room->roomTemplate->shop + room->roomTemplate->zoo + room->roomTemplate->special, 0);
        }
    }
}

// 200 rooms cannot fit on 40 x 40, so the pass gives up after kMaxPortalLayoutAttempts with an
// error.
TEST_F(LevelLayoutTest, PortalLevelThatCannotReachItsTargetGivesUp) {
    LoadOurData();
    auto level = MakeLevel(3, 40);  // far too small for the room target
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GenPortalLevelContent(*level, 40, 40, 200));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ZARNOCH ERROR: levelLayout"), std::string::npos);
    EXPECT_EQ(LastGenerationReport().layoutAttempts, kMaxPortalLayoutAttempts);
}

// An unknown template name makes both single-room levels fail with one error line each; the level
// is still resized to the full 100 x 100 and holds no rooms.
TEST_F(LevelLayoutTest, TutorialAndTestRoomLevelsHoldOneTemplate) {
    LoadOurData();
    struct Case {
        bool tutorial;
        const char* line;
    } cases[] = {{true, "ZARNOCH ERROR: roomTemplate, line 988: BAD TUTORIAL LEVEL\n"},
                 {false, "ZARNOCH ERROR: roomTemplate, line 1081: BAD TUTORIAL LEVEL\n"}};
    for (const Case& c : cases) {
        auto level = MakeLevel(0, 10);
        testing::internal::CaptureStdout();
        const bool ok =
            c.tutorial ? GenTutorialLevel(*level, "Nowhere", 2, 2) : GenTestRoomLevel(*level, "Nowhere", 2, 2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_FALSE(ok);
        EXPECT_EQ(level->width, 100);
        EXPECT_EQ(level->roomCount, 0);
    }
    // With quickie on, the tutorial level is 75 wide and its start is the asked offset (3, 4) from
    // the room's top-left corner.
    hero_.quickie = 1;
    auto level = MakeLevel(0, 10);
    EXPECT_TRUE(GenTutorialLevel(*level, "Tutorial Chamber: Movement", 3, 4));
    EXPECT_EQ(level->width, 75);
    ASSERT_EQ(level->rooms.size(), 1u);
    EXPECT_EQ(level->startX, level->rooms[0]->left + 3);
    EXPECT_EQ(level->startY, level->rooms[0]->top + 4);
    EXPECT_EQ(level->rooms[0]->roomTemplate->name, "Tutorial Chamber: Movement");
}

// A test room is centred whatever the seed: (100 - 11) / 2 rounds down to 44 and (100 - 9) / 2 to
// 45, or 32 and 33 on the quick game's 75 x 75 level.
TEST_F(LevelLayoutTest, ATestRoomLiesInTheMiddleOfItsLevelOnEverySeedAndDrawsAsATutorialRoomDoes) {
    LoadOurData();
    // "Guard Post" is 11 x 9; on the 100 x 100 level (75 x 75 for a quick game) its middle
    // leaves 44 (32) columns and 45 (33) rows to its left and above it.
    struct Case {
        uint32_t seed;
        bool quick;
        int32_t left, top;
    } cases[] = {{1, false, 44, 45}, {5, false, 44, 45}, {12, false, 44, 45}, {77, false, 44, 45}, {12, true, 32, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.quick ? " quick" : ""));
        hero_.quickie = c.quick ? 1 : 0;
        CSRand(c.seed);
        MTSeed(c.seed);
        auto room = MakeLevel(0, 10);
        ASSERT_TRUE(GenTestRoomLevel(*room, "Guard Post", 5, 4));
        // The next draw after the test room marks where the generator stands; the tutorial run
        // below must leave it at the same point.
        const int32_t afterTestRoom = CRand();
        ASSERT_EQ(room->rooms.size(), 1u);
        EXPECT_EQ(room->rooms[0]->left, c.left);
        EXPECT_EQ(room->rooms[0]->top, c.top);
        // The start is the asked offset (5, 4) from the room's top-left corner.
        EXPECT_EQ(room->startX, c.left + 5);
        EXPECT_EQ(room->startY, c.top + 4);
        // The tutorial's room lies where the seed draws it, from the same draws: the run goes
        // on from the same point of the generator either way.
        CSRand(c.seed);
        MTSeed(c.seed);
        auto tutorial = MakeLevel(0, 10);
        ASSERT_TRUE(GenTutorialLevel(*tutorial, "Guard Post", 5, 4));
        EXPECT_EQ(CRand(), afterTestRoom);
    }
}

// Each case asks for a start and checks where the hero ends up relative to the room's top-left
// corner. Guard Post spans columns 0 to 10 and rows 0 to 8, so its inside runs from (1, 1) to (9,
// 7) and its side doors sit on row 4.
TEST_F(LevelLayoutTest, SingleRoomStartsAreCheckedAndMovedOntoAnOpenSquare) {
    LoadOurData();
    // "Guard Post" is 11 x 9: a wall all round, floor inside, doors in the middle of the
    // side walls (whose frames turn the walls next to them into floor). The doors stand there
    // shut, so nobody starts on a door square.
    struct Case {
        const char* what;
        bool tutorial;
        int32_t x, y;           // the start asked for
        int32_t wantX, wantY;   // where the hero starts, relative to the room
        const char* diagnostic; // a part of the diagnostic, or null for none
    } cases[] = {
        {"a floor square", false, 5, 4, 5, 4, nullptr},
        {"the largest offsets", false, 2147483647, 2147483647, 9, 7, "lies outside the room"},
        {"the smallest offsets", true, -2147483647 - 1, -2147483647 - 1, 1, 1, "lies outside the room"},
        {"one past the right edge: beside the shut door there", false, 11, 4, 9, 4, "lies outside the room"},
        {"a wall corner", true, 0, 0, 1, 1, "cannot be stood on"},
        {"a wall beside the floor", false, 10, 1, 9, 1, "cannot be stood on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = MakeLevel(0, 10);
        testing::internal::CaptureStdout();
        const bool ok = c.tutorial ? GenTutorialLevel(*level, "Guard Post", c.x, c.y)
                                   : GenTestRoomLevel(*level, "Guard Post", c.x, c.y);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok);
        ASSERT_EQ(level->rooms.size(), 1u);
        // Whatever was asked, the start must lie on the grid and be passable.
        ASSERT_TRUE(level->IsInside(level->startX, level->startY));
        EXPECT_TRUE(level->IsSquarePassable(nullptr, level->startX, level->startY));
        EXPECT_EQ(level->startX - level->rooms[0]->left, c.wantX);
        EXPECT_EQ(level->startY - level->rooms[0]->top, c.wantY);
        if (c.diagnostic == nullptr) {
            EXPECT_EQ(out.find("ZARNOCH ERROR"), std::string::npos) << out;
        } else {
            // Each kind of level prints its own error line, so the expected prefix follows the
            // case's tutorial flag.
            EXPECT_NE(out.find(std::string("ZARNOCH ERROR: roomTemplate, line ") + (c.tutorial ? "988" : "1081")),
                      std::string::npos) << out;
            EXPECT_NE(out.find(c.diagnostic), std::string::npos) << out;
        }
    }
    // A room with nowhere to stand - all wall, or no squares at all - fails; the start still
    // lies on the grid.
    testing::internal::CaptureStderr();
    UseRooms(Rooms({Room("solid", {"###", "###"}), Room("blank", {"   ", "   "})}));
    testing::internal::GetCapturedStderr();
    // "solid" has only wall squares and "blank" only empty ones: both fail with "has no open
    // square", and the start is still left on the grid.
    for (const char* name : {"solid", "blank"}) {
        SCOPED_TRACE(name);
        auto level = MakeLevel(0, 10);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(GenTestRoomLevel(*level, name, 1, 1));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("has no open square"), std::string::npos);
        EXPECT_TRUE(level->IsInside(level->startX, level->startY));
    }
}

// With the "numstairs" tweak at 0 the branch data is reported as bad, yet the level still gets
// exactly one staircase up and one down.
TEST_F(LevelLayoutTest, ZeroStairsPerLevelStillGivesOneStaircaseEachWay) {
    LoadOurData();
    SetTweak("numstairs", 0);
    CSRand(5);
    MTSeed(5);
    auto level = MakeLevel(4, 100);
    testing::internal::CaptureStdout();
    GenRoomLayout(*level, 100, 100);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ZARNOCH ERROR: branchDB"), std::string::npos);
    int32_t up = 0;
    int32_t down = 0;
    // Each staircase counts toward up or down by its own flag.
    for (Stairs* s : ObjectsOf<Stairs>(*level)) (s->up ? up : down)++;
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
}

// Inside a generation scope, queued moves are held until the scope ends: the move to (3, 3) waits
// and the one to (30, 3), outside the 10 x 10 grid, is dropped with a diagnostic.
TEST_F(LevelLayoutTest, QueuedMovesOutsideTheLevelDropTheObjectWithADiagnostic) {
    auto level = MakeLevel(1, 10);
    BeginGenerationScope();
    QueueObjectMove(new Dirt(), 3, 3, level.get());
    QueueObjectMove(new Dirt(), 30, 3, level.get());
    // A held move already reports its target square while the object is not yet on the level.
    EXPECT_TRUE(IsQueuedMoveTarget(level.get(), 3, 3));
    EXPECT_TRUE(level->objects.empty());
    testing::internal::CaptureStdout();
    EndGenerationScope();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("outside its level"), std::string::npos);
    ASSERT_EQ(level->objects.size(), 1u);
    EXPECT_EQ(level->objects[0]->x, 3);
    // Ending the scope empties the queue.
    EXPECT_EQ(static_cast<int32_t>(QueuedMoveCount()), 0);
    // With no generation running a queued move waits for the turn engine to carry it out.
    QueueObjectMove(new Dirt(), 4, 4, level.get());
    EXPECT_EQ(level->objects.size(), 1u);
    ApplyDeferredObjectMoves();
    EXPECT_EQ(level->objects.size(), 2u);
}

}  // namespace
