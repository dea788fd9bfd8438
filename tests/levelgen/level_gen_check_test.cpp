// Generated levels keep their rules at every depth of both dungeons, in normal and quick
// games (the level check program runs the same checks over many more seeds and reports how
// long a level takes; bench/level_bench times generation).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <string>
#include <utility>
#include <vector>

#include "core/random.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/bookshelf.h"
#include "items_fixtures/breakable.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/quest_blocker.h"
#include "items_fixtures/quest_statue.h"
#include "items_fixtures/trap.h"
#include "items_fixtures/passages.h"
#include "levelgen/level_content.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

struct Mode {
    const char* name;
    bool quick;
    bool extended;
};

using LevelGenCheckTest = LevelGenTest;

TEST_F(LevelGenCheckTest, EveryDepthOfBothDungeonsKeepsTheLevelRules) {
    LoadOurData();
    const Mode modes[] = {{"normal", false, false}, {"quick", true, false}, {"normal long", false, true},
                          {"quick long", true, true}};
    int32_t bosses = 0;
    for (const Mode& mode : modes) {
        const int32_t last = mode.extended ? 14 : 9;
        for (int32_t depth = 0; depth <= last; ++depth) {
            for (uint32_t seed : {101u, 202u}) {
                LevelGenCase genCase;
                genCase.seed = seed;
                genCase.depth = depth;
                genCase.quick = mode.quick;
                genCase.extended = mode.extended;
                bool accepted = false;
                testing::internal::CaptureStdout();
                std::unique_ptr<Level> level = GenerateLevelForCase(genCase, &accepted);
                const std::string out = testing::internal::GetCapturedStdout();
                EXPECT_EQ(out.find("ZARNOCH ERROR"), std::string::npos) << out;
                for (const std::string& problem : CheckGeneratedLevel(*level, genCase, accepted)) {
                    ADD_FAILURE() << mode.name << " depth " << depth << " seed " << seed << ": " << problem;
                }
                EXPECT_EQ(level->width, mode.quick ? 75 : 100);
                for (GameObj* obj : level->objects) {
                    auto* m = dynamic_cast<Monster*>(obj);
                    if (m != nullptr && m->customName == kFinalBossDisplayName) {
                        ++bosses;
                        EXPECT_EQ(m->record->name, mode.extended ? kFinalBossRecordName : kFinalBossDisplayName);
                    }
                }
            }
        }
    }
    EXPECT_EQ(bosses, 8);  // one on each last level
}

// Once the rooms are filled, no two creatures stand on one square: swimmers moved into the
// water, a room's named monster and the members of a horde each find a square of their own.
TEST_F(LevelGenCheckTest, FilledRoomsPutEveryCreatureOnASquareOfItsOwn) {
    LoadOurData();
    for (const bool extended : {false, true}) {
        const int32_t last = extended ? 14 : 9;
        for (int32_t depth = 0; depth <= last; ++depth) {
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                LevelGenCase genCase;
                genCase.seed = seed;
                genCase.depth = depth;
                genCase.extended = extended;
                testing::internal::CaptureStdout();
                std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
                PopulateLevelRooms(*level);
                testing::internal::GetCapturedStdout();
                for (const std::string& problem : SharedCreatureSquares(*level)) {
                    ADD_FAILURE() << (extended ? "long" : "normal") << " depth " << depth << " seed " << seed << ": "
                                  << problem;
                }
            }
        }
    }
}

