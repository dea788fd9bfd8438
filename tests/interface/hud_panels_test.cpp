// The HUD panels: tooltip placement, the gold and cash pile, belts and cooldown digits, the menu
// bar, the minimap, the portrait, the inventory window, the character panel and the HUD
// tooltip texts, checked through the drawing recorder and the panels' own operations.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "core/presentation_random.h"
#include "core/random.h"
#include "core/text_db.h"
#include "shell/click_dispatch.h"
#include "core/tweak.h"
#include "creatures/player.h"
#include "creatures/status_overlays.h"
#include "interface/char_panel.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "interface/hud_draw.h"
#include "interface/hud_surfaces.h"
#include "interface/inventory_window.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/minimap.h"
#include "media/sprite.h"
#include "interface/portrait.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/toolkit_window.h"
#include "items_fixtures/weapon.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/level_test_map.h"
#include "media/font.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "tests/interface/frame_test_support.h"
#include "interface/menu_test_fixture.h"

namespace {

// ---- tooltips ------------------------------------------------------------------------------

TEST(TooltipPlacement, OpensBesideThePointerAndFlipsAtTheEdges) {
    // Each case gives the box size w and h, the extra rows below it, the pointer at (mx, my) and
    // the expected corner. With room on both sides the corner sits 24 pixels right of and below
    // the pointer: 100 gives 124.
    struct Case {
        const char* what;
        int32_t w, h, extra, mx, my;
        int32_t x, y;
    };
    // Border 4, screen 1280 x 720. The whole box is w + 6 + 8 wide from x - 4.
    const Case cases[] = {
        {"room on both sides", 160, 40, 3, 100, 100, 124, 124},
        {"right edge: the box would end at 1280 + 1", 160, 40, 3, 1087, 100, 1087 - 166 - 8, 124},
        {"right edge: the box ends exactly at the edge", 160, 40, 3, 1086, 100, 1110, 124},
        {"bottom edge flips above the pointer", 160, 40, 3, 100, 660, 124, 660 - 40 - 5},
        {"bottom edge counts the extra 5 of icon rows", 160, 40, 5, 100, 652, 124, 652 - 40 - 5},
        {"bottom edge: extra 3 still fits", 160, 40, 3, 100, 653, 124, 677},
    };
    // Right edge: at mx 1087 the box would run from 1107 to 1107 - 4 + 174 = 1281, so it flips
    // left to 1087 - 166 - 8 = 913. At mx 1086 it ends exactly at 1280 and stays put.
    for (const Case& c : cases) {
        // The border of 4 matches the tooltip border tweak loaded by the fixture, and the screen
        // is passed as 1280 x 720. Bottom edge in these cases: the box stays below while my + 24 +
        // h + extra is at most 720. At 653 with extra 3 that is 677 + 40 + 3 = 720; at 652 with
        // extra 5 it is 721, so the box flips to my - h - 5.
        const TooltipPlacement at = PlaceTooltip(c.w, c.h, c.extra, 4, c.mx, c.my, 1280, 720);
        EXPECT_EQ(at.x, c.x) << c.what;
        EXPECT_EQ(at.y, c.y) << c.what;
        // Whatever the side, the box never runs off the right edge.
        EXPECT_LE(at.x - 4 + c.w + 6 + 8, 1280) << c.what;
    }
}

// The expected widths are 52 for 3 icons across 160, 42 for 6 across 256 and the full width for a
// single icon. A count of 0 is expected to give 0.
TEST(TooltipPlacement, IconRowsSplitTheWidthIntoEvenColumns) {
    EXPECT_EQ(TooltipIconColumn(160, 3), 52);
    EXPECT_EQ(TooltipIconColumn(256, 6), 42);
    EXPECT_EQ(TooltipIconColumn(160, 1), 160);
    EXPECT_EQ(TooltipIconColumn(160, 0), 0);
}

// ---- the HUD on a screen -------------------------------------------------------------------

class HudPanels : public testing::Test {
protected:
    // screen_ is built by its member initializer before SetUp runs, so this layout pass already
    // sees the 1280 x 720 screen. Every HUD draw is then recorded into calls_. The tweak text is
    // loaded without its terminating NUL, which is why the length is sizeof - 1.
    void SetUp() override {
        UpdateScreenLayout();
        SetHudDrawRecorderForTests(&calls_);
        ClearTweakVals();
        ASSERT_TRUE(LoadTweakValsFromBuffer(kTweaks, sizeof kTweaks - 1));
    }
    // The recorder is detached first. The cursor, pack grid and active item are then emptied. The
    // hero's belt and equipment slots are nulled before the hero is destroyed, because tests fill
    // them with items that live on their own stacks and are already gone.
    void TearDown() override {
        SetHudDrawRecorderForTests(nullptr);
        ClearCursorItem();
        InventoryGrid.Clear();
        ActiveItem = nullptr;
        if (ownHero_) {
            for (Item*& slot : ownHero_->quickSlots) slot = nullptr;
            for (Item*& slot : ownHero_->equipSlots) slot = nullptr;
        }
        ownHero_.reset();
        level_.reset();
        ClearTweakVals();
        ResetInputLogForTests();
    }
    // The layout is recomputed after the flag changes, because every origin the tests read (bottom
    // bar top, interface x, slot origins) comes from that pass.
    void UseLarge(bool large) {
        Layout.largeInterface = large ? 1 : 0;
        UpdateScreenLayout();
    }
    void UseScreen(int w, int h) {
        screen_.reset();  // the old screen hands ScreenSurface back before the new one takes it
        // The layout is recomputed for the new size, so the interface origin and bottom bar top
        // follow the screen.
        screen_.reset(new GuardedScreen(w, h));
        UpdateScreenLayout();
    }
    // The hero is owned by the fixture and also published as CurrentPlayer, which the HUD
    // functions read.
    Player* MakeHero() {
        ownHero_.reset(new Player());
        CurrentPlayer = ownHero_.get();
        return ownHero_.get();
    }
    // A one-line input script is fed to the logged input layer, and its events are drained so the
    // move takes effect. The empty loop body is intended: polling is what applies the event.
    void MovePointer(int x, int y) {
        ASSERT_TRUE(OpenInputScriptText("move " + std::to_string(x) + " " + std::to_string(y) + "\n"));
        SDL_Event e;
        while (LoggedPollEvent(&e)) {
        }
    }
    // Returns the first recorded call with exactly this name, or null. Text draws are recorded as
    // their string in double quotes, which is why callers wrap numbers in quotes.
    const HudDrawCall* Find(const std::string& what) const {
        for (const HudDrawCall& call : calls_) {
            if (call.what == what) return &call;
        }
        return nullptr;
    }
    // The draw names in recorded order, for comparing a whole frame against an expected list.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const HudDrawCall& call : calls_) names.push_back(call.what);
        return names;
    }

