// Monster population: the wandering spawner, room filling, zoos and their announcement.
#include "levelgen/monster_spawning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/random.h"
#include "core/tweak.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "interface/game_frame.h"
#include "levels/field_of_view.h"
#include "levels/level_test_map.h"
#include "levelgen/monster_tables.h"
#include "levels/room_templates.h"
#include "media/music.h"
#include "media/ticker.h"
#include "shell/play_loop.h"
#include "shell/turn_engine.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

const char* const kZooLine =
    "You gaze in upon what appears to be a menagerie of strange and horrible creatures, that have not yet eaten "
    "today!";

class MonsterSpawningTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMonsterDB();
        ClearTweakVals();
        const std::string tweaks =
            "<tweakDB><tweak name=\"monsterspawnturns\" ival=\"30\" fval=\"30\"/>"
            "<tweak name=\"minimum number of monsters in room\" ival=\"2\" fval=\"2\"/>"
            "<tweak name=\"additional monsters grace period\" ival=\"100\" fval=\"100\"/>"
            "<tweak name=\"horde room grace period\" ival=\"1000\" fval=\"1000\"/>"
            "<tweak name=\"horde chance\" ival=\"2\" fval=\"2\"/>"
            "<tweak name=\"named monster chance\" ival=\"30000\" fval=\"30000\"/>"
            "<tweak name=\"monster boost chance\" ival=\"30000\" fval=\"30000\"/></tweakDB>";
        LoadTweakValsFromBuffer(tweaks.data(), tweaks.size());
        const std::string monsters =
            "<monDB><monster name=\"Newt\" level=\"0\"/><monster name=\"Toad\" level=\"1\"/>"
            "<monster name=\"Eel\" level=\"1\" terrain=\"1\"/><monster name=\"Boss\" level=\"1\" special=\"1\"/>"
            "</monDB>";
        monDBLoadFromText(monsters.data(), monsters.size(), "monDB.xml");
        InitMonsterTables();
        InitMonsterSpawning();
        MTSeed(5);
        CSRand(5);
        CurrentPlayer = &hero_;
        HeldTrackFlag = false;
        ZooDiscovered = false;
    }
    void TearDown() override {
        HeldTrackFlag = false;
        ZooDiscovered = false;
        CurrentPlayer = nullptr;
        ClearMonsterDB();
        InitMonsterTables();
        ClearTweakVals();
        InitMonsterSpawning();
    }

    // Two 8 x 7 floor rooms side by side (ids 0 and 1), neighbours of each other; every
    // square visible.
    static void AddTwoRooms(Level& level, RoomTemplate* first, RoomTemplate* second) {
        for (int32_t id = 0; id < 2; ++id) {
            RoomRecord* room = new RoomRecord(id);
            room->left = 1 + id * 9;
            room->top = 1;
            room->right = room->left + 8;
            room->bottom = 8;
            room->roomTemplate = id == 0 ? first : second;
            level.rooms.push_back(room);
            level.roomNames.push_back(id == 0 ? "the Mossy Hall" : "the Damp Cellar");
            for (int32_t y = room->top; y < room->bottom; ++y) {
                for (int32_t x = room->left; x < room->right; ++x) level.GetCell(x, y)->room = static_cast<uint8_t>(id);
            }
        }
        level.rooms[0]->neighbours.push_back(level.rooms[1]);
        level.rooms[1]->neighbours.push_back(level.rooms[0]);
        for (LevelCell& cell : level.squares) cell.flags |= SquareFlag::Visible;
    }

    static std::vector<std::string> Map(char floor) {
        std::vector<std::string> rows(9, std::string(19, '#'));
        for (int32_t y = 1; y < 8; ++y) {
            for (int32_t x = 1; x < 18; ++x) {
                if (x != 9) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = floor;
            }
        }
        return rows;
    }

    static int32_t MonstersIn(const Level& level, const RoomRecord& room) {
        int32_t count = 0;
        for (GameObj* obj : level.monsters) count += room.Contains(obj->x, obj->y) ? 1 : 0;
        return count;
    }

    Player hero_;
};

