// The play-field tooltips: the ability-belt hit squares in both interface sizes, the item box's
// size (star row only with stars), its placement near the screen edges, and the pedestal line.
#include "interface/play_tooltips.h"

#include <gtest/gtest.h>

#include "creatures/buff.h"
#include "creatures/hittable.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/menu_test_fixture.h"
#include "media/image_test_support.h"
#include "media/item_tooltip_box.h"
#include "media/sprite.h"
#include "media/text.h"
#include "media/tooltip.h"

namespace {

class PlayTooltipsTest : public MenuScreenTest {};

// In the small size slot 0 spans 626 to 658 across and 47 to 79 down, and slots step 36 apart, so
// 659 to 661 is a gap. In the large size slots step 70 apart from 949 with the row starting at 91
// down, so the first gap pixel 949 + 68 + 1 = 1018 returns -1.
TEST_F(PlayTooltipsTest, AbilityBeltSquaresStepAsTheBeltIsDrawn) {
    const struct {
        const char* name;
        int32_t large;
        int32_t dx, dy;  // from the HUD's left edge and the bar's top
        // The expected slot index, or -1 where no belt square is hit.
        int32_t slot;
    } cases[] = {
        {"small, slot 0 corner", 0, 626, 47, 0},
        {"small, slot 0 far corner", 0, 658, 79, 0},
        {"small, slot 1", 0, 662, 60, 1},
        {"small, between slots", 0, 660, 60, -1},
        {"small, slot 8", 0, 626 + 8 * 36 + 10, 60, 8},
        {"large, slot 1 starts 70 on", 1, 949 + 70, 100, 1},
        {"large, 68 on is still the gap", 1, 949 + 68 + 1, 100, -1},
        {"large, slot 8", 1, 949 + 8 * 70 + 64, 91 + 64, 8},
        {"large, above the row", 1, 949, 90, -1},
    };
    for (const auto& c : cases) {
        Layout.largeInterface = c.large;
        // The interface position depends on the size flag, so it must be recomputed before each
        // probe.
        UpdateScreenLayout();
        EXPECT_EQ(AbilityTooltipSlotAt(Layout.interfaceX + c.dx, BottomBarTop() + c.dy), c.slot) << c.name;
    }
    // Put the layout back to the small size so the large flag does not carry into later tests.
    Layout.largeInterface = 0;
    UpdateScreenLayout();
}

TEST_F(PlayTooltipsTest, TheStarRowTakesRoomOnlyWithStars) {
    // With no stars the box is only the 16-pixel title row.
    const ItemTooltipSize none = MeasureItemTooltip("Copper Ring", nullptr, nullptr, nullptr, 0, nullptr);
    const ItemTooltipSize three = MeasureItemTooltip("Copper Ring", nullptr, nullptr, nullptr, 3, nullptr);
    EXPECT_EQ(none.h, 16);
    // Three stars add an 11-pixel row, so 16 becomes 27.
    EXPECT_EQ(three.h, 27);
    const ItemTooltipSize lines = MeasureItemTooltip("Copper Ring", "Ring", "Worn", "Shiny.", 0, "Adds 1 to luck.");
    EXPECT_EQ(lines.w, 160) << "a description widens the box to 160";
    // The box must be taller than the title, the star-less second row and three 10-pixel lines.
    EXPECT_GT(lines.h, 16 + 16 + 3 * 10);
}

TEST_F(PlayTooltipsTest, TheItemBoxOpensLeftAndAboveNearTheEdges) {
    const struct {
        const char* name;
        int mx, my;
        bool left, above;
    } cases[] = {
        {"middle", 600, 300, false, false},
        {"right edge", 1270, 300, true, false},
        {"bottom edge", 600, 715, false, true},
        {"corner", 1270, 715, true, true},
    };
    for (const auto& c : cases) {
        Script("move " + std::to_string(c.mx) + " " + std::to_string(c.my) + "\n");
        SDL_Event event;
        // Drain the queued events so the scripted cursor position takes effect before the box is
        // placed.
        while (LoggedPollEvent(&event)) {
        }
        DrawItemTooltip("Copper Ring", "Ring", nullptr, "A ring of plain copper, slightly green.", 2, nullptr);
        const SDL_Rect box = LastTooltipBoxForTests();
        // A box whose left edge sits left of the cursor has opened leftward.
        EXPECT_EQ(box.x < c.mx, c.left) << c.name;
        EXPECT_EQ(box.y < c.my, c.above) << c.name;
        EXPECT_EQ(LastTooltipTitleForTests(), "Copper Ring");
    }
}

// A creature's tooltip shows the icon of each buff it wears, also an icon that no one has drawn
// yet (a picture decoded when first shown: the icon of a spell a monster cast on itself).
TEST_F(PlayTooltipsTest, ACreaturesBuffRowShowsAnIconNotYetDecoded) {
    std::vector<uint8_t> rgba;
    // Every pixel is opaque magenta, so each one can be counted on screen.
    for (int i = 0; i < 8 * 8; ++i) rgba.insert(rgba.end(), {255, 0, 255, 255});
    const media_test::Bytes png = media_test::EncodePng(8, 8, 4, rgba);
    Sprite icon;
    ASSERT_TRUE(icon.LoadPNGBytesOnDemand("test/buff_icon.png", std::vector<char>(png.begin(), png.end())));
    // The icon is still undecoded here, which is the case under test.
    ASSERT_TRUE(icon.Pending());
    Hittable creature;
    Buff* buff = new Buff();
    buff->name = "Glowing";
    buff->iconSprite = &icon;
    creature.buffs.push_back(buff);

    Script("move 600 300\n");
    SDL_Event event;
    while (LoggedPollEvent(&event)) {
    }
    DrawTextTooltip(&creature, "Newt", nullptr, kTextWhite, nullptr, nullptr, nullptr);
    const SDL_Rect box = LastTooltipBoxForTests();
    ASSERT_GT(box.w, 0);
    int magenta = 0;
    // Clip the scan to the screen so a box reaching past the edge is not read outside the surface.
    for (int y = box.y; y < box.y + box.h && y < ScreenSurface->h; ++y) {
        for (int x = box.x; x < box.x + box.w && x < ScreenSurface->w; ++x) {
            magenta += MenuPixelRgb(ScreenSurface, x, y) == 0xFF00FFu ? 1 : 0;
        }
    }
    // Exactly 64 magenta pixels means the 8 x 8 icon was decoded and drawn once, at full size.
    EXPECT_EQ(magenta, 64) << "the buff's 8 x 8 icon inside the box";
}

TEST(PedestalLineTest, PriceIsTheValueTimesTheScalerTruncated) {
    EXPECT_EQ(PedestalPriceLine("Lamp", 10, 1.5f), "Lamp (15 zorkmids)");
    // 7 × 1.5 = 10.5, which truncates to 10.
    EXPECT_EQ(PedestalPriceLine("Lamp", 7, 1.5f), "Lamp (10 zorkmids)");
    EXPECT_EQ(PedestalPriceLine("Lamp", 0, 2.0f), "Lamp (0 zorkmids)");
    // A negative value clamps the price to 0.
    EXPECT_EQ(PedestalPriceLine("Lamp", -4, 1.5f), "Lamp (0 zorkmids)") << "never below nothing";
    // A negative scaler also clamps to 0.
    EXPECT_EQ(PedestalPriceLine("Lamp", 4, -1.5f), "Lamp (0 zorkmids)");
}

}  // namespace
