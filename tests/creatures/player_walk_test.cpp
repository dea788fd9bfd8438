// The hero walking a found path on small text levels with the fixed frame clock, the
// footsteps, and drowning.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "interface/screen_event_player.h"
#include "shell/game_input.h"
#include "shell/turn_engine.h"
#include "creatures/player.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/weapon.h"
#include "items_fixtures/trap.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"
#include "media/bob.h"
#include "media/effect_animation.h"
#include "media/music.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

int32_t TurnsRun = 0;

// A creature of the monster list that answers an activation with a set value.
class Answering : public GameObj {
public:
    explicit Answering(int32_t reply) : reply_(reply) {}
    int32_t IsMonster() override { return 1; }
    int32_t Activate() override {
        ++asked;
        return reply_;
    }
    int32_t asked = 0;

private:
    int32_t reply_;
};

// The walk as the play loop shows it: the rules post it, the screen plays it; how it ended.
int32_t WalkAndShow(Player* hero, int32_t x, int32_t y) {
    int32_t result = -1;
    hero->WalkPathTo(x, y, [&result](int32_t ended) { result = ended; });
    PlayScreenEvents();
    return result;
}

void NoFieldOfView(Level*, int32_t, int32_t, int32_t) {}
void NoHeroTriggers(Player*) {}
void Nothing() {}
void NoWanderer(Level*) {}
void CountTurn() { ++TurnsRun; }

// The footstep heard before each turn of a walk ("-" for none).
std::vector<std::string> FootstepsByTurn;
void HearFootstep(const char* name) {
    const std::string sound = name;
    if (sound.compare(0, 4, "foot") != 0) return;
    if (FootstepsByTurn.size() <= static_cast<size_t>(TurnsRun)) FootstepsByTurn.resize(TurnsRun + 1, "-");
    FootstepsByTurn[static_cast<size_t>(TurnsRun)] = sound;
}

class PlayerWalkTest : public testing::Test {
protected:
    void SetUp() override {
        savedCalls_ = TurnCalls;
        TurnCalls = TurnEngineCalls{NoFieldOfView, NoHeroTriggers, Nothing, Nothing, NoWanderer,
                                    Nothing,       Nothing,        Nothing, CountTurn};
        savedHero_ = CurrentPlayer;
        TurnsRun = 0;
        ResetInputLogForTests();
        SetFixedFrameTime(16);
    }
    void TearDown() override {
        TurnCalls = savedCalls_;
        CurrentPlayer = savedHero_;
        ResetInputLogForTests();
        SetFixedFrameTime(0);
    }
    // A hero on the level (the level owns it).
    Player* PlaceHero(Level* level, int32_t x, int32_t y) {
        Player* hero = new Player();
        hero->PlaceOnLevel(x, y, level, 0);
        CurrentPlayer = hero;
        return hero;
    }
    TurnEngineCalls savedCalls_{};
    Player* savedHero_ = nullptr;
};

TEST(Footsteps, EveryFourSquaresSoundFoot1NothingFoot2Nothing) {
    // The counter is shared by every walk: find where it stands first.
    std::string sound;
    for (int32_t i = 0; i < 4 && sound != "foot1"; ++i) {
        const char* next = TakeFootstepSound();
        sound = next != nullptr ? next : "";
    }
    ASSERT_EQ(sound, "foot1");
    std::vector<std::string> heard;
    for (int32_t i = 0; i < 7; ++i) {
        const char* next = TakeFootstepSound();
        heard.push_back(next != nullptr ? next : "-");
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"-", "foot2", "-", "foot1", "-", "foot2", "-"}));
}

