// The lutefisk cube's window and a toolkit window's slots, fill and craft buttons answering
// clicks, and the unpaid goods that never enter a toolkit.
#include <gtest/gtest.h>

#include <string>

#include "creatures/spell.h"
#include "interface/toolkit_window_view.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/toolkit_window.h"
#include "levels/object_queue.h"
#include "tests/items_fixtures/crafting_fixture.h"

namespace {

class ToolkitWindowsTest : public CraftingFixture {};

TEST_F(ToolkitWindowsTest, TheLutefiskCubeTable) {
    ToolkitWindow* window = FindToolkitWindow("lutefisk");
    window->open = true;
    window->x = 0;
    window->y = 0;
    // An empty output with an empty cursor does nothing.
    EXPECT_TRUE(ClickToolkitWindows(200, 120));
    EXPECT_EQ(window->output, nullptr);
    SetCursorItem(Make("Steak", 5));
    EXPECT_TRUE(ClickToolkitWindows(200, 120));
    ASSERT_NE(window->output, nullptr);
    EXPECT_EQ(window->output->def->name, "Lutefisk");
    EXPECT_EQ(window->output->count, 5);
    EXPECT_EQ(CountSound("lutefisk"), 1);
    EXPECT_EQ(GetCursorItem(), nullptr);
    SetCursorItem(Make("Newt Eye"));
    ClickToolkitWindows(200, 120);
    EXPECT_EQ(window->output->count, 6) << "a single item gives one more";
    DeleteQueuedObjects();
    // Taking the stack out puts it in the bag.
    ClickToolkitWindows(200, 120);
    EXPECT_EQ(window->output, nullptr);
    bool carried = false;
    for (Item** place : CarriedPlaces()) carried = carried || (*place != nullptr && (*place)->def == FindItemDefByName("Lutefisk"));
    EXPECT_TRUE(carried);
    // The cube fed to itself: the paradox on the hero and the achievement.
    ClearSpellTable();
    Spell* paradox = new Spell();
    paradox->name = "Lutefisk Paradox";
    paradox->targetType = SpellTarget::Self;
    SpellList.push_back(paradox);
    SetCursorItem(Make("Horadric Lutefisk Cube"));
    ClickToolkitWindows(200, 120);
    EXPECT_FALSE(window->open);
    ASSERT_FALSE(spellCalls_.casts.empty());
    EXPECT_EQ(spellCalls_.casts.back().spell, paradox);
    EXPECT_EQ(spellCalls_.casts.back().targetX, 3);
    ASSERT_FALSE(spellCalls_.effects.empty());
    EXPECT_EQ(spellCalls_.effects.back().cause, "by the Lutefisk Paradox");
    EXPECT_NE(Stats().find("ACHIEVEMENT_TIME_CUBE"), std::string::npos);
    DeleteQueuedObjects();
    // The close box.
    window->open = true;
    EXPECT_TRUE(ClickToolkitWindows(230, 8));
    EXPECT_FALSE(window->open);
    ClearSpellTable();
}

// Placing the windows reads each layout's pictures for its size, but only an open window keeps
// them; a closed one lets them go, and where it stands stays.
TEST_F(ToolkitWindowsTest, OnlyAnOpenWindowHoldsItsPictures) {
    FreeToolkitWindowArt();
    for (ToolkitWindow& window : ToolkitWindows) window.open = false;
    DrawToolkitWindows(0, 0);
    EXPECT_EQ(ToolkitWindowsHoldingPicturesForTests(), 0) << "no window is open";
    ToolkitWindow* cube = FindToolkitWindow("lutefisk");
    ASSERT_NE(cube, nullptr);
    const int32_t x = cube->x;
    const int32_t y = cube->y;
    cube->open = true;
    DrawToolkitWindows(0, 0);
    EXPECT_EQ(ToolkitWindowsHoldingPicturesForTests(), 1) << "the open cube's window";
    cube->open = false;
    DrawToolkitWindows(0, 0);
    EXPECT_EQ(ToolkitWindowsHoldingPicturesForTests(), 0) << "closed again";
    EXPECT_EQ(cube->x, x);
    EXPECT_EQ(cube->y, y);
    // A click on a window that was never drawn reads its pictures first: its buttons answer.
    ToolkitWindow* alchemy = FindToolkitWindow("alchemy");
    ASSERT_NE(alchemy, nullptr);
    EXPECT_TRUE(ClickToolkitWindow(*alchemy, 10, 10));
    EXPECT_EQ(ToolkitWindowsHoldingPicturesForTests(), 1);
    FreeToolkitWindowArt();
    EXPECT_EQ(ToolkitWindowsHoldingPicturesForTests(), 0);
}

TEST_F(ToolkitWindowsTest, AToolkitWindowFillsItsSlotsFromThePackAndCraftsWhatTheyHold) {
    ToolkitWindow* window = FindToolkitWindow("alchemy");
    ASSERT_NE(window, nullptr);
    Pack(0, "Newt Eye");
    Pack(1, "Bat Wing", 2);
    CraftPanel.current = 0;
    EXPECT_TRUE(ClickToolkitWindow(*window, 100, 210));  // fill
    ASSERT_NE(window->slots[0], nullptr);
    ASSERT_NE(window->slots[1], nullptr);
    EXPECT_EQ(window->slots[0]->def->name, "Newt Eye");
    EXPECT_EQ(InventoryGrid.cells[0], nullptr) << "a single item moves into the slot";
    EXPECT_EQ(InventoryGrid.cells[1]->count, 1) << "a stack gives one";
    EXPECT_TRUE(ClickToolkitWindow(*window, 180, 205));  // craft
    ASSERT_NE(window->output, nullptr);
    EXPECT_EQ(window->output->def->name, "Mending Brew");
    EXPECT_EQ(window->slots[0], nullptr);
    EXPECT_EQ(window->slots[1], nullptr);
    EXPECT_TRUE(ClickToolkitWindow(*window, 30, 210));  // the recipe book
    EXPECT_TRUE(CraftPanel.open);
    EXPECT_EQ(CraftPanel.tool, 0);
    EXPECT_FALSE(ClickToolkitWindow(*window, 300, 10)) << "outside the window";
}

}  // namespace