// The final boss takes a floor square of its own: none where a creature stands or is on its way
// to (a horde's members are queued onto their squares while the level is made). Five of the six
// floor squares of a small room are taken, one of them by a queued move; whatever the seed, the
// boss stands on the sixth.
TEST_F(LevelGenCheckTest, TheFinalBossTakesASquareNoCreatureHolds) {
    LoadOurData();
    MonsterRecord* record = monDBFindByDisplayName(kFinalBossDisplayName);
    ASSERT_NE(record, nullptr);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Level level(0, 9);
        FillLevelFromMap(level, {"#####", "#...#", "#...#", "#####"});
        const int32_t taken[][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}};
        for (const auto& square : taken) (new Monster(record))->PlaceOnLevel(square[0], square[1], &level, 0);
        Monster* onItsWay = new Monster(record);
        QueueObjectMove(onItsWay, 3, 2, &level);
        CSRand(seed);
        MTSeed(seed);
        PlaceFinalBoss(level);
        ApplyDeferredObjectMoves();
        int32_t bosses = 0;
        for (GameObj* obj : level.objects) {
            auto* monster = dynamic_cast<Monster*>(obj);
            if (monster == nullptr || monster->customName != kFinalBossDisplayName) continue;
            ++bosses;
            EXPECT_EQ(std::make_pair(obj->x, obj->y), std::make_pair(2, 2)) << "seed " << seed;
        }
        EXPECT_EQ(bosses, 1) << "seed " << seed;
        for (const std::string& problem : SharedCreatureSquares(level)) ADD_FAILURE() << "seed " << seed << ": " << problem;
    }
}

// Only a living creature keeps the final boss off a floor square. A room of two floor squares:
// a creature holds the first, the second holds what the case names, placed or on its way
// there. Items, fixtures and a corpse leave the boss the second square; a living creature leaves
// it none, and the level then gets a diagnostic and no boss, after the bounded draws.
TEST_F(LevelGenCheckTest, OnlyALivingCreatureKeepsTheFinalBossOffASquare) {
    LoadOurData();
    MonsterRecord* record = monDBFindByDisplayName(kFinalBossDisplayName);
    ASSERT_NE(record, nullptr);
    struct Case {
        const char* name;
        bool queued;
        bool bossTakesIt;
        GameObj* (*make)(MonsterRecord*);
    };
    const Case cases[] = {
        {"an item", false, true, [](MonsterRecord*) -> GameObj* { return new Zorkmids(5); }},
        {"an item on its way", true, true, [](MonsterRecord*) -> GameObj* { return new Zorkmids(5); }},
        {"a fixture", false, true, [](MonsterRecord*) -> GameObj* { return new Teleporter(1, 1); }},
        {"a fixture on its way", true, true, [](MonsterRecord*) -> GameObj* { return new Teleporter(1, 1); }},
        {"a corpse", false, true,
         [](MonsterRecord* r) -> GameObj* {
             auto* corpse = new Monster(r);
             corpse->dead = 1;
             return corpse;
         }},
        {"a creature", false, false, [](MonsterRecord* r) -> GameObj* { return new Monster(r); }},
        {"a creature on its way", true, false, [](MonsterRecord* r) -> GameObj* { return new Monster(r); }},
    };
    for (const Case& c : cases) {
        Level level(0, 9);
        FillLevelFromMap(level, {"####", "#..#", "####"});
        (new Monster(record))->PlaceOnLevel(1, 1, &level, 0);
        GameObj* content = c.make(record);
        if (c.queued) {
            QueueObjectMove(content, 2, 1, &level);
        } else {
            content->PlaceOnLevel(2, 1, &level, 0);
        }
        CSRand(7);
        ResetGenerationReport();
        testing::internal::CaptureStdout();
        PlaceFinalBoss(level);
        const std::string out = testing::internal::GetCapturedStdout();
        ApplyDeferredObjectMoves();
        std::vector<std::pair<int32_t, int32_t>> bossSquares;
        for (GameObj* obj : level.objects) {
            auto* monster = dynamic_cast<Monster*>(obj);
            if (monster != nullptr && monster->customName == kFinalBossDisplayName) bossSquares.emplace_back(obj->x, obj->y);
        }
        if (c.bossTakesIt) {
            EXPECT_EQ(bossSquares, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}})) << c.name;
            EXPECT_EQ(out.find("ZARNOCH ERROR"), std::string::npos) << c.name << ": " << out;
        } else {
            EXPECT_TRUE(bossSquares.empty()) << c.name;
            EXPECT_NE(out.find("no floor square free of creatures for the final boss"), std::string::npos) << c.name << ": " << out;
            EXPECT_EQ(LastGenerationReport().givenUpBySearch["final boss square"], 1) << c.name;
        }
    }
}