TEST_F(PlayerWalkTest, FourStepsSoundFoot1NothingFoot2Nothing) {
    // Bring the shared counter to the start of its round: the step after "foot2" is silent.
    for (int32_t i = 0; i < 4; ++i) {
        const char* sound = TakeFootstepSound();
        if (sound != nullptr && std::string(sound) == "foot2") break;
    }
    EXPECT_EQ(TakeFootstepSound(), nullptr);
    ScopedTestLevel level({"#######", "#.....#", "#######"});
    Player* hero = PlaceHero(level.get(), 1, 1);
    const int32_t savedSound = SoundEnabled;
    SoundEnabled = 1;
    FootstepsByTurn.clear();
    SetSFXRequestObserverForTests(HearFootstep);
    EXPECT_EQ(WalkAndShow(hero, 5, 1), 0);
    SetSFXRequestObserverForTests(nullptr);
    SoundEnabled = savedSound;
    EXPECT_EQ(TurnsRun, 4);
    FootstepsByTurn.resize(4, "-");
    EXPECT_EQ(FootstepsByTurn, (std::vector<std::string>{"foot1", "-", "foot2", "-"}));
    CurrentPlayer = nullptr;
}

TEST_F(PlayerWalkTest, WalksStopsAndRefusesAsTheSquaresOnTheWayDecide) {
    struct Case {
        const char* name;
        int32_t targetX, targetY;
        bool spottedTrap;   // a visible trap on the first square of the way
        const char* input;  // scripted input during the walk
        int32_t result, endX, endY, turns;
    };
    const Case cases[] = {
        {"to the end of the corridor", 5, 1, false, "", 0, 5, 1, 4},
        {"back along it", 1, 1, false, "", 0, 1, 1, 4},
        {"a wall top above a floor square means the floor", 4, 0, false, "", 0, 4, 1, 3},
        {"a visible trap stops the hero in front, one turn", 5, 1, true, "", 1, 1, 1, 1},
        {"no way to the square: no turn", 1, 3, false, "", 1, 1, 1, 0},
        {"already there", 1, 1, false, "", 0, 1, 1, 0},
        {"a key pressed during the slide interrupts", 5, 1, false, "wait 40\nkey a", 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTestLevel level({"#######",
                               "#.....#",
                               "#######",
                               "#.#####"});
        const int32_t startX = std::string(c.name) == "back along it" ? 5 : 1;
        Player* hero = PlaceHero(level.get(), startX, 1);
        if (c.spottedTrap) {
            Trap* trap = new Trap(nullptr);
            trap->discovered = 1;
            trap->PlaceOnLevel(2, 1, level.get(), 0);
        }
        ResetInputLogForTests();
        if (c.input[0] != '\0') {
            ASSERT_TRUE(OpenInputScriptText(c.input));
        }
        TurnsRun = 0;
        HeroInputTurns = 0;
        EXPECT_EQ(WalkAndShow(hero, c.targetX, c.targetY), c.result);
        EXPECT_EQ(HeroInputTurns, c.turns) << "the hero's turns are the turns that passed";
        EXPECT_EQ(hero->x, c.endX);
        EXPECT_EQ(hero->y, c.endY);
        EXPECT_EQ(TurnsRun, c.turns);
        EXPECT_EQ(hero->walkInterrupted, 0) << "every walk clears the flag when it stops";
        EXPECT_EQ(hero->offsetX, 0.0f);
        CurrentPlayer = nullptr;
    }
}

// A way off the level in the middle of a walk: entering its square takes the hero to the other
// level as a change of level does (what waits is shown, the queue dropped, the walk stopped),
// onto its arrival square.
class LevelExit : public GameObj {
public:
    LevelExit(Level* to, int32_t x, int32_t y) : to_(to), arrivalX_(x), arrivalY_(y) { blocksMovement = 0; }
    void PlayerEntered() override {
        Player* hero = CurrentPlayer;
        PlayScreenEvents();
        ClearScreenEvents();
        hero->InterruptWalk();
        hero->PlaceOnLevel(arrivalX_, arrivalY_, to_, 0);
        CurrentLevel = to_;
        ++taken;
    }
    int32_t taken = 0;

private:
    Level* to_;
    int32_t arrivalX_, arrivalY_;
};

// The walk ends on the level it left: the hero stays on the arrival square, and no step of the
// old path is taken on the new level.
TEST_F(PlayerWalkTest, AWalkThatLeavesTheLevelOnTheWayEndsThere) {
    ScopedTestLevel below({"#######", "#.....#", "#######"});
    ScopedTestLevel level({"#######", "#.....#", "#######"});
    Player* hero = PlaceHero(level.get(), 1, 1);
    LevelExit* exit = new LevelExit(below.get(), 4, 1);
    exit->PlaceOnLevel(2, 1, level.get(), 0);
    ClearScreenEvents();
    TurnsRun = 0;
    EXPECT_EQ(WalkAndShow(hero, 5, 1), 1) << "the walk did not reach its end";
    EXPECT_EQ(exit->taken, 1);
    EXPECT_EQ(CurrentLevel, below.get());
    EXPECT_EQ(static_cast<GameObj*>(hero)->level, below.get());
    EXPECT_EQ(hero->x, 4) << "no step of the old path on the new level";
    EXPECT_EQ(hero->y, 1);
    EXPECT_EQ(hero->walkInterrupted, 0);
    EXPECT_EQ(hero->offsetX, 0.0f);
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
    // The hero is the lower level's now: it goes with that level.
    CurrentPlayer = nullptr;
}

// A room's spell stops the hero as a finished walk stops him: a walk along a path ends after
// the turn that set the stop, and the stop is over with that walk; one left from before the
// walk does not cut it short.
void StopTheHeroOnTheSecondTurn() {
    if (TurnsRun == 1 && CurrentPlayer != nullptr) CurrentPlayer->stopWalking = 1;  // counted at its end
}

TEST_F(PlayerWalkTest, AStopFromARoomSpellEndsThePathWalkAfterItsTurn) {
    ScopedTestLevel level({"#######", "#.....#", "#######"});
    Player* hero = PlaceHero(level.get(), 1, 1);
    TurnCalls.roomTriggers = StopTheHeroOnTheSecondTurn;
    EXPECT_EQ(WalkAndShow(hero, 5, 1), 1) << "the walk was cut short";
    EXPECT_EQ(hero->x, 3);
    EXPECT_EQ(TurnsRun, 2);
    EXPECT_EQ(hero->stopWalking, 0) << "the stop ends with the walk";
    // The next walk, with the stop left from a key step before it, goes to its end.
    TurnCalls.roomTriggers = Nothing;
    hero->stopWalking = 1;
    EXPECT_EQ(WalkAndShow(hero, 5, 1), 0);
    EXPECT_EQ(hero->x, 5);
    EXPECT_EQ(hero->stopWalking, 0);
    CurrentPlayer = nullptr;
}

// What each frame shown during a walk showed of the hero (SetFramePresenter takes a plain
// function).
struct ShownFrame {
    int32_t x;
    float offsetX;
    int32_t turns;
};
std::vector<ShownFrame>* FramesShown = nullptr;
void NoteHeroAtFrame(SDL_Surface*) {
    if (FramesShown != nullptr && CurrentPlayer != nullptr) {
        FramesShown->push_back({CurrentPlayer->x, CurrentPlayer->offsetX, TurnsRun});
    }
}

// The walk draws no frame and runs no turn: it posts its first step. Playing the queue shows,
// for each square, the slide (at the normal speed and 16 ms frames, the first frame without
// movement and 4.27 pixels each after it: 16 frames left, 17 right, where the float sum
// falls just short of the tile after 15) and one frame more, then runs the square's turn. Right and down the hero stands on
// the new square from the slide's first frame and slides back from a tile away; left and up
// he slides a tile away on the old one and stands on the new one from the frame after.
TEST_F(PlayerWalkTest, AWalkPostsItsStepsAndTheScreenShowsEachSlideThenItsTurn) {
    struct Case {
        const char* name;
        int32_t startX, targetX;
        int32_t firstSquareX;               // where the hero stands during the first slide
        float slideStartOffset, slideEndOffset;
        size_t slideFrames;
    };
    const Case cases[] = {
        {"two squares right", 1, 3, 2, -64.0f, 0.0f, 17},
        {"two squares left", 5, 3, 5, 0.0f, -64.0f, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTestLevel level({"#######", "#.....#", "#######"});
        Player* hero = PlaceHero(level.get(), c.startX, 1);
        ResetInputLogForTests();
        SetFixedFrameTime(16);
        TurnsRun = 0;
        std::vector<ShownFrame> frames;
        FramesShown = &frames;
        SetFramePresenter(NoteHeroAtFrame);
        int32_t ended = -1;
        const Uint32 start = LoggedGetTicks();
        hero->WalkPathTo(c.targetX, 1, [&ended](int32_t result) { ended = result; });
        EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
        EXPECT_EQ(PendingScreenEventCountForTests(), 1u) << "the first slide waits";
        EXPECT_EQ(TurnsRun, 0);
        EXPECT_EQ(ended, -1) << "the walk has not ended";
        PlayScreenEvents();
        SetFramePresenter(nullptr);
        FramesShown = nullptr;
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(TurnsRun, 2);
        EXPECT_EQ(hero->x, c.targetX);
        const size_t perSquare = c.slideFrames + 1;
        ASSERT_EQ(frames.size(), 2 * perSquare) << "the slide and one frame a square";
        EXPECT_EQ(LoggedGetTicks() - start, 2 * perSquare * 16u);
        const int32_t step = c.targetX > c.startX ? 1 : -1;
        for (int32_t square = 0; square < 2; ++square) {
            SCOPED_TRACE(square);
            const ShownFrame* slide = &frames[static_cast<size_t>(square) * perSquare];
            const int32_t from = c.startX + square * step;
            const int32_t standing = square == 0 ? c.firstSquareX : c.firstSquareX + square * step;
            EXPECT_EQ(slide[0].offsetX, c.slideStartOffset) << "no movement on the first frame";
            EXPECT_EQ(slide[c.slideFrames - 1].offsetX, c.slideEndOffset) << "a tile slid by the last";
            for (size_t i = 0; i < c.slideFrames; ++i) {
                EXPECT_EQ(slide[i].x, standing) << "frame " << i;
                EXPECT_EQ(slide[i].turns, square) << "the square's turn comes after its frames";
                if (i > 0) {
                    EXPECT_NE(slide[i].offsetX, slide[i - 1].offsetX) << "it moves every frame " << i;
                }
            }
            EXPECT_EQ(slide[c.slideFrames].x, from + step) << "the frame after the slide";
            EXPECT_EQ(slide[c.slideFrames].offsetX, 0.0f);
            EXPECT_EQ(slide[c.slideFrames].turns, square);
        }
        CurrentPlayer = nullptr;
    }
}

// Input read during a slide stops the walk after that square, in front of its turn, which the
// stop takes. The move keys read go back to the input once the walk has stopped, in the order
// read, so the key walk takes them afresh; other keys and a release without its press do not.
TEST_F(PlayerWalkTest, InputDuringASlideStopsTheWalkAndHandsBackItsMoveKeys) {
    struct Case {
        const char* name;
        const char* input;  // scripted input, the first square's frames taking 288 ms
        int32_t result, endX, turns;
        std::vector<std::pair<Uint8, SDLKey>> handedBack;
    };
    const Case cases[] = {
        {"nothing pressed", "", 0, 5, 4, {}},
        {"a tap of down", "wait 40\nkeydown down\nkeyup down\n", 1, 2, 1,
         {{SDL_KEYDOWN, SDLK_DOWN}, {SDL_KEYUP, SDLK_DOWN}}},
        {"left held", "wait 40\nkeydown left\n", 1, 2, 1, {{SDL_KEYDOWN, SDLK_LEFT}}},
        {"a key that moves nothing", "wait 40\nkey i\n", 1, 2, 1, {}},
        {"a release whose press came before the walk", "wait 40\nkeyup down\n", 1, 2, 1, {}},
        {"a press during the second slide", "wait 300\nkeydown right\n", 1, 3, 2, {{SDL_KEYDOWN, SDLK_RIGHT}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTestLevel level({"#######", "#.....#", "#######"});
        Player* hero = PlaceHero(level.get(), 1, 1);
        ResetInputLogForTests();
        SetFixedFrameTime(16);
        if (c.input[0] != '\0') {
            ASSERT_TRUE(OpenInputScriptText(c.input));
        }
        TurnsRun = 0;
        int32_t ended = -1;
        hero->WalkPathTo(5, 1, [&ended](int32_t result) { ended = result; });
        PlayScreenEvents();
        EXPECT_EQ(ended, c.result);
        EXPECT_EQ(hero->x, c.endX);
        EXPECT_EQ(TurnsRun, c.turns);
        EXPECT_EQ(hero->walkInterrupted, 0);
        std::vector<std::pair<Uint8, SDLKey>> read;
        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) read.emplace_back(event.type, event.key.keysym.sym);
        }
        EXPECT_EQ(read, c.handedBack);
        CurrentPlayer = nullptr;
    }
}

// What waited in the queue when the walk began is shown as it was when the slide ran in place:
// after the first slide and its frame, at the start of the first turn.
TEST_F(PlayerWalkTest, WhatWaitedBeforeTheWalkIsShownAtItsFirstTurn) {
    ScopedTestLevel level({"#######", "#.....#", "#######"});
    Player* hero = PlaceHero(level.get(), 1, 1);
    ClearScreenEvents();
    const Uint32 start = LoggedGetTicks();
    Uint32 shownAfter = 0;
    int32_t turnsThen = -1;
    ScreenEvent waiting;
    waiting.kind = ScreenEventKind::FollowOn;
    waiting.then = [&]() {
        shownAfter = LoggedGetTicks() - start;
        turnsThen = TurnsRun;
    };
    PostScreenEvent(std::move(waiting));
    hero->WalkPathTo(3, 1);
    PlayScreenEvents();
    EXPECT_EQ(shownAfter, 18u * 16u) << "behind the first square's 18 frames";
    EXPECT_EQ(turnsThen, 0) << "before the first turn";
    EXPECT_EQ(TurnsRun, 2);
    CurrentPlayer = nullptr;
}

// Sleeping draws no frame and runs no turn: it shows the sleeping picture and posts the first
// slept turn. Playing the queue shows a quarter of a second (by the animation speed) of frames
// before each turn, until the turns slept are over.
TEST_F(PlayerWalkTest, SleepShowsAQuarterSecondOfFramesBeforeEachTurnSlept) {
    struct Case {
        int32_t divisor;
        Uint32 msPerTurn;  // 16 ms frames until the time is reached
    };
    const Case cases[] = {{1, 256}, {2, 128}, {4, 64}, {300, 0}};
    const int32_t savedDivisor = AnimationSpeedDivisor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        AnimationSpeedDivisor = c.divisor;
        ScopedTestLevel level({"#...#"});
        Player* hero = PlaceHero(level.get(), 1, 0);
        Sprite asleep;
        hero->heroAnimations[kHeroSleep] = &asleep;
        hero->sleepTurns = 3;
        TurnsRun = 0;
        const Uint32 start = LoggedGetTicks();
        hero->Sleep();
        EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
        EXPECT_EQ(hero->bob.sprite, &asleep);
        EXPECT_EQ(TurnsRun, 0);
        EXPECT_EQ(hero->sleepTurns, 3);
        EXPECT_EQ(PendingScreenEventCountForTests(), 1u);
        PlayScreenEvents();
        EXPECT_EQ(TurnsRun, 3);
        EXPECT_EQ(hero->sleepTurns, 0);
        EXPECT_EQ(LoggedGetTicks() - start, 3u * c.msPerTurn);
        hero->bob.SetSprite(nullptr);
        hero->heroAnimations[kHeroSleep] = nullptr;
        CurrentPlayer = nullptr;
    }
    AnimationSpeedDivisor = savedDivisor;
}

// Digesting runs its first turn at once and posts the rest: one frame, then the next turn,
// while the meal lasts.
TEST_F(PlayerWalkTest, DigestingShowsOneFrameAfterEachTurn) {
    ScopedTestLevel level({"#...#"});
    Player* hero = PlaceHero(level.get(), 1, 0);
    hero->foodRegenLeft = 3;
    hero->stat[kStatLife] = 10;
    hero->health = 2;
    const Uint32 start = LoggedGetTicks();
    hero->Digest();
    EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
    EXPECT_EQ(TurnsRun, 1);
    EXPECT_EQ(PendingScreenEventCountForTests(), 1u);
    PlayScreenEvents();
    EXPECT_EQ(TurnsRun, 3);
    EXPECT_EQ(LoggedGetTicks() - start, 3u * 16u) << "a frame after each of the three turns";
    CurrentPlayer = nullptr;
}

// A slide left over when a blow lands is settled on the screen queue: no frame in the rules,
// then frames until both offsets are 0 (the first without movement, 4.27 pixels a 16 ms frame
// after), and what was pressed meanwhile is dropped.
TEST_F(PlayerWalkTest, ASettledSlideIsShownFromTheQueueAndDropsTheInputPressedMeanwhile) {
    struct Case {
        float offsetX, offsetY;
        Uint32 frames;
    };
    const Case cases[] = {{-30.0f, 20.0f, 9}, {64.0f, 0.0f, 17}, {0.0f, -4.0f, 2}, {0.0f, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetX << ", " << c.offsetY);
        ScopedTestLevel level({"#...#"});
        Player* hero = PlaceHero(level.get(), 1, 0);
        ResetInputLogForTests();
        SetFixedFrameTime(16);
        ASSERT_TRUE(OpenInputScriptText("key a\n"));
        hero->offsetX = c.offsetX;
        hero->offsetY = c.offsetY;
        const Uint32 start = LoggedGetTicks();
        hero->SettleSlide();
        EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
        EXPECT_EQ(hero->offsetX, c.offsetX);
        PlayScreenEvents();
        EXPECT_EQ(hero->offsetX, 0.0f);
        EXPECT_EQ(hero->offsetY, 0.0f);
        EXPECT_EQ(LoggedGetTicks() - start, c.frames * 16u);
        SDL_Event event;
        EXPECT_EQ(LoggedPollEvent(&event), 0) << "the key was dropped";
        CurrentPlayer = nullptr;
    }
}

TEST_F(PlayerWalkTest, DrowningKillsTheHeroWithTheDeathMusicAndItsAchievement) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    ScopedTestLevel level({"#~~#"});
    Player* hero = PlaceHero(level.get(), 1, 0);
    hero->health = 9;
    StopMusic();
    hero->Drown();
    EXPECT_EQ(hero->health, 0);
    EXPECT_EQ(hero->dead, 1);
    // The death music and the achievement come once the drowning has been shown.
    EXPECT_EQ(ReadWholeFile(user.file("store/stats.txt")).find("ACHIEVEMENT_DROWNING"), std::string::npos);
    EXPECT_NE(CurrentMusicIntroForTests(), "tunes/death-open.ogg");
    PlayScreenEvents();
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/death-open.ogg");
    EXPECT_EQ(CurrentMusicLoopForTests(), "tunes/death-repeat.ogg");
    EXPECT_NE(ReadWholeFile(user.file("store/stats.txt")).find("ACHIEVEMENT_DROWNING"), std::string::npos);
    SteamAPI_ShutdownForTests();
    StopMusic();
}

