// The first frame on a level just arrived on: every way of changing levels (stairs down to a
// new and to a visited level, stairs up, the trapdoor both ways, a portal into a side
// dimension and back) leaves the minimap's pictures read and its picture of the new level
// made, so that the frame's minimap reads no picture file and converts no map, nor does the frame
// after the turn's sight pass, and still shows the minimap of the level arrived on, as a
// minimap drawn afresh shows it.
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
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/object_queue.h"
#include "levels/play_flags.h"
#include "media/image.h"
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
        FreeMinimap();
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
        FreeMinimap();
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
    // No frame has been drawn yet: the minimap's pictures are not read (SetUp let them go).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const Level* before = CurrentLevel;
        testing::internal::CaptureStdout();
        c.change();
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(CurrentLevel, before);
        ASSERT_EQ(CurrentLevel->depth, c.depth);

        // The minimap's part of the first frame, then the whole frame. (Items in view may
        // still read their own pictures in the frame.)
        const uint64_t reads = ImageFileReads();
        const uint64_t conversions = MinimapMapConversions();
        DrawMinimap();
        EXPECT_EQ(ImageFileReads(), reads) << "the first frame's minimap read picture files";
        DrawGameScreen();
        EXPECT_EQ(MinimapMapConversions(), conversions) << "the first frame converted the minimap's map";
        const std::vector<uint32_t> first = MinimapCorner(screen_);

        // The turn after the change looks round from the same square: nothing new is seen, so
        // its frame converts no map either.
        CurrentLevel->UpdateFieldOfView(CurrentPlayer->x, CurrentPlayer->y, CurrentPlayer->SightRadius());
        DrawGameScreen();
        EXPECT_EQ(MinimapMapConversions(), conversions) << "the sight pass after the change converted the map";
        EXPECT_TRUE(MinimapCorner(screen_) == first);

        // The same frame with the minimap drawn afresh, everything it keeps let go first.
        FreeMinimap();
        DrawGameScreen();
        EXPECT_TRUE(MinimapCorner(screen_) == first) << "the first frame's minimap is not the new level's";
    }
}

}  // namespace
