// The minimap picture kept between frames: after every kind of change a turn brings (the hero
// moving, squares explored, a magic map, objects appearing or changing their icon) the
// minimap a frame shows is the one drawn afresh, pixel for pixel, at every size; icons that
// reach out of the minimap's background, and icons over them, included.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/play_scene.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/minimap.h"
#include "levels/game_obj.h"
#include "media/sprite.h"
#include "tests/interface/frame_test_support.h"

namespace {

// Something on the level with a minimap icon of a kind that can change.
class MarkedThing : public GameObj {
public:
    explicit MarkedThing(int32_t iconKind) : kind(iconKind) {}
    void DrawOnMinimap(int32_t x, int32_t y, int32_t zoom) override {
        if (Sprite* icon = MinimapIconForTests(kind, zoom)) icon->DrawFrame(x, y, 0);
    }
    int32_t kind;
};

constexpr int32_t kMonsterIcon = 10;
constexpr int32_t kStairsDownIcon = 14;
constexpr int32_t kTeleportIcon = 18;

// The pixels of the screen's top-right corner (the minimap, with room for icons reaching out
// of it), drawn over a screen filled with one colour.
std::vector<uint32_t> MinimapCorner(SDL_Surface* screen) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 90, 20));
    DrawMinimap();
    const int32_t left = screen->w - 440;
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 440; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                                y * screen->pitch);
        pixels.insert(pixels.end(), row + left, row + screen->w);
    }
    return pixels;
}

// What the minimap shows now, and what it shows drawn afresh (nothing kept from before).
void ExpectFreshPicture(SDL_Surface* screen, const std::string& after, std::vector<uint32_t>* shown) {
    *shown = MinimapCorner(screen);
    FreeMinimapForTests();
    const std::vector<uint32_t> fresh = MinimapCorner(screen);
    EXPECT_TRUE(*shown == fresh) << "a stale minimap after " << after;
}

// A level of the seed on a 1280 x 720 screen of the window's format, with the minimap icons
// loaded; `open` is false (the reason recorded) when it cannot be had.
class MinimapScene {
public:
    explicit MinimapScene(uint32_t seed) {
        PlayScene::Setup setup;
        setup.seed = seed;
        if (!picture_.ok() || !scene_.Open(picture_.root(), picture_.get(), setup)) return;
        testing::internal::CaptureStdout();
        LoadMinimapIcons();
        testing::internal::GetCapturedStdout();
        open = true;
    }
    ~MinimapScene() {
        FreeMinimapForTests();
        scene_.Close();
    }
    MinimapScene(const MinimapScene&) = delete;
    MinimapScene& operator=(const MinimapScene&) = delete;

    PlayScene& scene() { return scene_; }
    SDL_Surface* screen() { return picture_.get(); }
    bool open = false;

private:
    PictureTestScreen picture_;
    PlayScene scene_;
};

