// The first frame on a level just arrived on: every way of changing levels (stairs down to a
// new and to a visited level, stairs up, the trapdoor both ways, a portal into a side
// dimension and back) leaves the minimap's pictures read, its picture of the new level made
// and coded for the screen, and the pictures of the items in view read, so that the frame
// reads no picture file and converts no map, nor does the frame after the turn's sight pass,
// and still shows the minimap of the level arrived on, as a minimap drawn afresh shows it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/play_scene.h"
#include "bench/staircase.h"
#include "creatures/player.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/minimap.h"
#include "interface/portrait.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "levelgen/level_content.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/object_queue.h"
#include "levels/play_flags.h"
#include "media/image.h"
#include "media/sprite.h"
#include "shell/level_change.h"
#include "shell/shell_services.h"
#include "shell/turn_engine.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/interface/frame_test_support.h"

namespace {

// Down the first staircase down of the hero's level, from its square.
void GoDown() {
    int32_t x = 0, y = 0, index = 0;
    Level* here = CurrentLevel;
    ASSERT_TRUE(FindStaircase(here, SquareType::StairsDown, &x, &y, &index));
    CurrentPlayer->PlaceOnLevel(x, y, here, 1);
    DescendStairs(index, here->branchId, here->depth + 1);
}

// Up the first staircase up of the hero's level.
void GoUp() {
    int32_t x = 0, y = 0, index = 0;
    Level* here = CurrentLevel;
    ASSERT_TRUE(FindStaircase(here, SquareType::StairsUp, &x, &y, &index));
    AscendStairs(index, here->branchId, here->depth - 1);
}

// The top-right corner of the screen the minimap's background covers at the largest size.
std::vector<uint32_t> MinimapCorner(const SDL_Surface* screen) {
    std::vector<uint32_t> pixels;
    const int32_t left = screen->w - 410;
    for (int32_t y = 0; y < 410; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
        pixels.insert(pixels.end(), row + left, row + screen->w);
    }
    return pixels;
}

// The whole screen's pixels.
std::vector<uint32_t> ScreenPixels(const SDL_Surface* screen) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < screen->h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
        pixels.insert(pixels.end(), row, row + screen->w);
    }
    return pixels;
}

// Up to `count` items, each of a kind whose picture has not been read yet, dropped on free
// ground the hero sees within six columns and four rows of him; the items dropped.
std::vector<Item*> DropUnreadItemsInView(size_t count) {
    std::vector<Item*> dropped;
    Level* level = CurrentLevel;
    if (level == nullptr || CurrentPlayer == nullptr) return dropped;
    const int32_t hx = CurrentPlayer->x;
    const int32_t hy = CurrentPlayer->y;
    std::vector<std::pair<int32_t, int32_t>> squares;
    for (int32_t y = hy - 4; y <= hy + 4; ++y) {
        for (int32_t x = hx - 6; x <= hx + 6; ++x) {
            const LevelCell* cell = level->GetCell(x, y);
            if ((x == hx && y == hy) || cell == nullptr || !cell->HasFlag(SquareFlag::Visible) ||
                level->HasObjectAt(x, y) || !IsWalkableGround(*level, x, y)) {
                continue;
            }
            squares.emplace_back(x, y);
        }
    }
    for (const ItemDef* def : ItemDefLists.all) {
        if (dropped.size() == count || dropped.size() == squares.size()) break;
        Item* item = CreateItemFromDef(def);
        if (item == nullptr) continue;
        if (item->bob.sprite == nullptr || !item->bob.sprite->Pending()) {
            delete item;
            continue;
        }
        const auto& square = squares[dropped.size()];
        QueueObjectMove(item, square.first, square.second, level);
        dropped.push_back(item);
    }
    ApplyDeferredObjectMoves();
    return dropped;
}

// The scene's level with the full HUD on a 1280 x 720 screen, the largest minimap, saves in
// a temporary user folder.
class ArrivalFrameTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string root = VAULTMERE_GAME_ROOT;
        if (!std::filesystem::exists(root + "/ui/cursor.spr")) GTEST_SKIP() << "game folder not assembled";
        ASSERT_TRUE(video_.ok()) << SDL_GetError();
        env_ = std::make_unique<ScopedEnv>("VAULTMERE_USER_DIR", user_.path().c_str());
        InstallTurnEngineHooks();
        screen_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(screen_, nullptr);
        testing::internal::CaptureStdout();
        const bool open = scene_.Open(root, screen_, PlayScene::Setup());
        if (open) {
            MenuBarLoad();
            LoadPortraits();
        }
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(open);
        FreeMinimapForTests();
        Layout.minimapSize = 3;
        TutorialFlag = false;
        TrapdoorStack.clear();
        GameLevels.push_back(scene_.level());
    }
    void TearDown() override {
        if (scene_.ok()) {
            // Back on the scene's level, which the scene deletes with the hero.
            Level* first = scene_.level();
            CurrentLevel = first;
            scene_.hero()->PlaceOnLevel(first->startX, first->startY, first, 1);
            ApplyDeferredObjectMoves();
            for (Level* level : GameLevels) {
                if (level != first) delete level;
            }
        }
        GameLevels.clear();
        TrapdoorStack.clear();
        FreeMinimapForTests();
        FreePortraits();
        FreeMenuBar();
        scene_.Close();
        if (screen_ != nullptr) SDL_FreeSurface(screen_);
    }

    ScopedVideo video_;
    TempDir user_;
    std::unique_ptr<ScopedEnv> env_;
    SDL_Surface* screen_ = nullptr;
    PlayScene scene_;
};

