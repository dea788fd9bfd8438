// Level content: money, treasures, closets, fixtures, the monster roll and the spawn primitives,
// with the data they need missing or out of range.
#include <gtest/gtest.h>

#include "shell/game_lifecycle.h"

#include "shell/turn_engine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/weapon.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/quest.h"
#include "levelgen/level_content.h"
#include "levelgen/room_object_spawn.h"
#include "levels/room_object_records.h"
#include "levels/object_queue.h"
#include "media/sprite.h"
#include "levelgen/monster_tables.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

// Fixture for the content tests: on top of the level-generation fixture it adds OpenLevel, which
// builds a bare walled room so that placement and spawn calls can be tested without running full
// generation.
class LevelContentTest : public LevelGenTest {
protected:
    // A room of plain floor walled in, filling the level but for a border of rock.
    std::unique_ptr<Level> OpenLevel(int32_t depth, int32_t side = 40) {
        // The loops below rewrite every square from 1 to side - 2 and leave row and column 0 and
        // side - 1 as MakeLevel made them. With the default side of 40, the wall ring sits at 1
        // and 38 and the floor covers 2..37, which is 36 × 36 = 1296 squares.
        auto level = MakeLevel(depth, side);
        for (int32_t y = 1; y < side - 1; ++y) {
            for (int32_t x = 1; x < side - 1; ++x) {
                const bool edge = x == 1 || y == 1 || x == side - 2 || y == side - 2;
                level->GetCell(x, y)->type = edge ? SquareType::Wall : SquareType::Floor;
            }
        }
        return level;
    }
};

// Each case gives a total, a requested pile count and the piles expected. In a quick game, 30
// piles become 30 / 4 = 7, and 2 piles become 0, which is raised to 1. A request for 0 piles in a
// normal game still yields one pile. In every case the coins across all piles add up to the total.
TEST_F(LevelContentTest, ZorkmidsGoIntoAQuarterOfThePilesInAQuickGame) {
    LoadOurData();
    struct Case {
        bool quick;
        int32_t total;
        int32_t piles;
        size_t expectedPiles;
    } cases[] = {{false, 300, 30, 30}, {true, 300, 30, 7}, {true, 3, 2, 1}, {false, 2, 5, 5}, {false, 10, 0, 1}};
    for (const Case& c : cases) {
        // The quick flag lives on the fixture's hero and carries over from case to case, so each
        // case must set it either way before placing.
        hero_.quickie = c.quick ? 1 : 0;
        // Each case reseeds the generator, so it draws the same sequence no matter which cases ran
        // before it.
        CSRand(7);
        auto level = OpenLevel(1);
        PlaceZorkmids(*level, c.total, c.piles);
        std::vector<Zorkmids*> piles = ObjectsOf<Zorkmids>(*level);
        EXPECT_EQ(piles.size(), c.expectedPiles) << c.total << " " << c.piles;
        int32_t sum = 0;
        int32_t empty = 0;
        for (Zorkmids* pile : piles) {
            sum += pile->amount;
            empty += pile->amount == 0 ? 1 : 0;
        }
        EXPECT_EQ(sum, c.total);
        // Only when the coins are fewer than the piles must some piles hold nothing. For example,
        // 2 coins over 5 piles leaves at least 3 empty piles that are still placed.
        if (c.total < c.piles) {
            EXPECT_GT(empty, 0);  // empty piles are placed too
        }
    }
}

