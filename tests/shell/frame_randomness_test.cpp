// What the screen shows and the speakers play never draws from the game's two generators (the
// C-style one and MT19937): a game must play out the same whether it drew 10 frames a second
// or 200, in a window or headless. Each case below does only picture or sound work, then both
// generators give their next number, which must be the number they give without that work.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/play_scene.h"
#include "core/input_log.h"
#include "core/presentation_random.h"
#include "core/random.h"
#include "creatures/combat_feedback.h"
#include "creatures/player.h"
#include "interface/game_frame.h"
#include "interface/portrait.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_kinds.h"
#include "levels/level.h"
#include "media/eye_candy.h"
#include "media/music.h"
#include "media/sound.h"
#include "shell/play_loop.h"
#include "tests/interface/frame_test_support.h"

namespace {

constexpr uint32_t kGameSeed = 90210;

struct NextDraws {
    int c = 0;
    uint32_t mt = 0;
};

// Both game generators seeded, `work` run, then one number from each.
NextDraws DrawsAfter(const std::function<void()>& work) {
    CSRand(kGameSeed);
    MTSeed(kGameSeed);
    if (work) work();
    NextDraws d;
    d.c = CRand();
    d.mt = MTRandom32();
    return d;
}

// Money piles on the open squares in sight round the hero, up to `count` of them.
int32_t DropMoneyInSight(Level& level, const Player& hero, int32_t count) {
    int32_t placed = 0;
    for (int32_t dy = -3; dy <= 3 && placed < count; ++dy) {
        for (int32_t dx = -3; dx <= 3 && placed < count; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const LevelCell* cell = level.GetCell(hero.x + dx, hero.y + dy);
            if (cell == nullptr || !cell->HasFlag(SquareFlag::Visible) || !cell->contents.empty()) continue;
            if (cell->type != SquareType::Floor) continue;
            Item* pile = new Zorkmids(5 + placed);
            pile->PlaceOnLevel(hero.x + dx, hero.y + dy, &level, 0);
            ++placed;
        }
    }
    return placed;
}

TEST(FrameRandomness, WhatTheScreenShowsLeavesTheGameGeneratorsWhereTheyWere) {
    const std::string root = VAULTMERE_GAME_ROOT;
    if (!std::filesystem::exists(root + "/ui/cursor.spr")) GTEST_SKIP() << "game folder not assembled";
    ScopedVideo video;
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr);
    const int32_t savedMusicFlag = MusicFlag;
    const int32_t savedMusicEnabled = MusicEnabled;
    {
        PlayScene scene;
        PlayScene::Setup setup;
        setup.seed = 7;
        ASSERT_TRUE(scene.Open(root, screen, setup));
        Level& level = *scene.level();
        Player& hero = *scene.hero();
        scene.SetExplored(true);
        ASSERT_GE(DropMoneyInSight(level, hero, 6), 3) << "too few open squares in sight for the money";
        LoadGlints();
        ASSERT_NE(GlintSprite, nullptr);
        SetFixedFrameTime(16);
        MusicFlag = 1;
        MusicEnabled = 1;

        size_t mostGlints = 0;
        int32_t expressionsSeen = 0;
        struct Case {
            const char* name;
            std::function<void()> work;
        };
        const std::vector<Case> cases = {
            {"600 frames of the play screen with money in sight",
             [&] {
                 for (int32_t i = 0; i < 600; ++i) {
                     DrawGameScreen();
                     AdvanceFrame();
                     mostGlints = std::max(mostGlints, GlintCount());
                 }
             }},
            {"the portrait idling for a minute",
             [&] {
                 PortraitExpression = kPortraitStare;
                 PortraitStartMs = -1;
                 int32_t last = PortraitExpression;
                 for (int32_t second = 0; second < 60; ++second) {
                     AdvanceFakeClockForTests(1001);
                     DrawPortrait();
                     if (PortraitExpression != last) ++expressionsSeen;
                     last = PortraitExpression;
                 }
             }},
            {"floating numbers and texts",
             [&] {
                 ShowFloatingNumber(12, &hero, SDL_Color{255, 255, 255, 0});
                 ShowFloatingNumberWhite(7, &hero);
                 ShowFloatingText(hero.bob, "Dodge!");
                 ShowExperienceFloater(hero.bob, 25);
                 ShowMoneyFloater(40);
                 ClearEyeCandy();
             }},
            {"a glint spawned by hand", [] { SpawnGlint(3, 4, nullptr); }},
            {"the hero's unarmed swing sounds",
             [&] {
                 for (int i = 0; i < 8; ++i) hero.GetAttackSoundName();
             }},
            {"the full pack's complaint",
             [] {
                 // Money in every cell, so the odd thing merges with none of them.
                 for (int32_t i = 0; i < kInventoryCells; ++i) InventoryGrid.cells[i] = new Zorkmids(i + 1);
                 Misc extra(0);
                 InventoryFullReported = false;
                 EXPECT_FALSE(AddItemToInventory(&extra, 1));
                 EXPECT_EQ(LastRequestedSFXForTests().compare(0, 13, "fullinventory"), 0) << LastRequestedSFXForTests();
                 for (Item*& cell : InventoryGrid.cells) {
                     delete cell;
                     cell = nullptr;
                 }
                 InventoryFullReported = false;
             }},
            {"the dungeon music's rotation, forced and after six minutes",
             [] {
                 RotateDungeonMusic(true);
                 SetLastMusicChoiceTimeForTests(LoggedGetTicks() - 400000);
                 RotateDungeonMusic(false);
                 StopMusic();
             }},
        };
        const NextDraws untouched = DrawsAfter(nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const NextDraws after = DrawsAfter(c.work);
            EXPECT_EQ(after.c, untouched.c) << "the C-style generator moved";
            EXPECT_EQ(after.mt, untouched.mt) << "the MT generator moved";
        }
        // The cases did the work they are named for.
        EXPECT_GT(mostGlints, 0u) << "no item glinted in 600 frames";
        EXPECT_GT(expressionsSeen, 0) << "the portrait never moved in a minute";
        SetFixedFrameTime(0);
        ClearEyeCandy();
        for (GlintSlot& slot : Glints) slot.active = 0;
    }
    MusicFlag = savedMusicFlag;
    MusicEnabled = savedMusicEnabled;
    SDL_FreeSurface(screen);
}

