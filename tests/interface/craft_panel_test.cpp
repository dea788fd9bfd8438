// The crafting panel: crafting through its button, the rows drawn from the scroll position,
// the places of its tabs, rows and button, the fallback sizes of its pictures, the skill check
// and tooltips of the rows, the filter buttons, scrolling, tabs and dragging.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "creatures/damage_type.h"
#include "interface/craft_panel.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/ui_services.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/toolkit_window.h"
#include "media/ticker.h"
#include "media/tooltip.h"
#include "tests/items_fixtures/crafting_fixture.h"

namespace {

// A screen tall enough for the panel at its first place (100, 100) above the bottom bar.
class CraftPanelTest : public CraftingFixture {
protected:
    void SetUp() override {
        CraftingFixture::SetUp();
        savedHeight_ = Layout.screenHeight;
        Layout.screenHeight = 768;
    }
    void TearDown() override {
        Layout.screenHeight = savedHeight_;
        CraftingFixture::TearDown();
    }
    int32_t savedHeight_ = 0;
};

TEST_F(CraftPanelTest, CraftingFromThePanelNeedsTheToolAndTheIngredientsAndUsesThemUp) {
    LearnDefaultRecipes();
    CraftPanel.open = true;
    CraftPanel.tool = 0;
    CraftPanel.scroll = -2;  // the first shown recipe in the middle row
    const CraftPanelBox button = CraftPanelCraftButtonBox();
    const int32_t craftX = 100 + button.x + button.w / 2;
    const int32_t craftY = 100 + button.y + button.h / 2;
    ClickCraftPanel(craftX, craftY);
    EXPECT_TRUE(Logged("You are missing a craft tool!"));
    EXPECT_EQ(CraftPanel.current, 0);
    hero_.quickSlots[3] = Make("Alchemy Kit");
    ClickCraftPanel(craftX, craftY);
    EXPECT_TRUE(Logged("You are missing craftables. Curses!"));
    Pack(0, "Newt Eye");
    Pack(1, "Bat Wing", 2);
    Item* newt = InventoryGrid.cells[0];
    ClickCraftPanel(craftX, craftY);
    EXPECT_EQ(InventoryGrid.cells[0] == newt, false) << "the used-up newt eye left its cell";
    ASSERT_NE(InventoryGrid.cells[1], nullptr);
    EXPECT_EQ(InventoryGrid.cells[1]->count, 1);
    bool made = false;
    for (Item** place : CarriedPlaces()) {
        made = made || (*place != nullptr && (*place)->def == FindItemDefByName("Mending Brew"));
    }
    EXPECT_TRUE(made);
    EXPECT_EQ(FindToolkitWindow("alchemy")->output, nullptr) << "the made item left the window";
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u) << "deletions are carried out at once";
}

TEST_F(CraftPanelTest, TheCraftButtonWithNoRecipeInTheMiddleRowDoesNothing) {
    CraftPanel.open = true;
    hero_.quickSlots[3] = Make("Alchemy Kit");
    const CraftPanelBox button = CraftPanelCraftButtonBox();
    ClickCraftPanel(100 + button.x + button.w / 2, 100 + button.y + button.h / 2);
    EXPECT_EQ(CraftPanel.current, -1);
    EXPECT_TRUE(TickerLogForTests().empty());
}

