/*
 * Builds one shared crafting world on top of FightTest. SetUp runs the base setup first, then
 * empties the item and recipe databases and the toolkit windows. It then loads the item text
 * before the recipe text, so recipe inputs and outputs can resolve to item definitions and
 * Recipes[0..5] follow the order of kCraftingRecipes. The pack, cursor, panel and store session
 * are reset, and the hero is placed with every stat at zero. TearDown frees the items tests leave
 * carried or in toolkit windows, then clears the global state again after the base teardown.
 */
#pragma once
// The crafting tests' world: the FightTest level with the hero, an item database of three
// toolkits, the lutefisk cube and a few ingredients and brews, six recipes, an empty pack and
// cursor, a fresh crafting panel and the local store in a temporary user folder.
#include <gtest/gtest.h>

#include <string>

#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/toolkit_window.h"
#include "platform/atomic_file.h"
#include "store_platform/stats.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "tests/creatures/fight_fixture.h"

// A toolkit definition of that name and tag: four slots, the output box, close box and
// buttons of a 256 x 256 window.
inline std::string CraftingKit(const char* name, const char* tag) {
    // Every toolkit shares the same geometry; only the item name and the toolkit tag vary, and
    // recipes find their toolkit through that tag.
    return std::string("<item name=\"") + name + "\"><toolkit tag=\"" + tag +
           "\" numslots=\"4\" sound=\"craft\" slot1_x1=\"24\" slot1_y1=\"60\" slot1_x2=\"88\" slot1_y2=\"124\" "
           "slot2_x1=\"96\" slot2_y1=\"60\" slot2_x2=\"160\" slot2_y2=\"124\" "
           "output_x1=\"176\" output_y1=\"96\" output_x2=\"240\" output_y2=\"160\" closex=\"228\" closey=\"4\" "
           "craftbuttonposx=\"176\" craftbuttonposy=\"200\" recipebuttonposx=\"24\" recipebuttonposy=\"204\" "
           "autofillbuttonposx=\"96\" autofillbuttonposy=\"204\"/></item>";
}

// Four toolkits come first, tagged alchemy, still, grinder and lutefisk, followed by the
// ingredients, brews, food, a weapon and two reagents that the recipes below name.
inline const std::string kCraftingItems =
    "<itemdb>" + CraftingKit("Alchemy Kit", "alchemy") + CraftingKit("Distilling Kit", "still") +
    CraftingKit("Ingot Grinder", "grinder") + CraftingKit("Horadric Lutefisk Cube", "lutefisk") + R"(
  <item name="Newt Eye"><price amount="1"/></item>
  <item name="Bat Wing"><price amount="1"/></item>
  <item name="Mending Brew"><potion spell="Nothing"/></item>
  <item name="Focus Brew"><potion spell="Nothing"/></item>
  <item name="Mighty Brew"><potion spell="Nothing"/></item>
  <item name="Steak"><food hp="5" meat="1"/></item>
  <item name="Lutefisk"><food hp="2"/></item>
  <item name="Omnipotent Pork Sword" type="0"><weapon level="3"/></item>
  <item name="Copper Nugget"><price amount="1"/></item>
  <item name="Iron Filings"><price amount="1"/></item>
</itemdb>)";

// Recipe 0 alchemy (two inputs, three skill tiers), 1 alchemy (repeated input), 2 still
// hidden, 3 grinder, 4 ingot (a reagent), 5 alchemy with an output no item makes.
inline constexpr char kCraftingRecipes[] = R"(<craftdb>
  <craft><input name="Newt Eye"/><input name="Bat Wing"/><tool tag="alchemy"/>
    <output name="Mending Brew" skill="0" amount="1"/><output name="Focus Brew" skill="2" amount="1"/>
    <output name="Mighty Brew" skill="5" amount="1"/></craft>
  <craft><input name="Bat Wing"/><input name="Bat Wing"/><tool tag="alchemy"/>
    <output name="Mending Brew" skill="0" amount="0"/></craft>
  <craft hidden="1"><input name="Newt Eye"/><tool tag="still"/><output name="Omnipotent Pork Sword" skill="0"/></craft>
  <craft><input name="Bat Wing"/><tool tag="grinder"/><output name="Newt Eye" skill="21" amount="2"/></craft>
  <craft><input name="Copper Nugget"/><tool tag="ingot"/><output name="Iron Filings" skill="0" amount="3"/></craft>
  <craft><input name="Newt Eye"/><tool tag="alchemy"/><output name="Unmade Thing" skill="0"/></craft>