// Two hundred treasure placements on one open level check two things. No placed object has a wall
// directly below it, and every chest or breakable carries its content.
TEST_F(LevelContentTest, TreasureNeverStandsAboveAWallAndChestsHoldTheirItem) {
    LoadOurData();
    MTSeed(3);
    CSRand(3);
    auto level = OpenLevel(2);
    for (int32_t i = 0; i < 200; ++i) PlaceTreasure(*level, false);
    int32_t chests = 0;
    int32_t breakables = 0;
    for (GameObj* obj : level->objects) {
        EXPECT_NE(level->SquareKind(obj->x, obj->y + 1), SquareType::Wall);
        if (auto* chest = dynamic_cast<Chest*>(obj)) {
            ++chests;
            EXPECT_NE(chest->content, nullptr);
            // A full chest wears its branch's closed picture and blocks the square.
            ASSERT_NE(chest->bob.sprite, nullptr);
            // The expected picture is looked up by the name the level's branch record gives for a
            // closed chest, so the check follows whatever branch data is loaded.
            EXPECT_EQ(chest->bob.sprite, SpriteMgr_Find(level->GetBranchRecord()->chestClosed.c_str()));
            EXPECT_EQ(chest->blocksMovement, 1);
        }
        if (auto* b = dynamic_cast<Breakable*>(obj)) {
            ++breakables;
            EXPECT_NE(b->contents, nullptr);
            // The breakable's branchIndex must select an entry in its branch's breakable list.
            EXPECT_NE(level->GetBranchRecord()->GetBreakable(b->branchIndex), nullptr);
        }
    }
    EXPECT_GT(chests, 0);
    EXPECT_GT(breakables, 0);
    // noChest: never a chest.
    auto other = OpenLevel(2);
    // With noChest set, 60 more placements on a fresh level must produce no chest at all.
    for (int32_t i = 0; i < 60; ++i) PlaceTreasure(*other, true);
    EXPECT_TRUE(ObjectsOf<Chest>(*other).empty());
}

// The branch data is replaced by a single branch that lists no fixtures.
TEST_F(LevelContentTest, ABranchWithoutFixturesGetsNoneAndTreasureLiesLoose) {
    LoadOurData();
    UseBranches("<branchdb><branch id='3' name='Bare'><leveldata min='0' max='20'/></branch></branchdb>");
    MTSeed(9);
    CSRand(9);
    auto level = OpenLevel(1);
    // Forty furniture rolls on such a branch add nothing to the level.
    for (int32_t i = 0; i < 40; ++i) RollRoomFurniture(level.get());
    EXPECT_TRUE(level->objects.empty());
    // Treasure is still placed, but as loose items: with no breakables listed, nothing can be
    // wrapped in one.
    for (int32_t i = 0; i < 40; ++i) PlaceTreasure(*level, true);
    EXPECT_TRUE(ObjectsOf<Breakable>(*level).empty());
    EXPECT_FALSE(level->objects.empty());
}

// With the item database emptied, every roll must cope with finding no definition.
TEST_F(LevelContentTest, RollsWithoutItemDefinitionsGiveNothingOrLockpicks) {
    LoadOurData();
    ClearItemDB();  // the item lists are empty
    CSRand(1);
    MTSeed(1);
    int32_t lockpicks = 0;
    for (int32_t i = 0; i < 300; ++i) {
        // A plain treasure roll gives either nothing or a Misc item, which needs no definition.
        Item* item = RollTreasure(false);
        if (item != nullptr) {
            EXPECT_NE(dynamic_cast<Misc*>(item), nullptr);  // lockpicks need no definition
            ++lockpicks;
        }
        // Deleting a null result is a no-op, so the loop frees whatever it got.
        delete item;
        // Artifact rolls and consumable rolls have no fallback, so both give nothing.
        EXPECT_EQ(RollTreasure(true), nullptr);
        EXPECT_EQ(RollConsumableLoot(), nullptr);
    }
    EXPECT_GT(lockpicks, 0);
}

TEST_F(LevelContentTest, ConsumableStacksAndRingsFollowTheirDefinitions) {
    LoadOurData();
    CSRand(4);
    MTSeed(4);
    for (int32_t i = 0; i < 300; ++i) {
        Item* item = RollConsumableLoot();
        ASSERT_NE(item, nullptr);
        if (auto* weapon = dynamic_cast<Weapon*>(item)) {
            EXPECT_GE(weapon->count, 1);
            // A rolled stack of throwing weapons holds between 1 and its definition's maxStack,
            // inclusive.
            EXPECT_LE(weapon->count, weapon->def->maxStack);
        }
        delete item;
        Item* treasure = RollTreasure(false);
        if (treasure != nullptr && treasure->def != nullptr) {
            // Treasure that has a definition never comes from a special one; lockpicks have no
            // definition and are skipped here.
            EXPECT_EQ(treasure->def->special, 0);
        }
        delete treasure;
        Item* artifact = RollTreasure(true);
        ASSERT_NE(artifact, nullptr);
        EXPECT_TRUE(artifact->IsArtifact());
        EXPECT_EQ(artifact->def->special, 0);
        // An artifact roll always succeeds with the full data loaded. It never yields a special
        // definition or a throwing weapon.
        EXPECT_NE(artifact->def->itemClass, kWeaponThrowing);
        delete artifact;
    }
}

