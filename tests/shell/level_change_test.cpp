// Level changes: stairs down and up between listed and new levels with the autosave, a portal
// trip into a side dimension and back, the trapdoor keys, a change abandoned because the
// new level has no staircase up, and the art of the monsters in view read on arrival.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/command_state.h"
#include "core/input_log.h"
#include "core/random.h"
#include "shell/game_lifecycle.h"
#include "shell/level_change.h"
#include "shell/play_loop.h"
#include "shell/saved_games.h"
#include "shell/turn_engine.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "items_fixtures/quest.h"
#include "levels/branch_db.h"
#include "levels/field_of_view.h"
#include "tools/level_gen_check.h"
#include "levels/level.h"
#include "levels/room_templates.h"
#include "media/effect_animation.h"
#include "media/music.h"
#include "interface/screen_event_player.h"
#include "media/screen.h"
#include "media/screen_events.h"
#include "media/sprite.h"
#include "media/ticker.h"
#include "platform/platform.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

void SeedRandomGeneratorsForTest(uint32_t seed) {
    CSRand(seed);
    MTSeed(seed);
}

class LevelChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = std::make_unique<ScopedEnv>("VAULTMERE_USER_DIR", user_.path().c_str());
        InstallTurnEngineHooks();
        ResetInputLogForTests();
        SetFixedFrameTime(16);
        TutorialFlag = false;
        HeldTrackFlag = false;
        TrapdoorStack.clear();
        SaveSlots.clear();
    }
    void TearDown() override {
        if (CurrentPlayer != nullptr || !GameLevels.empty()) EndCurrentGame();
        CurrentLevel = nullptr;
        ClearActiveQuests();
        TrapdoorStack.clear();
        SaveSlots.clear();
        TutorialFlag = false;
        HeldTrackFlag = false;
        ResetInputLogForTests();
        if (screenOwned_) {
            ScreenSurface = savedScreen_;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        if (generationData_) {
            RemoveSampleGenerationRecords();
            ClearBranches();
            ClearRoomTemplates();
            ClearTweakVals();
            ClearTextDB();
        }
        SpriteMgr_FreeAll();
        cwd_.reset();
    }
    void LoadOurGenerationData() {
        cwd_ = std::make_unique<ScopedWorkingDir>(VAULTMERE_GAME_ROOT);
        ASSERT_TRUE(LoadGenerationData(std::string(VAULTMERE_SOURCE_DIR) + "/data/game"));
        InstallSampleGenerationRecords();
        generationData_ = true;
    }
    void UseScreen() {
        savedScreen_ = ScreenSurface;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screenOwned_ = true;
        ScreenSurface = SDL_SetVideoMode(320, 200, 32, SDL_SWSURFACE);
        ASSERT_NE(ScreenSurface, nullptr) << SDL_GetError();
    }
    // A listed 12 x 12 level of floor with walls round it.
    static Level* AddLevel(int32_t depth) {
        Level* level = new Level(0, depth);
        level->SetSize(12, 12);
        for (int32_t y = 1; y < 11; ++y)
            for (int32_t x = 1; x < 11; ++x) level->GetCell(x, y)->type = SquareType::Floor;
        GameLevels.push_back(level);
        return level;
    }
    static void PutStairs(Level* level, int32_t x, int32_t y, uint8_t kind, uint8_t index, uint8_t room = 0) {
        LevelCell* cell = level->GetCell(x, y);
        cell->type = kind;
        cell->stairIndex = index;
        cell->room = room;
    }
    Player* StartOn(Level* level, int32_t x, int32_t y) {
        CurrentLevel = level;
        Player* hero = new Player();
        hero->name = "Hero";
        CurrentPlayer = hero;
        hero->PlaceOnLevel(x, y, level, 0);
        return hero;
    }
    static Level* HeroLevel() { return static_cast<GameObj*>(CurrentPlayer)->level; }

    TempDir user_;
    std::unique_ptr<ScopedEnv> env_;
    std::unique_ptr<ScopedWorkingDir> cwd_;
    SDL_Surface* savedScreen_ = nullptr;
    bool screenOwned_ = false;
    bool generationData_ = false;
};