TEST(MinimapPicture, EveryFrameShowsTheMinimapAsDrawnAfresh) {
    if (!PictureTestScreen::GameFolderAssembled()) GTEST_SKIP() << "game folder not assembled";
    MinimapScene minimap(3);
    ASSERT_TRUE(minimap.open) << SDL_GetError();
    SDL_Surface* screen = minimap.screen();
    PlayScene& scene = minimap.scene();
    {
        ASSERT_NE(MinimapIconForTests(kMonsterIcon, 3), nullptr);
        Level& level = *scene.level();
        const int32_t savedSize = Layout.minimapSize;
        for (int32_t size = 0; size < 4; ++size) {
            SCOPED_TRACE("size " + std::to_string(size));
            Layout.minimapSize = size;
            FreeMinimapForTests();
            scene.MoveHero(level.startX, level.startY, false);
            std::vector<uint32_t> before;
            std::vector<uint32_t> now;
            ExpectFreshPicture(screen, "the start", &before);
            // Shown twice without a change: the kept picture.
            now = MinimapCorner(screen);
            EXPECT_TRUE(now == before);

            // Things appear on the level: in the left column (their icons reach out of the
            // background at the larger sizes), one beside it whose icon lies over theirs, one
            // in the middle and one in the bottom row.
            MarkedThing* left = new MarkedThing(kMonsterIcon);
            left->PlaceOnLevel(0, 40, &level, 0);
            MarkedThing* beside = new MarkedThing(kTeleportIcon);
            beside->PlaceOnLevel(1, 40, &level, 0);
            MarkedThing* middle = new MarkedThing(kStairsDownIcon);
            middle->PlaceOnLevel(50, 50, &level, 0);
            MarkedThing* bottom = new MarkedThing(kMonsterIcon);
            bottom->PlaceOnLevel(60, level.height - 1, &level, 0);
            level.RevealMap();
            ExpectFreshPicture(screen, "the whole map revealed", &now);
            EXPECT_FALSE(now == before) << "the revealed map looks as before";
            before = now;

            // A turn: an icon changes while nothing is added or taken away; the sight pass
            // of the turn follows.
            middle->kind = kTeleportIcon;
            left->kind = kStairsDownIcon;
            level.UpdateFieldOfView(scene.hero()->x, scene.hero()->y, scene.hero()->SightRadius());
            ExpectFreshPicture(screen, "icons changed in a turn", &now);
            EXPECT_FALSE(now == before) << "the changed icons look as before";
            before = now;

            // The hero walks elsewhere and sees another part of a forgotten level.
            for (LevelCell& cell : level.squares) cell.flags = 0;
            scene.MoveHero(level.width / 2, level.height / 2, false);
            ExpectFreshPicture(screen, "a move on a forgotten level", &now);
            EXPECT_FALSE(now == before) << "the forgotten level looks as before";
            before = now;

            // A wall square out of sight marked seen by itself (as a mapping effect does).
            int32_t markX = -1;
            int32_t markY = -1;
            for (int32_t y = 0; y < level.height && markX < 0; ++y) {
                for (int32_t x = 0; x < level.width && markX < 0; ++x) {
                    const LevelCell* cell = level.GetCell(x, y);
                    if (cell->type == SquareType::Wall && cell->flags == 0) {
                        markX = x;
                        markY = y;
                    }
                }
            }
            ASSERT_GE(markX, 0);
            level.MarkSquareSeenForTests(markX, markY);
            ExpectFreshPicture(screen, "one square marked seen", &now);
            EXPECT_FALSE(now == before) << "the marked square is not shown";

            // The things go with the turn that removes them.
            for (MarkedThing* thing : {left, beside, middle, bottom}) delete thing;
            level.UpdateFieldOfView(scene.hero()->x, scene.hero()->y, scene.hero()->SightRadius());
            ExpectFreshPicture(screen, "the things taken away", &now);
        }
        Layout.minimapSize = savedSize;
        FreeMinimapForTests();
    }
}

// The background is blended only where the map leaves it showing: over a screen of noise (the
// background's blend depends on what lies under it) the minimap a frame shows is the one of
// the whole background blended first, then the map; the latter is what a frame draws when the
// screen is clipped, as it is here one row short at the bottom.
TEST(MinimapPicture, TheMapCoversTheBackgroundAsIfItWereBlendedWhole) {
    if (!PictureTestScreen::GameFolderAssembled()) GTEST_SKIP() << "game folder not assembled";
    MinimapScene minimap(5);
    ASSERT_TRUE(minimap.open) << SDL_GetError();
    SDL_Surface* screen = minimap.screen();
    {
        Level& level = *minimap.scene().level();
        // Half the level seen: seen squares beside unseen ones in every row.
        for (int32_t y = 0; y < level.height; ++y) {
            for (int32_t x = 0; x < level.width; ++x) {
                if ((x / 3 + y / 2) % 2 == 0) level.MarkSquareSeenForTests(x, y);
            }
        }
        auto corner = [screen](bool clipped) {
            uint32_t seed = 99u;
            for (int32_t y = 0; y < screen->h; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
                for (int32_t x = 0; x < screen->w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    row[x] = seed >> 8;
                }
            }
            SDL_Rect clip = {0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h - (clipped ? 1 : 0))};
            SDL_SetClipRect(screen, &clip);
            DrawMinimap();
            SDL_SetClipRect(screen, nullptr);
            std::vector<uint32_t> pixels;
            for (int32_t y = 0; y < 440; ++y) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                                        y * screen->pitch);
                pixels.insert(pixels.end(), row + screen->w - 440, row + screen->w);
            }
            return pixels;
        };
        const int32_t savedSize = Layout.minimapSize;
        for (int32_t size = 0; size < 4; ++size) {
            SCOPED_TRACE("size " + std::to_string(size));
            Layout.minimapSize = size;
            const std::vector<uint32_t> shown = corner(false);
            const std::vector<uint32_t> whole = corner(true);
            EXPECT_TRUE(shown == whole);
        }
        Layout.minimapSize = savedSize;
        FreeMinimapForTests();
    }
}

}  // namespace