</craftdb>)";

// Owns a temporary directory and points the user-folder variable at it for the whole test, so the
// store writes its stats file there.
class CraftingFixture : public FightTest {
protected:
    // The ASSERTs end SetUp early if either database text fails to parse, so no test runs with
    // missing recipes.
    void SetUp() override {
        FightTest::SetUp();
        ClearItemDB();
        ClearRecipesForTests();
        ToolkitWindows.clear();
        ASSERT_TRUE(itemDBLoadText(kCraftingItems, "test items"));
        ASSERT_TRUE(craftDBLoadTextForTests(kCraftingRecipes, "test recipes"));
        InventoryGrid.Clear();
        ClearCursorItem();
        CraftPanel = CraftPanelState();
        // Restarting the store session and reading its stats again keeps counts from an earlier
        // test from carrying over.
        SteamAPI_ShutdownForTests();
        ASSERT_TRUE(SteamAPI_Init());
        InitSteamStats();
        // Statistics count once the stored values have been received.
        SteamAPI_RunCallbacks();
        PlaceHero(3, 3);
        // With every stat at zero, every crafting level starts at 0, and each test raises only the
        // skill it exercises.
        for (int32_t& value : hero_.stat) value = 0;
    }
    // Items whose level is set belong to the level and are left for FightTest::TearDown; all other
    // carried items are deleted. Toolkit window contents are always deleted.
    void TearDown() override {
        ClearCursorItem();
        for (Item*& slot : hero_.quickSlots) {
            if (slot != nullptr && slot->level == nullptr) delete slot;
            slot = nullptr;
        }
        for (Item*& cell : InventoryGrid.cells) {
            if (cell != nullptr && cell->level == nullptr) delete cell;
            cell = nullptr;
        }
        for (ToolkitWindow& window : ToolkitWindows) {
            delete window.output;
            window.output = nullptr;
            for (Item*& slot : window.slots) {
                delete slot;
                slot = nullptr;
            }
        }
        FightTest::TearDown();
        SteamAPI_ShutdownForTests();
        ToolkitWindows.clear();
        ClearRecipesForTests();
        ClearItemDB();
        CraftPanel = CraftPanelState();
    }
    // Returns null, with a failure naming the item, when no definition matches. A count above one
    // also marks the item stackable, so Make("Bat Wing", 2) is a stack of two.
    Item* Make(const char* name, int32_t count = 1) {
        Item* item = CreateItemByName(name);
        EXPECT_NE(item, nullptr) << name;
        if (item != nullptr) {
            item->count = count;
            if (count > 1) item->stackable = 1;
        }
        return item;
    }
    void Pack(int32_t cell, const char* name, int32_t count = 1) {
        // Cells are numbered row by row on an eight-wide grid: cell 9 is column 1, row 1.
        ASSERT_TRUE(PlaceItemInGridCell(cell % 8, cell / 8, Make(name, count)));
    }
    // Reads the stats file the store writes under the temporary user folder; tests search it for
    // achievement names.
    std::string Stats() const { return ReadWholeFile(tmp_.path() + "/store/stats.txt"); }

    TempDir tmp_;
    // tmp_ is declared first, so it is constructed before user_ reads its path.
    ScopedEnv user_{"VAULTMERE_USER_DIR", tmp_.path().c_str()};
};