// The craft button shows whether it can make the middle row's recipe: greyed (its third
// picture) at rest and under the pointer while the kit or an ingredient is missing or no
// recipe stands there, lit (at rest, then under the pointer) once it can.
TEST_F(CraftPanelTest, TheCraftButtonIsGreyedWhileTheMiddleRecipeCannotBeMade) {
    LearnDefaultRecipes();
    CraftPanel.open = true;
    CraftPanel.tool = 0;
    const CraftPanelBox button = CraftPanelCraftButtonBox();
    auto drawn = [&](bool over) {
        std::vector<CraftDrawCall> calls;
        CraftDrawRecorder = &calls;
        DrawCraftPanel(over ? 100 + button.x + 20 : 100 + 2, over ? 100 + button.y + button.h / 2 : 100 + 300);
        CraftDrawRecorder = nullptr;
        std::string picture;
        for (const CraftDrawCall& call : calls) {
            if (call.what.find("craft_button") != std::string::npos) picture = call.what;
        }
        return picture;
    };
    struct Case {
        const char* state;
        bool kit;
        bool ingredients;
        int32_t scroll;
        const char* atRest;
        const char* underPointer;
    };
    const Case cases[] = {
        {"no kit, no ingredients", false, false, -2, "ui/crafting/craft_button2.png", "ui/crafting/craft_button2.png"},
        {"kit, no ingredients", true, false, -2, "ui/crafting/craft_button2.png", "ui/crafting/craft_button2.png"},
        {"kit and ingredients", true, true, -2, "ui/crafting/craft_button0.png", "ui/crafting/craft_button1.png"},
        {"no recipe in the middle row", true, true, 40, "ui/crafting/craft_button2.png", "ui/crafting/craft_button2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        delete hero_.quickSlots[3];
        hero_.quickSlots[3] = c.kit ? Make("Alchemy Kit") : nullptr;
        if (c.ingredients && InventoryGrid.cells[0] == nullptr) {
            Pack(0, "Newt Eye");
            Pack(1, "Bat Wing", 2);
        }
        CraftPanel.scroll = c.scroll;
        EXPECT_EQ(drawn(false), c.atRest);
        EXPECT_EQ(drawn(true), c.underPointer);
    }
}

TEST_F(CraftPanelTest, RowsDrawShownRecipesFromTheScrollPosition) {
    std::vector<CraftDrawCall> calls;
    CraftDrawRecorder = &calls;
    hero_.craftableRecipes[0] = {0, 1, 5};
    CraftPanel.open = true;
    CraftPanel.scroll = 0;
    DrawCraftPanel(0, 0);
    std::vector<int32_t> rowYs;
    std::vector<int32_t> firstRowInputs;
    int32_t outputX = -1;
    for (const CraftDrawCall& call : calls) {
        if (call.what.find("ingredient_widget") != std::string::npos) rowYs.push_back(call.y);
        if (call.what.rfind("input ", 0) == 0 && call.y == 167) firstRowInputs.push_back(call.x);
        if (call.what == "output Mending Brew" && call.y == 169) outputX = call.x;
    }
    EXPECT_EQ(rowYs, (std::vector<int32_t>{160, 248, 336}));
    EXPECT_EQ(firstRowInputs, (std::vector<int32_t>{364, 436}));
    EXPECT_EQ(outputX, 524);
    // At the top (-2) the first recipe sits in the middle row; a closed panel draws nothing.
    calls.clear();
    CraftPanel.scroll = -2;
    DrawCraftPanel(0, 0);
    rowYs.clear();
    for (const CraftDrawCall& call : calls) {
        if (call.what.find("ingredient_widget") != std::string::npos) rowYs.push_back(call.y);
    }
    // Six rows of 88 pixels from 60: the three recipes fill rows 2 to 4.
    EXPECT_EQ(rowYs, (std::vector<int32_t>{336, 424, 512}));
    calls.clear();
    CraftPanel.open = false;
    DrawCraftPanel(0, 0);
    EXPECT_TRUE(calls.empty());
    CraftDrawRecorder = nullptr;
}

// Every control of the panel is drawn in the box that answers its clicks, at the panel's own
// places: the close box at (508, 0), a column of tool tabs from (40, 36) every 58 pixels, the
// scroll column at x 508, the craft button framing the middle row's output from (408, 232). All
// eight tabs (seven tools and a mod's kit) lie on the background.
TEST_F(CraftPanelTest, EveryControlIsDrawnWhereItAnswersClicksAtThePanelsPlaces) {
    ASSERT_TRUE(itemDBLoadText("<itemdb>" + CraftingKit("Ingot Press", "ingot") + CraftingKit("Tinkerer Kit", "tinkerer") +
                                   CraftingKit("Travel Anvil", "smithing") + CraftingKit("Lathe", "lathe") +
                                   CraftingKit("Loom", "loom") + "</itemdb>",
                               "more kits"));
    SyncToolkitWindows();
    ASSERT_EQ(CraftPanelTabCount(), 8);
    const CraftPanelBox panel = CraftPanelBounds();
    struct Case {
        std::string control;
        CraftPanelBox box;
        CraftPanelBox expected;
    };
    std::vector<Case> cases = {{"close", CraftPanelCloseBox(), {508, 0, 22, 22}},
                               {"craft", CraftPanelCraftButtonBox(), {408, 232, 192, 88}}};
    for (int32_t i = 0; i < 8; ++i) cases.push_back({"tab " + std::to_string(i), CraftPanelTabBox(i), {40, 36 + 58 * i, 56, 56}});
    const int32_t scrollTops[6] = {140, 176, 212, 308, 344, 380};
    for (int32_t b = 0; b < 6; ++b) cases.push_back({"scroll " + std::to_string(b), CraftPanelScrollBox(b), {508, scrollTops[b], 64, 32}});
    CraftPanel.open = true;
    std::vector<CraftDrawCall> calls;
    CraftDrawRecorder = &calls;
    DrawCraftPanel(0, 0);
    CraftDrawRecorder = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(c.box.x, c.expected.x);
        EXPECT_EQ(c.box.y, c.expected.y);
        EXPECT_EQ(c.box.w, c.expected.w);
        EXPECT_EQ(c.box.h, c.expected.h);
        EXPECT_TRUE(c.box.x >= 0 && c.box.y >= 0 && c.box.x + c.box.w <= panel.w && c.box.y + c.box.h <= panel.h)
            << "outside the background";
        const bool drawn = std::any_of(calls.begin(), calls.end(), [&](const CraftDrawCall& call) {
            return call.x == CraftPanel.x + c.box.x && call.y == CraftPanel.y + c.box.y &&
                   (c.control.rfind("tab", 0) == 0 || !call.what.empty());
        });
        EXPECT_TRUE(drawn) << "no picture drawn at its box";
    }
    const auto drawnAt = [&calls](const std::string& what) {
        return std::any_of(calls.begin(), calls.end(), [&](const CraftDrawCall& call) {
            return call.what == what && call.x == 100 + 508 && call.y == 100;
        });
    };
    EXPECT_TRUE(drawnAt("ui/crafting/craft_close0.png")) << "the close box shows its picture";
    // The tabs answer at both corners of their boxes; the mod's kit selects no tool.
    for (int32_t i = 0; i < 8; ++i) {
        const CraftPanelBox tab = CraftPanelTabBox(i);
        for (const auto& at : {std::make_pair(tab.x, tab.y), std::make_pair(tab.x + tab.w, tab.y + tab.h)}) {
            CraftPanel.tool = 6;
            CraftPanel.scroll = 3;
            EXPECT_TRUE(ClickCraftPanel(100 + at.first, 100 + at.second));
            const int32_t expected = i < 7 ? i : 6;
            EXPECT_EQ(CraftPanel.tool, expected) << "tab " << i << " at " << at.first << "," << at.second;
            EXPECT_EQ(CraftPanel.scroll, -2) << "tab " << i;
        }
    }
    // Left of the tab column (where no tab is drawn) selects nothing.
    CraftPanel.tool = 1;
    ClickCraftPanel(100 + 30, 100 + 64 + 10);
    EXPECT_EQ(CraftPanel.tool, 1);
    // The craft button answers over its whole frame, the scroll column's gap included; where a
    // scroll button lies on it, the scroll button takes the click.
    hero_.craftableRecipes[0] = {0, 1};
    CraftPanel.tool = 0;
    struct Press {
        int32_t x, y;
        bool crafts = true;
    };
    const Press presses[] = {{408, 232}, {600, 320}, {540, 276}, {520, 250}, {590, 236}, {540, 240, false}, {540, 310, false}};
    for (const Press& p : presses) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        ClearTickerLogForTests();
        CraftPanel.scroll = -2;
        ClickCraftPanel(100 + p.x, 100 + p.y);
        EXPECT_EQ(Logged("You are missing a craft tool!"), p.crafts);
    }
    // Both corners of the close box close the panel.
    for (const auto& at : {std::make_pair(508, 0), std::make_pair(530, 22)}) {
        CraftPanel.open = true;
        EXPECT_TRUE(ClickCraftPanel(100 + at.first, 100 + at.second));
        EXPECT_FALSE(CraftPanel.open);
    }
}