    // The 10 and 8 regeneration turns are the base rates that HudTooltipTexts expects. The border
    // of 4 is the one the tooltip cases assume.
    static constexpr char kTweaks[] = R"(<tweakDB>
  <tweak name="hpregenturns" ival="10"/>
  <tweak name="spregenturns" ival="8"/>
  <tweak name="tooltip border size" ival="4"/>
</tweakDB>)";

    ScopedHudState hudState_;
    // 1280 x 720 is the screen every expected coordinate in this fixture is based on, unless a
    // test calls UseScreen.
    std::unique_ptr<GuardedScreen> screen_{new GuardedScreen(1280, 720)};
    std::vector<HudDrawCall> calls_;
    std::unique_ptr<Player> ownHero_;
    std::unique_ptr<ScopedTestLevel> level_;
};

// Each case pairs a gold amount with the pile picture expected beside the number. The pile grows
// in steps: 1 to 99, 100 to 499, from 500, up to 3999, and from 4000 on with no further step.
TEST_F(HudPanels, GoldAndCashPileFollowTheAmountAndTheInterfaceSize) {
    struct Case {
        int32_t gold;
        const char* pile;  // null: no pile
    };
    // 0 draws only the number here, because this fixture loads no art. The art fixture below shows
    // a pile at 0 too.
    const Case cases[] = {{0, nullptr},           {99, "cash1_noscale"},  {100, "cash2_noscale"},
                          {499, "cash2_noscale"}, {500, "cash3_noscale"}, {3999, "cash5_noscale"},
                          {4000, "cash6_noscale"}, {123456, "cash6_noscale"}};
    for (bool large : {false, true}) {
        UseLarge(large);
        const int32_t top = BottomBarTop();
        for (const Case& c : cases) {
            calls_.clear();
            DrawGoldAndCash(c.gold);
            // The number is always recorded, and it is always the first call, so the pile, when
            // present, is calls_[1].
            const HudDrawCall* number = Find("\"" + std::to_string(c.gold) + "\"");
            ASSERT_NE(number, nullptr) << c.gold;
            // The number sits at interface x + 83 and bottom bar top + 61 in the small interface,
            // or at + 65 and + 141 in the large one.
            EXPECT_EQ(number->x, Layout.interfaceX + (large ? 65 : 83));
            EXPECT_EQ(number->y, top + (large ? 141 : 61));
            // Exactly one call without a pile and two with one. Nothing else may be drawn.
            ASSERT_EQ(calls_.size(), c.pile == nullptr ? 1u : 2u) << c.gold;
            if (c.pile == nullptr) continue;
            std::string want = c.pile;
            // The large interface swaps the 8-character "_noscale" suffix for "_scale", so
            // cash2_noscale becomes cash2_scale.
            if (large) want.replace(want.find("_noscale"), 8, "_scale");
            EXPECT_EQ(calls_[1].what, want) << c.gold;
            EXPECT_EQ(calls_[1].x, Layout.interfaceX + (large ? 33 : 6));
            EXPECT_EQ(calls_[1].y, top + (large ? 71 : 56));
        }
    }
}

// With the game's art the gold count always shows what it counts: at 0 the smallest pile stands
// beside the number, from its own picture (not a stand-in), where a pile of 99 would, with
// either interface. (Without the art nothing stands there: see the test above.)
class HudPanelsWithArt : public MenuScreenTest {
protected:
    // When the base fixture skipped or failed fatally, the recorder is left alone. TearDown still
    // detaches it, which is harmless.
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SetHudDrawRecorderForTests(&calls_);
    }
    void TearDown() override {
        SetHudDrawRecorderForTests(nullptr);
        // Every loaded sprite is freed before the base fixture tears down, so none of this test's
        // art carries into the next one.
        SpriteMgr_FreeAll();
        MenuScreenTest::TearDown();
    }
    ScopedHudState hudState_;
    std::vector<HudDrawCall> calls_;
};

TEST_F(HudPanelsWithArt, AnEmptyPurseStillShowsTheGoldPile) {
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        Layout.largeInterface = large ? 1 : 0;
        UpdateScreenLayout();
        const int32_t top = BottomBarTop();
        calls_.clear();
        DrawGoldAndCash(0);
        // Unlike the art-less fixture, a purse of 0 here records both the number and a pile.
        ASSERT_EQ(calls_.size(), 2u) << "no pile beside the 0";
        EXPECT_EQ(calls_[1].what, large ? "cash1_scale" : "cash1_noscale");
        EXPECT_EQ(calls_[1].x, Layout.interfaceX + (large ? 33 : 6));
        EXPECT_EQ(calls_[1].y, top + (large ? 71 : 56));
        // The recorded name is the sprite table key, so the pile's picture can be read back and
        // inspected.
        Sprite* pile = SpriteMgr_Find(calls_[1].what.c_str());
        ASSERT_NE(pile, nullptr);
        ASSERT_GT(pile->frameCount, 0);
        ASSERT_NE(pile->frames[0], nullptr);
        // The coins' picture: gold pixels on a see-through ground (a stand-in is opaque).
        SDL_Surface* frame = pile->frames[0];
        int clear = 0, goldPixels = 0;
        // The surface is locked before its pixel memory is read and unlocked after the scan.
        ASSERT_EQ(SDL_LockSurface(frame), 0);
        for (int y = 0; y < frame->h; ++y)
            for (int x = 0; x < frame->w; ++x) {
                Uint32 pixel = 0;
                // Only BytesPerPixel bytes are copied, at the row's pitch offset, into a zeroed
                // word. Narrower formats are read without touching bytes past the pixel.
                std::memcpy(&pixel, static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * frame->format->BytesPerPixel,
                            frame->format->BytesPerPixel);
                Uint8 r, g, b, a;
                SDL_GetRGBA(pixel, frame->format, &r, &g, &b, &a);
                clear += a == 0;
                // A gold pixel here is fully opaque, with red above 150, red above green, and
                // green more than 30 above blue.
                goldPixels += a == 255 && r > 150 && r > g && g > b + 30;
            }
        SDL_UnlockSurface(frame);
        EXPECT_GT(clear, 0) << "an opaque stand-in, not the pile's picture";
        EXPECT_GT(goldPixels, 20) << "no coins";
        // Freed at the end of each pass, so the large pass loads its own scaled picture instead of
        // reusing the small one.
        SpriteMgr_FreeAll();
    }
}

// The gold count names itself: the pointer on its pile or number shows a "Gold" tooltip with
// the amount, at 0 as well, with either interface.
TEST_F(HudPanels, ThePointerOnTheGoldShowsItsTooltip) {
    // The hero's gold is set to the same amount that is drawn, so the tooltip text has the amount
    // to show.
    Player* hero = MakeHero();
    for (bool large : {false, true}) {
        UseLarge(large);
        for (const int32_t gold : {0, 250}) {
            SCOPED_TRACE(std::string(large ? "large" : "small") + ", gold " + std::to_string(gold));
            hero->zorkmids = gold;
            calls_.clear();
            DrawGoldAndCash(gold);
            const HudDrawCall* number = Find("\"" + std::to_string(gold) + "\"");
            ASSERT_NE(number, nullptr);
            std::vector<const HudDrawCall*> places = {number};
            // Without art only a positive amount has a pile, so at 0 the number is the only spot
            // to probe.
            if (gold > 0) {
                ASSERT_EQ(calls_.size(), 2u) << "no pile beside the number";
                places.push_back(&calls_[1]);
            }
            for (const HudDrawCall* at : places) {
                // The slot is freed and the remembered title cleared before each probe, so the
                // title read back comes from this probe alone.
                TooltipSlotFree = true;
                RememberTooltipTitle("");
                // The point is 4 pixels inside the drawn number or pile. The call is expected to
                // return false at both spots, and the title is what shows the Gold tooltip was
                // chosen.
                EXPECT_FALSE(ShowHudTooltips(at->x + 4, at->y + 4)) << at->what;
                EXPECT_EQ(LastTooltipTitleForTests(), "Gold") << at->what;
            }
        }
    }
    TooltipSlotFree = true;
}