TEST_F(MonsterSpawningTest, TheSpawnerKeepsItsTurns) {
    ScopedTestLevel level(Map('.'), 1);
    AddTwoRooms(*level, nullptr, nullptr);
    level->rooms[1]->active = 1;  // both seen: any neighbour is a candidate
    hero_.currentRoom = 0;
    std::vector<int32_t> spawnTurns;
    std::vector<int32_t> suppression;
    for (int32_t turn = 1; turn <= 200; ++turn) {
        const int32_t before = MonsterSpawner.lastSpawnTurn;
        UpdateMonsterSpawning();
        if (MonsterSpawner.lastSpawnTurn != before) spawnTurns.push_back(MonsterSpawner.spawnTurn);
        if (turn <= 3) suppression.push_back(MonsterSpawner.spawnSuppression);
    }
    EXPECT_EQ(suppression, (std::vector<int32_t>{60, 59, 59}));
    EXPECT_EQ(spawnTurns, (std::vector<int32_t>{31, 62, 93, 124, 155, 186}));
    EXPECT_EQ(MonstersIn(*level, *level->rooms[1]), 6);  // all beside the hero, in the neighbour
    EXPECT_EQ(MonstersIn(*level, *level->rooms[0]), 0);

    // No room (255 after a portal return): the turn passes without a spawn.
    InitMonsterSpawning();
    hero_.currentRoom = 255;
    for (int32_t turn = 1; turn <= 200; ++turn) UpdateMonsterSpawning();
    EXPECT_EQ(level->monsters.size(), 6u);
}

TEST_F(MonsterSpawningTest, AWanderingMonsterComesUnlessTheTestOptionHoldsThemOff) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held off" : "not held");
        ScopedTestLevel level(Map('.'), 1);
        AddTwoRooms(*level, nullptr, nullptr);
        HoldWanderingMonstersForTests(held);
        MTSeed(5);
        CSRand(5);
        SpawnWanderingMonster(level.get());
        EXPECT_EQ(level->monsters.size(), held ? 0u : 1u);
        if (held) {
            // Held off, the spawner draws nothing: the next draws are the seeds' first.
            const int32_t next = RandomInt(1000);
            const uint32_t nextMT = MTRandomInt(1000);
            MTSeed(5);
            CSRand(5);
            EXPECT_EQ(next, RandomInt(1000));
            EXPECT_EQ(nextMT, MTRandomInt(1000));
        }
    }
    HoldWanderingMonstersForTests(false);
    SpawnWanderingMonster(nullptr);  // no level: nothing, no crash
}

TEST_F(MonsterSpawningTest, DelayingAddsSuppressionOnlyForFlagZero) {
    DelayMonsterSpawning(0);
    EXPECT_EQ(MonsterSpawner.spawnSuppression, 70);
    DelayMonsterSpawning(1);
    EXPECT_EQ(MonsterSpawner.spawnSuppression, 70);
}

TEST_F(MonsterSpawningTest, RoomsFillOnceWithTheirExceptions) {
    RoomTemplate quiet("quiet", 8, 7);
    quiet.nomonsters = 1;
    {
        // Depth 0: room 0 stays empty and uncounted but becomes active.
        ScopedTestLevel level(Map('.'), 0);
        AddTwoRooms(*level, nullptr, nullptr);
        PopulateRoomWithMonsters(level.get(), level->rooms[0]);
        EXPECT_EQ(level->rooms[0]->active, 1);
        EXPECT_EQ(MonsterSpawner.roomsPopulated, 0);
        EXPECT_TRUE(level->monsters.empty());
        PopulateRoomWithMonsters(level.get(), level->rooms[1]);
        EXPECT_EQ(MonsterSpawner.roomsPopulated, 1);
        EXPECT_EQ(MonstersIn(*level, *level->rooms[1]), 2);
        EXPECT_EQ(MonsterSpawner.spawnSuppression, 62);
        PopulateRoomWithMonsters(level.get(), level->rooms[1]);  // already active
        EXPECT_EQ(MonstersIn(*level, *level->rooms[1]), 2);
    }
    {
        // A "nomonsters" room counts but stays empty.
        ScopedTestLevel level(Map('.'), 1);
        AddTwoRooms(*level, &quiet, nullptr);
        PopulateRoomWithMonsters(level.get(), level->rooms[0]);
        EXPECT_EQ(MonsterSpawner.roomsPopulated, 2);
        EXPECT_TRUE(level->monsters.empty());
    }
    // An empty monster table fills nothing and places nothing outside the grid.
    ClearMonsterDB();
    InitMonsterTables();
    ScopedTestLevel level(Map('.'), 1);
    AddTwoRooms(*level, nullptr, nullptr);
    PopulateRoomWithMonsters(level.get(), level->rooms[1]);
    EXPECT_TRUE(level->monsters.empty());
}