// On a 1280 x 720 screen the panel, wherever it was left, stands wholly above the bottom bar
// (life and mana, the menu buttons, the portrait) with both interfaces, its eight tabs and its
// recipe rows on it.
TEST_F(CraftPanelTest, ThePanelStandsAboveTheBottomBarWithBothInterfaces) {
    const int32_t savedLarge = Layout.largeInterface;
    const int32_t savedHeight = Layout.screenHeight;
    const int32_t savedWidth = Layout.screenWidth;
    Layout.screenWidth = 1280;
    Layout.screenHeight = 720;
    CraftPanel.open = true;
    for (const int32_t large : {0, 1}) {
        for (const int32_t wantedTop : {100, 400}) {
            SCOPED_TRACE(std::string(large != 0 ? "large" : "small") + " interface, top " + std::to_string(wantedTop));
            Layout.largeInterface = large;
            CraftPanel.y = wantedTop;
            DrawCraftPanel(0, 0);
            EXPECT_GE(CraftPanel.y, 0);
            EXPECT_LE(CraftPanel.y + CraftPanelBounds().h, BottomBarTop()) << "bar top " << BottomBarTop();
            // Dragged down toward the bar, it stops above it.
            CraftPanel.grabY = 10;
            CraftPanel.dragging = true;
            DragCraftPanel(300, 700);
            CraftPanel.dragging = false;
            EXPECT_LE(CraftPanel.y + CraftPanelBounds().h, BottomBarTop());
        }
    }
    EXPECT_GE(CraftPanelVisibleRows(), 5);
    const CraftPanelBox lastTab = CraftPanelTabBox(7);
    EXPECT_LE(lastTab.y + lastTab.h, CraftPanelBounds().h) << "the eighth tab leaves the panel";
    EXPECT_LE(60 + 88 * CraftPanelVisibleRows(), CraftPanelBounds().h);
    Layout.largeInterface = savedLarge;
    Layout.screenHeight = savedHeight;
    Layout.screenWidth = savedWidth;
}