TEST_F(PlayerWalkTest, PlacingTheHeroEndsMoveBuffsAndPicksUpMoneyBesideIt) {
    ScopedTestLevel level({"#....#"});
    Player* hero = PlaceHero(level.get(), 1, 0);
    (new Zorkmids(25))->PlaceOnLevel(4, 0, level.get(), 0);
    Buff* still = new Buff("Camouflage");
    still->destroyOnMove = 1;
    still->frozenTimer = true;
    hero->AddBuff(still);
    hero->PlaceOnLevel(2, 0, level.get(), 1);
    EXPECT_EQ(hero->buffs.size(), 1u) << "kept with the keep flag";
    EXPECT_EQ(hero->zorkmids, 0);
    hero->PlaceOnLevel(3, 0, level.get(), 0);
    EXPECT_TRUE(hero->buffs.empty());
    EXPECT_EQ(hero->zorkmids, 25) << "the money beside the new square";
    DeleteQueuedObjects();
}

TEST_F(PlayerWalkTest, APurseNeverGrowsBeyondWhatASaveMayHold) {
    // A full purse and a full pile are each a sound save; picking the pile up keeps the purse
    // at the most a save holds, so the next save loads again (and the sum never overflows).
    ScopedTestLevel level({"#....#"});
    Player* hero = PlaceHero(level.get(), 1, 0);
    hero->zorkmids = kMaxSavedZorkmids - 3;
    (new Zorkmids(kMaxSavedZorkmids))->PlaceOnLevel(3, 0, level.get(), 0);
    (new Zorkmids(kMaxSavedZorkmids))->PlaceOnLevel(4, 0, level.get(), 0);
    hero->PlaceOnLevel(2, 0, level.get(), 0);
    EXPECT_EQ(hero->zorkmids, kMaxSavedZorkmids);
    hero->PlaceOnLevel(3, 0, level.get(), 0);
    EXPECT_EQ(hero->zorkmids, kMaxSavedZorkmids);
    DeleteQueuedObjects();
}