TEST_F(MonsterSpawningTest, AZooWithoutMonstersToMakeStaysEmptyAndCountsNothing) {
    RoomTemplate zoo("zoo", 8, 7);
    zoo.zoo = 1;
    ClearMonsterDB();
    InitMonsterTables();
    ScopedTestLevel level(Map('z'), 3);
    AddTwoRooms(*level, &zoo, &zoo);
    for (uint32_t seed = 1; seed <= 20; ++seed) {  // both the named and the plain draw come up
        MTSeed(seed);
        FillMonsterZoo(level.get(), level->rooms[static_cast<size_t>(seed % 2)]);
    }
    EXPECT_TRUE(level->monsters.empty());
    EXPECT_TRUE(level->objects.empty());
    EXPECT_EQ(hero_.zooMonsterCount, 0);
}

TEST_F(MonsterSpawningTest, DiscoveringRoomsFillsThemAndAnnouncesAZooOnceATurn) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    RoomTemplate zoo("zoo", 8, 7);
    zoo.zoo = 1;
    ClearTickerLogForTests();
    ZooBannerMs = 0;
    {
        ScopedTestLevel level(Map('z'), 1);
        AddTwoRooms(*level, &zoo, &zoo);
        DiscoverMonsterZoo();
        EXPECT_EQ(level->rooms[0]->active, 1);
        EXPECT_EQ(level->rooms[1]->active, 1);
        EXPECT_EQ(MonsterSpawner.roomsPopulated, 0);  // zoo floor never goes through room filling
        EXPECT_EQ(static_cast<int32_t>(level->monsters.size()), hero_.zooMonsterCount);
        EXPECT_EQ(hero_.zooMonsterCount, 2 * 8 * 7);
        for (GameObj* obj : level->monsters) EXPECT_TRUE(static_cast<Monster*>(obj)->zooMonster);
        EXPECT_EQ(hero_.lastDiscoveredRoom, 1);
    }
    EXPECT_EQ(ZooBannerMs, 2000);
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/brawl-open.ogg");
    EXPECT_EQ(CurrentMusicLoopForTests(), "tunes/brawl-repeat.ogg");
    EXPECT_TRUE(HeldTrackFlag) << "the dungeon rotation must not cut the brawl tune short";
    const std::vector<std::string> log = TickerLogForTests();
    EXPECT_EQ(std::count(log.begin(), log.end(), "You have discovered the Mossy Hall!"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), kZooLine), 1) << ::testing::PrintToString(log);
    EXPECT_NE(ReadWholeFile(user.file("store/stats.txt")).find("ACHIEVEMENT_GUESS_WHOS_COMING_TO_DINNER"),
              std::string::npos);
    // The two zoos of one sight pass made one announcement (counted above); the turn engine
    // lets the next zoo be announced again, in the same game.
    AdvanceTurn();
    ZooBannerMs = 0;
    HeldTrackFlag = false;
    {
        ScopedTestLevel again(Map('z'), 1);
        AddTwoRooms(*again, &zoo, nullptr);
        DiscoverMonsterZoo();
        EXPECT_EQ(ZooBannerMs, 2000);
        EXPECT_TRUE(HeldTrackFlag);
        const std::vector<std::string> after = TickerLogForTests();
        EXPECT_EQ(std::count(after.begin(), after.end(), kZooLine), 2);
        // Without a turn between them, a further zoo is not announced once more.
        ZooBannerMs = 0;
        ScopedTestLevel third(Map('z'), 1);
        AddTwoRooms(*third, &zoo, nullptr);
        DiscoverMonsterZoo();
        EXPECT_EQ(ZooBannerMs, 0);
        const std::vector<std::string> last = TickerLogForTests();
        EXPECT_EQ(std::count(last.begin(), last.end(), kZooLine), 2);
    }
    SteamAPI_ShutdownForTests();
}

