// The vending window: the places its clicks answer, and the tooltip of the goods under the
// pointer drawn over it.
#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "creatures/player.h"
#include "interface/menu_test_fixture.h"
#include "interface/ui_services.h"
#include "interface/vending_window.h"
#include "items_fixtures/dispenser.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "media/tooltip.h"

namespace {

const char kGoods[] = R"(<itemdb>
  <item name="Bread"><food hp="5"/><price amount="4"/></item>
  <item name="Ale"><food hp="0" mp="5"/><price amount="6"/></item>
  <item name="Stew"><food hp="5" mp="5"/><price amount="8"/></item>
  <item name="Salt" alchemical="1"><price amount="3"/></item>
</itemdb>)";

class VendingWindowHitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kGoods, "test goods"));
        BuildItemLevelTables();
        CSRand(11);
    }
    void TearDown() override { ClearItemDB(); }
};

TEST_F(VendingWindowHitTest, WindowHitAreas) {
    Dispenser machine(4);
    struct Case {
        int32_t x, y, hit;
    } cases[] = {
        {100 + 298, 50, -2}, {100 + 318, 70, -2}, {100 + 319, 50, -1},  // the close box
        {100 + 20, 50 + 88, 0}, {100 + 84, 50 + 152, 0},                // slot 0 corners
        {100 + 85, 50 + 88, -1},                                        // between cells
        {100 + 20 + 72 * 3, 50 + 88 + 72 * 2, 11},                      // slot 11
    };
    for (const Case& c : cases) EXPECT_EQ(VendingWindowHit(machine, c.x, c.y, 100, 50), c.hit) << c.x << "," << c.y;
    Item* held = machine.stock[1];
    machine.stock[1] = nullptr;
    EXPECT_EQ(VendingWindowHit(machine, 100 + 92, 50 + 88, 100, 50), -1) << "an empty cell is no target";
    delete held;
}

// The window over a headless screen: with the pointer on the first of the goods, that slot's
// tooltip is drawn over the window (its black box stands on the screen where the window is).
class VendingWindowTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped()) return;
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kGoods, "test goods"));
        BuildItemLevelTables();
        CSRand(11);
        saved_ = CurrentPlayer;
        CurrentPlayer = &hero_;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            CurrentPlayer = saved_;
            ClearItemDB();
        }
        MenuScreenTest::TearDown();
    }
    Player hero_;
    Player* saved_ = nullptr;
};

TEST_F(VendingWindowTest, TheTooltipOfTheGoodsUnderThePointerIsDrawnOverTheWindow) {
    Dispenser machine(1);
    ASSERT_NE(machine.stock[0], nullptr);
    // 1280 x 720: the 320 x 320 window at (480, 200), its first slot at (500, 288), 64 x 64.
    Script("move 530 320\nwait 200\nkey escape\n");
    ShowVendingWindow(machine);
    EXPECT_EQ(LastTooltipTitleForTests(), machine.TooltipOf(0).title);
    const SDL_Rect box = LastTooltipBoxForTests();
    ASSERT_GT(box.w, 0);
    // The box's corner is black on the final screen: nothing was drawn over the tooltip.
    EXPECT_EQ(MenuPixelRgb(ScreenSurface, box.x + 1, box.y + 1), 0u);
}

// Two releases on two goods in one frame: the first buys and closes the window, and a closed
// window buys nothing more, so one activation never buys twice. A quit request closes it too,
// and a release after it in the same frame buys nothing.
TEST_F(VendingWindowTest, OneFrameOfReleasesBuysOneThingAtMost) {
    struct Case {
        const char* name;
        std::string script;
        int32_t bought;
    } cases[] = {
        {"two goods in one frame", "wait 40\nclick 1 530 320\nclick 1 602 320\n", 1},
        {"the same goods twice", "wait 40\nclick 1 530 320\nclick 1 530 320\n", 1},
        {"a quit request first", "wait 40\nquit\nclick 1 530 320\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispenser machine(1);
        hero_.zorkmids = 100000;
        int32_t cost = 0;
        for (int32_t i = 0; i < c.bought; ++i) cost += machine.SlotPrice(i);
        Script(c.script);
        ShowVendingWindow(machine);
        int32_t empty = 0;
        for (Item* item : machine.stock) empty += item == nullptr ? 1 : 0;
        EXPECT_EQ(empty, c.bought);
        EXPECT_EQ(hero_.zorkmids, 100000 - cost);
        int32_t carried = 0;
        for (Item** place : CarriedPlaces()) {
            if (*place == nullptr) continue;
            ++carried;
            delete *place;
            *place = nullptr;
        }
        EXPECT_EQ(carried, c.bought);
    }
}

}  // namespace