// A held tune (shop, zoo) and the tune of a death both give way to a dungeon track at the
// next level change; otherwise the playing track goes on.
TEST_F(LevelChangeTest, ALevelChangeReplacesAHeldOrDeathTuneAtOnce) {
    struct Case {
        bool held;
        bool pending;
        bool replaced;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " " + std::to_string(c.pending));
        PlayMusic("tunes/death-open.ogg", "tunes/death-repeat.ogg");
        HeldTrackFlag = c.held;
        PendingMusicChange = c.pending;
        AfterLevelChange();
        EXPECT_EQ(CurrentMusicIntroForTests() != "tunes/death-open.ogg", c.replaced) << CurrentMusicIntroForTests();
        EXPECT_FALSE(HeldTrackFlag);
        EXPECT_FALSE(PendingMusicChange);
    }
}

TEST_F(LevelChangeTest, StairsLeadToTheStaircaseOfTheSameIndexAndBackWithAnAutosaveEachWay) {
    Level* top = AddLevel(0);
    PutStairs(top, 3, 3, SquareType::StairsDown, 0);
    PutStairs(top, 8, 8, SquareType::StairsDown, 1);
    Level* below = AddLevel(1);
    PutStairs(below, 2, 9, SquareType::StairsUp, 0, 4);
    PutStairs(below, 9, 2, SquareType::StairsUp, 1, 5);
    Player* hero = StartOn(top, 8, 8);
    HeroInShopFlag = 1;
    HeldTrackFlag = true;
    static Bob waiting;
    QueueAnimation(&waiting, nullptr);

    testing::internal::CaptureStdout();
    DescendStairs(1, top->branchId, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(HeroLevel(), below);
    EXPECT_EQ(CurrentLevel, below);
    EXPECT_EQ(hero->x, 9);
    EXPECT_EQ(hero->y, 2);
    EXPECT_EQ(hero->currentRoom, 5);
    EXPECT_EQ(below->previousRoom, -1);
    EXPECT_EQ(QueuedAnimationCountForTests(), 0);
    EXPECT_EQ(HeroInShopFlag, 0);
    EXPECT_FALSE(HeldTrackFlag);
    ASSERT_TRUE(FileExists(user_.file("autosave.sav")));
    const std::string downSave = ReadWholeFile(user_.file("autosave.sav"));

    testing::internal::CaptureStdout();
    AscendStairs(1, below->branchId, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(HeroLevel(), top);
    EXPECT_EQ(hero->x, 8);
    EXPECT_EQ(hero->y, 8);
    EXPECT_EQ(GameLevels.size(), 2u);
    EXPECT_NE(ReadWholeFile(user_.file("autosave.sav")), downSave);  // written on the lower level

    // A staircase up whose index has no partner takes the first staircase down.
    testing::internal::CaptureStdout();
    DescendStairs(0, top->branchId, 1);
    AscendStairs(7, below->branchId, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(HeroLevel(), top);
    EXPECT_EQ(hero->x, 3);
    EXPECT_EQ(hero->y, 3);

    // The staircase up of the first level only autosaves.
    RemoveFile(user_.file("autosave.sav").c_str());
    testing::internal::CaptureStdout();
    AscendStairs(0, 0, -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(HeroLevel(), top);
    EXPECT_TRUE(FileExists(user_.file("autosave.sav")));
}

// Every staircase autosave that cannot be written says so on the ticker, each time, as the
// timed autosave does; one that is written passes without a word.
TEST_F(LevelChangeTest, EveryFailedStaircaseAutosaveSaysSo) {
    Level* top = AddLevel(0);
    PutStairs(top, 3, 3, SquareType::StairsDown, 0);
    Level* below = AddLevel(1);
    PutStairs(below, 2, 2, SquareType::StairsUp, 0);
    StartOn(top, 3, 3);
    // A folder where the file should be: no autosave can be written.
    ASSERT_TRUE(MakeDirectoryTree(user_.file("autosave.sav")));
    ClearTickerLogForTests();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        DescendStairs(0, top->branchId, 1);
        AscendStairs(0, below->branchId, 0);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(HeroLevel(), top);
    EXPECT_EQ(TickerLogForTests(), std::vector<std::string>(6, "Autosave failed!")) << printed;

    // Written again: no line.
    ASSERT_EQ(rmdir(user_.file("autosave.sav").c_str()), 0);
    ClearTickerLogForTests();
    testing::internal::CaptureStdout();
    DescendStairs(0, top->branchId, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(FileExists(user_.file("autosave.sav")));
    EXPECT_EQ(TickerLogForTests(), std::vector<std::string>());
    ClearTickerLogForTests();
}

TEST_F(LevelChangeTest, ATutorialStaircaseNeverWritesTheAutosave) {
    Level* top = AddLevel(0);
    PutStairs(top, 3, 3, SquareType::StairsDown, 0);
    Level* below = AddLevel(1);
    PutStairs(below, 2, 2, SquareType::StairsUp, 0);
    StartOn(top, 3, 3);
    TutorialFlag = true;
    DescendStairs(0, top->branchId, 1);
    EXPECT_EQ(HeroLevel(), below);
    EXPECT_FALSE(FileExists(user_.file("autosave.sav")));
}

TEST_F(LevelChangeTest, StairsDownToANewDepthBuildAndListItsLevel) {
    LoadOurGenerationData();
    Level* top = AddLevel(0);
    PutStairs(top, 3, 3, SquareType::StairsDown, 0);
    Player* hero = StartOn(top, 3, 3);
    SeedRandomGeneratorsForTest(7);
    testing::internal::CaptureStdout();
    DescendStairs(0, top->branchId, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(GameLevels.size(), 2u);
    Level* built = GameLevels[1];
    EXPECT_EQ(built->depth, 1);
    EXPECT_EQ(built->width, 100);
    EXPECT_EQ(HeroLevel(), built);
    EXPECT_EQ(built->SquareKind(hero->x, hero->y), SquareType::StairsUp);
    EXPECT_EQ(CurrentLevel, built);
}

TEST_F(LevelChangeTest, ANewLevelWithoutStairsUpIsReportedAndTheHeroStaysWithItsSprites) {
    LoadOurGenerationData();
    UseScreen();
    // Depth 0 levels have no staircase up: going down to depth 0 from deeper finds none.
    Level* deep = AddLevel(3);
    PutStairs(deep, 5, 5, SquareType::StairsDown, 0);
    Player* hero = StartOn(deep, 5, 5);
    const unsigned spritesBefore = SpriteMgr_Generation();
    ASSERT_TRUE(OpenInputScriptText("wait 50\nkey return\n"));
    testing::internal::CaptureStdout();
    DescendStairs(0, deep->branchId, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(InputScriptActive());  // the notice waited for its answer
    EXPECT_EQ(HeroLevel(), deep);
    EXPECT_EQ(CurrentLevel, deep);
    EXPECT_EQ(hero->x, 5);
    EXPECT_EQ(hero->y, 5);
    ASSERT_EQ(GameLevels.size(), 2u);  // the new level stays listed
    EXPECT_EQ(GameLevels[1]->depth, 0);
    EXPECT_EQ(SpriteMgr_Generation(), spritesBefore) << "no sprite in use was freed";
}

TEST_F(LevelChangeTest, APortalTripBuildsASideDimensionAndTheWayBackReturnsToTheLevelLeft) {
    LoadOurGenerationData();
    // Two levels of the same depth and branch: the way back is to the one the hero left.
    AddLevel(2);
    Level* here = AddLevel(2);
    Player* hero = StartOn(here, 6, 7);
    SeedRandomGeneratorsForTest(11);
    testing::internal::CaptureStdout();
    TravelThroughPortal();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(GameLevels.size(), 3u);
    Level* side = GameLevels[2];
    EXPECT_EQ(side->isSideDimension, 1);
    EXPECT_EQ(side->depth, -1);
    EXPECT_EQ(side->returnDepth, 2);
    EXPECT_EQ(side->returnX, 6);
    EXPECT_EQ(side->returnY, 7);
    EXPECT_EQ(HeroLevel(), side);
    EXPECT_EQ(CurrentLevel, side);
    EXPECT_EQ(hero->x, side->startX);
    EXPECT_EQ(hero->y, side->startY);
    EXPECT_FALSE(FileExists(user_.file("autosave.sav")));

    TravelThroughPortal();
    EXPECT_EQ(GameLevels.size(), 2u);
    EXPECT_EQ(HeroLevel(), here);
    EXPECT_EQ(CurrentLevel, here);
    EXPECT_EQ(hero->x, 6);
    EXPECT_EQ(hero->y, 7);
    EXPECT_EQ(hero->currentRoom, kNoRoomIndex);
    EXPECT_FALSE(FileExists(user_.file("autosave.sav")));
}

// A thing still on its way onto the side dimension when the hero leaves it goes with the
// side dimension: the next turn has nothing to place on the level that is gone.
TEST_F(LevelChangeTest, WhatWasOnItsWayIntoASideDimensionGoesWithIt) {
    LoadOurGenerationData();
    Level* here = AddLevel(2);
    StartOn(here, 6, 7);
    SeedRandomGeneratorsForTest(11);
    testing::internal::CaptureStdout();
    TravelThroughPortal();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(GameLevels.size(), 2u);
    Level* side = GameLevels[1];
    static bool destroyed;
    destroyed = false;
    struct Dropped : GameObj {
        ~Dropped() override { destroyed = true; }
    };
    QueueObjectMove(new Dropped(), side->startX, side->startY, side);
    ASSERT_EQ(QueuedMoveCount(), 1u);

    TravelThroughPortal();
    ASSERT_EQ(GameLevels.size(), 1u);
    EXPECT_EQ(QueuedMoveCount(), 0u);
    EXPECT_TRUE(destroyed);
    ApplyDeferredObjectMoves();  // as the next turn begins
    EXPECT_EQ(CurrentLevel, here);
}

TEST_F(LevelChangeTest, AfterALoadTheWayBackFromASideDimensionLeadsToTheLevelItWasEnteredFrom) {
    LoadOurGenerationData();
    // Two levels of the same depth and branch, told apart by a mark; the portal is taken from
    // the first, then from the second (which the first-of-its-depth rule would miss).
    for (int32_t entered : {0, 1}) {
        SCOPED_TRACE(entered);
        Level* levels[2] = {AddLevel(2), AddLevel(2)};
        for (int32_t i = 0; i < 2; ++i) levels[i]->GetCell(1, 1)->stairIndex = static_cast<uint8_t>(40 + i);
        StartOn(levels[entered], 6, 7);
        SeedRandomGeneratorsForTest(11);
        testing::internal::CaptureStdout();
        TravelThroughPortal();
        ASSERT_EQ(GameLevels.size(), 3u);
        EXPECT_TRUE(SaveGame("trip.sav"));
        EndCurrentGame();
        const bool loaded = LoadGame("trip.sav");
        const std::string loading = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << loading;
        ASSERT_EQ(GameLevels.size(), 3u);
        EXPECT_EQ(HeroLevel()->isSideDimension, 1);

        testing::internal::CaptureStdout();
        EXPECT_TRUE(SaveGame("again.sav"));
        TravelThroughPortal();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ReadWholeFile(user_.file("again.sav")), ReadWholeFile(user_.file("trip.sav")));
        ASSERT_EQ(GameLevels.size(), 2u);
        EXPECT_EQ(HeroLevel(), CurrentLevel);
        EXPECT_EQ(HeroLevel()->GetCell(1, 1)->stairIndex, 40 + entered);
        EXPECT_EQ(CurrentPlayer->x, 6);
        EXPECT_EQ(CurrentPlayer->y, 7);
        EndCurrentGame();
    }
}

TEST_F(LevelChangeTest, ALoadedOrNewGameStartsWithoutTheTrapdoorSquaresOfAnEarlierGame) {
    // A square the trapdoor of an earlier game left behind is no way up in this one.
    TrapdoorStack.emplace_back(3, 4);
    ResetGameState();
    AddLevel(0);
    Level* below = AddLevel(1);
    Player* hero = StartOn(below, 6, 7);
    ChangeDepth(-1);
    EXPECT_EQ(HeroLevel(), below);
    EXPECT_EQ(CurrentLevel, below);
    EXPECT_EQ(hero->x, 6);
    EXPECT_EQ(hero->y, 7);
    EXPECT_TRUE(TrapdoorStack.empty());
}

TEST_F(LevelChangeTest, TheTrapdoorKeysGoOneLevelDownAndBackToTheSquareLeft) {
    Level* top = AddLevel(0);
    Level* below = AddLevel(1);
    Player* hero = StartOn(top, 4, 6);
    ChangeDepth(2);  // only one level at a time
    ChangeDepth(-1);  // nothing above the first level
    EXPECT_EQ(HeroLevel(), top);

    SeedRandomGeneratorsForTest(3);
    ChangeDepth(1);
    EXPECT_EQ(HeroLevel(), below);
    EXPECT_EQ(CurrentLevel, below);
    for (auto [dx, dy] : {std::pair<int, int>{0, 0}, {0, -1}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_TRUE(below->IsSquarePassable(hero, hero->x + dx, hero->y + dy));
    }
    ASSERT_EQ(TrapdoorStack.size(), 1u);
    EXPECT_FALSE(FileExists(user_.file("autosave.sav")));

    ChangeDepth(-1);
    EXPECT_EQ(HeroLevel(), top);
    EXPECT_EQ(hero->x, 4);
    EXPECT_EQ(hero->y, 6);
    EXPECT_TRUE(TrapdoorStack.empty());
    ChangeDepth(-1);  // an empty trapdoor stack leads nowhere
    EXPECT_EQ(HeroLevel(), top);
}

// What the rules posted on a level is over before the hero leaves it: what waits to be shown
// when the change starts is played there, on the level it belongs to (and before the autosave),
// and what a consequence had set aside when it took the hero away is dropped. Nothing posted on
// the old level plays, or acts, on the new one.
TEST_F(LevelChangeTest, NothingPostedOnTheLevelLeftPlaysOnTheNextOne) {
    struct Way {
        const char* what;
        void (*go)();
    };
    const Way ways[] = {
        {"stairs down", [] { DescendStairs(0, 0, 1); }},
        {"the trapdoor key", [] { ChangeDepth(1); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Level* top = AddLevel(0);
        PutStairs(top, 3, 3, SquareType::StairsDown, 0);
        Level* below = AddLevel(1);
        PutStairs(below, 2, 9, SquareType::StairsUp, 0);
        StartOn(top, 3, 3);
        std::vector<const Level*> shownOn;
        const auto shown = [&shownOn]() {
            ScreenEvent event;
            event.kind = ScreenEventKind::SquaresBurst;  // no picture: no frame
            event.then = [&shownOn]() { shownOn.push_back(CurrentLevel); };
            return event;
        };

        // Posted by the action that takes the hero away, before it does.
        PostScreenEvent(shown());
        testing::internal::CaptureStdout();
        way.go();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(HeroLevel(), below);
        EXPECT_EQ(shownOn, (std::vector<const Level*>{top})) << "played on the level left, before the change";
        EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
        PlayScreenEvents();
        EXPECT_EQ(shownOn.size(), 1u) << "and never again";

        // A consequence takes the hero away while another event of the old level waits behind it.
        EndCurrentGame();
        shownOn.clear();
        top = AddLevel(0);
        PutStairs(top, 3, 3, SquareType::StairsDown, 0);
        below = AddLevel(1);
        PutStairs(below, 2, 9, SquareType::StairsUp, 0);
        StartOn(top, 3, 3);
        ScreenEvent away;
        away.kind = ScreenEventKind::SquaresBurst;
        away.then = [&way]() {
            testing::internal::CaptureStdout();
            way.go();
            testing::internal::GetCapturedStdout();
        };
        PostScreenEvent(std::move(away));
        PostScreenEvent(shown());
        PlayScreenEvents();
        EXPECT_EQ(HeroLevel(), below);
        EXPECT_TRUE(shownOn.empty()) << "what waited behind the change played on the level of depth "
                                     << (shownOn.empty() ? -1 : shownOn.front()->depth);
        EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
        EndCurrentGame();
    }
}

// The last level holds the final boss; the trapdoor key never leads below it, whether the
// level below was listed already or would have to be built. The long dungeon's last level
// lies deeper, so there the same key still goes down.
TEST_F(LevelChangeTest, TheTrapdoorKeyStopsAtTheLastLevelOfTheDungeon) {
    struct Case {
        bool extended;
        int32_t from;
        bool goesDown;
    };
    for (const Case c : {Case{false, 9, false}, Case{false, 8, true}, Case{true, 9, true}, Case{true, 14, false}}) {
        SCOPED_TRACE(std::string(c.extended ? "long dungeon" : "normal dungeon") + " from depth " +
                     std::to_string(c.from));
        Level* here = AddLevel(c.from);
        Level* below = AddLevel(c.from + 1);
        Player* hero = StartOn(here, 4, 6);
        hero->extendedContent = c.extended ? 1 : 0;
        SeedRandomGeneratorsForTest(3);
        ChangeDepth(1);
        EXPECT_EQ(HeroLevel(), c.goesDown ? below : here);
        EXPECT_EQ(CurrentLevel, c.goesDown ? below : here);
        EXPECT_EQ(TrapdoorStack.size(), c.goesDown ? 1u : 0u);
        if (!c.goesDown) {
            EXPECT_EQ(hero->x, 4);
            EXPECT_EQ(hero->y, 6);
        }
        EndCurrentGame();
        CurrentLevel = nullptr;
        TrapdoorStack.clear();
    }
}

TEST_F(LevelChangeTest, TheTrapdoorGivesUpOnALevelWithNowhereToLand) {
    Level* top = AddLevel(0);
    Level* below = AddLevel(1);
    for (LevelCell& cell : below->squares) cell.type = SquareType::Wall;
    Player* hero = StartOn(top, 4, 6);
    testing::internal::CaptureStdout();
    ChangeDepth(1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("no square to land on"), std::string::npos) << printed;
    EXPECT_EQ(HeroLevel(), top);
    EXPECT_EQ(hero->x, 4);
    EXPECT_TRUE(TrapdoorStack.empty());
}

}  // namespace

// The hero arriving by stairs, up or down, sees the room around his staircase at once: the sight
// pass of his placement discovers it on the level he arrives on, before any turn is played.
TEST_F(LevelChangeTest, ArrivingByStairsDiscoversTheRoomAroundTheStaircaseAtOnce) {
    struct Case {
        bool down;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.down ? "down" : "up");
        // Depth 0 gives its room 0 no monsters, so the discovery only marks and announces it.
        Level* hall = AddLevel(0);
        Level* other = AddLevel(1);
        GameLevels.clear();
        GameLevels.push_back(c.down ? other : hall);
        GameLevels.push_back(c.down ? hall : other);
        // The hero leaves from a level without rooms.
        RoomRecord* room = new RoomRecord(0);
        room->left = 1;
        room->top = 1;
        room->right = 11;
        room->bottom = 11;
        hall->rooms.push_back(room);
        hall->roomNames.push_back("the Far Hall");
        for (int32_t y = 1; y < 11; ++y)
            for (int32_t x = 1; x < 11; ++x) hall->GetCell(x, y)->room = 0;
        if (c.down) {
            // Down from depth 1 is not possible onto depth 0: use a listed deeper hall instead.
            hall->depth = 2;
            PutStairs(other, 3, 3, SquareType::StairsDown, 0);
            PutStairs(hall, 8, 8, SquareType::StairsUp, 0, 0);
        } else {
            PutStairs(other, 3, 3, SquareType::StairsUp, 0);
            PutStairs(hall, 8, 8, SquareType::StairsDown, 0, 0);
        }
        Player* hero = StartOn(other, 3, 3);
        testing::internal::CaptureStdout();
        if (c.down) {
            DescendStairs(0, other->branchId, 2);
        } else {
            AscendStairs(0, other->branchId, 0);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(HeroLevel(), hall);
        EXPECT_EQ(CurrentLevel, hall);
        EXPECT_EQ(room->active, 1);
        EXPECT_EQ(hero->lastDiscoveredRoom, 0);
        EndCurrentGame();
        CurrentLevel = nullptr;
    }
}

// The discovered zoo is the zoo of the level it was discovered on: every way to another level
// forgets it, before the hero's first look round on arrival, which discovers a zoo in sight
// there at once.
TEST_F(LevelChangeTest, EveryWayToAnotherLevelForgetsTheDiscoveredZooAndTheArrivalMayFindOne) {
    LoadOurGenerationData();
    Level* top = AddLevel(0);
    Level* below = AddLevel(1);
    AddLevel(2);
    PutStairs(top, 3, 3, SquareType::StairsDown, 0);
    PutStairs(below, 3, 3, SquareType::StairsUp, 0);
    StartOn(top, 3, 3);
    SeedRandomGeneratorsForTest(5);
    struct Way {
        const char* name;
        void (*go)(Level* from);
        int32_t depth;  // where the hero is afterwards
    };
    const Way ways[] = {
        {"stairs down", [](Level* from) { DescendStairs(0, from->branchId, 1); }, 1},
        {"trapdoor down", [](Level*) { ChangeDepth(1); }, 2},
        {"trapdoor up", [](Level*) { ChangeDepth(-1); }, 1},
        {"portal into a side dimension", [](Level*) { TravelThroughPortal(); }, -1},
        {"portal back", [](Level*) { TravelThroughPortal(); }, 1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ZooDiscovered = true;
        testing::internal::CaptureStdout();
        way.go(CurrentLevel);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(CurrentLevel->depth, way.depth);
        EXPECT_FALSE(ZooDiscovered);
    }
    // Up the stairs into sight of a zoo nobody has seen yet (room 0 of the first level gets
    // no monsters): the arrival discovers it.
    RoomTemplate zoo("zoo", 10, 10);
    zoo.zoo = 1;
    RoomRecord* room = new RoomRecord(0);
    room->left = 1;
    room->top = 1;
    room->right = 11;
    room->bottom = 11;
    room->roomTemplate = &zoo;
    top->rooms.push_back(room);
    top->roomNames.push_back("the Pens");
    ZooDiscovered = false;
    testing::internal::CaptureStdout();
    AscendStairs(0, below->branchId, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(CurrentLevel, top);
    EXPECT_EQ(room->active, 1);
    EXPECT_TRUE(ZooDiscovered);
    EndCurrentGame();
    CurrentLevel = nullptr;
    ZooDiscovered = false;
    StopMusic();
}

// The monsters the hero sees when he arrives have their art read by the change itself, so
// the first frame on the level only draws them; those out of sight still wait for theirs.
TEST_F(LevelChangeTest, ArrivalReadsTheArtOfEveryMonsterInViewAndOfNoneOutOfSight) {
    const std::string records =
        "<monDB><monster name=\"Watcher\"><stats numFig=\"3\"/><idleSprite right=\"watch_r.spr\" "
        "left=\"watch_l.spr\" up=\"watch_u.spr\" down=\"watch_d.spr\"/></monster></monDB>";
    ASSERT_TRUE(monDBLoadFromText(records.data(), records.size(), "monDB.xml"));
    struct Case {
        const char* how;
        bool down;
    };
    for (const Case c : {Case{"down", true}, Case{"up", false}}) {
        SCOPED_TRACE(c.how);
        Level* top = AddLevel(0);
        Level* below = AddLevel(1);
        Level* from = c.down ? top : below;
        Level* to = c.down ? below : top;
        PutStairs(from, 3, 3, c.down ? SquareType::StairsDown : SquareType::StairsUp, 0);
        PutStairs(to, 2, 5, c.down ? SquareType::StairsUp : SquareType::StairsDown, 0);
        // A wall from top to bottom hides the east half of the arrival level.
        for (int32_t y = 0; y < 12; ++y) to->GetCell(6, y)->type = SquareType::Wall;
        std::vector<Monster*> seen;
        std::vector<Monster*> hidden;
        for (int32_t i = 0; i < 3; ++i) {
            Monster* near = new Monster(monDBFindByName("Watcher"));
            near->PlaceOnLevel(3 + i, 4, to, 1);
            seen.push_back(near);
            Monster* far = new Monster(monDBFindByName("Watcher"));
            far->PlaceOnLevel(8 + i, 5, to, 1);
            hidden.push_back(far);
        }
        StartOn(from, 3, 3);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();  // the watchers' art is missing here: placeholders
        if (c.down) {
            DescendStairs(0, from->branchId, 1);
        } else {
            AscendStairs(0, from->branchId, 0);
        }
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(CurrentLevel, to);
        for (Monster* monster : seen) {
            ASSERT_TRUE(to->GetCell(monster->x, monster->y)->HasFlag(SquareFlag::Visible));
            EXPECT_TRUE(monster->ArtTaken()) << monster->x;
            ASSERT_NE(monster->bob.sprite, nullptr) << monster->x;
            EXPECT_FALSE(monster->bob.sprite->Pending()) << monster->x;
        }
        for (Monster* monster : hidden) {
            ASSERT_FALSE(to->GetCell(monster->x, monster->y)->HasFlag(SquareFlag::Visible));
            EXPECT_FALSE(monster->ArtTaken()) << monster->x;
        }
        EndCurrentGame();
        CurrentLevel = nullptr;
        SpriteMgr_FreeAll();
    }
    ClearMonsterDB();
}