#ifdef VAULTMERE_SOURCE_DIR
// The sizes the panel lays itself out with before its pictures load are those of the shipped
// pictures.
TEST(CraftPanelArt, TheLayoutsFallbackSizesAreThoseOfTheShippedPictures) {
    std::ifstream in(std::string(VAULTMERE_SOURCE_DIR) + "/data/art_manifest.txt");
    std::string line;
    int32_t found = 0;
    int32_t filterPictures[3] = {0, 0, 0};
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        std::string kind;
        std::string path;
        int32_t w = 0;
        int32_t h = 0;
        words >> first;
        if (first == "each") {
            words >> kind >> kind >> path >> w >> h;
        } else {
            words >> path >> w >> h;
        }
        if (path == "ui/crafting/craft_panel.png") {
            ++found;
            EXPECT_EQ(w, CraftPanelBounds().w);
            EXPECT_EQ(h, CraftPanelBounds().h);
        }
        if (path == "ui/crafting/craft_button0.png") {
            ++found;
            EXPECT_EQ(w, CraftPanelCraftButtonBox().w);
            EXPECT_EQ(h, CraftPanelCraftButtonBox().h);
        }
        // Every picture of the three filter buttons fills the box that answers its clicks, room
        // for a word.
        const char* const filters[3] = {"ingredients", "skill", "secret"};
        for (int32_t f = 0; f < 3; ++f) {
            if (path.rfind(std::string("ui/crafting/filter_") + filters[f], 0) != 0) continue;
            ++filterPictures[f];
            EXPECT_EQ(w, CraftPanelFilterBox(f).w) << path;
            EXPECT_EQ(h, CraftPanelFilterBox(f).h) << path;
        }
    }
    EXPECT_EQ(found, 2);
    for (int32_t f = 0; f < 3; ++f) EXPECT_GT(filterPictures[f], 0) << f;
}
#endif