// The level check, the benchmarks and the generation tests load our data the same way: every
// name a document uses is found (the rooms' spell actions find their spells).
TEST_F(LevelGenCheckTest, OurGenerationDataLoadsWithoutAWord) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LoadOurData();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("couldn't find"), std::string::npos) << out;
    EXPECT_EQ(err.find("couldn't find"), std::string::npos) << err;
}

// Generates the level of a case quietly and adds a failure for each rule it breaks.
std::unique_ptr<Level> GenerateAndCheck(uint32_t seed, int32_t depth, bool quick) {
    LevelGenCase genCase;
    genCase.seed = seed;
    genCase.depth = depth;
    genCase.quick = quick;
    bool accepted = false;
    testing::internal::CaptureStdout();
    std::unique_ptr<Level> level = GenerateLevelForCase(genCase, &accepted);
    testing::internal::GetCapturedStdout();
    for (const std::string& problem : CheckGeneratedLevel(*level, genCase, accepted)) {
        ADD_FAILURE() << "depth " << depth << " seed " << seed << (quick ? " quick" : "") << ": " << problem;
    }
    return level;
}

// A floor-mounted trap puts its origin, a fixture that bars the way, a few squares from the
// trap: never on the one square out of a staircase, where it would shut in a hero arriving by
// it. These levels once did (the origin of a vent trap under the up staircase).
TEST_F(LevelGenCheckTest, NoTrapOriginShutsAStaircase) {
    LoadOurData();
    GenerateAndCheck(4, 7, false);
    GenerateAndCheck(26, 7, false);
    GenerateAndCheck(18, 8, true);
}

// A fixture for good never cuts the walkable floor in parts: these levels once did, with the
// origin of a floor trap on the one square of a corridor (seed 51 lost the way to 1883 squares,
// the down stairs among them; seed 77 to 85), a chest shutting a square with furniture beside
// it (seed 78), and a statue and a chest closing a passage (seed 84).
TEST_F(LevelGenCheckTest, NoFixtureCutsTheWalkableFloor) {
    LoadOurData();
    for (const uint32_t seed : {51u, 77u, 78u, 84u}) {
        const int32_t depth = seed == 51 ? 0 : 2;
        std::unique_ptr<Level> level = GenerateAndCheck(seed, depth, false);
        const std::vector<int32_t> ground = LabelFloorParts(*level, false);
        const std::vector<int32_t> aroundFixtures = LabelFloorParts(*level, true);
        std::set<int32_t> groundParts;
        std::set<int32_t> openParts;
        for (size_t at = 0; at < ground.size(); ++at) {
            if (ground[at] != 0) groundParts.insert(ground[at]);
            if (aroundFixtures[at] != 0) openParts.insert(aroundFixtures[at]);
        }
        EXPECT_EQ(openParts.size(), groundParts.size()) << "depth " << depth << " seed " << seed;
    }
}

