// The crafting panel as drawn with the game's own art and font: the craft button's frame runs
// along the foot of the middle row, and the figures of that row's skill readout stay whole on it.
#include <gtest/gtest.h>
#include <physfs.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interface/craft_panel.h"
#include "interface/layout.h"
#include "interface/menu_test_fixture.h"
#include "media/font.h"
#include "media/screen.h"
#include "platform/vfs.h"
#include "tests/items_fixtures/crafting_fixture.h"

namespace {

class CraftPanelPictureTest : public CraftingFixture {
protected:
    void SetUp() override {
        CraftingFixture::SetUp();
        cwd_.reset(new ScopedWorkingDir(VAULTMERE_GAME_ROOT));
        if (!cwd_->ok()) GTEST_SKIP() << "no assembled game folder at " << VAULTMERE_GAME_ROOT;
        ownVideo_ = SDL_WasInit(SDL_INIT_VIDEO) == 0;
        if (ownVideo_) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        savedScreen_ = ScreenSurface;
        ScreenSurface = SDL_SetVideoMode(1280, 720, 32, SDL_SWSURFACE);
        ASSERT_NE(ScreenSurface, nullptr) << SDL_GetError();
        UpdateScreenLayout();
        // A screen tall enough for the panel at its first place above the bottom bar.
        Layout.screenHeight = 768;
        physfsWasInit_ = PHYSFS_isInit() != 0;
        if (physfsWasInit_) PHYSFS_deinit();
        MountDataTree();
        mounted_ = true;
        testing::internal::CaptureStdout();
        const bool fonts = LoadFonts();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(fonts) << out;
        LoadCraftPanelArt();
    }
    void TearDown() override {
        if (mounted_) {
            FreeFonts();
            PHYSFS_deinit();
            if (physfsWasInit_) PHYSFS_init(nullptr);
        }
        if (cwd_ && cwd_->ok()) {
            ScreenSurface = savedScreen_;
            Layout = ScreenLayoutState();
            if (ownVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        CraftingFixture::TearDown();
    }

    // The whole screen, black, then the panel with the pointer at (x, y); a copy of the result.
    static SDL_Surface* DrawnWithPointerAt(int32_t x, int32_t y) {
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        DrawCraftPanel(x, y);
        return SDL_ConvertSurface(ScreenSurface, ScreenSurface->format, SDL_SWSURFACE);
    }

    // How many pixels along the craft button's foot differ between the button drawn plain and
    // lit under the pointer; the two pictures are left in plain and lit.
    static int ButtonFootDifference(SDL_Surface*& plain, SDL_Surface*& lit) {
        const int32_t px = CraftPanel.x, py = CraftPanel.y;
        const CraftPanelBox button = CraftPanelCraftButtonBox();
        // On the button, right of the scroll column.
        plain = DrawnWithPointerAt(0, 0);
        lit = DrawnWithPointerAt(px + button.x + button.w - 8, py + button.y + 44);
        if (plain == nullptr || lit == nullptr) return -1;
        const int footY = py + button.y + button.h - 4;
        return CountDifferentPixels(plain, px + button.x, footY, lit, px + button.x, footY, button.w, 3);
    }

    std::unique_ptr<ScopedWorkingDir> cwd_;
    SDL_Surface* savedScreen_ = nullptr;
    bool ownVideo_ = false;
    bool physfsWasInit_ = false;
    bool mounted_ = false;
};

// The chosen recipe stands in the middle row, inside the craft button's frame. Every pixel the
// readout's figures cover wholly (the hero's value and the value the recipe needs, each drawn
// alone on black and on white, where both agree) shows the figures' own colour on the panel,
// whether the frame is drawn plain or lit under the pointer.
TEST_F(CraftPanelPictureTest, TheFrameOfTheChosenRecipeLeavesItsSkillReadoutWhole) {
    hero_.stat[kStatAlchemy] = 7;
    hero_.craftableRecipes[0] = {0};
    // The recipe can be made: its button is lit, at rest and under the pointer.
    hero_.quickSlots[3] = Make("Alchemy Kit");
    Pack(0, "Newt Eye");
    Pack(1, "Bat Wing");
    CraftPanel.open = true;
    CraftPanel.tool = 0;
    CraftPanel.scroll = -2;  // the only recipe in row 2, the middle row
    CraftPanel.current = 0;
    const int32_t px = CraftPanel.x, py = CraftPanel.y;
    SDL_Surface* plain = nullptr;
    SDL_Surface* lit = nullptr;
    // The frame is drawn, and its two states differ along the button's foot.
    ASSERT_GT(ButtonFootDifference(plain, lit), 20) << "the craft button's frame is not drawn";

    const int32_t rowX = px + 112, rowY = py + 60 + 88 * 2;
    std::vector<SDL_Surface*> alone;
    for (const Uint8 ground : {Uint8(0), Uint8(255)}) {
        SDL_Surface* s = SDL_ConvertSurface(ScreenSurface, ScreenSurface->format, SDL_SWSURFACE);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, ground, ground, ground));
        DrawSkillReadoutValue("7", rowX + 317, rowY + 62, s);
        DrawNeededSkillValue("0", rowX + 345, rowY + 62, s);
        alone.push_back(s);
    }
    int figurePixels = 0;
    int covered[2] = {0, 0};
    for (int y = rowY + 50; y < rowY + 100 && y < ScreenSurface->h; ++y) {
        for (int x = rowX + 280; x < rowX + 380; ++x) {
            const uint32_t own = MenuPixelRgb(alone[0], x, y);
            if (own != MenuPixelRgb(alone[1], x, y)) continue;  // not a figure's, or only partly
            ++figurePixels;
            covered[0] += MenuPixelRgb(plain, x, y) != own ? 1 : 0;
            covered[1] += MenuPixelRgb(lit, x, y) != own ? 1 : 0;
        }
    }
    EXPECT_GT(figurePixels, 60) << "the readout's figures were not found";
    EXPECT_EQ(covered[0], 0) << "pixels of the readout covered by the plain frame";
    EXPECT_EQ(covered[1], 0) << "pixels of the readout covered by the lit frame";
    for (SDL_Surface* s : alone) SDL_FreeSurface(s);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(lit);
}

}  // namespace