TEST_F(ArrivalFrameTest, TheFirstFrameOnALevelReadsNoPictureAndShowsTheNewLevelsMinimap) {
    struct Case {
        const char* how;
        void (*change)();
        int32_t depth;  // of the level arrived on; -1 for the side dimension
    };
    const Case cases[] = {
        {"stairs down to a new level", [] { GoDown(); }, 1},
        {"stairs up", [] { GoUp(); }, 0},
        {"stairs down to a visited level", [] { GoDown(); }, 1},
        {"trapdoor down", [] { ChangeDepth(1); }, 2},
        {"trapdoor up", [] { ChangeDepth(-1); }, 1},
        {"portal into a side dimension", [] { TravelThroughPortal(); }, -1},
        {"portal back", [] { TravelThroughPortal(); }, 1},
    };
    // The program's first frame reads the HUD's own pictures; then the minimap's pictures are
    // let go, so that no change finds them read.
    DrawGameScreen();
    FreeMinimapForTests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const Level* before = CurrentLevel;
        testing::internal::CaptureStdout();
        c.change();
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(CurrentLevel, before);
        ASSERT_EQ(CurrentLevel->depth, c.depth);

        // The minimap's map is ready to be copied, and the first frame reads nothing.
        EXPECT_TRUE(MinimapMapCodedForScreenForTests()) << "the first frame would code the minimap's map";
        const uint64_t reads = ImageFileReadsForTests();
        const uint64_t conversions = MinimapMapConversionsForTests();
        DrawGameScreen();
        EXPECT_EQ(ImageFileReadsForTests(), reads) << "the first frame read picture files";
        EXPECT_EQ(MinimapMapConversionsForTests(), conversions) << "the first frame converted the minimap's map";
        const std::vector<uint32_t> first = MinimapCorner(screen_);

        // The turn after the change looks round from the same square: nothing new is seen, so
        // its frame converts no map either.
        CurrentLevel->UpdateFieldOfView(CurrentPlayer->x, CurrentPlayer->y, CurrentPlayer->SightRadius());
        DrawGameScreen();
        EXPECT_EQ(MinimapMapConversionsForTests(), conversions) << "the sight pass after the change converted the map";
        EXPECT_TRUE(MinimapCorner(screen_) == first);

        // The same frame with the minimap drawn afresh, everything it keeps let go first.
        FreeMinimapForTests();
        DrawGameScreen();
        EXPECT_TRUE(MinimapCorner(screen_) == first) << "the first frame's minimap is not the new level's";
    }
}

TEST_F(ArrivalFrameTest, TheFirstFrameReadsNoPictureOfTheItemsInView) {
    // Each change arrives on a visited level, on the square the hero stood on there just
    // before (he first goes there, untimed, when he is elsewhere): items of kinds not drawn
    // yet are dropped in his view then, and he leaves and comes back the way under test.
    struct Case {
        const char* how;
        void (*before)();  // to the square the items are dropped around, or null
        void (*away)();
        void (*back)();    // the change under test
    };
    const Case cases[] = {
        {"stairs down to a visited level", nullptr, [] { GoUp(); }, [] { GoDown(); }},
        {"stairs up", [] { GoUp(); }, [] { GoDown(); }, [] { GoUp(); }},
        {"trapdoor up", nullptr, [] { ChangeDepth(1); }, [] { ChangeDepth(-1); }},
        {"portal back", nullptr, [] { TravelThroughPortal(); }, [] { TravelThroughPortal(); }},
    };
    // The program's first frame reads the HUD's own pictures; the minimap's go again.
    DrawGameScreen();
    FreeMinimapForTests();
    testing::internal::CaptureStdout();
    GoDown();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.before != nullptr) {
            testing::internal::CaptureStdout();
            c.before();
            testing::internal::GetCapturedStdout();
            ASSERT_FALSE(HasFatalFailure());
        }
        Level* level = CurrentLevel;
        const int32_t x = CurrentPlayer->x;
        const int32_t y = CurrentPlayer->y;
        const std::vector<Item*> items = DropUnreadItemsInView(3);
        ASSERT_GE(items.size(), 2u) << "too few unread kinds of item or free squares in view";
        testing::internal::CaptureStdout();
        c.away();
        c.back();
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(CurrentLevel, level);
        ASSERT_EQ(CurrentPlayer->x, x);
        ASSERT_EQ(CurrentPlayer->y, y);

        for (Item* item : items) {
            ASSERT_EQ(item->level, level);
            ASSERT_TRUE(item->cell != nullptr && item->cell->HasFlag(SquareFlag::Visible));
            EXPECT_FALSE(item->bob.sprite->Pending()) << item->GetName() << ": picture not read by the change";
        }
        const uint64_t reads = ImageFileReadsForTests();
        DrawGameScreen();
        EXPECT_EQ(ImageFileReadsForTests(), reads) << "the first frame read the pictures of items in view";
    }
}

