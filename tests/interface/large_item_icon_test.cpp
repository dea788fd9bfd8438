// In the large interface the backpack cells are 66 pixels and the belt squares 64: an item's
// icon is drawn doubled there, filling its square from the cell's corner, and the pointer finds
// each cell by the same square the window draws it in. The belts' key numbers stand under the
// ability belt of the small interface only.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "creatures/player.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "interface/hud_draw.h"
#include "interface/hud_surfaces.h"
#include "interface/inventory_window.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "media/display_settings.h"
#include "media/font.h"
#include "media/text.h"
#include "tests/interface/frame_test_support.h"

namespace {

// Two distinct solid colours let a pixel count tell which picture was drawn: the small interface
// shows the cursor picture and the large one the icon doubled.
constexpr Uint8 kIcon[3] = {200, 30, 20};    // the icon sprite
constexpr Uint8 kCursor[3] = {20, 160, 40};  // the cursor sprite

class LargeItemIcon : public testing::Test {
protected:
    // Saves use2XUI so TearDown can restore it. Cached large pictures are dropped so that no
    // doubled picture left by an earlier test is reused. Each test starts in the large interface.
    void SetUp() override {
        saved2X_ = use2XUI;
        ForgetLargeIconPictures();
        icon_.reset(MakeSolidSprite(32, 32, kIcon[0], kIcon[1], kIcon[2]));
        cursor_.reset(MakeSolidSprite(32, 32, kCursor[0], kCursor[1], kCursor[2]));
        item_.iconSprite = icon_.get();
        item_.cursorSprite = cursor_.get();
        CurrentPlayer = &hero_;
        // The grid is shared global state; clearing it keeps items from other tests out of the
        // cells these tests check.
        InventoryGrid.Clear();
        UseLarge(true);
    }
    void TearDown() override {
        // The recorder is switched off first so that no later draw records into a vector that has
        // already gone out of scope.
        SetHudDrawRecorderForTests(nullptr);
        InventoryGrid.Clear();
        // Every quick slot may point at item_, a member destroyed with the fixture, so all of them
        // are emptied.
        for (Item*& slot : hero_.quickSlots) slot = nullptr;
        ForgetLargeIconPictures();
        use2XUI = saved2X_;
    }
    // Sets both the saved setting and the layout flag, then recomputes the layout. Belt and cell
    // positions are read from the layout, so UpdateScreenLayout must run after the flag changes.
    void UseLarge(bool large) {
        use2XUI = large ? 1 : 0;
        Layout.largeInterface = large ? 1 : 0;
        UpdateScreenLayout();
    }
    // Fills the screen black, which is neither test colour, so later counts see only what the next
    // draw puts down.
    void Clear() { SDL_FillRect(screen_.surface(), nullptr, 0); }
    // How many pixels of the w x h area at (x, y) show the colour.
    int Pixels(const Uint8* colour, int x0, int y0, int w, int h) const {
        SDL_Surface* s = screen_.surface();
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b);
                if (r == colour[0] && g == colour[1] && b == colour[2]) ++n;
            }
        return n;
    }

    ScopedHudState hudState_;
    GuardedScreen screen_{1280, 720};
    int32_t saved2X_ = 0;
    std::unique_ptr<Sprite> icon_;
    std::unique_ptr<Sprite> cursor_;
    Player hero_;
    Item item_;
};

// Where the window, the belt and the active-item box draw the item, and the size of its square.
struct Place {
    const char* what;
    bool large;
    int side;
    const Uint8* colour;
};

