// The kept map layer follows the view from frame to frame: when the view moves its pixels are
// moved along and only what the move uncovers or what changed is painted again. Whatever the
// moves and whatever squares come into sight or drop out of it, every frame must be, byte for
// byte, the map painted whole: cleared, the fluids, the tops, the shading and the objects.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/play_scene.h"
#include "core/random.h"
#include "levels/level.h"
#include "levels/level_draw.h"
#include "levels/map_view.h"
#include "tests/interface/frame_test_support.h"

namespace {

std::vector<uint8_t> Pixels(SDL_Surface* s) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        bytes.insert(bytes.end(), row, row + s->w * s->format->BytesPerPixel);
    }
    return bytes;
}

// The first row of the screen where two pictures differ, for the failure message.
int FirstDifferentRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const SDL_Surface* s) {
    const size_t row = static_cast<size_t>(s->w) * s->format->BytesPerPixel;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return static_cast<int>(i / row);
    }
    return -1;
}

struct ScrollCase {
    const char* name;
    uint32_t seed;    // the level's
    int32_t depth;
    uint32_t moves;   // the seed of the moves and of the squares flipped in and out of sight
};

class MapLayerScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(MapLayerScroll, EveryFrameAfterMovesAndSightChangesIsTheWholeRepaint) {
    const ScrollCase& c = GetParam();
    PictureTestScreen picture;
    if (!picture.HasGameFolder()) GTEST_SKIP() << "game folder not assembled";
    ASSERT_TRUE(picture.ok()) << SDL_GetError();
    SDL_Surface* screen = picture.get();
    {
        PlayScene scene;
        PlayScene::Setup setup;
        setup.seed = c.seed;
        setup.depth = c.depth;
        ASSERT_TRUE(scene.Open(picture.root(), screen, setup));
        Level& level = *scene.level();
        scene.MoveHero(level.startX, level.startY, true);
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
                LevelCell* cell = level.GetCell(x, y);
                if (cell == nullptr) continue;
                switch (RandomInt(3)) {
                    case 0: cell->flags |= SquareFlag::Explored | SquareFlag::Visible | SquareFlag::Mapped; break;
                    case 1: cell->flags &= static_cast<uint8_t>(~SquareFlag::Visible); break;
                    default:
                        cell->flags &= static_cast<uint8_t>(~(SquareFlag::Explored | SquareFlag::Visible |
                                                              SquareFlag::Mapped));
                        break;
                }
            }
            SCOPED_TRACE("frame " + std::to_string(frame) + " at " + std::to_string(view.originX) + "," +
                         std::to_string(view.originY) + " +" + std::to_string(view.pixelX) + "," +
                         std::to_string(view.pixelY));

            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 200, 10, 10));
            level.DrawMap(view);
            const std::vector<uint8_t> kept = Pixels(screen);

            SDL_FillRect(screen, nullptr, 0);
            level.DrawFluidsForTests(view);
            level.DrawForTests(view);
            const std::vector<uint8_t> whole = Pixels(screen);
            ASSERT_TRUE(kept == whole) << "the kept map differs from a whole repaint from row "
                                       << FirstDifferentRow(kept, whole, screen);
            if (whole != black) ++framesDrawn;
        }
        EXPECT_GE(framesDrawn, 40) << "most frames must show some of the map";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MapLayerScroll,
                         ::testing::Values(ScrollCase{"FirstFloor", 7, 0, 3}, ScrollCase{"DeeperFloor", 4, 6, 11}),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

}  // namespace