TEST_F(LevelGenCheckTest, TheChecksSeeBrokenLevels) {
    LoadOurData();
    LevelGenCase genCase;
    genCase.seed = 7;
    genCase.depth = 4;
    testing::internal::CaptureStdout();
    std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(CheckGeneratedLevel(*level, genCase, true).empty());
    // A walkable square walled in, a level that gave up, and the wrong depth for its stairs.
    int32_t x = 0;  // row 0 is never part of a room
    int32_t y = 0;
    level->GetCell(x, y)->type = SquareType::Floor;
    std::vector<std::string> problems = CheckGeneratedLevel(*level, genCase, false);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("bounded tries"), std::string::npos);
    EXPECT_NE(problems[1].find("cannot be reached"), std::string::npos);
    level->GetCell(x, y)->type = SquareType::Rock;
    genCase.depth = 0;
    problems = CheckGeneratedLevel(*level, genCase, true);
    EXPECT_FALSE(problems.empty());
    genCase.depth = 9;
    problems = CheckGeneratedLevel(*level, genCase, true);
    bool sawStairs = false;
    bool sawBoss = false;
    for (const std::string& p : problems) {
        sawStairs = sawStairs || p.find("down stairs on the last level") != std::string::npos;
        sawBoss = sawBoss || p.find("final boss") != std::string::npos;
    }
    EXPECT_TRUE(sawStairs);
    EXPECT_TRUE(sawBoss);
    // A pillar on the square out of the up staircase shuts it.
    genCase.depth = 4;
    GameObj* up = nullptr;
    for (GameObj* obj : level->objects) {
        auto* stairs = dynamic_cast<Stairs*>(obj);
        if (stairs != nullptr && stairs->up != 0) up = obj;
    }
    ASSERT_NE(up, nullptr);
    auto* pillar = new Blocker(level.get(), 0, "dungeon/traps/spike_vent.png");
    pillar->PlaceOnLevel(up->x, up->y + 1, level.get(), 0);
    problems = CheckGeneratedLevel(*level, genCase, true);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("has no way out"), std::string::npos) << problems[0];
}