// Discovering a zoo marks the level's zoo discovered (discovering a plain room does not), and
// from then on the zoo's sleepers wake at their next turn and go for the hero.
// A room stamped from a template with holes has a rectangle that reaches over squares of its
// neighbours. A square of another room seen inside that rectangle discovers only its own room:
// each room is announced once, by its own name, and filled when a square of its own is seen.
TEST_F(MonsterSpawningTest, ARoomIsDiscoveredOnlyThroughItsOwnSquares) {
    ClearTickerLogForTests();
    ScopedTestLevel level(Map('.'), 1);
    AddTwoRooms(*level, nullptr, nullptr);
    // The second room's rectangle reaches two columns into the first room.
    level->rooms[1]->left = 6;
    for (LevelCell& cell : level->squares) cell.flags = 0;
    for (int32_t y = 1; y < 8; ++y) {
        for (int32_t x = 1; x < 9; ++x) level->GetCell(x, y)->flags |= SquareFlag::Visible;
    }
    DiscoverMonsterZoo();
    EXPECT_EQ(level->rooms[0]->active, 1);
    EXPECT_EQ(level->rooms[1]->active, 0) << "none of its own squares is in sight";
    int32_t onSecondRoomsSquares = 0;
    for (GameObj* obj : level->monsters) onSecondRoomsSquares += level->GetCell(obj->x, obj->y)->room == 1 ? 1 : 0;
    EXPECT_EQ(onSecondRoomsSquares, 0) << "the unseen room is not filled";
    EXPECT_EQ(hero_.lastDiscoveredRoom, 0);
    level->GetCell(12, 4)->flags |= SquareFlag::Visible;
    DiscoverMonsterZoo();
    EXPECT_EQ(level->rooms[1]->active, 1);
    EXPECT_EQ(hero_.lastDiscoveredRoom, 1);
    const std::vector<std::string> log = TickerLogForTests();
    EXPECT_EQ(log, (std::vector<std::string>{"You have discovered the Mossy Hall!",
                                             "You have discovered the Damp Cellar!"}));
}

TEST_F(MonsterSpawningTest, DiscoveringAZooMarksItDiscoveredAndWakesItsSleepers) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    {
        ScopedTestLevel plain(Map('.'), 1);
        AddTwoRooms(*plain, nullptr, nullptr);
        DiscoverMonsterZoo();
        ASSERT_EQ(plain->rooms[0]->active, 1);
        EXPECT_FALSE(ZooDiscovered) << "a plain room is no zoo";
    }
    RoomTemplate zoo("zoo", 8, 7);
    zoo.zoo = 1;
    ScopedTestLevel level(Map('z'), 1);
    AddTwoRooms(*level, &zoo, nullptr);
    DiscoverMonsterZoo();
    EXPECT_TRUE(ZooDiscovered);
    ASSERT_FALSE(level->monsters.empty());
    Monster* sleeper = static_cast<Monster*>(level->monsters.front());
    sleeper->statusFlags = Monster::kStatusAsleep;
    sleeper->sleepTurns = 0;
    sleeper->Update();
    EXPECT_EQ(sleeper->statusFlags, 0u) << "a discovered zoo's sleeper wakes";
    SteamAPI_ShutdownForTests();
}