TEST_F(PlayerWalkTest, ActingOnASquareAsksItsCreaturesInOrderThenSwings) {
    ScopedTestLevel level({"#....#",
                           "#....#"});
    Player* hero = PlaceHero(level.get(), 2, 0);
    hero->facing = 0;
    Answering* silent = new Answering(0);
    silent->PlaceOnLevel(3, 0, level.get(), 0);
    Answering* taker = new Answering(1);
    taker->PlaceOnLevel(3, 0, level.get(), 0);
    Answering* behind = new Answering(1);
    behind->PlaceOnLevel(3, 0, level.get(), 0);
    hero->ActOnSquare(3, 0);
    EXPECT_EQ(silent->asked, 1);
    EXPECT_EQ(taker->asked, 1);
    EXPECT_EQ(behind->asked, 0) << "the first answer ends the action";
    EXPECT_EQ(hero->facing, 0) << "no swing";

    // Nobody answers: the hero swings and faces the square; a diagonal one is not swung at.
    struct Case {
        int32_t x, y, facing;
    };
    const Case cases[] = {{1, 0, 1}, {2, 1, 0}};
    hero->facing = 2;
    for (const Case& c : cases) {
        hero->ActOnSquare(c.x, c.y);
        EXPECT_EQ(hero->facing, c.facing) << c.x << "," << c.y;
    }
    hero->facing = 2;
    hero->ActOnSquare(3, 1);
    EXPECT_EQ(hero->facing, 2) << "diagonal";
}

