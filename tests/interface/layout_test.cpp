// The screen layout follows the screen surface: the bottom bar is centred, 1024 wide (1600 in
// the large interface), and may reach past the screen's left edge.
#include "interface/layout.h"

#include <gtest/gtest.h>

#include "interface/interface_size.h"
#include "media/display_settings.h"
#include "media/screen.h"

namespace {

class LayoutTest : public testing::Test {
protected:
    void TearDown() override {
        ScreenSurface = saved_;
        Layout = ScreenLayoutState();
        use2XUI = saved2x_;
    }
    SDL_Surface* saved_ = ScreenSurface;
    int32_t saved2x_ = use2XUI;
};

TEST_F(LayoutTest, SizesAndInterfaceOriginComeFromTheScreen) {
    struct Case {
        int w, h, large, interfaceX;
    };
    const Case cases[] = {
        {1280, 720, 0, 128}, {1024, 768, 0, 0}, {2560, 1440, 1, 480}, {1280, 720, 1, -160},
    };
    for (const Case& c : cases) {
        SDL_Surface* screen = SDL_CreateRGBSurface(0, c.w, c.h, 32, 0xFF, 0xFF00, 0xFF0000, 0);
        ASSERT_NE(screen, nullptr);
        ScreenSurface = screen;
        Layout.largeInterface = c.large;
        UpdateScreenLayout();
        EXPECT_EQ(Layout.screenWidth, c.w);
        EXPECT_EQ(Layout.screenHeight, c.h);
        EXPECT_EQ(Layout.interfaceX, c.interfaceX) << c.w << "x" << c.h << " large " << c.large;
        EXPECT_EQ(Layout.view.tileWidth, 64);
        EXPECT_EQ(Layout.view.tileHeight, 64);
        ScreenSurface = saved_;
        SDL_FreeSurface(screen);
    }
}

// The configured size is used only where the large interface keeps every control on the screen:
// its 1600-pixel bottom bar must not pass the left edge, and the 600 x 530 inventory window at
// its starting place (750, 20) must stay on the screen and clear of the 216-pixel large bar.
TEST_F(LayoutTest, TheLargeInterfaceIsUsedOnlyWhereItFitsTheScreen) {
    struct Case {
        int w, h, configured, large, interfaceX;
    };
    const Case cases[] = {
        {1280, 720, 1, 0, 128},  {1366, 768, 1, 0, 171},  {1600, 720, 1, 0, 288}, {1600, 766, 1, 1, 0},
        {1600, 900, 1, 1, 0},    {1920, 1080, 1, 1, 160}, {1920, 1080, 0, 0, 448}, {1024, 768, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_Surface* screen = SDL_CreateRGBSurface(0, c.w, c.h, 32, 0xFF, 0xFF00, 0xFF0000, 0);
        ASSERT_NE(screen, nullptr);
        ScreenSurface = screen;
        use2XUI = c.configured;
        ApplyInterfaceSizeSetting();
        EXPECT_EQ(Layout.largeInterface, c.large) << c.w << "x" << c.h;
        EXPECT_EQ(use2XUI, c.large) << c.w << "x" << c.h << ": the setting says what is shown";
        EXPECT_EQ(Layout.interfaceX, c.interfaceX) << c.w << "x" << c.h;
        EXPECT_GE(Layout.interfaceX, 0) << c.w << "x" << c.h;
        EXPECT_EQ(LargeInterfaceFits(c.w, c.h), c.w >= 1600 && c.h >= 766) << c.w << "x" << c.h;
        ScreenSurface = saved_;
        SDL_FreeSurface(screen);
    }
}

}  // namespace