TEST_F(ArrivalFrameTest, PreparingTheFirstFrameLeavesTheScreenAsItWas) {
    testing::internal::CaptureStdout();
    GoDown();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(HasFatalFailure());
    DrawGameScreen();
    // Made again from nothing: the map is converted and coded once more.
    FreeMinimapForTests();
    ASSERT_FALSE(MinimapMapCodedForScreenForTests());
    const std::vector<uint32_t> before = ScreenPixels(screen_);
    PrepareArrivalFrame();
    EXPECT_TRUE(MinimapMapCodedForScreenForTests());
    EXPECT_TRUE(ScreenPixels(screen_) == before) << "preparing the frame drew on the screen";
    DrawGameScreen();
    const std::vector<uint32_t> prepared = MinimapCorner(screen_);
    FreeMinimapForTests();
    DrawGameScreen();
    EXPECT_TRUE(MinimapCorner(screen_) == prepared) << "the prepared minimap differs from one drawn afresh";
}

// Every screen format the game paints on: the window's (0RGB), the surface the OpenGL path
// paints into (xBGR), and 24- and 16-bit ones. The map's corner square is seen floor, so the
// map's first pixel is opaque and the coding blit does write the screen pixel it must put back.
TEST_F(ArrivalFrameTest, CodingTheMinimapPutsBackTheScreenPixelInEveryScreenFormat) {
    struct Format {
        const char* name;
        int bits;
        Uint32 r, g, b;
    };
    const Format formats[] = {
        {"32-bit window", 32, 0xFF0000, 0xFF00, 0xFF},
        {"32-bit OpenGL surface", 32, 0xFF, 0xFF00, 0xFF0000},
        {"24-bit", 24, 0xFF0000, 0xFF00, 0xFF},
        {"16-bit", 16, 0xF800, 0x07E0, 0x001F},
    };
    Level* level = CurrentLevel;
    LevelCell* corner = level->GetCell(0, 0);
    ASSERT_NE(corner, nullptr);
    const uint8_t type = corner->type;
    const uint8_t flags = corner->flags;
    corner->type = SquareType::Floor;
    corner->flags |= SquareFlag::Explored;
    SDL_Surface* const window = ScreenSurface;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, f.bits, f.r, f.g, f.b, 0);
        ASSERT_NE(screen, nullptr);
        uint8_t* bytes = static_cast<uint8_t*>(screen->pixels);
        const size_t count = static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->h);
        for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
        const std::vector<uint8_t> before(bytes, bytes + count);
        ScreenSurface = screen;
        FreeMinimapForTests();
        PrepareMinimap();
        EXPECT_TRUE(MinimapMapCodedForScreenForTests());
        size_t changed = 0;
        for (size_t i = 0; i < count; ++i) changed += bytes[i] != before[i] ? 1 : 0;
        EXPECT_EQ(changed, 0u) << "bytes of the screen left changed";
        ScreenSurface = window;
        FreeMinimapForTests();
        SDL_FreeSurface(screen);
    }
    corner->type = type;
    corner->flags = flags;
}

// A level change made while there is no screen surface (before the window is made, or a tool
// without one) still reads the art in view and leaves the first frame on a screen correct.
TEST_F(ArrivalFrameTest, ALevelChangeWithoutAScreenSurface) {
    SDL_Surface* const window = ScreenSurface;
    const int32_t depth = CurrentLevel->depth;
    ScreenSurface = nullptr;
    testing::internal::CaptureStdout();
    GoDown();
    testing::internal::GetCapturedStdout();
    ScreenSurface = window;
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(CurrentLevel->depth, depth + 1);
    EXPECT_FALSE(MinimapMapCodedForScreenForTests());
    DrawGameScreen();
    const std::vector<uint32_t> drawn = MinimapCorner(screen_);
    FreeMinimapForTests();
    DrawGameScreen();
    EXPECT_TRUE(MinimapCorner(screen_) == drawn);
}

}  // namespace