TEST_F(PlayerWalkTest, TheHitAnimationFollowsTheFacingUnlessDeadOrPolymorphed) {
    Player hero;
    Sprite hits[4];
    hero.heroAnimations[kHeroHitDown] = &hits[0];
    hero.heroAnimations[kHeroHitLeft] = &hits[1];
    hero.heroAnimations[kHeroHitUp] = &hits[2];
    hero.heroAnimations[kHeroHitRight] = &hits[3];
    ClearQueuedAnimations();
    for (int32_t facing = 0; facing < 4; ++facing) {
        hero.facing = facing;
        hero.PlayHitAnimation();
        EXPECT_EQ(QueuedAnimationCountForTests(), 1) << "queued behind what runs now";
        StartQueuedAnimations();
        EXPECT_EQ(hero.bob.sprite, &hits[facing]) << facing;
        EXPECT_FALSE(hero.bob.loop);
    }
    hero.bob.SetSprite(nullptr);
    hero.isPolymorphed = 1;
    hero.PlayHitAnimation();
    hero.isPolymorphed = 0;
    hero.dead = 1;
    hero.PlayHitAnimation();
    EXPECT_EQ(QueuedAnimationCountForTests(), 0);
    EXPECT_EQ(hero.bob.sprite, nullptr);
}