// Two screen sizes are crossed with both interface sizes. The same offsets must hold in all four,
// measured from the interface origin and bottom bar top.
TEST_F(HudPanels, RectanglesAndSlotsAtBothScreenSizesAndInterfaceSizes) {
    struct Case {
        int w, h;
        bool large;
    };
    for (const Case& c : {Case{1280, 720, false}, Case{1024, 768, false}, Case{1280, 720, true},
                          Case{1024, 768, true}}) {
        UseScreen(c.w, c.h);
        UseLarge(c.large);
        // The interface origin is half the screen width minus 512, or minus 800 when large. For
        // example, 1280 wide and small gives 128, while 1024 wide and large gives -288, left of
        // the screen.
        const int32_t ox = c.w / 2 - (c.large ? 800 : 512);
        const int32_t top = BottomBarTop();
        const SDL_Rect portrait = GetPortraitRect();
        EXPECT_EQ(portrait.x, ox + (c.large ? 752 : 464));
        EXPECT_EQ(portrait.y, top + (c.large ? 100 : 20));
        // The first and last belt slots are checked. Item slots step 36 pixels (68 when large) and
        // ability slots 36 (70 when large), so small item slot 8 is at ox + 134 + 288 = ox + 422.
        for (int32_t i : {0, 8}) {
            const HudPoint item = BeltSlotOrigin(false, i);
            EXPECT_EQ(item.x, ox + (c.large ? 133 + 68 * i : 134 + 36 * i));
            EXPECT_EQ(item.y, top + (c.large ? 104 : 56));
            const HudPoint ability = BeltSlotOrigin(true, i);
            EXPECT_EQ(ability.x, ox + (c.large ? 949 + 70 * i : 626 + 36 * i));
            EXPECT_EQ(ability.y, top + (c.large ? 91 : 47));
        }
        // Menu buttons are 56 pixels apart in both sizes. Button 4 in the small interface is at ox
        // + 224.
        const HudPoint menu = MenuBarButtonOrigin(4);
        EXPECT_EQ(menu.x, ox + (c.large ? 106 : 0) + 4 * 56);
        EXPECT_EQ(menu.y, top + (c.large ? 60 : 18));
        // Inventory offsets are relative to the window, not the screen, so no ox is added. Cell
        // (7, 5) is at (264, 207) when small and (507, 399) when large.
        const HudPoint cell = InventoryCellOffset(7, 5);
        EXPECT_EQ(cell.x, c.large ? 45 + 66 * 7 : 26 + 34 * 7);
        EXPECT_EQ(cell.y, c.large ? 69 + 66 * 5 : 37 + 34 * 5);
        const SDL_Rect sort = InventorySortRect();
        EXPECT_EQ(sort.x, c.large ? 387 : 205);
        EXPECT_EQ(sort.w, c.large ? 84 : 52);
        EXPECT_EQ(InventoryCloseOffset().x, c.large ? 578 : 298);
    }
}

TEST_F(HudPanels, CooldownDigitsSitAroundTheSlotCentre) {
    SDL_Surface* digits[10];
    // Blank 8 x 12 surfaces are placed in the digit table so the digit draws have a width to
    // centre with. They are freed at the end of the test.
    for (int i = 0; i < 10; ++i) digits[i] = Hud.digits[i] = SDL_CreateRGBSurface(0, 8, 12, 32, 0, 0, 0, 0);
    struct Case {
        int32_t turns;
        std::vector<std::string> what;
        std::vector<int32_t> x;
    };
    // Slot at (100, 200): centre 118 in the small interface.
    const Case cases[] = {
        {0, {}, {}},
        {7, {"cooldown shade", "digit 7"}, {100, 114}},
        {23, {"cooldown shade", "digit 2", "digit 3"}, {100, 110, 118}},
        {150, {"cooldown shade", "digit 9", "digit 9"}, {100, 110, 118}},
    };
    for (const Case& c : cases) {
        calls_.clear();
        DrawCooldownDigits(c.turns, 100, 200);
        EXPECT_EQ(Names(), c.what) << c.turns;
        for (size_t i = 0; i < c.x.size() && i < calls_.size(); ++i) {
            EXPECT_EQ(calls_[i].x, c.x[i]) << c.turns;
            EXPECT_EQ(calls_[i].y, 200) << c.turns;
        }
    }
    // The large interface puts the centre at 100 + 35 = 135, so the digit is at 131, and moves the
    // digits down to 200 + 18 = 218.
    UseLarge(true);
    calls_.clear();
    DrawCooldownDigits(5, 100, 200);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1].x, 135 - 4);
    EXPECT_EQ(calls_[1].y, 218);
    for (SDL_Surface* s : digits) SDL_FreeSurface(s);
}

// Rows are measured from the bottom bar top + 18. Buttons are 56 wide and span y top to top + 24,
// so left + 55 is still button 0, left + 56 is button 1 and left + 279 is button 4. left + 280 is
// past the fifth button. Up to 55 pixels left of the bar still count as button 0, and 56 do not.
TEST_F(HudPanels, MenuBarIndexKeepsItsLeftMargin) {
    const int32_t left = Layout.interfaceX;
    const int32_t top = BottomBarTop() + 18;
    struct Case {
        int32_t x, y, index;
    };
    const Case cases[] = {
        {left, top, 0},          {left + 55, top + 24, 0},  {left + 56, top + 10, 1},
        {left + 279, top, 4},    {left + 280, top, -1},     {left - 55, top, 0},
        {left - 56, top, -1},    {left + 10, top - 1, -1},  {left + 10, top + 25, -1},
        {-1, top, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuBarIndexAt(c.x, c.y), c.index) << c.x - left << ", " << c.y - top;
        // Hover is reset each time, so it must be set exactly when the index lookup finds a
        // button.
        MenuBarHover = false;
        CheckMenuBarHover(c.x, c.y);
        EXPECT_EQ(MenuBarHover, c.index >= 0);
    }
    MenuBarHover = false;
}