// Unpaid shop goods never go into a toolkit: neither laid by hand, nor by the fill button, nor
// fed to the lutefisk cube, nor used by a craft from the panel, so no craft turns them into
// goods the hero owns. Anything unpaid found in a toolkit (an older save) still counts as
// carried and is never an ingredient.
TEST_F(ToolkitWindowsTest, UnpaidGoodsNeverEnterAToolkitAndCountAsCarriedWhereTheyLie) {
    ToolkitWindow* window = FindToolkitWindow("alchemy");
    ASSERT_NE(window, nullptr);
    struct Case {
        int32_t slotUnpaid;  // -1: the slot is empty
        int32_t heldUnpaid;
        bool joins;
    };
    const Case cases[] = {{0, 0, true}, {-1, 1, false}, {1, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        const std::string label = "slot " + std::to_string(c.slotUnpaid) + ", held unpaid " +
                                  std::to_string(c.heldUnpaid);
        Item* laid = nullptr;
        if (c.slotUnpaid >= 0) {
            laid = Make("Newt Eye", 2);
            laid->unpaid = c.slotUnpaid;
        }
        Item* held = Make("Newt Eye", 3);
        held->unpaid = c.heldUnpaid;
        window->slots[0] = laid;
        SetCursorItem(held);
        EXPECT_TRUE(ClickToolkitWindow(*window, 50, 90)) << label;
        if (c.joins) {
            EXPECT_EQ(window->slots[0], laid) << label;
            EXPECT_EQ(laid->count, 5) << label;
            EXPECT_EQ(GetCursorItem(), nullptr) << label;
        } else {
            EXPECT_EQ(window->slots[0], laid) << label << ": the slot is untouched";
            if (laid != nullptr) {
                EXPECT_EQ(laid->count, 2) << label;
            }
            EXPECT_EQ(GetCursorItem(), held) << label << ": the unpaid goods stay held";
            EXPECT_EQ(held->count, 3) << label;
            EXPECT_TRUE(Logged("You have to pay for that before you can craft with it.")) << label;
        }
        Item* onCursor = GetCursorItem();
        ClearCursorItem();
        DeleteQueuedObjects();
        delete onCursor;
        delete window->slots[0];
        window->slots[0] = nullptr;
    }
    // The fill button passes over an unpaid pack stack.
    Pack(0, "Newt Eye");
    Pack(1, "Bat Wing", 2);
    InventoryGrid.cells[1]->unpaid = 1;
    CraftPanel.current = 0;
    EXPECT_TRUE(ClickToolkitWindow(*window, 100, 210));  // fill
    EXPECT_EQ(window->slots[1], nullptr);
    EXPECT_EQ(InventoryGrid.cells[1]->count, 2);
    // Nor does the panel craft with it: nothing is made and nothing used.
    hero_.quickSlots[3] = Make("Alchemy Kit");
    CraftRecipeFromPanel(0);
    EXPECT_TRUE(Logged("You are missing craftables. Curses!"));
    EXPECT_EQ(InventoryGrid.cells[1]->count, 2);
    EXPECT_EQ(InventoryGrid.cells[1]->unpaid, 1);
    for (Item** place : CarriedPlaces()) {
        EXPECT_FALSE(*place != nullptr && (*place)->def == FindItemDefByName("Mending Brew"));
    }
    // Unpaid goods left in a slot by an older save: carried, paid with the rest, never used.
    EXPECT_TRUE(PlayerHasUnpaidItem()) << "the pack stack";
    InventoryGrid.cells[1]->unpaid = 0;
    EXPECT_FALSE(PlayerHasUnpaidItem());
    Item* bat = Make("Bat Wing");
    bat->unpaid = 1;
    window->slots[1] = bat;
    EXPECT_TRUE(PlayerHasUnpaidItem()) << "an unpaid item in a toolkit slot";
    EXPECT_TRUE(ClickToolkitWindow(*window, 180, 205));  // craft
    EXPECT_EQ(window->output, nullptr) << "the unpaid wing is no ingredient";
    EXPECT_EQ(window->slots[1], bat);
    MarkAllItemsPaid();
    EXPECT_EQ(bat->unpaid, 0);
    Item* made = Make("Mending Brew");
    made->unpaid = 1;
    window->output = made;
    EXPECT_TRUE(PlayerHasUnpaidItem()) << "an unpaid item in a toolkit's output";
    made->unpaid = 0;
    EXPECT_FALSE(PlayerHasUnpaidItem());
    // The lutefisk cube refuses unpaid goods and keeps its stack.
    ToolkitWindow* cube = FindToolkitWindow("lutefisk");
    cube->open = true;
    cube->x = 0;
    cube->y = 0;
    Item* steak = Make("Steak", 4);
    steak->unpaid = 1;
    SetCursorItem(steak);
    EXPECT_TRUE(ClickToolkitWindows(200, 120));
    EXPECT_EQ(cube->output, nullptr);
    EXPECT_EQ(GetCursorItem(), steak);
    EXPECT_EQ(steak->count, 4);
    EXPECT_EQ(CountSound("lutefisk"), 0);
    ClearCursorItem();
    DeleteQueuedObjects();
    delete steak;
}