TEST_F(PlayerWalkTest, DigestingRunsTurnsUntilTheMealIsGoneAndNotWithout) {
    ScopedTestLevel level({"#...#"});
    Player* hero = PlaceHero(level.get(), 1, 0);
    hero->Digest();
    PlayScreenEvents();
    EXPECT_EQ(TurnsRun, 0);
    hero->foodRegenLeft = 3;
    hero->stat[kStatLife] = 10;
    hero->health = 2;
    hero->Digest();
    PlayScreenEvents();
    EXPECT_EQ(TurnsRun, 3);
    EXPECT_EQ(hero->foodRegenLeft, 0);
    EXPECT_EQ(hero->health, 5);
}

std::vector<std::string> SoundsHeard;
void HearSound(const char* name) { SoundsHeard.push_back(name); }

TEST_F(PlayerWalkTest, ASwingPlaysTheGroupsAttackTowardANeighbourThenTheHitSound) {
    ClearItemDB();
    ASSERT_TRUE(itemDBLoadText(R"(<itemdb>
  <item name="Blade"><weapon level="1" slashing="3"/></item>
  <item name="Cudgel" type="2"><weapon level="1" crushing="3"/></item>
  <item name="Crossbow" type="4"><weapon level="1" piercing="4"/></item>
</itemdb>)", "swing items"));
    std::unique_ptr<Item> blade(CreateItemByName("Blade"));
    std::unique_ptr<Item> cudgel(CreateItemByName("Cudgel"));
    std::unique_ptr<Item> crossbow(CreateItemByName("Crossbow"));
    ScopedTestLevel level({"#...#", "#...#", "#...#"});
    Player* hero = PlaceHero(level.get(), 2, 1);
    Sprite sprites[kHeroAnimCount];
    for (int32_t group = 0; group < kHeroWeaponGroups; ++group) {
        for (int32_t side = 0; side < 4; ++side) {
            hero->heroAnimations[HeroAttackAnim(group, side)] = &sprites[HeroAttackAnim(group, side)];
        }
    }
    struct Case {
        const char* name;
        Item* first;
        Item* second;
        int32_t tx, ty;
        int32_t group, side;  // the attack left on the picture (no idle animation loaded); -1 none
        int32_t facing;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"bare hands to the left", nullptr, nullptr, 1, 1, 6, 0, 1, {"swing", "hit"}},
        {"a sword to the right", blade.get(), nullptr, 3, 1, 0, 1, 3, {"swing", "hit"}},
        {"the second hand's weapon leads, downward", blade.get(), cudgel.get(), 2, 2, 2, 2, 0, {"swing", "hit"}},
        {"a crossbow swings as bare hands, upward", nullptr, crossbow.get(), 2, 0, 6, 3, 2, {"swing", "hit"}},
        {"a diagonal square: only the hit sound", blade.get(), nullptr, 3, 2, -1, -1, 2, {"hit"}},
    };
    const int32_t savedSound = SoundEnabled;
    SoundEnabled = 1;
    SetSFXRequestObserverForTests(HearSound);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->firstHandWeapon = static_cast<Weapon*>(c.first);
        hero->secondHandWeapon = static_cast<Weapon*>(c.second);
        hero->facing = 2;
        hero->bob.SetSprite(nullptr);
        SoundsHeard.clear();
        PlayerSwingAt(c.tx, c.ty, "hit");
        EXPECT_EQ(SoundsHeard, c.sounds);
        EXPECT_EQ(hero->facing, c.facing);
        EXPECT_EQ(hero->bob.sprite, c.group < 0 ? nullptr : &sprites[HeroAttackAnim(c.group, c.side)]);
    }
    // With the idle set loaded the swing ends on the idle animation of the new facing.
    Sprite idleLeft;
    hero->heroAnimations[kHeroIdleLeft] = &idleLeft;
    hero->firstHandWeapon = hero->secondHandWeapon = nullptr;
    PlayerSwingAt(1, 1, nullptr);
    EXPECT_EQ(hero->bob.sprite, &idleLeft);
    SetSFXRequestObserverForTests(nullptr);
    SoundEnabled = savedSound;
    hero->firstHandWeapon = hero->secondHandWeapon = nullptr;
    std::fill(std::begin(hero->heroAnimations), std::end(hero->heroAnimations), nullptr);
    CurrentPlayer = nullptr;
    ClearItemDB();
}

}  // namespace
