// The kept map layer under moves of the view of every size up to the screen's less one, in
// each of the eight ways, one after another without a whole repaint in between: runs that go
// exactly as far as the layer can follow without moving its picture, one pixel past that, and
// back and forth across that point; with the clip rectangle the whole screen or a part of it,
// and with squares coming into sight or dropping out of it in and next to the strips a move
// uncovers. Every frame must be, byte for byte, the map painted whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/random.h"
#include "levels/level.h"
#include "levels/level_draw.h"
#include "levels/map_view.h"
#include "tests/levels/map_layer_test_support.h"

namespace {

struct Move {
    int32_t x;  // pixels the view moves right (the map's picture moves left)
    int32_t y;  // pixels the view moves down
};

struct MoveSizesCase {
    const char* name;
    bool innerClip;              // a clip rectangle inside the screen, off its edges
    bool sight;                  // squares in and next to the uncovered strips change each frame
    std::vector<Move> moves;     // in this order, from a view in the middle of the level
};

void PrintTo(const MoveSizesCase& c, std::ostream* os) { *os << c.name; }

// The moves of every size in the list each way, each followed by the way back.
std::vector<Move> EveryWayBy(const std::vector<int32_t>& sizes) {
    std::vector<Move> moves;
    const int32_t ways[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const int32_t s : sizes) {
        for (const auto& w : ways) {
            moves.push_back({w[0] * s, w[1] * s});
            moves.push_back({-w[0] * s, -w[1] * s});
        }
    }
    return moves;
}

// `count` moves of (x, y).
std::vector<Move> Run(int32_t count, int32_t x, int32_t y) { return std::vector<Move>(count, Move{x, y}); }

std::vector<Move> Join(std::vector<std::vector<Move>> parts) {
    std::vector<Move> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

int32_t FloorDiv64(int64_t a) { return static_cast<int32_t>(a >= 0 ? a / 64 : -((-a + 63) / 64)); }

class MapLayerMoveSizes : public MapSceneTestWithParam<MoveSizesCase> {
protected:
    void TearDown() override {
        if (screen() != nullptr) SDL_SetClipRect(screen(), nullptr);
    }
};

TEST_P(MapLayerMoveSizes, EveryFrameIsTheWholeRepaint) {
    const MoveSizesCase& c = GetParam();
    ASSERT_TRUE(OpenAtStart(7, 0));
    SDL_Surface* screen = this->screen();
    Level& level = this->level();
    CSRand(77);
    for (LevelCell& cell : level.squares) {
        if (RandomInt(4) != 0) cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;
        if (RandomInt(2) != 0) cell.flags |= SquareFlag::Visible;
    }
    if (c.innerClip) {
        SDL_Rect inner = {37, 21, static_cast<Uint16>(screen->w - 301), static_cast<Uint16>(screen->h - 133)};
        SDL_SetClipRect(screen, &inner);
    }
    int64_t left = static_cast<int64_t>(level.width) * 32 - screen->w / 2 + 17;
    int64_t top = static_cast<int64_t>(level.height) * 32 - screen->h / 2 + 41;
    MapView view;
    for (size_t frame = 0; frame <= c.moves.size(); ++frame) {
        if (frame > 0) {
            left += c.moves[frame - 1].x;
            top += c.moves[frame - 1].y;
        }
        view.originX = FloorDiv64(left);
        view.pixelX = static_cast<int32_t>(left - static_cast<int64_t>(view.originX) * 64);
        view.originY = FloorDiv64(top);
        view.pixelY = static_cast<int32_t>(top - static_cast<int64_t>(view.originY) * 64);
        if (c.sight && frame > 0) {
            // Squares on the screen's edges, a square inside them and one just outside.
            const int32_t x0 = FloorDiv64(left);
            const int32_t x1 = FloorDiv64(left + screen->w - 1);
            const int32_t y0 = FloorDiv64(top);
            const int32_t y1 = FloorDiv64(top + screen->h - 1);
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t dx = RandomInt(3) - 1;
                const int32_t dy = RandomInt(3) - 1;
                const int32_t x = RandomInt(2) == 0 ? x0 + dx : x1 + dx;
                const int32_t y = RandomInt(2) == 0 ? y0 + dy : y1 + dy;
                ChangeSightAtRandom(level, x, y0 + RandomInt(y1 - y0 + 1));
                ChangeSightAtRandom(level, x0 + RandomInt(x1 - x0 + 1), y);
            }
        }
        SCOPED_TRACE("frame " + std::to_string(frame) + " after a move of " +
                     (frame > 0 ? std::to_string(c.moves[frame - 1].x) + "," + std::to_string(c.moves[frame - 1].y)
                                : std::string("nothing")));
        ASSERT_TRUE(FrameIsTheWholeRepaint(level, view, screen, nullptr));
    }
}

const std::vector<int32_t> kSmallSizes = {1, 3, 8, 31, 32, 33, 64, 65};
const std::vector<int32_t> kLargeSizes = {128, 361, 587, 588, 719};
const std::vector<int32_t> kAcrossOnly = {720, 979, 1279};

std::vector<Move> AcrossBy(const std::vector<int32_t>& sizes) {
    std::vector<Move> moves;
    for (const int32_t s : sizes) {
        moves.push_back({s, 0});
        moves.push_back({-s, 0});
        moves.push_back({-s, 0});
        moves.push_back({s, 0});
        moves.push_back({s, 3});
        moves.push_back({-s, -3});
    }
    return moves;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MapLayerMoveSizes,
    ::testing::Values(
        MoveSizesCase{"SmallEveryWay", false, false, EveryWayBy(kSmallSizes)},
        MoveSizesCase{"SmallEveryWayInnerClipSight", true, true, EveryWayBy(kSmallSizes)},
        MoveSizesCase{"LargeEveryWay", false, true, EveryWayBy(kLargeSizes)},
        MoveSizesCase{"LargeEveryWayInnerClip", true, false, EveryWayBy(kLargeSizes)},
        MoveSizesCase{"AcrossWide", false, true, AcrossBy(kAcrossOnly)},
        MoveSizesCase{"AcrossWideInnerClip", true, true, AcrossBy(kAcrossOnly)},
        // Down exactly as far as the slack, one past it, then back and forth across the edge.
        MoveSizesCase{"DownToTheEndAndPast", false, true,
                      Join({Run(1, 0, 32), Run(1, 0, 1), Run(1, 0, -1), Run(1, 0, 1), Run(64, 0, 1),
                            Run(1, 0, 1), Run(3, 0, -65), Run(2, 0, 97), Run(1, 0, -719), Run(1, 0, 719)})},
        MoveSizesCase{"UpToTheEndAndPastInnerClip", true, true,
                      Join({Run(1, 0, -32), Run(1, 0, -1), Run(1, 0, 1), Run(1, 0, -1), Run(64, 0, -1),
                            Run(1, 0, -1), Run(3, 0, 65), Run(2, 0, -97), Run(1, 0, 719), Run(1, 0, -719)})},
        MoveSizesCase{"DiagonalPastTheEnds", true, true,
                      Join({Run(5, 13, 13), Run(5, -13, -13), Run(7, -31, 29), Run(7, 31, -29), Run(3, 700, 500),
                            Run(3, -700, -500), Run(40, 1, 33), Run(40, -1, -33)})},
        MoveSizesCase{"LongDiagonalRunsBothWays", false, true,
                      Join({Run(40, 3, 7), Run(40, -3, -7), Run(40, -5, 2), Run(40, 5, -2)})}),
    [](const ::testing::TestParamInfo<MoveSizesCase>& info) { return std::string(info.param.name); });

}  // namespace