// Across six seeds at depth 3, this test pairs closet levers with the level's leverWalls set and
// checks the chest levers' links.
TEST_F(LevelContentTest, EveryDugClosetHasItsLeverAndEveryLeverWallItsCloset) {
    LoadOurData();
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        LevelGenCase genCase;
        genCase.seed = seed;
        genCase.depth = 3;
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        testing::internal::GetCapturedStdout();
        std::vector<Lever*> closetLevers;
        for (Lever* lever : ObjectsOf<Lever>(*level)) {
            // Kind 1 levers open a closet wall; kind 3 levers are tied to an uber chest.
            if (lever->kind == 1) closetLevers.push_back(lever);
            if (lever->kind == 3) {
                ASSERT_NE(lever->linked, nullptr);
                EXPECT_TRUE(lever->linked->IsUberChest());
                // A chest lever's target column must be the column of the chest it is linked to.
                EXPECT_EQ(lever->linked->x, lever->targetX);
            }
        }
        // The count of kind 1 levers equals the number of lever walls. Together with the set
        // lookup below, this means no closet is left without its lever.
        EXPECT_EQ(closetLevers.size(), level->leverWalls.size());
        for (Lever* lever : closetLevers) {
            EXPECT_EQ(level->leverWalls.count({lever->targetX, lever->targetY}), 1u);
            EXPECT_EQ(level->SquareKind(lever->targetX, lever->targetY), SquareType::Wall);
        }
    }
}

// The tweak's value of 1 makes the boost draw a one-in-one chance, so the depth-9 roll is always
// boosted to 10. A normal game clamps that to 9, while the extended game allows 10.
TEST_F(LevelContentTest, MonsterLevelRollStaysInTheDungeon) {
    LoadOurData();
    auto level = OpenLevel(9);
    MTSeed(2);
    SetTweak("monster boost chance", 1);  // always boosted
    EXPECT_EQ(RollMonsterLevel(*level), 9);  // clamped to the last depth
    hero_.extendedContent = 1;
    EXPECT_EQ(RollMonsterLevel(*level), 10);
    // In a side dimension the level's depth is not used. Even a depth of 500 keeps every roll in
    // 0..13.
    level->isSideDimension = 1;
    level->depth = 500;  // ignored in a side dimension
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t m = RollMonsterLevel(*level);
        EXPECT_GE(m, 0);
        EXPECT_LT(m, 14);
    }
}