// Opening the floor takes off furniture that shuts a passage, but never what the level needs
// (the quest shrine, the quest and Zarnoch statues the tweaks ask for): such a fixture moves
// to the nearest square where it shuts nothing, and the two rooms meet again.
TEST_F(LevelGenCheckTest, OpeningTheFloorMovesTheFixturesTheLevelNeedsRatherThanTakingThemOff) {
    struct Case {
        const char* kind;
        GameObj* (*make)();
        bool stays;
    };
    const Case cases[] = {
        {"quest shrine", [] { return static_cast<GameObj*>(new QuestBlocker(0)); }, true},
        {"quest statue", [] { return static_cast<GameObj*>(new Statue()); }, true},
        {"Zarnoch statue", [] { return static_cast<GameObj*>(new ZarnochStatue()); }, true},
        {"bookshelf", [] { return static_cast<GameObj*>(new Bookshelf()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ScopedTestLevel level({"#########",
                               "#...#...#",
                               "#.......#",
                               "#...#...#",
                               "#########"});
        testing::internal::CaptureStdout();  // the test data has no fixture art
        GameObj* fixture = c.make();
        testing::internal::GetCapturedStdout();
        fixture->PlaceOnLevel(4, 2, level.get(), 0);
        ASSERT_TRUE(HasFixedBlocker(*level, 4, 2));
        OpenFloorCutByFixtures(*level);
        const std::vector<int32_t> parts = LabelFloorParts(*level, true);
        EXPECT_NE(parts[static_cast<size_t>(1 + 1 * level->width)], 0);
        EXPECT_EQ(parts[static_cast<size_t>(1 + 1 * level->width)], parts[static_cast<size_t>(7 + 1 * level->width)]);
        EXPECT_FALSE(HasFixedBlocker(*level, 4, 2));
        const bool kept = std::find(level->objects.begin(), level->objects.end(), fixture) != level->objects.end();
        EXPECT_EQ(kept, c.stays);
        if (c.stays && kept) {
            EXPECT_NE(fixture->x, 4);
            EXPECT_EQ(fixture->level, level.get());
        }
        if (std::string(c.kind) == "quest shrine") {
            EXPECT_EQ(level->questBlocker, c.stays ? fixture : nullptr);
        }
    }
}

// Two floor traps may aim at one square: both their origins stand on it. Opening the floor
// takes off each origin with its own trap, so a passage shut by two origins opens too (a
// level once kept the second origin on the one square between two halves of the floor).
TEST_F(LevelGenCheckTest, OpeningTheFloorTakesOffEveryTrapOriginOnTheSquare) {
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name='Vent Plate'><trap level='0' trigger='once' originMount='floor'"
                               " originFacing='south' origin='dungeon/traps/spike_vent.png'/></item></itemdb>",
                               "test items"));
    const ItemDef* def = FindItemDefByName("Vent Plate");
    ASSERT_NE(def, nullptr);
    for (const int32_t traps : {1, 2, 3}) {
        SCOPED_TRACE(traps);
        ScopedTestLevel level({"#########",
                               "#...#...#",
                               "#.......#",
                               "#..#.#..#",
                               "#########"});
        testing::internal::CaptureStdout();  // the test data has no fixture art
        for (int32_t i = 0; i < traps; ++i) (new Trap(def))->PlaceOnLevel(4, 3, level.get(), 0);
        ApplyDeferredObjectMoves();
        testing::internal::GetCapturedStdout();
        int32_t origins = 0;
        for (GameObj* obj : level->GetCell(4, 2)->contents) origins += dynamic_cast<Blocker*>(obj) != nullptr ? 1 : 0;
        ASSERT_EQ(origins, traps);
        OpenFloorCutByFixtures(*level);
        EXPECT_FALSE(HasFixedBlocker(*level, 4, 2));
        const std::vector<int32_t> parts = LabelFloorParts(*level, true);
        EXPECT_NE(parts[static_cast<size_t>(1 + 1 * level->width)], 0);
        EXPECT_EQ(parts[static_cast<size_t>(1 + 1 * level->width)], parts[static_cast<size_t>(7 + 1 * level->width)]);
        // No trap stays behind to fire from an origin that is gone.
        for (GameObj* obj : level->objects) EXPECT_EQ(dynamic_cast<Trap*>(obj), nullptr);
    }
}

// The quest shrine is placed through the move queue, and the floor is opened before the moves
// are applied at the end of generation: the pass places what is queued first, so a shrine
// queued onto the one square of a passage moves aside like one already standing there.
TEST_F(LevelGenCheckTest, OpeningTheFloorSeesTheQuestShrineStillQueued) {
    ScopedTestLevel level({"#########",
                           "#...#...#",
                           "#.......#",
                           "#...#...#",
                           "#########"});
    testing::internal::CaptureStdout();  // the test data has no fixture art
    auto* shrine = new QuestBlocker(0);
    testing::internal::GetCapturedStdout();
    QueueObjectMove(shrine, 4, 2, level.get());
    OpenFloorCutByFixtures(*level);
    ApplyDeferredObjectMoves();
    ASSERT_EQ(shrine->level, level.get());
    EXPECT_EQ(level->questBlocker, shrine);
    EXPECT_FALSE(shrine->x == 4 && shrine->y == 2);
    const std::vector<int32_t> parts = LabelFloorParts(*level, true);
    EXPECT_NE(parts[static_cast<size_t>(1 + 1 * level->width)], 0);
    EXPECT_EQ(parts[static_cast<size_t>(1 + 1 * level->width)], parts[static_cast<size_t>(7 + 1 * level->width)]);
}

}  // namespace

namespace {

// The shared-square diagnostic names each creature: a monster by its name, the hero plainly
// (his square title depends on the animation he shows).
TEST_F(LevelGenCheckTest, TheSharedSquareLineNamesTheHeroPlainly) {
    LoadOurData();
    MonsterRecord* record = monDBFindByDisplayName(kFinalBossDisplayName);
    ASSERT_NE(record, nullptr);
    Level level(0, 9);
    FillLevelFromMap(level, {"####", "#..#", "####"});
    Player* hero = new Player();
    hero->PlaceOnLevel(1, 1, &level, 0);
    (new Monster(record))->PlaceOnLevel(1, 1, &level, 0);
    const std::vector<std::string> problems = SharedCreatureSquares(level);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("the hero"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(record->displayName), std::string::npos) << problems[0];
}

}  // namespace
