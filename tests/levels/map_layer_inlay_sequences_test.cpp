// Sequences of frames of the map with pictures between its layers (glints) that mix still
// frames, changes in place, moves, frames without glints or without any blit, other clip
// rectangles, other screens, other art, another level and tiles that change sides between the
// base layer and the tops. Whatever came before, every frame must be, byte for byte, the map
// painted whole with the pictures in their place; outside the screen's clip rectangle nothing
// changes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "levels/branch_db.h"
#include "levels/level.h"
#include "levels/level_draw.h"
#include "levels/map_view.h"
#include "tests/levels/map_layer_test_support.h"

namespace {

// What happens before a frame is drawn; a frame is any mix of these.
enum Op : uint32_t {
    kGlints = 1u << 0,       // drawn with pictures between the layers (else the plain map)
    kNewAreas = 1u << 1,     // the glints go elsewhere (glint-sized areas here and there)
    kNoAreas = 1u << 2,      // drawn with pictures between the layers, but an empty list of areas
    kOffClip = 1u << 3,      // areas wholly or partly outside the clip rectangle and the screen
    kManyAreas = 1u << 4,    // two thousand small areas
    kWholeArea = 1u << 5,    // one area over the whole screen
    kFluidStep = 1u << 6,    // the liquids' animation advances
    kFlood = 1u << 7,        // a few squares flood or dry up
    kSight = 1u << 8,        // squares near the top left come into sight or go out of it
    kSlide = 1u << 9,        // the view slides by some pixels
    kStep = 1u << 10,        // the view steps a square
    kNoBlits = 1u << 11,     // this frame's view shows nothing of the level
    kClipInner = 1u << 12,   // the screen's clip rectangle becomes an odd rectangle inside it
    kClipWhole = 1u << 13,   // the clip rectangle is the whole screen again
    kScreen16 = 1u << 14,    // the screen is another one, of 16 bits
    kScreenSmall = 1u << 15, // the screen is another one, smaller, of the same format
    kScreenMain = 1u << 16,  // back to the first screen
    kNewArt = 1u << 17,      // the liquids' sheet is handed over anew, with other pixels
    kFreeArt = 1u << 18,     // the drawing pictures are freed (the next frame loads them again)
    kOtherLevel = 1u << 19,  // this frame draws another level
    kClearTops = 1u << 20,   // no tops; one square S is the last of the view to paint a floor
    kBaseToTop = 1u << 21,   // S's floor tile becomes its top (the same blits, one base blit less)
    kTopToBase = 1u << 22,   // and back (the same blits, one base blit more)
    kAllSight = 1u << 23,    // every square comes into sight or goes out of it (the map is painted whole)
    kLiquids = 1u << 24,     // squares across the view become water or lava
    kScreen8 = 1u << 25,     // the screen is another one, of 8 bits with a palette (no kept layer)
};

struct SequenceCase {
    const char* name;
    std::vector<uint32_t> frames;
};

size_t Index(const Level& level, int32_t x, int32_t y) {
    return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(level.width);
}

// Takes every top away and makes a square S, whole on the screen, the last square of the
// view's window to paint anything before the tops: the squares after it lose their floors and
// liquids. Returns S's index, or -1 when the view has none.
int64_t ClearTopsBehindOneFloor(Level& level, const MapView& view, const SDL_Surface* screen) {
    const LevelViewWindow win = ComputeLevelViewWindow(level, view.originX, view.originY, view.pixelX, view.pixelY,
                                                       view.tileWidth, view.tileHeight, screen->w, screen->h);
    for (BranchTileRange*& top : level.topTileMap) top = nullptr;
    int64_t s = -1;
    uint8_t floorType = SquareType::Floor;
    for (int32_t y = win.firstY; y <= win.lastY; ++y) {
        for (int32_t x = win.firstX; x <= win.lastX; ++x) {
            const size_t i = Index(level, x, y);
            const int32_t px = (x - view.originX) * view.tileWidth - view.pixelX;
            const int32_t py = (y - view.originY) * view.tileHeight - view.pixelY;
            const bool onScreen = px >= 100 && py >= 100 && px + view.tileWidth <= screen->w - 100 &&
                                  py + view.tileHeight <= screen->h - 100;
            if (onScreen && level.baseTileMap[i] != nullptr && !IsLiquidSquareType(level.squares[i].type)) {
                s = static_cast<int64_t>(i);
                floorType = level.squares[i].type;
            }
        }
    }
    if (s < 0) return -1;
    bool after = false;
    for (int32_t y = win.firstY; y <= win.lastY; ++y) {
        for (int32_t x = win.firstX; x <= win.lastX; ++x) {
            const size_t i = Index(level, x, y);
            if (after) {
                level.baseTileMap[i] = nullptr;
                if (IsLiquidSquareType(level.squares[i].type)) level.squares[i].type = floorType;
            }
            if (static_cast<int64_t>(i) == s) after = true;
        }
    }
    return s;
}

class MapLayerInlaySequences : public MapSceneTestWithParam<SequenceCase> {};

TEST_P(MapLayerInlaySequences, EveryFrameIsTheWholeRepaint) {
    const SequenceCase& c = GetParam();
    ASSERT_TRUE(OpenAtStart(9, 0));
    SDL_Surface* mainScreen = screen();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> screen16(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, 16, 0xF800, 0x07E0, 0x001F, 0), SDL_FreeSurface);
    const SDL_PixelFormat& f = *mainScreen->format;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> screenSmall(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, f.Rmask, f.Gmask, f.Bmask, 0), SDL_FreeSurface);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> screen8(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, 8, 0, 0, 0, 0), SDL_FreeSurface);
    ASSERT_NE(screen8, nullptr);
    ASSERT_NE(screen16, nullptr);
    ASSERT_NE(screenSmall, nullptr);
    Level& level = this->level();
    for (LevelCell& cell : level.squares) cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;
    CSRand(21);
    ASSERT_NE(level.GetBranchRecord(), nullptr);
    const LevelLiquids liquids = TakeLiquids(level);

    std::unique_ptr<Level> other;
    MapView view;
    view.originX = level.startX - mainScreen->w / 128;
    view.originY = level.startY - mainScreen->h / 128;
    std::vector<SDL_Rect> areas;
    SDL_Surface* screen = mainScreen;
    AreaMarks marks;
    marks.areas = &areas;
    int64_t s = -1;
    auto scatter = [&](int32_t count, int32_t size) {
        areas.clear();
        for (int32_t k = 0; k < count; ++k) {
            areas.push_back(SDL_Rect{static_cast<Sint16>(RandomInt(screen->w + 40) - 40),
                                     static_cast<Sint16>(RandomInt(screen->h + 40) - 40), static_cast<Uint16>(size),
                                     static_cast<Uint16>(size)});
        }
    };
    scatter(30, 56);
    for (size_t frame = 0; frame < c.frames.size(); ++frame) {
        const uint32_t ops = c.frames[frame];
        if ((ops & kScreen16) != 0) screen = screen16.get();
        if ((ops & kScreenSmall) != 0) screen = screenSmall.get();
        if ((ops & kScreen8) != 0) screen = screen8.get();
        if ((ops & kScreenMain) != 0) screen = mainScreen;
        ScreenSurface = screen;
        marks.screen = screen;
        if ((ops & kClipInner) != 0) {
            SDL_Rect inner = {37, 21, static_cast<Uint16>(screen->w - 301), static_cast<Uint16>(screen->h - 133)};
            SDL_SetClipRect(screen, &inner);
        }
        if ((ops & kClipWhole) != 0) SDL_SetClipRect(screen, nullptr);
        if ((ops & kNewArt) != 0) {
            SDL_Surface* sheet = SDL_ConvertSurface(LiquidsTilesetImage, LiquidsTilesetImage->format,
                                                    LiquidsTilesetImage->flags);
            ASSERT_NE(sheet, nullptr);
            SDL_LockSurface(sheet);
            for (int y = 0; y < sheet->h; ++y) {
                Uint8* row = static_cast<Uint8*>(sheet->pixels) + y * sheet->pitch;
                for (int x = 0; x < sheet->w * sheet->format->BytesPerPixel; ++x) {
                    // Other colours, the same alpha where there is an alpha byte.
                    if (sheet->format->Amask == 0 || (x % 4) != sheet->format->Ashift / 8) row[x] ^= 0x5A;
                }
            }
            SDL_UnlockSurface(sheet);
            SetLevelDrawArtForTests(sheet, LevelShadingSprite);
        }
        if ((ops & kFreeArt) != 0) FreeLevelDrawArt();
        if ((ops & kSlide) != 0) {
            view.pixelX = RandomInt(64) - 32;
            view.pixelY = RandomInt(64) - 32;
        }
        if ((ops & kStep) != 0) view.originX += RandomInt(2) == 0 ? -1 : 1;
        if ((ops & kFluidStep) != 0) {
            for (BranchTileRange* tile : liquids.tiles) ++tile->frame;
        }
        if ((ops & kFlood) != 0) {
            for (int32_t k = 0; k < 6; ++k) {
                const int32_t x = view.originX + RandomInt(screen->w / 64);
                const int32_t y = view.originY + RandomInt(screen->h / 64);
                LevelCell* cell = level.GetCell(x, y);
                if (cell == nullptr || static_cast<int64_t>(Index(level, x, y)) == s) continue;
                const size_t i = Index(level, x, y);
                if (RandomInt(2) == 0) {
                    cell->type = SquareType::Water;
                    level.baseTileMap[i] = nullptr;
                } else {
                    cell->type = liquids.types[i];
                    level.baseTileMap[i] = liquids.floors[i];
                }
            }
        }
        if ((ops & kSight) != 0) {
            // Squares near the top left of the view: away from S, at the bottom right.
            for (int32_t k = 0; k < 4; ++k) {
                LevelCell* cell = level.GetCell(view.originX + 1 + RandomInt(4), view.originY + 1 + RandomInt(3));
                if (cell != nullptr) cell->flags ^= SquareFlag::Visible;
            }
        }
        if ((ops & kAllSight) != 0) {
            for (LevelCell& cell : level.squares) cell.flags ^= SquareFlag::Visible;
        }
        if ((ops & kLiquids) != 0) {
            for (int32_t y = view.originY + 1; y < view.originY + screen->h / 64; y += 2) {
                for (int32_t x = view.originX + 1 + y % 3; x < view.originX + screen->w / 64; x += 3) {
                    LevelCell* cell = level.GetCell(x, y);
                    if (cell == nullptr || static_cast<int64_t>(Index(level, x, y)) == s) continue;
                    cell->type = (x + y) % 2 == 0 ? SquareType::Water : SquareType::Lava;
                    level.baseTileMap[Index(level, x, y)] = nullptr;
                }
            }
        }
        if ((ops & kClearTops) != 0) {
            s = ClearTopsBehindOneFloor(level, view, screen);
            ASSERT_GE(s, 0) << "the view must hold a floor";
        }
        if ((ops & kBaseToTop) != 0) {
            ASSERT_GE(s, 0);
            std::swap(level.baseTileMap[static_cast<size_t>(s)], level.topTileMap[static_cast<size_t>(s)]);
            ASSERT_NE(level.topTileMap[static_cast<size_t>(s)], nullptr);
        }
        if ((ops & kTopToBase) != 0) {
            ASSERT_GE(s, 0);
            std::swap(level.baseTileMap[static_cast<size_t>(s)], level.topTileMap[static_cast<size_t>(s)]);
            ASSERT_NE(level.baseTileMap[static_cast<size_t>(s)], nullptr);
        }
        if ((ops & kNewAreas) != 0) scatter(30, 56);
        if ((ops & kNoAreas) != 0) areas.clear();
        if ((ops & kManyAreas) != 0) scatter(2000, 9);
        if ((ops & kWholeArea) != 0) {
            areas.assign(1, SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)});
        }
        if ((ops & kOffClip) != 0) {
            areas.clear();
            areas.push_back(SDL_Rect{-32768, -32768, 65535, 65535});  // over everything
            areas.push_back(SDL_Rect{-200, 30, 100, 100});            // left of the screen
            areas.push_back(SDL_Rect{static_cast<Sint16>(screen->w), 30, 100, 100});
            areas.push_back(SDL_Rect{30, static_cast<Sint16>(screen->h + 5), 100, 100});
            areas.push_back(SDL_Rect{0, 0, 0, 0});
            areas.push_back(SDL_Rect{static_cast<Sint16>(screen->clip_rect.x - 30),
                                     static_cast<Sint16>(screen->clip_rect.y - 30), 60, 60});
            areas.push_back(SDL_Rect{static_cast<Sint16>(screen->clip_rect.x + screen->clip_rect.w - 30),
                                     static_cast<Sint16>(screen->clip_rect.y + screen->clip_rect.h - 30), 60,
                                     60});
        }
        // Glints over S, so that its tile shows over or under them.
        if (s >= 0 && (ops & (kNoAreas | kOffClip)) == 0) {
            const int32_t x = static_cast<int32_t>(s % level.width);
            const int32_t y = static_cast<int32_t>(s / level.width);
            const int32_t px = (x - view.originX) * view.tileWidth - view.pixelX;
            const int32_t py = (y - view.originY) * view.tileHeight - view.pixelY;
            areas.push_back(SDL_Rect{static_cast<Sint16>(px + 20), static_cast<Sint16>(py + 20), 30, 30});
            areas.push_back(SDL_Rect{static_cast<Sint16>(px - 8), static_cast<Sint16>(py - 8), 30, 30});
        }
        if ((ops & kOtherLevel) != 0 && other == nullptr) {
            LevelGenCase genCase;
            genCase.seed = 4;
            other = GenerateLevelForCase(genCase, nullptr);
            ASSERT_NE(other, nullptr);
            GenLevelGFXRep(other.get(), 0, 0, other->width, other->height);
            other->RevealMap();
            for (LevelCell& cell : other->squares) cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;
        }
        Level& drawn = (ops & kOtherLevel) != 0 ? *other : level;
        MapView shown = view;
        if ((ops & kNoBlits) != 0) shown.originX = -1000;
        if ((ops & kOtherLevel) != 0) {
            shown.originX = other->startX - screen->w / 128;
            shown.originY = other->startY - screen->h / 128;
        }
        const bool glints = (ops & (kGlints | kNoAreas | kOffClip | kManyAreas | kWholeArea)) != 0;
        SCOPED_TRACE("frame " + std::to_string(frame) + " at " + std::to_string(shown.originX) + "," +
                     std::to_string(shown.originY) + " +" + std::to_string(shown.pixelX) + "," +
                     std::to_string(shown.pixelY) + (glints ? " with glints" : " plain"));

        ASSERT_TRUE(FrameIsTheWholeRepaint(drawn, shown, screen, glints ? &marks : nullptr));
    }
    SDL_SetClipRect(mainScreen, nullptr);
    ScreenSurface = mainScreen;
    other.reset();
}