// Once the sample records and the whole monster database are gone, the rebuilt tables are empty,
// and each spawn path has to return or report rather than place anything.
TEST_F(LevelContentTest, SpawnsWithEmptyMonsterTablesGiveNullAndPlaceNothing) {
    LoadOurData();
    RemoveSampleGenerationRecords();
    ClearMonsterDB();  // the data folder's monsters too
    InitMonsterTables();
    auto level = OpenLevel(4);
    QuestRecord quest;
    EXPECT_EQ(SpawnMonster(*level, -1, -1, false, true, true), nullptr);
    EXPECT_EQ(CreateNamedMonster(*level, "Nobody", 1), nullptr);
    testing::internal::CaptureStdout();
    SpawnHorde(*level, -1, -1, &quest, nullptr, -1, -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // SpawnHorde has no result to return, so the test checks for the diagnostic it prints, which
    // names the function.
    EXPECT_NE(out.find("SpawnHorde"), std::string::npos);
    EXPECT_TRUE(level->objects.empty());
    // A horde that never spawned adds no members to its quest.
    EXPECT_EQ(quest.membersLeft, 0);
}

// Out-of-range offsets from -50 to 40 all still produce a named land monster with the given name.
TEST_F(LevelContentTest, NamedMonsterOffsetsOutsideTheTablesAreClamped) {
    LoadOurData();
    auto level = OpenLevel(2);
    MTSeed(8);
    CSRand(8);
    for (int32_t offset : {-50, -1, 0, 1, 2, 40}) {
        Monster* monster = CreateNamedMonster(*level, "Grimble", offset);
        ASSERT_NE(monster, nullptr) << offset;
        EXPECT_TRUE(monster->isNamed);
        EXPECT_EQ(monster->customName, "Grimble");
        EXPECT_EQ(monster->record->terrain, 0);
        // Each primary stat must reach at least 2.
        for (int32_t stat : monster->primary) EXPECT_GE(stat, 2);  // the +2 of every named monster
        // The test deletes each monster itself; the test never places these monsters on the level.
        delete monster;
    }
    // Only swimmers in every table: no named monster, and no hang.
    for (MonsterRecord* record : MonsterTable) record->terrain = 1;
    InitMonsterTables();
    EXPECT_EQ(CreateNamedMonster(*level, "Grimble", 0), nullptr);
    EXPECT_EQ(SpawnMonster(*level, 5, 5, false, false, false), nullptr);
}

// A horde spawned at (-1, -1) chooses its own squares. Once the queue is applied, every member
// stands on floor, is counted in its quest and appears in the level's monster list.
TEST_F(LevelContentTest, HordesLandOnFloorAndCountTheirQuest) {
    LoadOurData();
    MTSeed(12);
    CSRand(12);
    auto level = OpenLevel(3);
    QuestRecord quest;
    quest.hordeName = "The Ninth Cohort";
    SpawnHorde(*level, -1, -1, &quest, nullptr, 3, 2);
    // The horde is queued onto the level like every move made during a turn.
    ApplyDeferredObjectMoves();
    std::vector<Monster*> members = ObjectsOf<Monster>(*level);
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(quest.membersLeft, static_cast<int32_t>(members.size()));
    EXPECT_EQ(members[0]->hordeName, "The Ninth Cohort");
    for (Monster* m : members) {
        EXPECT_EQ(level->SquareKind(m->x, m->y), SquareType::Floor);
        EXPECT_TRUE(m->alwaysNotices);
        EXPECT_EQ(m->quest, &quest);
    }
    EXPECT_EQ(level->monsters.size(), members.size());
    // A square outside the grid that is not (-1, -1) spawns nothing.
    const size_t before = level->objects.size();
    // One square has a negative column and the other a row far past the grid; both must spawn
    // nothing, even after the queue is applied.
    SpawnHorde(*level, -5, 3, nullptr, nullptr, 3, 2);
    SpawnHorde(*level, 3, 400, nullptr, nullptr, 3, 2);
    ApplyDeferredObjectMoves();
    EXPECT_EQ(level->objects.size(), before);
    // An unknown leader name falls back to a drawn leader with a diagnostic.
    testing::internal::CaptureStdout();
    // An unknown leader name is reported by name, and a horde still arrives, so the object count
    // rises.
    SpawnHorde(*level, 10, 10, nullptr, "No Such Monster", 1, 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No Such Monster"), std::string::npos);
    ApplyDeferredObjectMoves();
    EXPECT_GT(level->objects.size(), before);
}

// The same attributes are read once as a monster record and once as a horde record. A monster
// record hands its id to its monster as roomID and applies can_push = 0 as not movable. A horde
// record does neither, so its members end up unlabelled and movable.
TEST_F(LevelContentTest, AHordeRecordLeavesItsMonstersUnlabelledAndMovableWhereAMonsterRecordDoesNot) {
    LoadOurData();
    struct Case {
        const char* tag;
        const char* wantLabel;
        int32_t wantMovable;
    };
    // The same label and push flag given to both records.
    const Case cases[] = {{"monster", "army", 0}, {"horde", "", 1}};
    for (const Case& c : cases) {
        MTSeed(5);
        CSRand(5);
        auto level = OpenLevel(2);
        RoomReadContext ctx;
        std::unique_ptr<RoomObjectRecord> record(ReadRoomObjectRecord(
            c.tag, {{"x", "3"}, {"y", "4"}, {"id", "army"}, {"can_push", "0"}, {"min", "2"}, {"additional", "1"}}, ctx));
        ASSERT_NE(record, nullptr) << c.tag;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(SpawnRoomObject(*record, 10, 10, level.get())) << c.tag;
        testing::internal::GetCapturedStdout();
        ApplyDeferredObjectMoves();
        const std::vector<Monster*> members = ObjectsOf<Monster>(*level);
        ASSERT_FALSE(members.empty()) << c.tag;
        if (std::string(c.tag) == "horde") {
            // With min 2 and additional 1, the horde brings at least two members.
            EXPECT_GE(members.size(), 2u);
        }
        for (Monster* m : members) {
            EXPECT_EQ(m->roomID, c.wantLabel) << c.tag;
            EXPECT_EQ(m->movable, c.wantMovable) << c.tag;
        }
    }
}

// On a level with no water, no swimmer can be placed. Each monster from the first loop is a land
// monster on floor and asleep.
TEST_F(LevelContentTest, SingleSpawnsPickTheirSquareByKind) {
    LoadOurData();
    MTSeed(21);
    CSRand(21);
    auto level = OpenLevel(3);
    // Swimmers need water: there is none.
    for (int32_t i = 0; i < 50; ++i) {
        Monster* m = SpawnMonster(*level, -1, -1, true, false, true);
        if (m == nullptr) continue;
        EXPECT_EQ(m->record->terrain, 0);
        EXPECT_EQ(level->SquareKind(m->x, m->y), SquareType::Floor);
        EXPECT_NE(m->statusFlags & Monster::kStatusAsleep, 0u);  // asked to sleep
    }
    // The square counts as water only when both the cell type and the level's waterSquares list
    // say so. Every swimmer drawn then lands on that one square.
    level->GetCell(20, 20)->type = SquareType::Water;
    level->waterSquares.emplace_back(20, 20);
    int32_t swimmers = 0;
    for (int32_t i = 0; i < 200; ++i) {
        Monster* m = SpawnMonster(*level, -1, -1, false, false, true);
        if (m != nullptr && m->record->terrain == 1) {
            ++swimmers;
            EXPECT_EQ(m->x, 20);
            EXPECT_EQ(m->y, 20);
        }
    }
    EXPECT_GT(swimmers, 0);
    // A row of 500 lies outside the 40-square grid, so nothing spawns.
    EXPECT_EQ(SpawnMonster(*level, 500, 3, false, false, false), nullptr);  // outside the grid
    // Every monster the level lists must also be among its objects.
    for (GameObj* m : level->monsters) {
        EXPECT_NE(std::find(level->objects.begin(), level->objects.end(), m), level->objects.end());
    }
}

// The group odds are one chance in 100 / (5 × (depth + 1)), using integer division. Depth 0 gives
// 100 / 5 = 20, depth 3 gives 100 / 20 = 5, and depth 19 gives 1. Depth 30 gives 100 / 155 = 0,
// which always forms a group.
TEST_F(LevelContentTest, GroupSpawnsComeWithOneChanceInAHundredOverFiveTimesDepthPlusOne) {
    LoadOurData();
    struct Case {
        int32_t depth;
        uint32_t odds;  // one chance in this many; 0: always
    };
    const Case cases[] = {{0, 20}, {1, 10}, {3, 5}, {18, 1}, {19, 1}, {30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        int32_t groups = 0;
        const int32_t seeds = 200;
        for (uint32_t seed = 1; seed <= static_cast<uint32_t>(seeds); ++seed) {
            // The same MT draws as the spawn: the monster-level roll, then the group chance.
            MTSeed(seed);
            // This draw replays the spawn's monster-level roll only to advance the stream. The
            // next draw then matches the spawn's group chance.
            MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("monster boost chance")));
            const bool expectGroup = MTOneChanceIn(c.odds);
            MTSeed(seed);
            CSRand(seed);
            auto level = OpenLevel(c.depth);
            Monster* single = SpawnMonster(*level, -1, -1, false, true, false);
            // A group returns no single monster but does put monsters on the level, which is how
            // the test tells the two outcomes apart.
            const bool group = single == nullptr && !level->monsters.empty();
            ASSERT_EQ(group, expectGroup) << "seed " << seed;
            ASSERT_TRUE(group || single != nullptr) << "seed " << seed;
            groups += group ? 1 : 0;
        }
        if (c.odds <= 1) {
            EXPECT_EQ(groups, seeds);
        }
        if (c.odds == 20) {
            EXPECT_GT(groups, 0);
            // At odds of 20, about 10 of the 200 seeds should form groups, so the test expects at
            // least one and fewer than 40.
            EXPECT_LT(groups, seeds / 5);
        }
    }
}

// With no monsters and no quests, depth 9 generation still finishes and is accepted. The missing
// shrine and final boss are reported as diagnostics, and the checks find nothing wrong with the
// level.
TEST_F(LevelContentTest, MissingQuestsAndFinalBossAreReportedNotFatal) {
    LoadOurData();
    RemoveSampleGenerationRecords();
    ClearMonsterDB();  // the data folder's monsters too
    InitMonsterTables();
    LevelGenCase genCase;
    genCase.seed = 2;
    genCase.depth = 9;
    testing::internal::CaptureStdout();
    bool accepted = false;
    std::unique_ptr<Level> level = GenerateLevelForCase(genCase, &accepted);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(accepted);
    EXPECT_NE(out.find("ZARNOCH ERROR: levelContent, line "), std::string::npos);
    EXPECT_NE(out.find("no quest shrine kinds"), std::string::npos);
    EXPECT_NE(out.find("no final boss"), std::string::npos);
    EXPECT_EQ(level->questBlocker, nullptr);
    EXPECT_TRUE(CheckGeneratedLevel(*level, genCase, accepted).empty());
}

// The empty quest table is reported on the first level of a game only. ResetGameState starts a new
// game, which reports it again.
TEST_F(LevelContentTest, ANewGameReportsTheEmptyQuestTableAgain) {
    LoadOurData();
    RemoveSampleGenerationRecords();
    auto reported = [](uint32_t seed) {
        LevelGenCase genCase;
        genCase.seed = seed;
        genCase.depth = 2;
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        return testing::internal::GetCapturedStdout().find("no quest shrine kinds") != std::string::npos;
    };
    EXPECT_TRUE(reported(1));
    EXPECT_FALSE(reported(2));
    ResetGameState();  // the next game, in the same run
    EXPECT_TRUE(reported(3));
}

// While the sample quest is installed, nothing is reported. Removing it is reported once, and
// installing then removing it again is reported anew.
TEST_F(LevelContentTest, AnEmptyQuestTableIsReportedOnceNotWithEveryLevel) {
    LoadOurData();
    auto generate = [](uint32_t seed) {
        LevelGenCase genCase;
        genCase.seed = seed;
        genCase.depth = 2;
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        return testing::internal::GetCapturedStdout().find("no quest shrine kinds") != std::string::npos;
    };
    EXPECT_FALSE(generate(1));  // the sample quest is there
    RemoveSampleGenerationRecords();
    EXPECT_TRUE(generate(2));
    EXPECT_FALSE(generate(3));
    EXPECT_FALSE(generate(4));
    // Quests come and go again: the next empty table is reported anew.
    InstallSampleGenerationRecords();
    EXPECT_FALSE(generate(5));
    RemoveSampleGenerationRecords();
    EXPECT_TRUE(generate(6));
}

// The minimum of 25 with both blocker numbers at 0 fixes the count at 25, and the fountain chance
// of 1 makes each of them a fountain. A quick game gets 25 / 10 = 2, using integer division.
TEST_F(LevelContentTest, QuickGamesGetATenthOfTheFixtures) {
    LoadOurData();
    SetTweak("fountain chance", 1);  // every fixture is a fountain
    SetTweak("minimum blockers", 25);
    SetTweak("blocker number a", 0);
    SetTweak("blocker number b", 0);
    for (bool quick : {false, true}) {
        LevelGenCase genCase;
        genCase.seed = 6;
        genCase.depth = 0;
        genCase.quick = quick;
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ObjectsOf<Fountain>(*level).size(), quick ? 2u : 25u);
    }
}

}  // namespace