// An item that fits the ring slots, writing down its equip calls.
class TestRing : public Item {
public:
    // The type is set to 3. The ring fits only equipment slots 3 and 4 and logs every equip and
    // unequip with its name and slot.
    TestRing(std::vector<std::string>* log, const char* name) : log_(log), name_(name) { type = 3; }
    bool FitsEquipSlot(int32_t slot) override { return slot == 3 || slot == 4; }
    void OnEquip(int32_t slot) override { log_->push_back(name_ + " on " + std::to_string(slot)); }
    void OnUnequip(int32_t slot) override { log_->push_back(name_ + " off " + std::to_string(slot)); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Several rings are dropped on the character panel to check which slot they fill, which ring comes
// back to the cursor, and the order of equip calls.
TEST_F(HudPanels, ARingDroppedOnThePanelFillsTheRingSlotsAndSwaps) {
    Player* hero = MakeHero();
    std::vector<std::string> log;
    TestRing first(&log, "first"), second(&log, "second"), third(&log, "third");
    // Dropped away from every slot: the first ring slot that takes it.
    SetCursorItem(&first);
    // Point (20, 20) lies on no slot square, so the drop falls back to the first fitting slot, 3.
    HandleCharPanelClick(20, 20);
    EXPECT_EQ(hero->EquippedAt(3), &first);
    EXPECT_EQ(GetCursorItem(), nullptr);
    // Slot 3 is taken, but the search takes the first fitting slot again: the old ring comes
    // to the cursor, taken off before the new one goes on.
    SetCursorItem(&second);
    HandleCharPanelClick(20, 20);
    EXPECT_EQ(hero->EquippedAt(3), &second);
    EXPECT_EQ(GetCursorItem(), &first);
    // Dropped on slot 4's square: it goes there.
    SetCursorItem(&third);
    const HudPoint slot4 = CharPanelSlotOffsetForTests(4);
    HandleCharPanelClick(slot4.x + 5, slot4.y + 5);
    EXPECT_EQ(hero->EquippedAt(4), &third);
    EXPECT_EQ(GetCursorItem(), nullptr);
    // The expected order shows the displaced ring's unequip logged before the new ring's equip on
    // the same slot.
    const std::vector<std::string> want = {"first on 3", "first off 3", "second on 3", "third on 4"};
    EXPECT_EQ(log, want);
    // An empty cursor on a full slot takes the ring off.
    HandleCharPanelClick(slot4.x + 32, slot4.y + 32);
    EXPECT_EQ(GetCursorItem(), &third);
    EXPECT_EQ(hero->EquippedAt(4), nullptr);
    EXPECT_EQ(log.back(), "third off 4");
    // An empty slot with an empty cursor does nothing.
    ClearCursorItem();
    // With nothing on the cursor and nothing in slot 4, the slot click reports that it did
    // nothing.
    EXPECT_FALSE(EquipSlotClick(slot4.x, slot4.y, slot4.x, slot4.y, hero->EquippedAt(4), 4));
}

// Eight resistances at 5 fill one column, 18 pixels per row from (53, 54). A negative ninth value
// still counts and switches the panel to its extended background with two columns. Index 0 then
// starts at x + 33, and index 12 is at x + 65 on the top row, y + 56.
TEST_F(HudPanels, ResistancesSwitchToTwoColumnsFromTheNinth) {
    Player* hero = MakeHero();
    for (int32_t t = 0; t < 8; ++t) hero->resistance[t] = 5;
    EXPECT_EQ(CharPanelResistanceCount(), 8);
    calls_.clear();
    DrawCharPanel(100, 100);
    EXPECT_EQ(Find("panel extended resistances"), nullptr);
    ASSERT_NE(Find("resistance 7"), nullptr);
    EXPECT_EQ(Find("resistance 7")->x, 100 + 53);
    EXPECT_EQ(Find("resistance 7")->y, 100 + 54 + 18 * 7);

    hero->resistance[12] = -3;
    calls_.clear();
    DrawCharPanel(100, 100);
    EXPECT_NE(Find("panel extended resistances"), nullptr);
    ASSERT_NE(Find("resistance 12"), nullptr);
    EXPECT_EQ(Find("resistance 12")->x, 100 + 33 + 32);
    EXPECT_EQ(Find("resistance 12")->y, 100 + 56);
    EXPECT_EQ(Find("resistance 0")->x, 100 + 33);
}

// Each damage type is the sum over both hands, plus the hero's bonus for that type. Slashing with
// both hands is 6 + 2 = 8. Voltaic is 3 from the bonus alone in every case.
TEST_F(HudPanels, DamageRowsCountTheWeaponsInBothHands) {
    Player* hero = MakeHero();
    ItemDef sword, dagger;
    Weapon first(&sword), second(&dagger);
    first.damage[1] = 6;   // slashing
    second.damage[3] = 4;  // piercing
    second.damage[1] = 2;
    hero->damageBonus[6] = 3;  // voltaic
    struct Case {
        const char* what;
        Weapon* firstHand;
        Weapon* secondHand;
        int32_t slashing, piercing, rows;
    };
    // The row count follows the types with a non-zero total. Bare hands show only voltaic (1), the
    // first hand adds slashing (2), and the second hand adds slashing and piercing (3).
    const Case cases[] = {
        {"bare hands", nullptr, nullptr, 0, 0, 1},
        {"first hand only", &first, nullptr, 6, 0, 2},
        {"second hand only", nullptr, &second, 2, 4, 3},
        {"both hands", &first, &second, 8, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->firstHandWeapon = c.firstHand;
        hero->secondHandWeapon = c.secondHand;
        EXPECT_EQ(CharPanelDamage(1), c.slashing);
        EXPECT_EQ(CharPanelDamage(3), c.piercing);
        EXPECT_EQ(CharPanelDamage(6), 3);
        EXPECT_EQ(CharPanelDamageCount(), c.rows);
    }
    hero->firstHandWeapon = hero->secondHandWeapon = nullptr;
}

TEST_F(HudPanels, HelpMarksAreDrawnWhereTheClickLooksForThem) {
    MakeHero();
    // Two help entries for the equip panel, with negative and positive offsets, to see where their
    // marks land.
    const char text[] = R"(<textdb>
  <questionblock panel="equip" name="resistances" x="-60" y="-52" w="14" h="14" text="Resist."/>
  <questionblock panel="equip" name="damage" x="-60" y="148" w="14" h="14" text="Damage."/>
</textdb>)";
    // The text database is emptied first, so these two entries are the only ones the panel finds.
    // It is emptied again at the end.
    ClearTextDB();
    ASSERT_TRUE(LoadTextDBFromBuffer(text, sizeof text - 1, "test text"));
    calls_.clear();
    DrawCharPanel(100, 100);
    // The click handler looks at (entry x + 100, entry y + 100) from the panel's corner.
    ASSERT_NE(Find("help mark resistances"), nullptr);
    // Entry (-60, -52) is drawn at panel + (40, 48), which is entry + 100 on each axis, the same
    // spot the click handler tests.
    EXPECT_EQ(Find("help mark resistances")->x, 100 + 40);
    EXPECT_EQ(Find("help mark resistances")->y, 100 + 48);
    ASSERT_NE(Find("help mark damage"), nullptr);
    EXPECT_EQ(Find("help mark damage")->y, 100 + 248);
    ClearTextDB();
}

TEST_F(HudPanels, TheInventoryButtonPutsTheCursorItemIntoThePack) {
    MakeHero();
    Item carried;
    carried.type = 6;
    // A type-6 item on the cursor goes into the pack when the inventory button is pressed. The
    // window stays closed.
    SetCursorItem(&carried);
    const HudPoint button = MenuBarButtonOrigin(2);
    // Button 2 is the inventory button. The click lands 10 pixels inside it.
    HandleMenuBarClick(button.x + 10, button.y + 10);
    EXPECT_EQ(GetCursorItem(), nullptr);
    EXPECT_EQ(Layout.inventoryOpen, 0);
    // Without a cursor item the button toggles the window.
    HandleMenuBarClick(button.x + 10, button.y + 10);
    EXPECT_EQ(Layout.inventoryOpen, 1);
    HandleMenuBarClick(button.x + 10, button.y + 10);
    EXPECT_EQ(Layout.inventoryOpen, 0);
    // And the character button the panel.
    const HudPoint character = MenuBarButtonOrigin(1);
    HandleMenuBarClick(character.x, character.y);
    EXPECT_EQ(Layout.equipmentOpen, 1);
    // The item is a local, and the test does not check whether it went to a pack cell or a belt
    // slot, so it is removed from both before it goes out of scope.
    InventoryGrid.Remove(&carried);
    for (Item*& slot : CurrentPlayer->quickSlots) {
        if (slot == &carried) slot = nullptr;
    }
}

TEST_F(HudPanels, EveryCloseCrossOfThePlayScreenClosesItsWindowWhereItIsDrawn) {
    Player* hero = MakeHero();
    hero->health = 10;
    struct Window {
        const char* what;
        bool large;
        int32_t* open;
        // The lambdas capture nothing, so they convert to this plain function pointer. The
        // character panel draw returns nothing, so its lambda returns true.
        bool (*draw)();
    };
    const Window windows[] = {
        {"character panel", false, &Layout.equipmentOpen, [] { DrawCharPanel(Layout.equipmentX, Layout.equipmentY); return true; }},
        {"inventory window", false, &Layout.inventoryOpen, [] { return DrawInventoryWindow(); }},
        {"large inventory window", true, &Layout.inventoryOpen, [] { return DrawInventoryWindow(); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.what);
        UseLarge(w.large);
        // The inventory window is pinned to one position for every pass, so the cross positions do
        // not depend on a previous pass.
        Layout.inventoryX = 700;
        Layout.inventoryY = 40;
        *w.open = 1;
        calls_.clear();
        w.draw();
        const HudDrawCall* cross = Find("close cross");
        ASSERT_NE(cross, nullptr);
        // Every point of the 20 x 20 cross closes the window.
        const HudPoint points[] = {{1, 1}, {10, 10}, {18, 1}, {1, 18}, {18, 18}};
        for (const HudPoint& p : points) {
            *w.open = 1;
            // The click goes through the general play-screen handler, so it must route to the
            // window whose cross was drawn.
            HandlePlayScreenClick(cross->x + p.x, cross->y + p.y, false);
            EXPECT_EQ(*w.open, 0) << "click at " << cross->x + p.x << ", " << cross->y + p.y;
        }
    }
}

TEST_F(HudPanels, TheAddArrowShowsOverAnAbilitySlotFromTheSecondFrameOnlyOverTheBelt) {
    MakeHero();
    // 1280 x 720: ability slot i from (754 + 36 i, 639), 36 x 36; the arrow 21 pixels in.
    struct Case {
        const char* what;
        int x, y;
        int slot;  // -1: no arrow
    };
    // Ability slot 8 spans x 1042 to 1077. A pointer at y 675, 36 below the row top, still counts.
    // x 753 and x 719 are left of the belt, and 1079 is past slot 8.
    const Case cases[] = {
        {"slot 0", 760, 645, 0},
        {"slot 8, bottom edge", 754 + 8 * 36 + 3, 639 + 36, 8},
        {"one pixel left of the belt", 753, 645, -1},
        {"35 pixels left of the belt", 719, 645, -1},
        {"right of slot 8", 754 + 9 * 36 + 1, 645, -1},
        {"above the row", 760, 638, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hover is reset each time, so the first draw always sees a new hover.
        BeltHoverSlot = -1;
        MovePointer(c.x, c.y);
        calls_.clear();
        // The first draw only notes the slot under the pointer. The arrow may appear from the
        // second draw on.
        DrawBelts();
        EXPECT_EQ(Find("belt arrow"), nullptr) << "not in the first frame over a slot";
        calls_.clear();
        DrawBelts();
        const HudDrawCall* arrow = Find("belt arrow");
        if (c.slot < 0) {
            EXPECT_EQ(arrow, nullptr);
            EXPECT_EQ(BeltHoverSlot, -1);
        } else {
            ASSERT_NE(arrow, nullptr);
            // The arrow sits 21 pixels right of and below the hovered slot's origin.
            EXPECT_EQ(arrow->x, 754 + 36 * c.slot + 21);
            EXPECT_EQ(arrow->y, 639 + 21);
        }
    }
    BeltHoverSlot = -1;
}

// Items are matched by their definition, not by item identity. Both the belt slots and the pack
// grid are searched.
TEST_F(HudPanels, InventoryHasItemLooksInThePackAndOnTheBelt) {
    Player* hero = MakeHero();
    ItemDef herb, stone;
    Item onBelt(&herb);
    EXPECT_FALSE(InventoryHasItem(&herb));
    hero->quickSlots[4] = &onBelt;
    EXPECT_TRUE(InventoryHasItem(&herb));
    EXPECT_FALSE(InventoryHasItem(&stone));
    // A null definition matches nothing, even with a belt slot filled.
    EXPECT_FALSE(InventoryHasItem(nullptr));
    Item inPack(&stone);
    // A single pack cell set by index is enough for the pack search to find the item.
    InventoryGrid.cells[47] = &inPack;
    EXPECT_TRUE(InventoryHasItem(&stone));
}

// A closed window records no draws, and the call returns true.
TEST_F(HudPanels, ClosedInventoryWindowDrawsNothingAndAllowsTooltips) {
    Layout.inventoryOpen = 0;
    calls_.clear();
    EXPECT_TRUE(DrawInventoryWindow());
    EXPECT_TRUE(calls_.empty());
    Layout.inventoryOpen = 1;
    EXPECT_TRUE(DrawInventoryWindow());
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_[0].what, "inventory background");
    // The open window draws its background first, at (750, 20). The close button is 298 to the
    // right, the small interface's close offset.
    EXPECT_EQ(calls_[0].x, 750);
    EXPECT_EQ(calls_[0].y, 20);
    ASSERT_NE(Find("close button"), nullptr);
    EXPECT_EQ(Find("close button")->x, 750 + 298);
}

// The 41 picture paths are listed in a fixed order. Indices 0 to 10 end with the list layout
// button, 11 to 18 are the eight arrow buttons, 19 to 32 the crafting tools, and 33 to 40 the
// ingredient widgets.
TEST_F(HudPanels, RecipeBookArtIsTheFortyOnePicturesInOrder) {
    const std::vector<std::string> files = RecipeBookArtFiles();
    ASSERT_EQ(files.size(), 41u);
    EXPECT_EQ(files[0], "ui/icons/icon_check.png");
    EXPECT_EQ(files[10], "ui/crafting/recipes_layoutbut_list1.png");
    EXPECT_EQ(files[11], "ui/gameplay/skilltome_arrowbutton_up0.png");
    EXPECT_EQ(files[18], "ui/gameplay/skilltome_arrowbutton_down3.png");
    EXPECT_EQ(files[19], "ui/crafting/recipes_tools_alchemy_kit0.png");
    EXPECT_EQ(files[32], "ui/crafting/recipes_tools_n-dimensional_lathe1.png");
    EXPECT_EQ(files[33], "ui/crafting/recipes_1ingredient_widget.png");
    EXPECT_EQ(files[40], "ui/crafting/recipes_4ingredient_widget_highlight.png");
}

TEST_F(HudPanels, HudTooltipTexts) {
    Player* hero = MakeHero();
    // Skill ids from 100 upward, so no build slot starts out holding id 13.
    for (int32_t k = 0; k < kBuildSkillCount; ++k) hero->skillIds[k] = 100 + k;
    hero->stat[kStatLifeRegen] = 0;
    // With a regeneration stat of 0 the interval is the base 10 rounds from the hpregenturns
    // tweak.
    EXPECT_EQ(LifeTooltipText(), "You gain one point of life every 10 rounds.");
    // A vampire at level 0 regenerates as usual; from level 1 it does not.
    hero->skillIds[2] = 13;
    hero->skillLevels[2] = 0;
    EXPECT_EQ(LifeTooltipText(), "You gain one point of life every 10 rounds.");
    hero->skillLevels[2] = 1;
    EXPECT_EQ(LifeTooltipText(), "You gain no health because you are a vampire. Go eat some people or something.");
    hero->skillIds[2] = 102;
    // The stat shortens the base interval: 10 - 5 = 5 rounds. At 9 it is 1, which is worded as
    // every round.
    hero->stat[kStatLifeRegen] = 5;
    EXPECT_EQ(LifeTooltipText(), "You gain one point of life every 5 rounds.");
    hero->stat[kStatLifeRegen] = 9;
    EXPECT_EQ(LifeTooltipText(), "You gain one point of life every round.");
    // Mana starts from the base of 8, so a stat of 7 also gives every round.
    hero->stat[kStatManaRegen] = 7;
    EXPECT_EQ(ManaTooltipText(), "You gain one point of mana every round.");

    // Health of 50 out of 100 or more gives the first line, 25 to 49 the second, and below 25 the
    // third.
    EXPECT_EQ(PortraitTooltipText(50, 100, "Testa"), "It's-a me, Testa!");
    EXPECT_EQ(PortraitTooltipText(49, 100, "Testa"), "You've felt better.");
    EXPECT_EQ(PortraitTooltipText(25, 100, "Testa"), "You've felt better.");
    EXPECT_EQ(PortraitTooltipText(24, 100, "Testa"), "Oh boy, this is gonna hurt, isn't it?");
}

// ---- minimap -------------------------------------------------------------------------------

TEST_F(HudPanels, MinimapWritesTheSquareColoursOfSeenSquares) {
    // A 4 x 2 level. Row 0 holds four square types, explored and mapped alternately. Row 1 is
    // never seen, except an explored staircase at (0, 1).
    level_.reset(new ScopedTestLevel(4, 2, SquareType::Floor));
    Level& level = *level_->get();
    const uint8_t kinds[4] = {SquareType::Floor, SquareType::Wall, SquareType::ShopFloor, SquareType::ZooFloor};
    for (int32_t x = 0; x < 4; ++x) {
        level.GetCell(x, 0)->type = kinds[x];
        level.GetCell(x, 0)->flags = x % 2 == 0 ? SquareFlag::Explored : SquareFlag::Mapped;
        level.GetCell(x, 1)->type = kinds[x];  // never seen
    }
    level.GetCell(0, 1)->type = SquareType::StairsDown;
    level.GetCell(0, 1)->flags = SquareFlag::Explored;
    for (int32_t c = 1; c <= 4; ++c) {
        // The buffer is 100 c by 100 c bytes, pre-filled with 9, so bytes the builder never writes
        // show up as 9 instead of the expected values.
        std::vector<uint8_t> pixels(static_cast<size_t>(100 * c) * 100 * c, 9);
        // c is the scale: each square covers c x c pixels, and the row pitch is 100 c.
        BuildMinimapPixelsForTests(level, c, pixels.data(), 100 * c);
        // Expected bytes: floor 2, wall 4, shop floor 5, zoo floor 3. Explored and mapped squares
        // are written alike.
        const uint8_t want[4] = {2, 4, 5, 3};
        for (int32_t x = 0; x < 4; ++x) {
            // The top-left pixel of square x in row 0 is at byte c x.
            EXPECT_EQ(pixels[static_cast<size_t>(c * x)], want[x]) << c;
            // Its bottom-right pixel is at row c - 1, column c x + c - 1, so the whole c x c block
            // is filled.
            EXPECT_EQ(pixels[static_cast<size_t>((c - 1) * 100 * c + c * x + c - 1)], want[x]) << c;
            // Row 1 of the level starts at byte row c. Unseen squares, and the explored staircase
            // too, come out as 0.
            EXPECT_EQ(pixels[static_cast<size_t>(c * 100 * c + c * x)], 0) << "unseen or staircase " << c;
        }
        // The last byte lies far outside the 4 x 2 level. It is expected to be 0, so the builder
        // clears the rest of the surface instead of leaving the 9.
        EXPECT_EQ(pixels.back(), 0);
    }
}

TEST_F(HudPanels, MinimapOfALevelLargerThanItsSurfaceStaysInBounds) {
    // A 120 x 120 level of explored walls is wider and taller than the 100-square surface.
    level_.reset(new ScopedTestLevel(120, 120, SquareType::Wall));
    for (LevelCell& cell : level_->get()->squares) cell.flags = SquareFlag::Explored;
    for (int32_t c = 1; c <= 4; ++c) {
        // Exactly the surface's bytes: the sanitizer catches a write past them.
        std::vector<uint8_t> pixels(static_cast<size_t>(100 * c) * 100 * c);
        BuildMinimapPixelsForTests(*level_->get(), c, pixels.data(), 100 * c);
        // The last byte is wall 4: the map fills to the surface's final pixel and stops there.
        EXPECT_EQ(pixels.back(), 4);
    }
    // Drawn whole with a hero far outside the map's squares.
    Player* hero = new Player();
    // The hero stands at (110, 110), past the 100 squares the surface shows.
    hero->PlaceOnLevel(110, 110, level_->get(), 0);
    CurrentPlayer = hero;
    Layout.minimapSize = 3;
    DrawMinimap();
    // The guarded screen's guard bytes around the pixels must be intact after drawing the whole
    // minimap.
    EXPECT_EQ(screen_->DamagedGuards(), 0u);
    FreeMinimapForTests();
}

TEST_F(HudPanels, MinimapIconPointsAndButtonHover) {
    struct Case {
        int32_t size, x, y, px, py;
    };
    // In these cases a point is the size's origin plus (size + 1) times the square. For size 1,
    // (10, 20) gives 1280 - 209 + 20 and 1 + 40. The origins are (-107, 3), (-209, 1), (-309, 1)
    // and (-413, -3) from the right edge.
    const Case cases[] = {
        {0, 0, 0, 1280 - 107, 3},    {0, 10, 20, 1280 - 97, 23},  {1, 10, 20, 1280 - 189, 41},
        {2, 10, 20, 1280 - 279, 61}, {3, 10, 20, 1280 - 373, 77}, {3, 0, 0, 1280 - 413, -3},
    };
    for (const Case& c : cases) {
        const HudPoint p = MinimapIconPoint(c.size, c.x, c.y, 1280);
        EXPECT_EQ(p.x, c.px) << c.size;
        EXPECT_EQ(p.y, c.py) << c.size;
    }
    // Each button takes the pointer on its 14 x 14 rectangle and nowhere else; the two are
    // side by side, enlarge on the left, and the map's top-right corner is neither.
    for (int32_t size = 0; size < 4; ++size) {
        const SDL_Rect grow = MinimapEnlargeButtonRect(size, 1280);
        const SDL_Rect cut = MinimapShrinkButtonRect(size, 1280);
        EXPECT_EQ(grow.w, 14);
        EXPECT_EQ(grow.h, 14);
        EXPECT_EQ(cut.w, 14);
        EXPECT_EQ(cut.h, 14);
        // The enlarge button ends at or before the shrink button's left edge, so the two never
        // overlap.
        EXPECT_LT(grow.x + grow.w, cut.x + 1) << size;
        EXPECT_EQ(grow.y, cut.y) << size;
        // Both rectangles are inclusive at offsets 0 to 13 and exclusive at 14.
        EXPECT_TRUE(MinimapEnlargeHover(grow.x, grow.y, size, 1280)) << size;
        EXPECT_TRUE(MinimapEnlargeHover(grow.x + 13, grow.y + 13, size, 1280)) << size;
        EXPECT_FALSE(MinimapEnlargeHover(grow.x + 6, grow.y + 14, size, 1280)) << size;
        EXPECT_FALSE(MinimapEnlargeHover(grow.x - 1, grow.y + 6, size, 1280)) << size;
        EXPECT_TRUE(MinimapShrinkHover(cut.x + 13, cut.y, size, 1280)) << size;
        EXPECT_FALSE(MinimapShrinkHover(cut.x + 14, cut.y, size, 1280)) << size;
        EXPECT_FALSE(MinimapShrinkHover(cut.x + 6, cut.y - 1, size, 1280)) << size;
        EXPECT_FALSE(MinimapEnlargeHover(cut.x, cut.y, size, 1280) || MinimapShrinkHover(grow.x, grow.y, size, 1280));
        // Points 20 and 5 pixels from the right edge, near the map's top-right corner, belong to
        // neither button at any size.
        EXPECT_FALSE(MinimapEnlargeHover(1280 - 20, 5, size, 1280) || MinimapShrinkHover(1280 - 5, 5, size, 1280));
    }
}

TEST_F(HudPanels, MinimapDrawsLevelNumberRoomNameAndZooCount) {
    level_.reset(new ScopedTestLevel(10, 10, SquareType::Floor));
    Level& level = *level_->get();
    // Depth 0 is labelled LEVEL 1.
    level.depth = 0;
    level.roomNames = {"Hall of Mops"};
    level.GetCell(3, 4)->room = 0;
    // Room 7 has no entry in the one-name list, so standing there writes no room line.
    level.GetCell(5, 5)->room = 7;  // no such room: no name
    Player* hero = new Player();
    hero->PlaceOnLevel(3, 4, &level, 0);
    CurrentPlayer = hero;
    Layout.minimapSize = 1;
    calls_.clear();
    DrawMinimap();
    ASSERT_NE(Find("\"LEVEL 1\""), nullptr);
    // Beside the map, left of its background, level with its top.
    EXPECT_EQ(Find("\"LEVEL 1\"")->x, MinimapLevelLabelPoint(1, TextWidth("LEVEL 1", SmallFont), 1280).x);
    EXPECT_LT(Find("\"LEVEL 1\"")->x + TextWidth("LEVEL 1", SmallFont), 1280 - 210);
    EXPECT_EQ(Find("\"LEVEL 1\"")->y, 7);
    // Size 1 doubles the square: the hero at x 3 is at 1280 - 209 + 2 * 3.
    EXPECT_EQ(Find("minimap hero")->x, 1280 - 209 + 6);
    EXPECT_EQ(Find("minimap background")->x, 1280 - 210);
    // The room name needs the font to be measured; without it nothing is written, with it
    // the line sits at 100 c + 16.
    for (const HudDrawCall& call : calls_) {
        if (call.what == "\"Hall of Mops\"") {
            // With size 1, c is 2, so the room line is at 2 * 100 + 16 = 216.
            EXPECT_EQ(call.y, 216);
        }
        // While the hero's zoo count is 0, no zoo line is written.
        EXPECT_EQ(call.what.find("monsters left in zoo"), std::string::npos);
    }
    hero->zooMonsterCount = 3;
    // On the unnamed room square there is no room line. The zoo line still takes its own place at
    // 234, 18 below the room line's.
    hero->x = 5;
    hero->y = 5;
    calls_.clear();
    DrawMinimap();
    ASSERT_NE(Find("\"3 monsters left in zoo\""), nullptr);
    EXPECT_EQ(Find("\"3 monsters left in zoo\"")->y, 234);
    FreeMinimapForTests();
}

// The hero's and the monsters' marks point into the sprite table. A level change frees only
// the level's own sprites and the marks stay; once the table has been emptied they are
// dropped, not drawn from freed memory.
TEST_F(HudPanels, MinimapMarksOutliveALevelChangeAndAreDroppedWithTheSpriteTable) {
    level_.reset(new ScopedTestLevel(10, 10, SquareType::Floor));
    Player* hero = MakeHero();
    hero->PlaceOnLevel(3, 4, level_->get(), 0);
    Sprite* mark = new Sprite();
    // A 5 x 5 picture is registered under the hero mark's sprite name, so loading the icons picks
    // it up.
    mark->InitFromSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 5, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
    ASSERT_TRUE(SpriteMgr_Add("minimap_player_0", mark));
    // The icon loader's standard output is captured and thrown away, so it does not clutter the
    // test log.
    testing::internal::CaptureStdout();
    LoadMinimapIcons();
    testing::internal::GetCapturedStdout();
    // The hero mark points straight at the registered sprite.
    ASSERT_EQ(MinimapHeroMarks.male[0], mark);
    Layout.minimapSize = 0;
    DrawMinimap();
    Sprite* levelSprite = new Sprite();
    levelSprite->InitFromSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 5, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
    // Marked transient, so it is one of the sprites a level change frees.
    levelSprite->transient = true;
    ASSERT_TRUE(SpriteMgr_Add("a level's own sprite", levelSprite));
    SpriteMgr_FreeTransient();  // as a level change does
    DrawMinimap();
    EXPECT_EQ(MinimapHeroMarks.male[0], mark);
    // After only transient sprites are freed, the hero mark and icon (11, 0) still point at the
    // same sprite.
    EXPECT_EQ(MinimapIconForTests(11, 0), mark);
    SpriteMgr_FreeAll();
    DrawMinimap();  // would draw the freed mark
    // Once every sprite is freed, the next draw finds the marks null instead of pointing at the
    // freed sprite.
    EXPECT_EQ(MinimapHeroMarks.male[0], nullptr);
    EXPECT_EQ(MinimapIconForTests(11, 0), nullptr);
    FreeMinimapForTests();
}

// ---- portrait ------------------------------------------------------------------------------

TEST_F(HudPanels, PortraitTierByHealth) {
    struct Case {
        int32_t health, max, tier;
    };
    // More than half health is tier 0, 26 to 50 percent is tier 2, and 25 percent or less is tier
    // 3. That includes 0, negative health and a maximum of 0.
    const Case cases[] = {{100, 100, 0}, {51, 100, 0}, {50, 100, 2}, {26, 100, 2},
                          {25, 100, 3},  {0, 100, 3},  {-5, 100, 3}, {5, 0, 3}};
    for (const Case& c : cases) EXPECT_EQ(PortraitTier(c.health, c.max), c.tier) << c.health << "/" << c.max;
}

TEST_F(HudPanels, PortraitWincesForASecondThenStaresAndShowsClosedEyesWhenDead) {
    // A fixed 10 ms frame time makes the fake clock step predictably, so the exact millisecond
    // edges below can be reached.
    SetFixedFrameTime(10);
    Player* hero = MakeHero();
    hero->stat[kStatLife] = 100;
    hero->health = 50;
    hero->female = 1;
    // The wince starts at the current tick, which is recorded as PortraitStartMs.
    SetPortraitExpression(kPortraitOw);
    const int64_t start = PortraitStartMs;
    calls_.clear();
    DrawPortrait();
    // The drawn picture's name combines the sex, the expression and the health value, and it sits
    // at the portrait rectangle.
    ASSERT_NE(Find("portrait f ow 50"), nullptr);
    EXPECT_EQ(Find("portrait f ow 50")->x, GetPortraitRect().x);
    // Still wincing at 1000 ms after the hit; staring once more than a second has passed.
    AdvanceFakeClockForTests(static_cast<Uint32>(start + 1000 - static_cast<int64_t>(LoggedGetTicks())));
    DrawPortrait();
    EXPECT_EQ(PortraitExpression, kPortraitOw);
    AdvanceFakeClockForTests(1);
    DrawPortrait();
    EXPECT_EQ(PortraitExpression, kPortraitStare);

    // Death takes priority over full health: the last picture drawn is the closed eyes.
    hero->dead = 1;
    hero->health = 100;
    calls_.clear();
    DrawPortrait();
    EXPECT_EQ(Names().back(), "portrait closed eyes");
    // The frame time and the portrait globals are restored, so later tests start from a stare with
    // no start time.
    SetFixedFrameTime(0);
    PortraitExpression = kPortraitStare;
    PortraitStartMs = -1;
}

TEST_F(HudPanels, TheIdleCycleFollowsTheSeedAndItsRules) {
    SetFixedFrameTime(10);
    Player* hero = MakeHero();
    hero->stat[kStatLife] = 100;
    hero->health = 100;
    // 400 steps of the idle cycle, each drawn just over a second after the step before (a
    // blink's step comes half a second sooner), from a seeded picture generator.
    auto run = [&](uint32_t seed) {
        PresentationSeed(seed);
        PortraitExpression = kPortraitStare;
        PortraitStartMs = static_cast<int64_t>(LoggedGetTicks());
        std::vector<int32_t> sequence;
        for (int i = 0; i < 400; ++i) {
            // The wait is computed so each draw happens 1001 ms after the current start. If that
            // moment has already passed, the clock is not advanced.
            const int64_t due = PortraitStartMs + 1001 - static_cast<int64_t>(LoggedGetTicks());
            if (due > 0) AdvanceFakeClockForTests(static_cast<Uint32>(due));
            const int32_t before = PortraitExpression;
            DrawPortrait();
            // On entering a blink, the start is set 500 ms back, so the blink lasts half a second
            // less than other steps.
            if (PortraitExpression == kPortraitBlink && before != kPortraitBlink) {
                EXPECT_EQ(PortraitStartMs, static_cast<int64_t>(LoggedGetTicks()) - 500) << i;
            }
            sequence.push_back(PortraitExpression);
        }
        return sequence;
    };
    // The same seed must reproduce the 400 faces exactly, and another seed must change them.
    const std::vector<int32_t> first = run(20261211);
    EXPECT_EQ(run(20261211), first) << "the same seed gives the same faces";
    EXPECT_NE(run(7), first);
    int32_t seen[kPortraitExpressionCount] = {};
    int32_t previous = kPortraitStare;
    for (size_t i = 0; i < first.size(); ++i) {
        const int32_t e = first[i];
        ++seen[e];
        // Where each face may lead.
        switch (previous) {
            case kPortraitStare:
                EXPECT_TRUE(e == kPortraitStare || e == kPortraitBlink || e == kPortraitLookLeft || e == kPortraitLookRight) << i;
                break;
            case kPortraitLookLeft:
                EXPECT_TRUE(e == kPortraitLookRight || e == kPortraitStare) << i;
                break;
            case kPortraitLookRight:
                EXPECT_TRUE(e == kPortraitLookLeft || e == kPortraitStare) << i;
                break;
            default:
                EXPECT_EQ(e, kPortraitStare) << i;
                break;
        }
        previous = e;
    }
    // Staring most of the time, with every idle face among 400 steps and none of the others.
    EXPECT_GT(seen[kPortraitStare], 200);
    for (int32_t e : {kPortraitBlink, kPortraitLookLeft, kPortraitLookRight}) EXPECT_GT(seen[e], 0) << e;
    for (int32_t e : {kPortraitGrin, kPortraitOoo, kPortraitOw, kPortraitSad}) EXPECT_EQ(seen[e], 0) << e;
    SetFixedFrameTime(0);
    PortraitExpression = kPortraitStare;
    PortraitStartMs = -1;
}

TEST_F(HudPanels, TheLongerExpressionsStartASecondLater) {
    SetFixedFrameTime(10);
    for (int32_t e : {kPortraitGrin, kPortraitOoo, kPortraitSad}) {
        // Grin, ooo and sad get a start time 1000 ms in the future. The wince starts now.
        SetPortraitExpression(e);
        EXPECT_EQ(PortraitStartMs, static_cast<int64_t>(LoggedGetTicks()) + 1000) << e;
    }
    SetPortraitExpression(kPortraitOw);
    EXPECT_EQ(PortraitStartMs, static_cast<int64_t>(LoggedGetTicks()));
    SetFixedFrameTime(0);
    PortraitExpression = kPortraitStare;
    PortraitStartMs = -1;
}

}  // namespace