// The hero placed between turns where he sees into a room nobody has seen yet: the sight pass
// of the placement discovers and fills it at once, and the turn's own pass afterwards neither
// announces nor fills it again.
TEST_F(MonsterSpawningTest, PlacingTheHeroInSightOfANewRoomDiscoversItWithoutATurn) {
    struct Placement {
        const char* name;
        bool fromOtherLevel;  // false: the hero starts at (fromX, fromY) on the level itself
        int32_t fromX, fromY;
        int32_t toX, toY;
        int32_t flag;
    };
    // Walkers only: a swimmer finds no water here and would leave the room empty.
    ClearMonsterDB();
    const std::string walkers = "<monDB><monster name=\"Newt\" level=\"0\"/><monster name=\"Toad\" level=\"1\"/></monDB>";
    monDBLoadFromText(walkers.data(), walkers.size(), "monDB.xml");
    InitMonsterTables();
    // The two rooms meet at one open square, (9, 4); the sight radius is 5.
    const Placement placements[] = {
        {"a step to the gap's sight", false, 4, 4, 5, 4, 0},
        {"a teleport across the room", false, 1, 1, 8, 4, 0},
        {"an arrival from another level", true, 0, 0, 8, 4, 0},
        {"the debug map jump", false, 1, 7, 8, 3, 1},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        InitMonsterSpawning();
        ClearTickerLogForTests();
        ScopedTestLevel other({"...", "...", "..."}, 1);
        ScopedTestLevel level(Map('.'), 1);
        AddTwoRooms(*level, nullptr, nullptr);
        level->GetCell(9, 4)->type = SquareType::Floor;
        for (LevelCell& cell : level->squares) cell.flags = 0;
        // Owned by the level it stands on when an assertion ends the case early.
        Player* hero = new Player();
        CurrentPlayer = hero;
        if (p.fromOtherLevel) hero->PlaceOnLevel(1, 1, other.get(), 0);
        else hero->PlaceOnLevel(p.fromX, p.fromY, level.get(), 0);
        ASSERT_EQ(level->rooms[1]->active, 0);
        ASSERT_EQ(MonstersIn(*level, *level->rooms[1]), 0);

        hero->PlaceOnLevel(p.toX, p.toY, level.get(), p.flag);
        EXPECT_EQ(level->rooms[1]->active, 1);
        EXPECT_EQ(hero->lastDiscoveredRoom, 1);
        const int32_t filled = MonstersIn(*level, *level->rooms[1]);
        EXPECT_GT(filled, 0);
        EXPECT_EQ(MonsterSpawner.roomsPopulated, 2);  // the hero's own room and the new one

        // The turn's pass from the same square draws nothing and adds nothing.
        MTSeed(9);
        const uint32_t undisturbed = MTRandom32();
        MTSeed(9);
        level->UpdateFieldOfView(hero->x, hero->y, hero->SightRadius());
        EXPECT_EQ(MTRandom32(), undisturbed);
        EXPECT_EQ(MonstersIn(*level, *level->rooms[1]), filled);
        EXPECT_EQ(MonsterSpawner.roomsPopulated, 2);
        const std::vector<std::string> log = TickerLogForTests();
        EXPECT_EQ(std::count(log.begin(), log.end(), "You have discovered the Damp Cellar!"), 1)
            << ::testing::PrintToString(log);
        hero->PlaceOnLevel(0, 0, nullptr, 0);
        delete hero;
        CurrentPlayer = &hero_;
    }
}

// What one run of the discovery at the end of a sight pass changed.
struct DiscoveryRun {
    int32_t roomsPopulated = 0;  // rooms filled by it
    size_t monsters = 0;         // monsters it added to the level
    size_t lines = 0;            // ticker lines it added
    bool drewMT = false;         // it drew from the game generator
    bool drewC = false;          // it drew from the C-library generator
};
std::vector<DiscoveryRun> DiscoveryRuns;
constexpr uint32_t kWatchSeed = 41;

