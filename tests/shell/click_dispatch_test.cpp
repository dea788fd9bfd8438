// Which element of the play screen takes a click, in both interface sizes, and the backpack
// cell under a point.
#include "shell/play_input_fixture.h"

#include <algorithm>

#include "core/text_db.h"
#include "creatures/ability.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/skill_db.h"
#include "interface/char_panel.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "interface/toolkit_window_view.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/shop_pedestal.h"
#include "items_fixtures/toolkit_window.h"
#include "media/display_settings.h"

namespace {

using namespace play_input_test;

std::vector<std::string> Taken;

class ClickDispatchTest : public PlayInputTest {
protected:
    void SetUp() override {
        PlayInputTest::SetUp();
        Taken.clear();
        SetClickObserverForTests([](const char* element) { Taken.push_back(element); });
    }
    void UseLargeInterface(bool large) {
        Layout.largeInterface = large ? 1 : 0;
        use2XUI = Layout.largeInterface;
        UpdateScreenLayout();
    }
    void TearDown() override {
        use2XUI = 0;
        PlayInputTest::TearDown();
    }
};

TEST_F(ClickDispatchTest, EachClickGoesToTheOneElementOnTopAtThatPoint) {
    auto* held = Own<CountingItem>(0);
    auto* unpaid = Own<CountingItem>(0);
    unpaid->unpaid = 1;
    struct Case {
        const char* what;
        bool large;
        int x, y;
        int mods;
        bool inventory;
        bool cursorItem;
        const char* taker;  // null: nobody
    };
    // 1280 x 720: interface origin 128, bottom bar from y 592 (large: origin -160, bar from 504;
    // the swallow area and the bag mark are measured with the normal bar in both sizes).
    const Case cases[] = {
        {"menu-bar strip", false, 138, 615, 0, false, false, "menu bar"},
        {"swallow area", false, 711, 640, 0, false, false, "swallow"},
        {"skill slot 0", false, 760, 650, 0, false, false, "skill slot"},
        {"skill slot 8", false, 754 + 8 * 36 + 2, 640, 0, false, false, "skill slot"},
        {"bag mark with an item held", false, 602, 622, 0, false, true, "bag"},
        {"bag mark with nothing held is still the bar", false, 602, 622, 0, false, false, "bottom bar"},
        {"inventory window", false, 800, 100, 0, true, false, "inventory"},
        {"belt slot 0", false, 267, 653, 0, false, false, "belt"},
        {"belt's right edge", false, 262 + 324, 684, 0, false, false, "belt"},
        {"minimap", false, 1200, 50, 0, false, false, "minimap"},
        {"level", false, 224, 224, 0, false, false, "level"},
        {"ctrl walks", false, PX(5), PX(5), KMOD_LCTRL, false, false, "walk"},
        {"ctrl on the inventory does not walk", false, 800, 100, KMOD_RCTRL, true, false, "inventory"},
        {"ctrl on the menu bar is the menu bar", false, 138, 615, KMOD_LCTRL, false, false, "menu bar"},
        {"alt on a backpack item takes one", false, 750 + 26 + 5, 20 + 37 + 5, KMOD_LALT, true, false, "take one"},
        {"large menu-bar strip", true, 0, 570, 0, false, false, "menu bar"},
        {"large skill slot 0", true, 795, 600, 0, false, false, "skill slot"},
        {"large belt slot 0", true, 10, 620, 0, false, false, "belt"},
        {"large swallow area", true, 425, 640, 0, false, false, "swallow"},
        {"large bag mark over the belt", true, 350, 650, 0, false, true, "bag"},
        {"large belt beside the bag mark", true, 350, 650, 0, false, false, "belt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLargeInterface(c.large);
        Layout.inventoryOpen = c.inventory ? 1 : 0;
        InventoryGrid.cells[0] = c.inventory ? unpaid : nullptr;
        if (c.inventory) unpaid->gridX = unpaid->gridY = 0;
        ClearCursorItem();
        if (c.cursorItem) SetCursorItem(held);
        Taken.clear();
        SDL_SetModState(static_cast<SDLMod>(c.mods));
        HandlePlayScreenClick(c.x, c.y, false);
        SDL_SetModState(KMOD_NONE);
        if (c.taker == nullptr) {
            EXPECT_TRUE(Taken.empty());
        } else {
            ASSERT_FALSE(Taken.empty());
            EXPECT_EQ(Taken.front(), c.taker);
        }
        // The bag took the held item: keep it out of the backpack for the next case.
        InventoryGrid.Clear();
        for (Item*& slot : hero->quickSlots) slot = nullptr;
    }
    EXPECT_EQ(TurnCount, 0);
}

// At its largest size the minimap is see-through: a creature the hero sees on a square under it
// shows through, and a click there goes to the play field (a left click to the level, a right
// click to the ability) as anywhere else. Elsewhere on that map, and on the smaller, opaque
// sizes everywhere, the map takes the click as before.
TEST_F(ClickDispatchTest, ACreatureSeenThroughTheLargestMapTakesTheClick) {
    const std::string records = "<monDB><monster name=\"Watcher\"><stats numFig=\"3\"/></monster></monDB>";
    ASSERT_TRUE(monDBLoadFromText(records.data(), records.size(), "monDB.xml"));
    // The view moved 8 squares left, so that the level lies under the map's corner: the point
    // (1000, 100) is over square (7, 1), well inside the map at the largest size, and
    // (1100, 100) over the empty square (9, 1)'s wall.
    Layout.view.originX = -8;
    Monster* watcher = new Monster(monDBFindByName("Watcher"));
    watcher->PlaceOnLevel(7, 1, level, 0);
    const struct {
        const char* what;
        int32_t size;
        int x, y;
        bool seen;  // the watcher's square is in sight
        const char* left;
        const char* right;
        bool hidden = false;  // the interface hidden (the map not drawn)
    } cases[] = {
        {"largest map, a creature in sight", 3, 1000, 100, true, "level", "ability"},
        {"largest map, the creature's square out of sight", 3, 1000, 100, false, "minimap", "interface"},
        {"largest map, no creature there", 3, 1100, 100, true, "minimap", "interface"},
        {"smaller map over the creature", 2, 1000, 100, true, "minimap", "interface"},
        {"hidden map over an empty square", 2, 1100, 100, true, "level", "ability", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layout.minimapSize = c.size;
        Layout.hideInterface = c.hidden ? 1 : 0;
        LevelCell* cell = level->GetCell(7, 1);
        if (c.seen) {
            cell->flags |= SquareFlag::Visible;
        } else {
            cell->flags = static_cast<uint8_t>(cell->flags & ~SquareFlag::Visible);
        }
        for (const bool right : {false, true}) {
            Taken.clear();
            HandlePlayScreenClick(c.x, c.y, right);
            ASSERT_FALSE(Taken.empty());
            EXPECT_EQ(Taken.front(), right ? c.right : c.left);
        }
        EXPECT_EQ(Layout.minimapSize, c.size) << "no click reached the size buttons";
    }
    Layout.hideInterface = 0;
    ClearMonsterDB();
}

// The inventory and the lutefisk window can be dragged down over the bottom bar; drawn over
// the bar, each takes the clicks on it there, and the bar's controls beneath it do not.
TEST_F(ClickDispatchTest, AWindowDraggedOverTheBottomBarTakesTheClicksOnIt) {
    ToolkitLayout layout;
    ToolkitWindow& cube = OpenLutefiskWindow(&layout, 0, 0);
    cube.open = false;
    const struct {
        const char* what;
        int x, y;  // a control of the bar (1280 x 720, normal interface)
    } controls[] = {
        {"menu-bar strip", 138, 615},
        {"swallow area", 711, 640},
        {"skill slot 0", 760, 650},
        {"belt slot 0", 267, 653},
    };
    const struct {
        const char* taker;
        int dx, dy;  // the window's corner from the control, so that it lies over it
    } windows[] = {{"inventory", -160, -140}, {"toolkits", -20, -30}};
    UseLargeInterface(false);
    const int16_t savedX = Layout.inventoryX;
    const int16_t savedY = Layout.inventoryY;
    for (const auto& w : windows) {
        for (const auto& c : controls) {
            SCOPED_TRACE(std::string(w.taker) + " over the " + c.what);
            Layout.inventoryOpen = 0;
            cube.open = false;
            Taken.clear();
            HandlePlayScreenClick(c.x, c.y, false);
            ASSERT_FALSE(Taken.empty());
            ASSERT_NE(Taken.front(), std::string("inventory")) << "with the window closed the bar takes it";
            ASSERT_NE(Taken.front(), std::string("toolkits"));
            if (w.taker == std::string("inventory")) {
                Layout.inventoryOpen = 1;
                Layout.inventoryX = static_cast<int16_t>(c.x + w.dx);
                Layout.inventoryY = static_cast<int16_t>(c.y + w.dy);
            } else {
                cube.open = true;
                cube.x = c.x + w.dx;
                cube.y = c.y + w.dy;
            }
            Taken.clear();
            HandlePlayScreenClick(c.x, c.y, false);
            ASSERT_FALSE(Taken.empty());
            EXPECT_EQ(Taken.front(), std::string(w.taker));
        }
    }
    Layout.inventoryOpen = 0;
    Layout.inventoryX = savedX;
    Layout.inventoryY = savedY;
}

// With the interface hidden nothing of it is drawn: not the bar's controls, the open windows or
// the crafting panel. A click at any of their places is the level's, a right click the ability's.
TEST_F(ClickDispatchTest, WithTheInterfaceHiddenEveryClickGoesToThePlayField) {
    const CraftPanelState savedCraft = CraftPanel;
    const int16_t savedX = Layout.inventoryX;
    const int16_t savedY = Layout.inventoryY;
    UseLargeInterface(false);
    struct Case {
        const char* what;
        int x, y;
        bool inventory, craft, charPanel;
    };
    // 1280 x 720, normal interface: the bar's controls as the table above measures them.
    const Case cases[] = {
        {"menu-bar strip", 138, 615, false, false, false},
        {"swallow area", 711, 640, false, false, false},
        {"skill slot 0", 760, 650, false, false, false},
        {"belt slot 0", 267, 653, false, false, false},
        {"bag mark", 602, 622, false, false, false},
        {"an open inventory window", 800, 100, true, false, false},
        {"an open crafting panel", 300, 300, false, true, false},
        {"an open character panel", 0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout.inventoryOpen = c.inventory ? 1 : 0;
        Layout.inventoryX = 750;
        Layout.inventoryY = 20;
        CraftPanel.open = c.craft;
        CraftPanel.x = 100;
        CraftPanel.y = 100;
        Layout.equipmentOpen = c.charPanel ? 1 : 0;
        int x = c.x;
        int y = c.y;
        if (c.charPanel) {
            const SDL_Rect panel = CharPanelRect();
            x = panel.x + panel.w / 2;
            y = panel.y + panel.h / 2;
        }
        // The view puts the level's square (2, 2) under the point.
        Layout.view.originX = 2 - x / 64;
        Layout.view.originY = 2 - y / 64;
        for (const bool right : {false, true}) {
            Layout.hideInterface = 0;
            Taken.clear();
            HandlePlayScreenClick(x, y, right);
            ASSERT_FALSE(Taken.empty());
            const std::string shown = Taken.front();
            EXPECT_NE(shown, right ? "ability" : "level") << "shown, the interface takes the click";
            Layout.hideInterface = 1;
            Taken.clear();
            HandlePlayScreenClick(x, y, right);
            Layout.hideInterface = 0;
            ASSERT_FALSE(Taken.empty());
            EXPECT_EQ(Taken.front(), right ? "ability" : "level");
        }
    }
    Layout.inventoryOpen = 0;
    Layout.equipmentOpen = 0;
    Layout.view.originX = Layout.view.originY = 0;
    Layout.inventoryX = savedX;
    Layout.inventoryY = savedY;
    CraftPanel = savedCraft;
}

// A help mark of the bottom bar lights up under the pointer on its 12 x 12 square with the
// edges included; a click takes every one of those pixels and none beyond them.
TEST_F(ClickDispatchTest, AHelpMarkTakesTheClicksOnEveryPixelItsHoverLightsUp) {
    const char text[] = R"(<textdb>
  <questionblock panel="bottomthing" name="m" x="10" y="20" w="12" h="12" text="Help."/>
  <questionblock panel="bottomthing2x" name="m" x="200" y="20" w="12" h="12" text="Help."/>
</textdb>)";
    ClearTextDB();
    ASSERT_TRUE(LoadTextDBFromBuffer(text, sizeof text - 1, "test text"));
    struct Case {
        bool large;
        int dx, dy;  // from the mark's corner
        bool taken;
    };
    const Case cases[] = {
        {false, 0, 0, true},   {false, 12, 12, true},  {false, 12, 0, true},  {false, 0, 12, true},
        {false, 13, 5, false}, {false, 5, 13, false},  {false, -1, 5, false}, {true, 0, 0, true},
        {true, 12, 12, true},  {true, 13, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy) + (c.large ? " large" : ""));
        UseLargeInterface(c.large);
        const int x = Layout.interfaceX + (c.large ? 200 : 10) + c.dx;
        const int y = BottomBarTop() + 20 + c.dy;
        // The release that closes the help text, once it opens.
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
        Taken.clear();
        HandlePlayScreenClick(x, y, false);
        SDL_Event left;
        while (SDL_PollEvent(&left) != 0) {
        }
        ASSERT_FALSE(Taken.empty());
        EXPECT_EQ(Taken.front() == std::string("help mark"), c.taken) << Taken.front();
    }
    ClearTextDB();
}

// The level goes on under the bottom bar; a click on the bar, wherever no control of it takes
// the click, must never act on the square hidden under it.
TEST_F(ClickDispatchTest, AClickOnTheBottomBarNeverReachesTheSquareHiddenUnderIt) {
    // Squares under the bar lie inside the level: square = pointer / 64 + (-10, -8).
    Layout.view.originX = -10;
    Layout.view.originY = -8;
    DisableClickToMove = 0;
    auto* skill = Own<CountingItem>(1);
    struct Case {
        const char* what;
        bool large;
        int x, y;
        bool right;
        int mods;
        Item* active;
    };
    // 1280 x 720: the normal bar spans x 128 to 1151 from y 592; the large one x -160 to 1439
    // from y 504.
    const Case cases[] = {
        {"empty wood at the right end", false, 1120, 650, false, 0, nullptr},
        {"between the bag and the skill slots", false, 740, 660, false, 0, nullptr},
        {"the bar's top row", false, 900, 592, false, 0, nullptr},
        {"the bar's bottom right corner", false, 1151, 719, false, 0, nullptr},
        {"ctrl on the bar", false, 1120, 650, false, KMOD_LCTRL, nullptr},
        {"right click on the bar", false, 1120, 650, true, 0, nullptr},
        {"right click on the bar with an item to use", false, 1120, 650, true, 0, skill},
        {"large bar, empty wood", true, 1200, 520, false, 0, nullptr},
        {"large bar, right click", true, 1200, 520, true, 0, skill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLargeInterface(c.large);
        Layout.view.originX = -10;
        Layout.view.originY = -8;
        ActiveItem = c.active;
        Taken.clear();
        SDL_SetModState(static_cast<SDLMod>(c.mods));
        HandlePlayScreenClick(c.x, c.y, c.right);
        SDL_SetModState(KMOD_NONE);
        for (const std::string& taker : Taken) {
            EXPECT_NE(taker, "level");
            EXPECT_NE(taker, "walk");
            EXPECT_NE(taker, "square use");
            EXPECT_NE(taker, "ability");
        }
        EXPECT_EQ(Taken, std::vector<std::string>{"bottom bar"});
        EXPECT_EQ(hero->x, 5);
        EXPECT_EQ(hero->y, 5);
        EXPECT_EQ(skill->uses, 0);
    }
    // The same point with the interface hidden is the level again.
    DisableClickToMove = 1;
    UseLargeInterface(false);
    Layout.view.originX = -10;
    Layout.view.originY = -8;
    Layout.hideInterface = 1;
    Taken.clear();
    HandlePlayScreenClick(1120, 650, false);
    Layout.hideInterface = 0;
    ASSERT_FALSE(Taken.empty());
    EXPECT_EQ(Taken.front(), "level");
    ActiveItem = nullptr;
    EXPECT_EQ(TurnCount, 0);
}

TEST_F(ClickDispatchTest, TheOpenCraftingPanelKeepsTheClicksOnItFromTheLevelBelow) {
    const CraftPanelState saved = CraftPanel;
    CraftPanel.open = true;
    CraftPanel.x = 100;
    CraftPanel.y = 100;
    struct Case {
        const char* what;
        int x, y;
        int mods;
        bool right;
        const char* taker;
    };
    const Case cases[] = {
        {"the panel's middle", 300, 300, KMOD_NONE, false, "craft panel"},
        {"a point well above it", 224, 40, KMOD_NONE, false, "level"},
        // Ctrl walks only to squares the pointer can see; the panel hides those under it.
        {"ctrl on the panel", 300, 300, KMOD_LCTRL, false, "craft panel"},
        {"ctrl above it still walks", 224, 40, KMOD_LCTRL, false, "walk"},
        // A right click neither aims at a hidden square nor uses a belt item under the panel.
        {"a right click on the panel", 300, 300, KMOD_NONE, true, "craft panel"},
        // The panel ends above the bottom bar: the belt below it takes its own clicks.
        {"a right click on a belt slot below it", 262 + 2 * 36 + 5, 660, KMOD_NONE, true, "belt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Taken.clear();
        SDL_SetModState(static_cast<SDLMod>(c.mods));
        HandlePlayScreenClick(c.x, c.y, c.right);
        SDL_SetModState(KMOD_NONE);
        ASSERT_FALSE(Taken.empty());
        EXPECT_EQ(Taken.front(), c.taker);
        EXPECT_EQ(Taken.size(), 1u) << "nothing under the panel takes the click too";
    }
    CraftPanel = saved;
}

// The open character panel takes every click on the picture it draws, to its last row and
// column, and none beside it.
TEST_F(ClickDispatchTest, TheOpenCharacterPanelTakesTheClicksOnAllOfItsPicture) {
    Layout.equipmentOpen = 1;
    int32_t w = 0;
    int32_t h = 0;
    CharPanelDrawnSize(&w, &h);
    EXPECT_EQ(w, 440);
    EXPECT_EQ(h, 490);  // the panel's picture is 440 x 490
    struct Case {
        const char* what;
        int x, y;
        bool panel;
    };
    // The panel's corner is (100, 100).
    const Case cases[] = {
        {"its middle", 120, 300, true},
        {"its top-left corner", 100, 100, true},
        {"its lowest row", 120, 100 + h - 1, true},
        {"its rightmost column", 100 + w - 1, 300, true},
        {"below it", 120, 100 + h, false},
        {"right of it", 100 + w, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Taken.clear();
        HandlePlayScreenClick(c.x, c.y, false);
        ASSERT_FALSE(Taken.empty());
        if (c.panel) {
            EXPECT_EQ(Taken.front(), "character panel");
        } else {
            EXPECT_EQ(std::count(Taken.begin(), Taken.end(), "character panel"), 0);
        }
    }
    Layout.equipmentOpen = 0;
}

TEST_F(ClickDispatchTest, ShiftClickOnTheBackpackSellsOnlyOnTheFloorOfAFriendlyShop) {
    auto* item = Own<CountingItem>(0);
    item->unpaid = 1;  // refused by the sale, so the item stays ours
    InventoryGrid.cells[0] = item;
    Layout.inventoryOpen = 1;
    const int x = 750 + 26 + 5;
    const int y = 20 + 37 + 5;
    SDL_SetModState(KMOD_LSHIFT);
    level->GetCell(5, 5)->type = SquareType::ShopFloor;
    HandlePlayScreenClick(x, y, false);
    ASSERT_FALSE(Taken.empty());
    EXPECT_EQ(Taken.front(), "sell");
    Taken.clear();
    level->shopkeepersAngry = 1;
    SetCursorItem(Own<CountingItem>(0));  // an item held: no drop either
    HandlePlayScreenClick(x, y, false);
    SDL_SetModState(KMOD_NONE);
    ASSERT_FALSE(Taken.empty());
    EXPECT_NE(Taken.front(), "sell");
}

TEST_F(ClickDispatchTest, NothingHappensAtZeroHealthAndAbilityPickerTakesEverything) {
    hero->health = 0;
    HandlePlayScreenClick(224, 224, false);
    HandlePlayScreenClick(224, 224, true);
    EXPECT_TRUE(Taken.empty());
    hero->health = 5;
    Layout.abilityPickerOpen = 1;
    HandlePlayScreenClick(138, 615, false);
    EXPECT_EQ(Taken, std::vector<std::string>{"picker"});
}

TEST_F(ClickDispatchTest, WhileTheAddArrowShowsASkillSlotClickOpensThePicker) {
    const std::vector<AbilityRecord*> savedAbilities = AbilityList;
    Spell spell;
    AbilityRecord ability;
    ability.skillId = 77;
    ability.level = 0;
    ability.spell = &spell;
    struct Case {
        const char* what;
        bool large;
        bool arrow;
        bool ability;
        int x, y;
        int pickerSlot;  // -1: the picker stays shut and the slot is used
    };
    // Normal: skill slots from (754, 639), 36 apart; large: from (789, 595), 70 apart.
    const Case cases[] = {
        {"arrow shown, low in slot 3", false, true, true, 754 + 3 * 36 + 20, 639 + 20, 3},
        {"arrow shown, bottom row of slot 8", false, true, true, 754 + 8 * 36 + 2, 639 + 35, 8},
        {"arrow shown, top 12 pixels of slot 3", false, true, true, 754 + 3 * 36 + 20, 639 + 11, -1},
        {"no arrow", false, false, true, 754 + 3 * 36 + 20, 639 + 20, -1},
        {"arrow but no ability for the belt", false, true, false, 754 + 3 * 36 + 20, 639 + 20, -1},
        {"large, arrow shown, slot 2", true, true, true, 789 + 2 * 70 + 40, 595 + 40, 2},
        {"large, top 12 pixels", true, true, true, 789 + 2 * 70 + 40, 595 + 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLargeInterface(c.large);
        AbilityList.clear();
        if (c.ability) AbilityList.push_back(&ability);
        hero->skillIds[0] = 77;
        hero->skillLevels[0] = 1;
        BeltArrowHovered = c.arrow;
        Layout.abilityPickerOpen = 0;
        Layout.abilityPickerSlot = -1;
        Taken.clear();
        HandlePlayScreenClick(c.x, c.y, false);
        ASSERT_FALSE(Taken.empty());
        if (c.pickerSlot >= 0) {
            EXPECT_EQ(Taken.front(), "open picker");
            EXPECT_EQ(Layout.abilityPickerOpen, 1);
            EXPECT_EQ(Layout.abilityPickerSlot, c.pickerSlot);
        } else {
            EXPECT_EQ(Taken.front(), "skill slot");
            EXPECT_EQ(Layout.abilityPickerOpen, 0);
        }
    }
    BeltArrowHovered = false;
    Layout.abilityPickerOpen = 0;
    hero->skillLevels[0] = 0;
    AbilityList = savedAbilities;
}

TEST_F(ClickDispatchTest, RightClicksUseBeltAndBackpackItemsAndSkipSquaresOffTheLevel) {
    auto* potion = Own<CountingItem>(1);
    hero->quickSlots[2] = potion;
    HandlePlayScreenClick(262 + 2 * 36 + 5, 660, true);
    EXPECT_EQ(potion->uses, 1);
    EXPECT_EQ(TurnCount, 1);
    auto* packed = Own<CountingItem>(1);
    InventoryGrid.cells[9] = packed;
    packed->gridX = 1;
    packed->gridY = 1;
    Layout.inventoryOpen = 1;
    HandlePlayScreenClick(750 + 26 + 34 + 3, 20 + 37 + 34 + 3, true);
    EXPECT_EQ(packed->uses, 1);
    EXPECT_EQ(TurnCount, 2);
    // An active item aimed off the level is not used at all.
    Layout.inventoryOpen = 0;
    auto* wand = Own<CountingItem>(1);
    ActiveItem = wand;
    Taken.clear();
    HandlePlayScreenClick(PX(14), PX(2), true);
    EXPECT_TRUE(Taken.empty());
    EXPECT_EQ(TurnCount, 2);
    ActiveItem = nullptr;
}

// A skill item needs no square of its own: as the active item it selects its ability again and
// the ability is used at the pointer wherever the right click falls, off the level too, the
// same as a right click there with no active item at all.
TEST_F(ClickDispatchTest, ARightClickOffTheLevelWithASkillItemUsesItsAbility) {
    class SkillStandIn : public CountingItem {
    public:
        SkillStandIn() : CountingItem(0) {}
        bool IsSkillItem() override { return true; }
    };
    struct Case {
        const char* what;
        int x, y;
    } cases[] = {{"on the level", PX(3), PX(3)}, {"off the level", PX(14), PX(2)}};
    auto* skill = Own<SkillStandIn>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skill->uses = 0;
        ActiveItem = skill;
        Taken.clear();
        HandlePlayScreenClick(c.x, c.y, true);
        EXPECT_EQ(skill->uses, 1) << "the item selects its ability again";
        EXPECT_EQ(Taken, std::vector<std::string>{"ability"});
        EXPECT_EQ(TurnCount, 0);
    }
    ActiveItem = nullptr;
    Taken.clear();
    HandlePlayScreenClick(PX(14), PX(2), true);
    EXPECT_EQ(Taken, std::vector<std::string>{"ability"}) << "with no active item the same";
}

// A right click on an empty shop pedestal with the active item offers it for sale: sold, it
// lies on the pedestal and nowhere else (not in the backpack nor on the belt it came from, no
// longer the active item), and what is the shop's now is not used on the pedestal after.
TEST_F(ClickDispatchTest, ARightClickSellsTheActiveItemOffThePackOrBeltToAnEmptyPedestal) {
    class Wandish : public CountingItem {
    public:
        int32_t UseOn(GameObj*, GameObj*) override {
            ++usedOn;
            return 1;
        }
        int32_t usedOn = 0;
    };
    const ShopDialogSet saved = ShopDialogs;
    ShopDialogs.store = [](Item*, const char*, const char*, const char*) { return 0; };  // Sell
    for (const bool belt : {false, true}) {
        SCOPED_TRACE(belt ? "from the belt" : "from the backpack");
        ShopPedestal* pedestal = new ShopPedestal();
        pedestal->PlaceOnLevel(6, 5, level, 0);
        Wandish* wand = new Wandish();
        if (belt) {
            hero->quickSlots[1] = wand;
        } else {
            ASSERT_TRUE(PlaceItemInGridCell(2, 1, wand));
        }
        ActiveItem = wand;
        Taken.clear();
        HandlePlayScreenClick(PX(6), PX(5), true);
        EXPECT_EQ(Taken, std::vector<std::string>{"square use"});
        EXPECT_EQ(pedestal->stock, wand);
        int32_t holders = 0;
        for (Item** place : CarriedAndToolkitPlaces()) holders += *place == wand ? 1 : 0;
        EXPECT_EQ(holders, 0) << "the pedestal holds it alone";
        EXPECT_EQ(ActiveItem, nullptr);
        EXPECT_EQ(wand->usedOn, 0) << "sold goods are not used on the pedestal";
        pedestal->stock = nullptr;
        for (Item** place : CarriedAndToolkitPlaces()) {
            if (*place == wand) *place = nullptr;
        }
        ActiveItem = nullptr;
        delete wand;
        pedestal->PlaceOnLevel(0, 0, nullptr, 0);
        delete pedestal;
    }
    ShopDialogs = saved;
}

TEST_F(ClickDispatchTest, TheBackpackCellUnderAPointIsOnlyEverInsideTheGrid) {
    struct Case {
        const char* what;
        bool large;
        int x, y;
        bool inside;
        int column, row;
    };
    const Case cases[] = {
        {"first cell", false, 776, 57, true, 0, 0},
        {"last cell", false, 776 + 271, 57 + 203, true, 7, 5},
        {"above the first row", false, 780, 56, false, 0, 0},
        {"left of the first column", false, 775, 60, false, 0, 0},
        {"right of the grid", false, 776 + 272, 60, false, 0, 0},
        {"below the grid", false, 780, 57 + 204, false, 0, 0},
        {"large first cell", true, 795, 89, true, 0, 0},
        {"large last cell", true, 795 + 527, 89 + 395, true, 7, 5},
        {"large right of the grid", true, 795 + 528, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLargeInterface(c.large);
        int32_t column = -1;
        int32_t row = -1;
        EXPECT_EQ(InventoryCellAt(c.x, c.y, &column, &row), c.inside);
        if (c.inside) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
}

}  // namespace
