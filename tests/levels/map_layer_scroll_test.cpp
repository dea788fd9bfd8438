// The kept map layer follows the view from frame to frame: when the view moves its pixels are
// moved along and only what the move uncovers or what changed is painted again. Whatever the
// moves and whatever squares come into sight or drop out of it, every frame must be, byte for
// byte, the map painted whole: cleared, the fluids, the tops, the shading and the objects.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/random.h"
#include "levels/branch_db.h"
#include "levels/level.h"
#include "levels/level_draw.h"
#include "levels/map_view.h"
#include "tests/levels/map_layer_test_support.h"

namespace {

struct ScrollCase {
    const char* name;
    uint32_t seed;    // the level's
    int32_t depth;
    uint32_t moves;   // the seed of the moves and of the squares flipped in and out of sight
};

class MapLayerScroll : public MapSceneTestWithParam<ScrollCase> {};

TEST_P(MapLayerScroll, EveryFrameAfterMovesAndSightChangesIsTheWholeRepaint) {
    const ScrollCase& c = GetParam();
    ASSERT_TRUE(OpenAtStart(c.seed, c.depth));
    SDL_Surface* screen = this->screen();
    Level& level = this->level();
    CSRand(c.moves);

    MapView view;
    view.originX = level.startX - screen->w / 128;
    view.originY = level.startY - screen->h / 128;
    const int32_t columns = screen->w / view.tileWidth;
    const int32_t rows = screen->h / view.tileHeight;
    std::vector<uint8_t> black(static_cast<size_t>(screen->h) * screen->w * 4, 0);
    int32_t framesDrawn = 0;
    for (int32_t frame = 0; frame < 60; ++frame) {
        // A step of a square or two, a slide by pixels, a jump further than the screen, or
        // no move at all (only the squares in sight change).
        const int32_t kind = RandomInt(10);
        if (kind < 5) {
            view.originX += RandomInt(5) - 2;
            view.originY += RandomInt(5) - 2;
        } else if (kind < 7) {
            view.pixelX = RandomInt(64) - 32;
            view.pixelY = RandomInt(64) - 32;
        } else if (kind == 7) {
            view.originX += (RandomInt(2) == 0 ? -1 : 1) * (columns + 3);
            view.originY += RandomInt(3) - 1;
        }
        view.originX = std::max(-4, std::min(view.originX, level.width - columns + 4));
        view.originY = std::max(-4, std::min(view.originY, level.height - rows + 4));
        // Squares of the view come into sight, drop out of it or are forgotten.
        for (int32_t k = 0; k < 40; ++k) {
            const int32_t x = view.originX + RandomInt(columns + 2) - 1;
            const int32_t y = view.originY + RandomInt(rows + 2) - 1;
            ChangeSightAtRandom(level, x, y);
        }
        SCOPED_TRACE("frame " + std::to_string(frame) + " at " + std::to_string(view.originX) + "," +
                     std::to_string(view.originY) + " +" + std::to_string(view.pixelX) + "," +
                     std::to_string(view.pixelY));

        std::vector<uint8_t> whole;
        ASSERT_TRUE(FrameIsTheWholeRepaint(level, view, screen, nullptr, &whole));
        if (whole != black) ++framesDrawn;
    }
    EXPECT_GE(framesDrawn, 40) << "most frames must show some of the map";
}

INSTANTIATE_TEST_SUITE_P(Levels, MapLayerScroll,
                         ::testing::Values(ScrollCase{"FirstFloor", 7, 0, 3}, ScrollCase{"DeeperFloor", 4, 6, 11}),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// The camera following a walking hero slides the view by a few pixels a frame. The kept layer
// then paints only the strips the slide uncovered (at the edges of the screen) and the cells
// whose blits changed. Squares at the edges of the view and just inside them come into sight,
// drop out of it or are forgotten while the view slides, so that cells in and next to the
// strips change too; gaps of unexplored squares leave black where a strip must be cleared.
// Every frame must be, byte for byte, the map painted whole.
enum class EdgeSight {
    kNone,      // only the slides
    kEdges,     // squares at the edges of the view and next to them change
    kAnywhere,  // squares anywhere in the view change
};

struct SlideCase {
    const char* name;
    uint32_t seed;  // the level's
    int32_t depth;
    int32_t dirX;  // -1, 0 or 1: the way the view slides; it turns back at the level's edge
    int32_t dirY;
    int32_t minStep;  // pixels a frame in each way it slides
    int32_t maxStep;
    int32_t frames;
    EdgeSight sight;
    uint32_t random;  // the seed of the steps and of the squares changed
};

int32_t FloorDiv64(int64_t a) {
    return static_cast<int32_t>(a >= 0 ? a / 64 : -((-a + 63) / 64));
}

class MapLayerSlides : public MapSceneTestWithParam<SlideCase> {};

TEST_P(MapLayerSlides, EveryFrameOfASlideIsTheWholeRepaint) {
    const SlideCase& c = GetParam();
    ASSERT_TRUE(OpenAtStart(c.seed, c.depth));
    SDL_Surface* screen = this->screen();
    Level& level = this->level();
    CSRand(c.random);
    // Two squares in three remembered, the rest unexplored (black, with outlines around).
    for (LevelCell& cell : level.squares) {
        if (RandomInt(3) != 0) cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;
    }
    const int32_t columns = screen->w / 64;
    const int32_t rows = screen->h / 64;
    // The map's pixel at the screen's top left corner, and how far it may go.
    const int64_t minLeft = -4 * 64;
    const int64_t maxLeft = static_cast<int64_t>(level.width - columns + 4) * 64;
    const int64_t minTop = -4 * 64;
    const int64_t maxTop = static_cast<int64_t>(level.height - rows + 4) * 64;
    // From the middle of the level, off the squares' grid.
    int64_t left = (minLeft + maxLeft) / 2 + 17;
    int64_t top = (minTop + maxTop) / 2 + 41;
    int32_t dirX = c.dirX;
    int32_t dirY = c.dirY;
    int64_t travelled = 0;
    int32_t turns = 0;
    MapView view;
    auto change = [&level](int32_t x, int32_t y) {
        LevelCell* cell = level.GetCell(x, y);
        if (cell == nullptr) return;
        switch (RandomInt(3)) {
            case 0: cell->flags |= SquareFlag::Explored | SquareFlag::Visible | SquareFlag::Mapped; break;
            case 1: cell->flags ^= SquareFlag::Visible; break;
            default:
                cell->flags &= static_cast<uint8_t>(~(SquareFlag::Explored | SquareFlag::Visible | SquareFlag::Mapped));
                break;
        }
    };
    for (int32_t frame = 0; frame < c.frames; ++frame) {
        const int32_t span = c.maxStep - c.minStep + 1;
        const int64_t stepX = dirX * (c.minStep + RandomInt(span));
        const int64_t stepY = dirY * (c.minStep + RandomInt(span));
        // A step that would leave the level's range turns the walk back along that axis instead.
        const auto walk = [&](int64_t& at, int64_t step, int64_t lowest, int64_t highest, int32_t& dir) {
            if ((at + step < lowest || at + step > highest) && step != 0) {
                dir = -dir;
                ++turns;
            } else {
                at += step;
                travelled += std::abs(step);
            }
        };
        walk(left, stepX, minLeft, maxLeft, dirX);
        walk(top, stepY, minTop, maxTop, dirY);
        view.originX = FloorDiv64(left);
        view.pixelX = static_cast<int32_t>(left - static_cast<int64_t>(view.originX) * 64);
        view.originY = FloorDiv64(top);
        view.pixelY = static_cast<int32_t>(top - static_cast<int64_t>(view.originY) * 64);
        // The squares at the screen's edges (partly in view) and the ones next to them.
        const int32_t x0 = FloorDiv64(left);
        const int32_t x1 = FloorDiv64(left + screen->w - 1);
        const int32_t y0 = FloorDiv64(top);
        const int32_t y1 = FloorDiv64(top + screen->h - 1);
        if (c.sight == EdgeSight::kEdges) {
            for (int32_t k = 0; k < 4; ++k) {
                const int32_t x = RandomInt(2) == 0 ? x0 + RandomInt(2) : x1 - RandomInt(2);
                change(x, y0 + RandomInt(y1 - y0 + 1));
                const int32_t y = RandomInt(2) == 0 ? y0 + RandomInt(2) : y1 - RandomInt(2);
                change(x0 + RandomInt(x1 - x0 + 1), y);
            }
        } else if (c.sight == EdgeSight::kAnywhere) {
            for (int32_t k = 0; k < 8; ++k) change(x0 - 1 + RandomInt(x1 - x0 + 3), y0 - 1 + RandomInt(y1 - y0 + 3));
        }
        SCOPED_TRACE("frame " + std::to_string(frame) + " at " + std::to_string(view.originX) + "," +
                     std::to_string(view.originY) + " +" + std::to_string(view.pixelX) + "," +
                     std::to_string(view.pixelY));

        ASSERT_TRUE(FrameIsTheWholeRepaint(level, view, screen, nullptr));
    }
    // The slide must have gone its way: the long runs far past a few screens' rows.
    EXPECT_GE(travelled, static_cast<int64_t>(c.frames) * c.minStep * (std::abs(c.dirX) + std::abs(c.dirY)) / 2)
        << "turns " << turns;
}

INSTANTIATE_TEST_SUITE_P(
    Walks, MapLayerSlides,
    ::testing::Values(SlideCase{"Right", 7, 0, 1, 0, 1, 8, 40, EdgeSight::kEdges, 21},
                      SlideCase{"Left", 7, 0, -1, 0, 1, 8, 40, EdgeSight::kEdges, 22},
                      SlideCase{"Down", 7, 0, 0, 1, 1, 8, 40, EdgeSight::kEdges, 23},
                      SlideCase{"Up", 7, 0, 0, -1, 1, 8, 40, EdgeSight::kEdges, 24},
                      SlideCase{"DownRight", 5, 0, 1, 1, 1, 8, 40, EdgeSight::kEdges, 25},
                      SlideCase{"UpLeft", 5, 0, -1, -1, 1, 8, 40, EdgeSight::kAnywhere, 26},
                      SlideCase{"UpRightPlain", 3, 0, 1, -1, 4, 4, 30, EdgeSight::kNone, 27},
                      SlideCase{"DownLeftByOnes", 4, 6, -1, 1, 1, 1, 40, EdgeSight::kEdges, 28},
                      SlideCase{"LongRunDown", 7, 0, 0, 1, 4, 8, 200, EdgeSight::kEdges, 29},
                      SlideCase{"LongRunUp", 5, 0, 0, -1, 4, 8, 200, EdgeSight::kAnywhere, 30},
                      SlideCase{"LongRunAcross", 9, 0, 1, 0, 6, 8, 200, EdgeSight::kEdges, 31},
                      SlideCase{"LongRunDiagonal", 3, 0, -1, 1, 4, 8, 200, EdgeSight::kEdges, 32}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

// With pictures between the base layer and the tops (glints) in every frame, the frame paints
// the map again under them: from a kept picture of the base layer alone, painted a cell at a
// time where the pictures need it, while the view stays where it was; from the blits themselves in
// a frame whose view moved. Each frame must still be, byte for byte, the map painted
// whole with the pictures in their place: cleared, the fluids and the base layer, the pictures,
// the tops, the shading and the objects. A base picture kept over a move, a cell of it kept over
// a change of its base blits, or a cell taken before it was painted, shows under the areas.
enum MoveKinds : uint32_t {
    kAcross = 1,     // steps of a square and slides by pixels left and right
    kUpDown = 2,     // the same up and down
    kSight = 4,      // squares of the view come into sight, drop out of it or are forgotten
    kFluids = 8,     // the liquids' animation advances; squares flood and dry up
    kJumps = 16,     // now and then a jump further than the screen (the map painted whole)
    kPauses = 32,    // the moves and changes above come only every fourth frame; in between the
                     // map stays as it is while the areas go elsewhere
};

enum class Areas {
    kWhole,      // one area over the whole screen: every pixel of the base shows
    kScattered,  // glint-sized areas here and there, straddling the cells
};

struct InlayCase {
    const char* name;
    uint32_t seed;  // the level's
    int32_t depth;
    uint32_t moves;  // MoveKinds
    Areas areas;
    uint32_t random;  // the seed of the moves, the changes and the areas
};

class MapLayerInlays : public MapSceneTestWithParam<InlayCase> {};

TEST_P(MapLayerInlays, EveryFrameWithPicturesBetweenTheLayersIsTheWholeRepaint) {
    const InlayCase& c = GetParam();
    ASSERT_TRUE(OpenAtStart(c.seed, c.depth));
    SDL_Surface* screen = this->screen();
    Level& level = this->level();
    // Every square remembered, so that the whole view shows the base layer; those in the
    // hero's sight are lit.
    for (LevelCell& cell : level.squares) cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;
    CSRand(c.random);
    ASSERT_NE(level.GetBranchRecord(), nullptr);
    const LevelLiquids liquids = TakeLiquids(level);

    MapView view;
    view.originX = level.startX - screen->w / 128;
    view.originY = level.startY - screen->h / 128;
    const int32_t columns = screen->w / view.tileWidth;
    const int32_t rows = screen->h / view.tileHeight;
    std::vector<SDL_Rect> areas;
    AreaMarks marks;
    marks.areas = &areas;
    marks.screen = screen;
    int32_t framesWithLiquids = 0;
    for (int32_t frame = 0; frame < 40; ++frame) {
        const uint32_t moves = (c.moves & kPauses) != 0 && frame % 4 != 0 ? 0 : c.moves;
        if ((moves & kJumps) != 0 && frame % 13 == 12) {
            view.originX += (RandomInt(2) == 0 ? -1 : 1) * (columns + 3);
        } else {
            if ((moves & kAcross) != 0) {
                if (RandomInt(2) == 0) {
                    view.originX += RandomInt(3) - 1;
                } else {
                    view.pixelX = RandomInt(64) - 32;
                }
            }
            if ((moves & kUpDown) != 0) {
                if (RandomInt(2) == 0) {
                    view.originY += RandomInt(3) - 1;
                } else {
                    view.pixelY = RandomInt(64) - 32;
                }
            }
        }
        view.originX = std::max(-4, std::min(view.originX, level.width - columns + 4));
        view.originY = std::max(-4, std::min(view.originY, level.height - rows + 4));
        if ((moves & kSight) != 0) {
            for (int32_t k = 0; k < 12; ++k) {
                const int32_t x = view.originX + RandomInt(columns + 2) - 1;
                ChangeSightAtRandom(level, x, view.originY + RandomInt(rows + 2) - 1);
            }
        }
        if ((moves & kFluids) != 0) {
            for (BranchTileRange* tile : liquids.tiles) ++tile->frame;
            // A few squares of the view flood (the liquid without its floor over it) or
            // dry up again.
            for (int32_t k = 0; k < 6; ++k) {
                const int32_t x = view.originX + RandomInt(columns);
                const int32_t y = view.originY + RandomInt(rows);
                LevelCell* cell = level.GetCell(x, y);
                if (cell == nullptr) continue;
                const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(level.width);
                if (RandomInt(2) == 0) {
                    cell->type = RandomInt(2) == 0 ? SquareType::Water : SquareType::Lava;
                    level.baseTileMap[i] = nullptr;
                } else {
                    cell->type = liquids.types[i];
                    level.baseTileMap[i] = liquids.floors[i];
                }
            }
        }
        areas.clear();
        if (c.areas == Areas::kWhole) {
            areas.push_back(SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)});
        } else {
            for (int32_t k = 0; k < 40; ++k) {
                areas.push_back(SDL_Rect{static_cast<Sint16>(RandomInt(screen->w + 40) - 40),
                                         static_cast<Sint16>(RandomInt(screen->h + 40) - 40), 56, 56});
            }
        }
        for (int32_t y = view.originY; y <= view.originY + rows; ++y) {
            bool liquid = false;
            for (int32_t x = view.originX; x <= view.originX + columns && !liquid; ++x) {
                const LevelCell* cell = level.GetCell(x, y);
                liquid = cell != nullptr && IsLiquidSquareType(cell->type) && cell->HasFlag(SquareFlag::Explored);
            }
            if (liquid) {
                ++framesWithLiquids;
                break;
            }
        }
        SCOPED_TRACE("frame " + std::to_string(frame) + " at " + std::to_string(view.originX) + "," +
                     std::to_string(view.originY) + " +" + std::to_string(view.pixelX) + "," +
                     std::to_string(view.pixelY));

        ASSERT_TRUE(FrameIsTheWholeRepaint(level, view, screen, &marks));
    }
    if ((c.moves & kFluids) != 0) {
        EXPECT_GE(framesWithLiquids, 20) << "liquids must be in view " << framesWithLiquids;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MapLayerInlays,
    ::testing::Values(InlayCase{"Across", 7, 0, kAcross, Areas::kWhole, 5},
                      InlayCase{"UpDown", 7, 0, kUpDown, Areas::kWhole, 6},
                      InlayCase{"BothWays", 5, 0, kAcross | kUpDown, Areas::kWhole, 7},
                      InlayCase{"SightChanges", 7, 0, kSight, Areas::kWhole, 8},
                      InlayCase{"FluidsChange", 9, 0, kFluids | kAcross, Areas::kWhole, 9},
                      InlayCase{"EverythingWithJumps", 7, 0, kAcross | kUpDown | kSight | kFluids | kJumps,
                                Areas::kWhole, 10},
                      InlayCase{"EverythingUnderGlints", 3, 0, kAcross | kUpDown | kSight | kFluids,
                                Areas::kScattered, 12},
                      InlayCase{"StillUnderMovingGlints", 3, 0, 0, Areas::kScattered, 14},
                      InlayCase{"PausesUnderMovingGlints", 5, 0, kAcross | kUpDown | kSight | kFluids | kPauses,
                                Areas::kScattered, 15},
                      InlayCase{"ChangesInPlaceUnderGlints", 9, 0, kSight | kFluids, Areas::kScattered, 16},
                      InlayCase{"ChangesInPlaceWithPausesUnderGlints", 9, 0, kSight | kFluids | kPauses,
                                Areas::kScattered, 17},
                      InlayCase{"DeeperFloor", 4, 6, kAcross | kUpDown | kSight | kFluids, Areas::kWhole, 13}),
    [](const ::testing::TestParamInfo<InlayCase>& info) { return std::string(info.param.name); });

// Where a cell's blits stay the same but some of them change sides between the base layer and
// the tops (tiles moved from the one map to the other, as many each way, so the base count
// stays the same), the frame under pictures between the layers is still the whole repaint, with
// the moved tiles over or under those pictures: a picture of the base layer kept from before
// would show them on their old side.
class MapLayerInlaysChanges : public MapSceneTest {};

TEST_F(MapLayerInlaysChanges, TilesMovedBetweenTheBaseLayerAndTheTopsShowOnTheirNewSide) {
    ASSERT_TRUE(OpenAtStart(7, 0));
    SDL_Surface* screen = this->screen();
    Level& level = this->level();
    for (LevelCell& cell : level.squares) cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;

    MapView view;
    view.originX = level.startX - screen->w / 128;
    view.originY = level.startY - screen->h / 128;
    const int32_t columns = screen->w / view.tileWidth;
    const int32_t rows = screen->h / view.tileHeight;
    std::vector<SDL_Rect> areas = {SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)}};
    AreaMarks marks;
    marks.areas = &areas;
    marks.screen = screen;
    // Squares of the view with a top and no floor, and with a floor and no top (no liquids).
    std::vector<size_t> topsOnly;
    std::vector<size_t> floorsOnly;
    for (int32_t y = std::max(view.originY + 1, 0); y < std::min(view.originY + rows - 1, level.height); ++y) {
        for (int32_t x = std::max(view.originX + 1, 0); x < std::min(view.originX + columns - 1, level.width); ++x) {
            const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(level.width);
            if (IsLiquidSquareType(level.squares[i].type)) continue;
            if (level.topTileMap[i] != nullptr && level.baseTileMap[i] == nullptr) topsOnly.push_back(i);
            if (level.baseTileMap[i] != nullptr && level.topTileMap[i] == nullptr) floorsOnly.push_back(i);
        }
    }
    const size_t moved = std::min<size_t>({4, topsOnly.size(), floorsOnly.size()});
    ASSERT_GT(moved, 0u) << "the view must hold tops and floors";
    for (int32_t frame = 0; frame < 3; ++frame) {
        if (frame == 1) {
            // Every other square of each list, so that the moved tiles stand apart.
            for (size_t k = 0; k < moved; ++k) {
                const size_t top = topsOnly[k * topsOnly.size() / moved];
                const size_t floor = floorsOnly[k * floorsOnly.size() / moved];
                std::swap(level.baseTileMap[top], level.topTileMap[top]);
                std::swap(level.baseTileMap[floor], level.topTileMap[floor]);
            }
        }
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(FrameIsTheWholeRepaint(level, view, screen, &marks));
    }
}

}  // namespace