// The discovery, watched: both generators start from kWatchSeed, so a draw of its own shows as
// a next value other than the seed's first.
void WatchedDiscovery() {
    MTSeed(kWatchSeed);
    const uint32_t firstMT = MTRandom32();
    CSRand(kWatchSeed);
    const int firstC = CRand();
    MTSeed(kWatchSeed);
    CSRand(kWatchSeed);
    DiscoveryRun run;
    run.roomsPopulated = -MonsterSpawner.roomsPopulated;
    const size_t monsters = CurrentLevel->monsters.size();
    const size_t lines = TickerLogForTests().size();
    DiscoverMonsterZoo();
    run.drewMT = MTRandom32() != firstMT;
    run.drewC = CRand() != firstC;
    run.roomsPopulated += MonsterSpawner.roomsPopulated;
    run.monsters = CurrentLevel->monsters.size() - monsters;
    run.lines = TickerLogForTests().size() - lines;
    DiscoveryRuns.push_back(run);
}

// A step into sight of a room nobody has seen, then the turn: the step's own sight pass
// discovers and fills the room, and the turn's two passes (before and after the objects'
// updates) end with the discovery again, which neither announces nor fills anything a second
// time and draws no number.
TEST_F(MonsterSpawningTest, AStepAndItsTurnDiscoverAndFillANewRoomOnce) {
    ClearMonsterDB();
    const std::string walkers = "<monDB><monster name=\"Newt\" level=\"0\"/><monster name=\"Toad\" level=\"1\"/></monDB>";
    monDBLoadFromText(walkers.data(), walkers.size(), "monDB.xml");
    InitMonsterTables();
    ClearTickerLogForTests();
    ScopedTestLevel level(Map('.'), 1);
    AddTwoRooms(*level, nullptr, nullptr);
    level->GetCell(9, 4)->type = SquareType::Floor;  // the one open square between the rooms
    for (LevelCell& cell : level->squares) cell.flags = 0;
    Player* hero = new Player();
    CurrentPlayer = hero;
    hero->PlaceOnLevel(4, 4, level.get(), 0);
    ASSERT_EQ(level->rooms[0]->active, 1);
    ASSERT_EQ(level->rooms[1]->active, 0);

    const SightPassHook installed = GetAfterSightPassHookForTests();
    DiscoveryRuns.clear();
    SetAfterSightPassHook(&WatchedDiscovery);
    hero->PlaceOnLevel(5, 4, level.get(), 0);
    const int32_t filled = MonstersIn(*level, *level->rooms[1]);
    AdvanceTurn();
    SetAfterSightPassHook(installed);

    ASSERT_EQ(DiscoveryRuns.size(), 3u);  // the step's pass and the turn's two
    EXPECT_EQ(DiscoveryRuns[0].roomsPopulated, 1);
    EXPECT_EQ(DiscoveryRuns[0].lines, 1u);
    EXPECT_GT(DiscoveryRuns[0].monsters, 0u);
    EXPECT_GT(filled, 0);
    EXPECT_TRUE(DiscoveryRuns[0].drewMT || DiscoveryRuns[0].drewC);  // the watch sees a filling's draws
    for (size_t i = 1; i < DiscoveryRuns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DiscoveryRuns[i].roomsPopulated, 0);
        EXPECT_EQ(DiscoveryRuns[i].monsters, 0u);
        EXPECT_EQ(DiscoveryRuns[i].lines, 0u);
        EXPECT_FALSE(DiscoveryRuns[i].drewMT);
        EXPECT_FALSE(DiscoveryRuns[i].drewC);
    }
    EXPECT_EQ(level->rooms[1]->active, 1);
    EXPECT_EQ(MonsterSpawner.roomsPopulated, 2);
    const std::vector<std::string> log = TickerLogForTests();
    EXPECT_EQ(std::count(log.begin(), log.end(), "You have discovered the Damp Cellar!"), 1)
        << ::testing::PrintToString(log);
    hero->PlaceOnLevel(0, 0, nullptr, 0);
    delete hero;
    CurrentPlayer = &hero_;
}

}  // namespace