// The panel's pictures, once read where the data tree held none of them (placeholders drawn),
// are read again from the tree mounted when the art is next loaded: the craft button then shows
// its own two pictures, plain and lit.
TEST_F(CraftPanelPictureTest, ArtLoadedAgainIsReadFromTheTreeMountedThen) {
    hero_.craftableRecipes[0] = {0};
    // The recipe can be made: its button is lit, at rest and under the pointer.
    hero_.quickSlots[3] = Make("Alchemy Kit");
    Pack(0, "Newt Eye");
    Pack(1, "Bat Wing");
    CraftPanel.open = true;
    CraftPanel.tool = 0;
    CraftPanel.scroll = -2;
    CraftPanel.current = 0;
    SDL_Surface* plain = nullptr;
    SDL_Surface* lit = nullptr;
    PHYSFS_deinit();
    ASSERT_NE(PHYSFS_init(nullptr), 0);
    LoadCraftPanelArt();
    testing::internal::CaptureStderr();
    const int missing = ButtonFootDifference(plain, lit);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing, 0) << "with no data tree the button has no pictures to tell its states apart";
    EXPECT_NE(said.find("ui/crafting/craft_button0.png not found"), std::string::npos) << said;
    SDL_FreeSurface(plain);
    SDL_FreeSurface(lit);

    PHYSFS_deinit();
    MountDataTree();
    LoadCraftPanelArt();
    EXPECT_GT(ButtonFootDifference(plain, lit), 20) << "the pictures found missing before were kept";
    SDL_FreeSurface(plain);
    SDL_FreeSurface(lit);
}