TEST_F(CraftPanelTest, EachRowShowsTheGoverningSkillValueAndIconBesideTheNeededLevel) {
    hero_.stat[kStatSmithing] = 3;
    hero_.stat[kStatTinkerer] = 5;
    hero_.stat[kStatAlchemy] = 7;
    std::vector<CraftDrawCall> calls;
    CraftDrawRecorder = &calls;
    struct Case {
        int32_t tab;
        int32_t recipe;
        int32_t stat;
        int32_t value;
    };
    // Alchemy, the grinder (alchemy too) and the ingot (the better of smithing and
    // tinkering, with the tinkerer's icon).
    const Case cases[] = {{0, 0, kStatAlchemy, 7}, {2, 3, kStatAlchemy, 7}, {3, 4, kStatTinkerer, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        calls.clear();
        for (auto& list : hero_.craftableRecipes) list.clear();
        hero_.craftableRecipes[c.tab] = {c.recipe};
        CraftPanel.open = true;
        CraftPanel.tool = c.tab;
        CraftPanel.scroll = 0;
        DrawCraftPanel(0, 0);
        // Row 0 lies at (100 + 112, 100 + 60): the skill check at (+319, +65).
        const auto drawn = [&calls](const std::string& what, int32_t x, int32_t y) {
            return std::any_of(calls.begin(), calls.end(), [&](const CraftDrawCall& call) {
                return call.what == what && call.x == x && call.y == y;
            });
        };
        EXPECT_TRUE(drawn("skill icon " + std::to_string(c.stat), 212 + 319, 160 + 65));
        EXPECT_TRUE(drawn("skill value " + std::to_string(c.value), 212 + 319, 160 + 65));
    }
    CraftDrawRecorder = nullptr;
}

TEST_F(CraftPanelTest, RowTooltipsNameTheIngredientOrOutputUnderThePointer) {
    // Rows at scroll 0: recipe 0 (Newt Eye, Bat Wing -> Mending Brew), recipe 1 (Bat Wing,
    // Bat Wing), recipe 5 (Newt Eye -> an output no item makes).
    hero_.craftableRecipes[0] = {0, 1, 5};
    CraftPanel.open = true;
    CraftPanel.scroll = 0;
    struct Case {
        int32_t x, y;
        bool slotFree;
        std::string shown;  // empty: no tooltip
    };
    const Case cases[] = {
        {364, 167, true, "Newt Eye"},        // first input, top-left corner of its box
        {428, 231, true, "Newt Eye"},        // its bottom-right corner
        {450, 190, true, "Bat Wing"},        // second input
        {532, 190, true, "Mending Brew"},    // output box, left edge
        {596, 231, true, "Mending Brew"},    // output box, far corner
        {515, 190, true, ""},                // between the last input and the output box
        {597, 190, true, ""},                // right of the output box
        {380, 243, true, ""},                // between two rows
        {380, 300, true, "Bat Wing"},        // second row
        {450, 370, true, "Newt Eye"},        // third row: one input, right-aligned
        {380, 370, true, ""},                // ...so nothing sits where two-input rows start
        {560, 370, true, "Unmade Thing"},    // an output without an item keeps its name
        {560, 460, true, ""},                // fourth row position: no recipe there
        {380, 190, false, ""},               // another tooltip came first this frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        std::vector<CraftDrawCall> calls;
        CraftDrawRecorder = &calls;
        TooltipSlotFree = c.slotFree;
        DrawCraftPanel(c.x, c.y);
        CraftDrawRecorder = nullptr;
        std::vector<std::string> tooltips;
        for (const CraftDrawCall& call : calls) {
            if (call.what.rfind("tooltip ", 0) == 0) {
                tooltips.push_back(call.what.substr(8));
                EXPECT_EQ(call.x, c.x);
                EXPECT_EQ(call.y, c.y);
            }
        }
        if (c.shown.empty()) {
            EXPECT_TRUE(tooltips.empty());
            EXPECT_EQ(TooltipSlotFree, c.slotFree);
        } else {
            EXPECT_EQ(tooltips, std::vector<std::string>{c.shown});
            EXPECT_FALSE(TooltipSlotFree);
        }
    }
    TooltipSlotFree = true;
}

// The skill readout of a row ("3", the statistic's icon, "21" and the have/lack mark) says in its
// tooltip what it compares: which skill, the hero's value, the recipe's need and whether it is
// met; anywhere over its digits, also where they lie over the foot of the output's box.
TEST_F(CraftPanelTest, TheSkillReadoutOfARowNamesTheSkillAndBothValues) {
    // Rows at scroll 0: recipe 0 (alchemy, needs 0), recipe 3 (grinder: alchemy, needs 21),
    // recipe 4 (ingot: the better of smithing and tinkering, needs 0).
    hero_.craftableRecipes[0] = {0, 3, 4};
    hero_.stat[kStatAlchemy] = 3;
    hero_.stat[kStatTinkerer] = 4;
    CraftPanel.open = true;
    CraftPanel.scroll = 0;
    std::vector<CraftDrawCall> drawn;
    CraftDrawRecorder = &drawn;
    DrawCraftPanel(0, 0);
    CraftDrawRecorder = nullptr;
    // The readout's pieces as drawn: the value's right edge is 2 left of the icon's corner.
    std::vector<std::pair<int32_t, int32_t>> icons;
    for (const CraftDrawCall& call : drawn) {
        if (call.what.rfind("skill icon ", 0) == 0) icons.emplace_back(call.x, call.y);
    }
    ASSERT_EQ(icons.size(), 3u);
    struct Case {
        int32_t row, dx, dy;  // from the row's icon corner
        std::string shown;
    };
    const Case cases[] = {
        {0, -6, 4, "Alchemy: yours 3, this recipe needs 0 (enough)"},     // on the hero's value
        {0, 8, 2, "Alchemy: yours 3, this recipe needs 0 (enough)"},      // on the icon, over the output's box
        {1, 26, 8, "Alchemy: yours 3, this recipe needs 21 (too low)"},   // on the needed value
        {1, 45, 8, "Alchemy: yours 3, this recipe needs 21 (too low)"},   // on the mark
        {2, 0, 8, "Smithing or Tinkering: yours 4, this recipe needs 0 (enough)"},
        {0, 8, -40, "Mending Brew"},                                     // higher up: the output
    };
    for (const Case& c : cases) {
        const int32_t x = icons[static_cast<size_t>(c.row)].first + c.dx;
        const int32_t y = icons[static_cast<size_t>(c.row)].second + c.dy;
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        std::vector<CraftDrawCall> calls;
        CraftDrawRecorder = &calls;
        TooltipSlotFree = true;
        DrawCraftPanel(x, y);
        CraftDrawRecorder = nullptr;
        std::vector<std::string> tooltips;
        for (const CraftDrawCall& call : calls) {
            if (call.what.rfind("tooltip ", 0) == 0) tooltips.push_back(call.what.substr(8));
        }
        EXPECT_EQ(tooltips, std::vector<std::string>{c.shown});
    }
    TooltipSlotFree = true;
}

// Each filter button answers a click over the whole of its picture and toggles only its own
// filter; its tooltip says what it does.
TEST_F(CraftPanelTest, FilterButtonsToggleTheirFilterAndNameIt) {
    CraftPanel.open = true;
    bool* const flags[3] = {&CraftPanel.filterIngredients, &CraftPanel.filterSkill, &CraftPanel.filterSecret};
    const char* const tips[3] = {"Only recipes with the ingredients at hand", "Only recipes your skill can make",
                                 "Show secret recipes"};
    for (int32_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const CraftPanelBox box = CraftPanelFilterBox(f);
        EXPECT_EQ(box.y, 31);
        EXPECT_EQ(box.h, 20);
        for (const auto& corner : {std::make_pair(box.x, box.y), std::make_pair(box.x + box.w, box.y + box.h)}) {
            for (bool* flag : flags) *flag = false;
            EXPECT_TRUE(ClickCraftPanel(100 + corner.first, 100 + corner.second));
            for (int32_t g = 0; g < 3; ++g) EXPECT_EQ(*flags[g], g == f) << g;
        }
        std::vector<CraftDrawCall> calls;
        CraftDrawRecorder = &calls;
        TooltipSlotFree = true;
        DrawCraftPanel(100 + box.x + box.w / 2, 100 + box.y + box.h / 2);
        CraftDrawRecorder = nullptr;
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const CraftDrawCall& call) {
            return call.what == std::string("tooltip ") + tips[f];
        }));
    }
    for (bool* flag : flags) *flag = false;
    TooltipSlotFree = true;
}

