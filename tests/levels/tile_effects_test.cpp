// Animations on the level's squares: effects at a tile only where the hero sees, and the line
// walks of explosions and beams.
#include "levels/tile_effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "interface/game_frame.h"
#include "interface/screen_event_player.h"
#include "levels/level_test_map.h"
#include "media/screen_events.h"
#include "media/sprite.h"

namespace {

TEST(TileEffectsTest, AnEffectOnlyPlaysOnASquareTheHeroSees) {
    ScopedTestLevel level(8, 8, SquareType::Floor);
    PlayEffectAtTile(3, 3, "sprites/sfx/sparkle", 4, 50, false, false);
    EXPECT_TRUE(level->GetCell(3, 3)->decorations.empty());
    EXPECT_TRUE(level->GetCell(3, 3)->bobs.empty());
    level->GetCell(3, 3)->flags |= SquareFlag::Visible;
    PlayEffectAtTile(3, 3, "", 4, 50, false, false);
    PlayEffectAtTile(3, 3, "sprites/sfx/sparkle", 0, 50, false, false);
    EXPECT_TRUE(level->GetCell(3, 3)->decorations.empty()) << "no name, no frames: nothing";
}

TEST(TileEffectsTest, ALineWalkVisitsEachNewSquareOnceUpToTheTarget) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    std::vector<std::pair<int32_t, int32_t>> seen;
    WalkTileLine(1, 1, 5, 3, [&](int32_t x, int32_t y) {
        seen.emplace_back(x, y);
        return true;
    });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(5, 3));
    EXPECT_NE(seen.front(), std::make_pair(1, 1)) << "the start is not visited";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);

    seen.clear();
    WalkTileLine(1, 1, 9, 1, [&](int32_t x, int32_t y) {
        seen.emplace_back(x, y);
        return x < 4;
    });
    EXPECT_EQ(seen.back(), std::make_pair(4, 1)) << "the visitor ends the walk";

    seen.clear();
    WalkTileLine(2, 2, -5, 2, [&](int32_t x, int32_t y) {
        seen.emplace_back(x, y);
        return true;
    });
    EXPECT_EQ(seen.size(), 2u) << "squares outside the level end it";
}

// A sprite of one 1 x 1 frame shown for 1000 ms, kept by the sprite table under `name`.
Sprite* TableSprite(const char* name) {
    if (Sprite* known = SpriteMgr_Find(name)) return known;
    std::unique_ptr<Sprite> sprite(new Sprite());
    sprite->InitFromSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xff0000, 0xff00, 0xff, 0));
    EXPECT_TRUE(SpriteMgr_Add(name, sprite.get()));
    return sprite.release();
}

// An effect waited for is shown first: what follows it (the spell landing) is done once its
// last image has been shown, never before; where nothing is shown it follows at once.
TEST(TileEffectsTest, WhatFollowsAWaitedEffectIsDoneOnceItsPictureIsOver) {
    ScopedTestLevel level(8, 8, SquareType::Floor);
    ClearScreenEvents();
    SetFixedFrameTime(10);
    const char* const kArt = "tests/tile effect, one frame";
    TableSprite(kArt);
    level->GetCell(3, 3)->flags |= SquareFlag::Visible;
    struct Case {
        const char* what;
        int32_t x, y;
        const char* file;
        bool wait;
        bool shown;  // a picture waits in the screen queue
    };
    const Case cases[] = {
        {"waited for on a square in sight", 3, 3, kArt, true, true},
        {"a square out of sight", 4, 4, kArt, true, false},
        {"no picture", 3, 3, "", true, false},
        {"not waited for: the square takes the picture", 3, 3, kArt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t landed = 0;
        PlayEffectAtTile(c.x, c.y, c.file, 1, 50, false, c.wait, [&landed] { ++landed; });
        EXPECT_EQ(PendingScreenEventCountForTests(), c.shown ? 1u : 0u);
        EXPECT_EQ(landed, c.shown ? 0 : 1);
        if (c.wait) {
            EXPECT_TRUE(level->GetCell(c.x, c.y)->bobs.empty()) << "nothing stands on the square before it plays";
        }
        const Uint32 start = LoggedGetTicks();
        PlayScreenEvents();
        EXPECT_EQ(landed, 1);
        if (c.shown) {
            EXPECT_GE(LoggedGetTicks() - start, 1000u) << "the picture plays to its last image first";
        }
        if (c.wait) {
            EXPECT_TRUE(level->GetCell(c.x, c.y)->bobs.empty()) << "the square lets go of the played picture";
        }
    }
    EXPECT_EQ(level->GetCell(3, 3)->decorations.size(), 1u) << "only the effect not waited for stays on the square";
    SetFixedFrameTime(0);
}

}  // namespace