// A replayed session shows the same pictures: start-up seeds the picture and sound generator
// with the game's seed, and after that it keeps its own state.
TEST(FrameRandomness, StartUpSeedsThePictureGeneratorWithTheGameSeed) {
    ResetInputLogForTests();
    ASSERT_TRUE(OpenInputScriptText("seed 4711\nwait 10\n"));
    SeedRandomGenerators();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(PresentationRand());
    const int c = CRand();
    PresentationSeed(4711);
    CSRand(4711);
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(PresentationRand());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(c, CRand()) << "the pictures' draws moved the game's generator";
    ResetInputLogForTests();
}

// The ranges, as the C-style generator's: r(n) = draw / (32767 / n + 1), and the chance 1 in n
// is r(n) == 0; a count outside 1..32766 gives 0 (and the chance is then certain).
TEST(FrameRandomness, ThePictureGeneratorsRangesFollowTheCStyleFormula) {
    for (const int32_t n : {1, 2, 3, 16, 20, 32766}) {
        SCOPED_TRACE(n);
        PresentationSeed(99);
        const int draw = PresentationRand();
        PresentationSeed(99);
        EXPECT_EQ(PresentationRandomInt(n), draw / (32767 / n + 1));
        PresentationSeed(99);
        EXPECT_EQ(PresentationOneChanceIn(n), draw / (32767 / n + 1) == 0);
    }
    for (const int32_t n : {0, -5, 32767, 100000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PresentationRandomInt(n), 0);
        EXPECT_TRUE(PresentationOneChanceIn(n));
    }
    // The same numbers as the game's C-style generator from the same seed, on a state of its own.
    PresentationSeed(12345);
    CSRand(12345);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PresentationRand(), CRand()) << i;
}

}  // namespace