constexpr uint32_t G = kGlints;

INSTANTIATE_TEST_SUITE_P(
    Sequences, MapLayerInlaySequences,
    ::testing::Values(
        SequenceCase{"ClipNotTheWholeScreen",
                     {G | kClipInner | kNewAreas, G, G, G | kFluidStep, G | kNewAreas, G | kSight, G, G | kSlide, G,
                      G | kClipWhole, G, G | kClipInner, G | kOffClip, G | kNewAreas, G | kClipWhole}},
        SequenceCase{"OtherScreensBetween",
                     {G | kNewAreas, G, G | kScreen16, G, G | kFluidStep, G | kScreenMain, G, G | kScreenSmall | kNewAreas,
                      G, G | kSight, G | kScreenMain, G, G | kScreen16 | kClipInner, G, G | kScreenMain | kClipWhole, G,
                      G | kScreen8, G | kNewAreas, G | kScreenMain, G}},
        SequenceCase{"ArtHandedOverOrFreed",
                     {G | kNewAreas, G, G | kNewArt, G, G | kFluidStep, G, G | kFreeArt, G, G | kNewArt | kFluidStep, G}},
        SequenceCase{"ArtHandedOverUnderOneWholeArea",
                     {G | kWholeArea | kLiquids, G, G | kNewArt, G, G | kFluidStep, G, G | kFreeArt, G, G | kNewArt, G}},
        SequenceCase{"PaintedWholeInPlaceUnderOneWholeArea",
                     {G | kWholeArea | kLiquids, G, G | kFluidStep | kAllSight, G, G | kAllSight, G,
                      G | kFluidStep | kAllSight, G}},
        SequenceCase{"FramesWithoutBlits",
                     {G | kNewAreas, G, G | kNoBlits, G, kNoBlits, G | kNewAreas, G | kNoBlits | kFluidStep, G,
                      G | kSight, G}},
        SequenceCase{"EmptyOffClipAndManyAreas",
                     {G | kNewAreas, kNoAreas, G | kNewAreas, G | kOffClip, G | kManyAreas, G | kManyAreas, G | kFluidStep,
                      G | kManyAreas | kSight, G | kWholeArea, G | kOffClip | kClipInner, G | kManyAreas,
                      G | kClipWhole | kWholeArea}},
        SequenceCase{"PlainFramesBetween",
                     {G | kNewAreas, kFluidStep, G, kSlide, 0, G, kFluidStep, kFlood, G, kSight, G | kSight, 0, G}},
        SequenceCase{"AnotherLevelBetween",
                     {G | kNewAreas, G, G | kOtherLevel, G, G | kOtherLevel, kOtherLevel, G, G | kFluidStep,
                      G | kOtherLevel | kNewAreas, G | kNewAreas}},
        SequenceCase{"BaseCountChangesWithTheSameBlits",
                     {G | kClearTops, G | kBaseToTop, G, G | kTopToBase, G, kBaseToTop, G, kTopToBase, G,
                      G | kBaseToTop, kTopToBase, G}},
        SequenceCase{"BaseCountChangesWithAChangeElsewhere",
                     {G | kClearTops, G | kBaseToTop, G | kTopToBase | kSight, G, G | kBaseToTop | kSight, G,
                      kTopToBase | kSight, G, G | kBaseToTop | kFlood, G | kTopToBase | kFluidStep | kFlood, G}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

}  // namespace