// For each interface, one item is drawn in the backpack, on the item belt and in the active-item
// box, and each square must be filled exactly. Large: 64 x 64 = 4096 pixels.
TEST_F(LargeItemIcon, TheIconFillsItsBackpackCellBeltSquareAndActiveItemBox) {
    const Place places[] = {
        {"small interface: the cursor picture at its own size", false, 32, kCursor},
        {"large interface: the icon doubled", true, 64, kIcon},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        UseLarge(p.large);
        Clear();
        InventoryGrid.Clear();
        ASSERT_TRUE(PlaceItemInGridCell(3, 2, &item_));
        Layout.inventoryOpen = 1;
        Layout.inventoryX = 100;
        Layout.inventoryY = 20;
        DrawInventoryWindow();
        // Cell coordinates are relative to the window, so the window origin (100, 20) is added to
        // get screen coordinates.
        const InventoryCellSquare cell = InventoryCellSquareAt(3, 2, p.large);
        const int x = 100 + cell.x;
        const int y = 20 + cell.y;
        EXPECT_EQ(Pixels(p.colour, x, y, p.side, p.side), p.side * p.side) << "backpack cell";
        // The strip is cell.size - side + 4 wide (66 - 64 + 4 = 6 in the large interface, 34 - 32
        // + 4 = 6 in the small), so it reaches 4 pixels into the next cell to catch any spill.
        EXPECT_EQ(Pixels(p.colour, x + p.side, y, cell.size - p.side + 4, cell.size), 0) << "right of the icon";
        EXPECT_EQ(Pixels(p.colour, x, y + p.side, cell.size, cell.size - p.side + 4), 0) << "below the icon";
        Layout.inventoryOpen = 0;

        Clear();
        // Item belt index 4 is slot 5. Making it the active item as well draws it in the
        // active-item box.
        hero_.quickSlots[4] = &item_;
        ActiveItem = &item_;
        DrawBelts();
        const HudPoint slot = BeltSlotOrigin(false, 4);
        EXPECT_EQ(Pixels(p.colour, slot.x, slot.y, p.side, p.side), p.side * p.side) << "item belt slot 5";
        EXPECT_EQ(Pixels(p.colour, slot.x + p.side, slot.y, 2, p.side), 0) << "beside the belt square";
        const SDL_Rect box = GetActiveItemRect();
        EXPECT_EQ(box.w, p.side);
        EXPECT_EQ(Pixels(p.colour, box.x, box.y, box.w, box.h), p.side * p.side) << "active item";
        // Emptied so that the next iteration and TearDown begin with no item on the belt.
        hero_.quickSlots[4] = nullptr;
        ActiveItem = nullptr;
    }
}

// Each cell gets its own item, so the item a lookup returns identifies the cell it found.
TEST_F(LargeItemIcon, EachCellIsDrawnAndFoundByTheSameSquare) {
    std::vector<std::unique_ptr<Item>> items;
    for (int32_t i = 0; i < kInventoryCells; ++i) {
        // Cells fill row by row: column i % kInventoryColumns, row i / kInventoryColumns.
        items.emplace_back(new Item());
        ASSERT_TRUE(PlaceItemInGridCell(i % kInventoryColumns, i / kInventoryColumns, items.back().get()));
    }
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large interface" : "small interface");
        UseLarge(large);
        std::vector<HudDrawCall> calls;
        // Recording only around DrawInventoryWindow, with the window at the origin, makes the
        // recorded positions comparable to cell coordinates.
        SetHudDrawRecorderForTests(&calls);
        Layout.inventoryOpen = 1;
        Layout.inventoryX = 0;
        Layout.inventoryY = 0;
        DrawInventoryWindow();
        SetHudDrawRecorderForTests(nullptr);
        for (int32_t i = 0; i < kInventoryCells; ++i) {
            const InventoryCellSquare cell = InventoryCellSquareAt(i % kInventoryColumns, i / kInventoryColumns, large);
            // Cell pitch is 66 in the large interface and 34 in the small.
            EXPECT_EQ(cell.size, large ? 66 : 34);
            const std::string name = "backpack " + std::to_string(i);
            const auto drawn = std::find_if(calls.begin(), calls.end(), [&](const HudDrawCall& c) { return c.what == name; });
            ASSERT_NE(drawn, calls.end()) << name;
            EXPECT_EQ(drawn->x, cell.x) << name;
            EXPECT_EQ(drawn->y, cell.y) << name;
            // Both corners of the square find the cell's item; the right and bottom edges are the next cell's.
            EXPECT_EQ(GetInventoryItemAt(cell.x, cell.y), items[i].get()) << name;
            EXPECT_EQ(GetInventoryItemAt(cell.x + cell.size - 1, cell.y + cell.size - 1), items[i].get()) << name;
            // The last column has no right-hand neighbour, so the edge check is skipped there.
            if (i % kInventoryColumns < kInventoryColumns - 1) {
                EXPECT_EQ(GetInventoryItemAt(cell.x + cell.size, cell.y), items[i + 1].get()) << name;
            }
        }
        EXPECT_EQ(GetInventoryItemAt(large ? 44 : 25, large ? 69 : 37), nullptr) << "left of the grid";
    }
    InventoryGrid.Clear();
}

