#pragma once
// What the tests of the kept map layer share: a fixture with a play scene on a picture screen,
// the bytes of a picture and the first row where two pictures differ, and the marks the tests
// paint between the map's layers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/play_scene.h"
#include "core/random.h"
#include "levels/branch_db.h"
#include "levels/level.h"
#include "levels/level_draw.h"
#include "levels/map_view.h"
#include "tests/interface/frame_test_support.h"

// Every pixel's bytes, row after row (the padding at the ends of the rows left out).
// Into `bytes`, which keeps its memory from call to call.
inline void SurfaceBytesInto(const SDL_Surface* s, std::vector<uint8_t>* bytes) {
    const size_t row = static_cast<size_t>(s->w) * s->format->BytesPerPixel;
    bytes->resize(row * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(bytes->data() + row * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(s->pixels) + y * s->pitch, row);
    }
}

inline std::vector<uint8_t> SurfaceBytes(const SDL_Surface* s) {
    std::vector<uint8_t> bytes;
    SurfaceBytesInto(s, &bytes);
    return bytes;
}

// The first row of the surface where two of its pictures differ (-1 when none), for the
// failure message.
inline int FirstDifferentRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const SDL_Surface* s) {
    const size_t row = static_cast<size_t>(s->w) * s->format->BytesPerPixel;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return static_cast<int>(i / row);
    }
    return -1;
}

// What the tests paint between the layers (the glints' place): a small mark at the corner of
// every area, so that the order (over the base layer, under the tops) shows too.
struct AreaMarks {
    const std::vector<SDL_Rect>* areas = nullptr;
    SDL_Surface* screen = nullptr;
};

inline void PaintAreaMarks(void* context) {
    const AreaMarks& marks = *static_cast<const AreaMarks*>(context);
    const Uint32 colour = SDL_MapRGB(marks.screen->format, 30, 220, 90);
    for (const SDL_Rect& area : *marks.areas) {
        SDL_Rect mark = {static_cast<Sint16>(area.x + 2), static_cast<Sint16>(area.y + 2), 5, 5};
        SDL_FillRect(marks.screen, &mark, colour);
    }
}

// A square comes into sight, drops out of it or is forgotten, at random (no square there: nothing).
inline void ChangeSightAtRandom(Level& level, int32_t x, int32_t y) {
    LevelCell* cell = level.GetCell(x, y);
    if (cell == nullptr) return;
    switch (RandomInt(3)) {
        case 0: cell->flags |= SquareFlag::Explored | SquareFlag::Visible | SquareFlag::Mapped; break;
        case 1: cell->flags &= static_cast<uint8_t>(~SquareFlag::Visible); break;
        default:
            cell->flags &= static_cast<uint8_t>(~(SquareFlag::Explored | SquareFlag::Visible | SquareFlag::Mapped));
            break;
    }
}

// The liquids' tiles of a level's branch (whose animation the tests advance), and the level's
// floors and square types as made, to put back where a flooded square dries up.
struct LevelLiquids {
    std::vector<BranchTileRange*> tiles;
    std::vector<BranchTileRange*> floors;
    std::vector<uint8_t> types;
};

inline LevelLiquids TakeLiquids(Level& level) {
    LevelLiquids liquids;
    if (BranchRecord* branch = level.GetBranchRecord()) {
        for (const char* name : {"fluid_ice", "fluid_lava", "fluid_water", "fluid_goo"}) {
            if (BranchTileRange* tile = branch->FindTile(name)) liquids.tiles.push_back(tile);
        }
    }
    liquids.floors = level.baseTileMap;
    for (const LevelCell& cell : level.squares) liquids.types.push_back(cell.type);
    return liquids;
}

// Fills the whole surface, whatever its clip rectangle.
inline void FillWholeSurface(SDL_Surface* s, Uint32 colour) {
    const SDL_Rect clip = s->clip_rect;
    SDL_SetClipRect(s, nullptr);
    SDL_FillRect(s, nullptr, colour);
    SDL_SetClipRect(s, &clip);
}

// Draws a frame of the map as the game does (with `marks` painted between the layers in the
// areas' place, or the plain map without them) onto a screen filled with red, and the map
// painted whole onto the same red with black in the clip rectangle (the fluids and the base
// layer, the marks, the tops, the shading and the objects); succeeds when the two are the same
// byte for byte. `whole`, when given, receives the whole repaint.
inline ::testing::AssertionResult FrameIsTheWholeRepaint(Level& level, const MapView& view, SDL_Surface* screen,
                                                         AreaMarks* marks, std::vector<uint8_t>* whole = nullptr) {
    const Uint32 red = SDL_MapRGB(screen->format, 200, 10, 10);
    FillWholeSurface(screen, red);
    if (marks != nullptr) {
        DrawMapWithInlays(level, view, *marks->areas, PaintAreaMarks, marks);
    } else {
        level.DrawMap(view);
    }
    // Kept between frames: a test compares hundreds of frames of the whole screen.
    static std::vector<uint8_t> kept;
    static std::vector<uint8_t> repaint;
    SurfaceBytesInto(screen, &kept);
    FillWholeSurface(screen, red);
    SDL_FillRect(screen, nullptr, 0);
    level.DrawFluidsForTests(view);
    if (marks != nullptr) PaintAreaMarks(marks);
    level.DrawForTests(view);
    SurfaceBytesInto(screen, &repaint);
    if (whole != nullptr) *whole = repaint;
    if (kept == repaint) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame differs from a whole repaint from row "
                                         << FirstDifferentRow(kept, repaint, screen);
}

// A picture screen (1280 x 720, 32 bits) and a play scene painting onto it; the test is skipped
// when the game folder was not assembled. The scene goes before the screen.
class MapSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!picture_.HasGameFolder()) GTEST_SKIP() << "game folder not assembled";
        ASSERT_TRUE(picture_.ok()) << SDL_GetError();
    }

    // Opens the level made from `seed` at `depth` on the screen, with the hero on its start.
    ::testing::AssertionResult OpenAtStart(uint32_t seed, int32_t depth) {
        PlayScene::Setup setup;
        setup.seed = seed;
        setup.depth = depth;
        if (!scene_.Open(picture_.root(), picture_.get(), setup)) {
            return ::testing::AssertionFailure() << "the play scene of level " << seed << " did not open";
        }
        Level& opened = *scene_.level();
        scene_.MoveHero(opened.startX, opened.startY, true);
        return ::testing::AssertionSuccess();
    }

    SDL_Surface* screen() const { return picture_.get(); }
    Level& level() const { return *scene_.level(); }

private:
    PictureTestScreen picture_;
    PlayScene scene_;
};

template <class Case>
class MapSceneTestWithParam : public MapSceneTest, public ::testing::WithParamInterface<Case> {};
