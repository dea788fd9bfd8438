// Line of fire between squares, and random proper names.
#include "creatures/line_of_fire.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/random.h"
#include "core/text_db.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/monster_names.h"
#include "creatures/player.h"
#include "levels/game_obj.h"
#include "levels/level_test_map.h"

namespace {

// One case for MissilePathClear: the two end squares, whether the path should be clear, and a
// label printed when the check fails.
struct PathCase {
    int32_t x0, y0, x1, y1;
    bool clear;
    const char* what;
};

TEST(LineOfFireTest, WallsRockAndBlockersStopTheMissile) {
    // Row 1 has a wall at x 3, and the blank at x 2 of row 3 is rock.
    ScopedTestLevel level({
        "........",
        "...#....",
        "........",
        ".. .....",
        "........",
        "........",
    });
    const PathCase cases[] = {
        {2, 1, 3, 1, true, "adjacent to a wall"},
        {0, 0, 0, 0, true, "same square"},
        {1, 1, 5, 1, false, "a wall between"},
        {1, 3, 4, 3, false, "rock between"},
        {0, 4, 7, 4, true, "open row"},
        {3, 1, 3, 4, true, "from inside the wall: the start square is never tested"},
        {0, 2, 2, 3, true, "knight's move over open floor"},
        {1, 3, 3, 4, false, "knight's move: the one square tested is rock"},
    };
    // Each case's label is streamed into its failure message, so a failing case names itself.
    for (const PathCase& c : cases) EXPECT_EQ(MissilePathClear(c.x0, c.y0, c.x1, c.y1), c.clear) << c.what;
}

TEST(LineOfFireTest, AKnightsMoveTestsExactlyOneSquare) {
    // The line (0,0) -> (2,1) is x-major: it steps to (1, 0.5) -> square (1,0), then the end.
    ScopedTestLevel level({"...", "..."});
    GameObj block;
    // Only the square (1,0) between the ends is tested, so a blocker there stops the missile.
    block.PlaceOnLevel(1, 0, level.get(), 0);
    EXPECT_FALSE(MissilePathClear(0, 0, 2, 1));
    block.PlaceOnLevel(1, 1, level.get(), 0);
    EXPECT_TRUE(MissilePathClear(0, 0, 2, 1));
    // A blocker on the end square does not count.
    block.PlaceOnLevel(2, 1, level.get(), 0);
    EXPECT_TRUE(MissilePathClear(0, 0, 2, 1));
    // Takes the block off the level before the level and the block leave scope.
    block.PlaceOnLevel(0, 0, nullptr, 0);
}

// What stands between the ends: a monster or an object stops the missile, the hero does not.
TEST(LineOfFireTest, MonstersInTheWayStopAMissileButTheHeroDoesNot) {
    ClearMonsterDB();
    const std::string xml = "<monDB><monster name=\"Lurker\"/></monDB>";
    // Only the Lurker is loaded, after the database is emptied first.
    ASSERT_TRUE(monDBLoadFromText(xml.data(), xml.size(), "monDB.xml"));
    ScopedTestLevel level({"......"});
    {
        Player hero;
        Monster monster(monDBFindByName("Lurker"));
        // Both block movement, so a different result can come only from the kind of creature.
        ASSERT_NE(hero.blocksMovement, 0);
        ASSERT_NE(monster.blocksMovement, 0);
        hero.PlaceOnLevel(2, 0, level.get(), 0);
        EXPECT_TRUE(MissilePathClear(0, 0, 5, 0)) << "the hero between";
        monster.PlaceOnLevel(3, 0, level.get(), 0);
        EXPECT_FALSE(MissilePathClear(0, 0, 5, 0)) << "a monster between";
        EXPECT_TRUE(MissilePathClear(0, 0, 3, 0)) << "a monster on the end square";
        monster.PlaceOnLevel(0, 0, nullptr, 0);
        hero.PlaceOnLevel(0, 0, nullptr, 0);
    }
    ClearMonsterDB();
}

TEST(MonsterNameTest, OneEntryListsGiveTheExactName) {
    ClearTextDB();
    const char* xml =
        "<text><startPhoneme text=\"Gr\"/><phoneme text=\"um\"/><title text=\"Loud\"/>"
        "<noun text=\"Teapot\" plural=\"Teapots\"/></text>";
    LoadTextDBFromBuffer(xml, std::strlen(xml), "text.xml");
    CSRand(3);
    // Each list has one entry, and the fixed seed settles the phoneme count: "Gr", then "um"
    // twice, the title, and the noun's plural.
    EXPECT_EQ(MakeMonsterName(), "Grumum the Loud Teapots");
    ClearTextDB();
    // With the database empty, every part is empty but the spaces and "the" remain.
    EXPECT_EQ(MakeMonsterName(), " the  ");
}

}  // namespace