TEST_F(LargeItemIcon, KeyNumbersStandUnderTheAbilityBeltOfTheSmallInterfaceOnly) {
    hero_.quickSlots[0] = &item_;
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large interface" : "small interface");
        UseLarge(large);
        std::vector<HudDrawCall> calls;
        SetHudDrawRecorderForTests(&calls);
        DrawBelts();
        SetHudDrawRecorderForTests(nullptr);
        std::vector<std::string> keys;
        for (const HudDrawCall& c : calls) {
            // Keeps only three-character labels made of a quote, a digit and a quote. The item
            // belt's key labels carry an extra multi-byte glyph, so they are longer and are not
            // counted.
            if (c.what.size() == 3 && c.what[0] == '"' && c.what[1] >= '0' && c.what[1] <= '9') keys.push_back(c.what);
        }
        if (large) {
            EXPECT_TRUE(keys.empty());
        } else {
            ASSERT_EQ(keys.size(), 9u);
            for (int32_t i = 0; i < 9; ++i) {
                // For i from 0 to 8, (i + 1) % 10 gives "1" through "9"; the % 10 never wraps
                // within this range.
                EXPECT_EQ(keys[i], "\"" + std::to_string((i + 1) % 10) + "\"");
                const HudPoint slot = BeltSlotOrigin(true, i);
                const auto at = std::find_if(calls.begin(), calls.end(), [&](const HudDrawCall& c) { return c.what == keys[i]; });
                // Each number is drawn at a fixed offset from its ability slot: 24 right and 22
                // down.
                EXPECT_EQ(at->x, slot.x + 24);
                EXPECT_EQ(at->y, slot.y + 22);
            }
        }
    }
}

// The item belt shows each slot's key ("⇧1" .. "⇧9": Shift and the number uses it) over the
// slot's square in both interfaces: every label just above its own square, on the bottom bar,
// clear of the menu buttons, the life bar and its neighbours' labels, and every icon of a full
// belt still whole.
TEST_F(LargeItemIcon, ItemBeltKeysStandUnderTheirSquaresClearOfTheIcons) {
    // A full belt makes every key label compete for space with icons on both sides.
    for (Item*& slot : hero_.quickSlots) slot = &item_;
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large interface" : "small interface");
        UseLarge(large);
        const int side = large ? 64 : 32;
        const Uint8* colour = large ? kIcon : kCursor;
        Clear();
        std::vector<HudDrawCall> calls;
        SetHudDrawRecorderForTests(&calls);
        DrawBelts();
        SetHudDrawRecorderForTests(nullptr);
        for (int32_t i = 0; i < kBeltSlotCount; ++i) {
            // Matches the recorder's quoted text of slot i + 1's label.
            const std::string label = "\"\xE2\x87\xA7" + std::to_string(i + 1) + "\"";
            const auto at = std::find_if(calls.begin(), calls.end(), [&](const HudDrawCall& c) { return c.what == label; });
            ASSERT_NE(at, calls.end()) << "no key under item belt slot " << i + 1;
            const HudPoint slot = BeltSlotOrigin(false, i);
            // Uses the real font size when SmallFont is loaded, otherwise falls back to 14 x 12.
            const int32_t w = SmallFont != nullptr ? TextWidth("\xE2\x87\xA7" "1", SmallFont) : 14;
            const int32_t h = SmallFont != nullptr ? TextHeight("\xE2\x87\xA7" "1", SmallFont) : 12;
            // Together these three checks keep the label between the bar's top and its square: its
            // bottom at or above the square's top, and its top no more than 24 pixels above it.
            EXPECT_LE(at->y + h, slot.y) << "key " << i + 1 << " over its square";
            EXPECT_GE(at->y, BottomBarTop()) << "key " << i + 1 << " above the bar";
            EXPECT_GE(at->y, slot.y - 24) << "key " << i + 1 << " far from its square";
            // All four corners of the label box must lie off every menu button and outside the
            // life bar.
            for (const auto& corner : {std::make_pair(at->x, at->y), std::make_pair(at->x + w, at->y),
                                       std::make_pair(at->x, at->y + h), std::make_pair(at->x + w, at->y + h)}) {
                EXPECT_EQ(MenuBarIndexAt(corner.first, corner.second), -1) << "key " << i + 1 << " on a menu button";
                const SDL_Rect life = GetHealthBarRect();
                EXPECT_FALSE(corner.first >= life.x && corner.first < life.x + life.w && corner.second >= life.y &&
                             corner.second < life.y + life.h)
                    << "key " << i + 1 << " on the life bar";
            }
            EXPECT_GE(at->x, slot.x - 2) << "key " << i + 1 << " reaches left of its square";
            if (i + 1 < kBeltSlotCount) {
                // Uses the fallback width of 14, not the measured w, to check that the label stays
                // short of the next square.
                EXPECT_LT(at->x + 14, BeltSlotOrigin(false, i + 1).x) << "key " << i + 1 << " reaches the next square";
            }
            // (The large bar is wider than this screen: only squares wholly on it are measured.)
            if (slot.x >= 0 && slot.x + side <= 1280) {
                EXPECT_EQ(Pixels(colour, slot.x, slot.y, side, side), side * side) << "icon " << i + 1 << " covered";
            }
        }
    }
}

}  // namespace