TEST_F(CraftPanelTest, FilterPicturesFollowTheirStateAndTheMouse) {
    std::vector<CraftDrawCall> calls;
    CraftDrawRecorder = &calls;
    CraftPanel.open = true;
    CraftPanel.filterSkill = true;
    DrawCraftPanel(100 + 300, 100 + 40);  // over the secret filter
    std::vector<std::string> filters;
    for (const CraftDrawCall& call : calls) {
        if (call.what.find("filter_") != std::string::npos) filters.push_back(call.what);
    }
    EXPECT_EQ(filters, (std::vector<std::string>{"ui/crafting/filter_ingredients0.png", "ui/crafting/filter_skill1.png",
                                                 "ui/crafting/filter_secret2.png"}));
    CraftDrawRecorder = nullptr;
}

TEST_F(CraftPanelTest, ScrollButtonsTable) {
    hero_.craftableRecipes[0] = {0, 1, 2, 3, 4, 5, 0, 1};
    CraftPanel.open = true;
    struct Case {
        const char* name;
        int32_t from;
        int32_t buttonY;
        int32_t scroll;
        int32_t current;
    };
    const Case cases[] = {
        {"top", 3, 150, -2, 0},  {"page up", 3, 190, -2, 0},  {"page up far", 8, 190, 2, 4},
        {"up", 0, 220, -1, 1},   {"up at the top", -2, 220, -2, 0}, {"down", 0, 320, 1, 3},
        {"down at the end", 5, 320, 5, 1}, {"page down", 0, 360, 5, 1}, {"bottom", 0, 390, 5, 1},
    };
    for (const Case& c : cases) {
        CraftPanel.scroll = c.from;
        CraftPanel.current = -1;
        ClickCraftPanel(100 + 540, 100 + c.buttonY);
        EXPECT_EQ(CraftPanel.scroll, c.scroll) << c.name;
        EXPECT_EQ(CraftPanel.current, c.current) << c.name;
    }
}

TEST_F(CraftPanelTest, TabsAnswerWhereTheyAreDrawnAndDragsStartOnTheTitleStrip) {
    CraftPanel.open = true;
    ClickCraftPanel(100 + 50, 100 + 64 + 72 + 10);  // the second tab: the still
    EXPECT_EQ(CraftPanel.tool, 1);
    EXPECT_EQ(CraftPanel.scroll, -2);
    ClickCraftPanel(100 + 120, 100 + 64 + 10);  // right of the tabs: no tab
    EXPECT_EQ(CraftPanel.tool, 1);
    EXPECT_EQ(BeginCraftPanelDrag(100 + 60, 100 + 10), 0) << "left of the strip";
    EXPECT_EQ(BeginCraftPanelDrag(100 + 200, 100 + 40), 0) << "below the strip";
    EXPECT_FALSE(CraftPanel.dragging);
    EXPECT_EQ(BeginCraftPanelDrag(100 + 200, 100 + 10), 1);
    DragCraftPanel(400, 120);
    EXPECT_EQ(CraftPanel.x, 200) << "the grab point stays under the pointer";
    EXPECT_EQ(CraftPanel.y, 110);
    ClickCraftPanel(200 + 520, 110 + 10);
    EXPECT_FALSE(CraftPanel.open) << "the close box";
}

}  // namespace
