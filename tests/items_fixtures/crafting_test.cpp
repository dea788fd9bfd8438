// Crafting: reading recipes, the hero's crafting level, the ingredient search, the filters,
// the output roll with its records, crafting without the tool or an item to make, and using
// toolkits. The panel and the toolkit windows on the screen are tested in tests/interface/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/toolkit_window.h"
#include "levels/tutorial.h"
#include "store_platform/stats.h"
#include "store_platform/store.h"
#include "tests/items_fixtures/crafting_fixture.h"
#include "media/tooltip.h"
#include "support/platform_fixtures.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// An empty subclass, so these tests report under their own suite name while sharing
// CraftingFixture.
class CraftingTest : public CraftingFixture {};

// Starts from an empty recipe list, so Recipes[0] and Recipes[1] are the two crafts parsed here;
// stderr is captured to check the loader's warnings.
TEST_F(CraftingTest, TheLoaderReadsRecipesWhateverTheCaseOfItsNames) {
    ClearRecipesForTests();
    testing::internal::CaptureStderr();
    // Element and attribute names are written in mixed case. The input and output placed directly
    // under the root, outside any craft, must add nothing, and HIDDEN="2" still counts as hidden.
    ASSERT_TRUE(craftDBLoadTextForTests(R"(<CraftDB>
      <output name="Stray" skill="1"/>
      <input name="Stray Input"/>
      <CRAFT HIDDEN="2"><Input NAME="Newt Eye"/><INPUT name="Bat Wing"/><input name="Newt Eye"/>
        <input name="Bat Wing"/><input name="Newt Eye"/><TOOL Tag="still"/>
        <Output NAME="Focus Brew" SKILL="3" AMOUNT="2"/></CRAFT>
      <craft><input name="No Such Thing"/><tool tag="whittling"/><output name="Nope" skill="x"/></craft>
    </CraftDB>)", "case recipes"));
    const std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Recipes.size(), 2u);
    const Recipe& a = Recipes[0];
    EXPECT_TRUE(a.hidden);
    // Of the five inputs, the first four are kept: Newt Eye, Bat Wing, Newt Eye, Bat Wing, so
    // inputDefs[3] is a Bat Wing.
    EXPECT_EQ(a.inputCount, 4) << "a fifth input is ignored";
    EXPECT_EQ(a.inputDefs[0], FindItemDefByName("Newt Eye"));
    EXPECT_EQ(a.inputDefs[3], FindItemDefByName("Bat Wing"));
    EXPECT_EQ(a.toolType, 1);
    ASSERT_EQ(a.outputs.size(), 1u) << "an output outside a craft is ignored";
    EXPECT_EQ(a.outputs[0].skill, 3);
    EXPECT_EQ(a.outputs[0].amount, 2);
    EXPECT_EQ(a.outputs[0].def, FindItemDefByName("Focus Brew"));
    EXPECT_NE(warnings.find("case recipes"), std::string::npos) << warnings;
    const Recipe& b = Recipes[1];
    // The second craft has an unknown input, an unknown tag, an unknown output and a non-numeric
    // skill "x". It still loads, with null definitions and a skill of 0.
    EXPECT_EQ(b.toolType, 0) << "an unknown tag counts as alchemy";
    EXPECT_EQ(b.inputDefs[0], nullptr);
    EXPECT_EQ(b.outputs[0].def, nullptr);
    EXPECT_EQ(b.outputs[0].skill, 0);
    // A missing file adds nothing; a broken one keeps what came before it and names the place.
    craftDBLoad("no/such/craftDB.xml");
    EXPECT_EQ(Recipes.size(), 2u);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(craftDBLoadTextForTests("<craftdb><craft><input name=\"Newt Eye\"/><tool tag=\"alchemy\"/></craft>\n<craft>", "broken.xml"));
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Recipes.size(), 3u);
    EXPECT_NE(error.find("broken.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("column"), std::string::npos) << error;
}

// Two definitions share one name; the price check of 1 shows that recipes bind to the first one
// loaded.
TEST_F(CraftingTest, InputsAndOutputsResolveToTheFirstDefinitionOfTheirName) {
    ClearItemDB();
    ClearRecipesForTests();
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name=\"Twin\"><price amount=\"1\"/></item>"
                               "<item name=\"Twin\"><price amount=\"2\"/></item></itemdb>", "twins"));
    ASSERT_TRUE(craftDBLoadTextForTests("<craftdb><craft><input name=\"Twin\"/><output name=\"Twin\"/></craft></craftdb>", "x"));
    EXPECT_EQ(Recipes[0].inputDefs[0], FindItemDefByName("Twin"));
    EXPECT_EQ(Recipes[0].outputs[0].def, FindItemDefByName("Twin"));
    EXPECT_EQ(Recipes[0].inputDefs[0]->price, 1);
}

TEST_F(CraftingTest, OneCraftingLevelPerToolTag) {
    hero_.stat[kStatSmithing] = 3;
    hero_.stat[kStatTinkerer] = 5;
    hero_.stat[kStatAlchemy] = 7;
    hero_.stat[kStatLathe] = 9;
    struct Case {
        const char* tag;
        int32_t level;
        int32_t stat;
    };
    // ingot maps to the tinkerer stat, and still and grinder to the alchemy stat, so several tags
    // share one level.
    const Case cases[] = {{"smithing", 3, kStatSmithing}, {"ingot", 5, kStatTinkerer}, {"lathe", 9, kStatLathe},
                          {"tinkerer", 5, kStatTinkerer}, {"alchemy", 7, kStatAlchemy}, {"still", 7, kStatAlchemy},
                          {"grinder", 7, kStatAlchemy}};
    for (const Case& c : cases) {
        EXPECT_EQ(CraftingLevel(&hero_, c.tag), c.level) << c.tag;
        EXPECT_EQ(CraftingStatOfTag(c.tag), c.stat) << c.tag;
    }
    // The grinder recipe needs 21: the alchemy level decides the filter and the roll alike.
    CraftPanel.filterSkill = true;
    EXPECT_FALSE(RecipePassesFilter(Recipes[3]));
    hero_.stat[kStatAlchemy] = 21;
    EXPECT_TRUE(RecipePassesFilter(Recipes[3]));
    ToolkitWindow* grinder = FindToolkitWindow("grinder");
    ASSERT_NE(grinder, nullptr);
    EXPECT_TRUE(RollRecipeOutput(*grinder, Recipes[3]));
}

TEST_F(CraftingTest, TheRollTakesOnlyTheBestTierTheLevelReaches) {
    struct Case {
        int32_t level;
        const char* only;  // null: nothing fits
    };
    const Case cases[] = {{1, "Mending Brew"}, {3, "Focus Brew"}, {6, "Mighty Brew"}};
    ToolkitWindow* window = FindToolkitWindow("alchemy");
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        hero_.stat[kStatAlchemy] = c.level;
        // Twenty seeds show the choice ignores the random stream. Level 3 reaches tiers 0 and 2
        // and always gets Focus Brew; level 6 reaches all three tiers and always gets Mighty Brew.
        for (uint32_t seed = 0; seed < 20; ++seed) {
            CSRand(seed);
            ASSERT_TRUE(RollRecipeOutput(*window, Recipes[0]));
            ASSERT_NE(window->output, nullptr);
            EXPECT_EQ(window->output->def->name, c.only) << "level " << c.level;
            EXPECT_TRUE(window->output->crafted);
            delete window->output;
            window->output = nullptr;
        }
    }
    // With only the 2 and 5 tiers, level 1 crafts nothing.
    Recipe picky = Recipes[0];
    picky.outputs.erase(picky.outputs.begin());
    hero_.stat[kStatAlchemy] = 1;
    EXPECT_FALSE(RollRecipeOutput(*window, picky));
    EXPECT_TRUE(Logged("You are not yet crafty enough to craft this craft!"));
    EXPECT_EQ(window->output, nullptr);
}

// Recipe 1 has amount 0 and makes one. A second roll adds to the output already in the window,
// making 2, and plays no second sound.
TEST_F(CraftingTest, TheRollAddsToASameOutputQuietlyAndMakesAtLeastOne) {
    ToolkitWindow* window = FindToolkitWindow("alchemy");
    ASSERT_TRUE(RollRecipeOutput(*window, Recipes[1]));
    EXPECT_EQ(window->output->count, 1) << "an amount of 0 makes one";
    EXPECT_EQ(CountSound("craft"), 1);
    ASSERT_TRUE(RollRecipeOutput(*window, Recipes[1]));
    EXPECT_EQ(window->output->count, 2);
    EXPECT_EQ(CountSound("craft"), 1) << "no sound when the stack grows";
}

TEST_F(CraftingTest, ThePotionStatisticSetsMasterBrewerAtExactlyOneThousand) {
    // 998 are stored. Each roll of recipe 1 brews one more, so the loop's made runs 999, 1000,
    // 1001, and the achievement appears from 1000 onward.
    SteamUserStats()->SetStat("STAT_POTIONS_MIXED", 998);
    // The holder takes the stored value when it is received again.
    InitSteamStats();
    SteamAPI_RunCallbacks();
    ToolkitWindow* window = FindToolkitWindow("alchemy");
    for (int32_t made = 999; made <= 1001; ++made) {
        ASSERT_TRUE(RollRecipeOutput(*window, Recipes[1]));
        delete window->output;
        window->output = nullptr;
        const bool has = Stats().find("ACHIEVEMENT_MASTER_BREWER") != std::string::npos;
        EXPECT_EQ(has, made >= 1000) << made;
    }
    // Recipe 2's still output is the pork sword, and the test expects it to record two
    // achievements.
    ToolkitWindow* still = FindToolkitWindow("still");
    ASSERT_TRUE(RollRecipeOutput(*still, Recipes[2]));
    EXPECT_NE(Stats().find("ACHIEVEMENT_PORK_SWORD"), std::string::npos);
    EXPECT_NE(Stats().find("ACHIEVEMENT_MAKE_THIS"), std::string::npos);
}

TEST_F(CraftingTest, EachKindOfOutputCountsTowardItsOwnAchievementTable) {
    // Loaded after the fixture's items, so the fixture's names keep their definitions.
    ASSERT_TRUE(itemDBLoadText(R"(<itemdb>
  <item name="Wand of Mending"><wand spell="Nothing" mincharge="2" maxcharge="2"/></item>
  <item name="Diggle Nog"><food hp="1" mp="3"/></item>
  <item name="Tin Cap"><armour level="1"/></item>
</itemdb>)", "more items"));
    // New recipes are appended, so first is the index of the first of the four added here.
    const size_t first = Recipes.size();
    ASSERT_TRUE(craftDBLoadTextForTests(R"(<craftdb>
  <craft><input name="Bat Wing"/><tool tag="tinkerer"/><output name="Wand of Mending" skill="0"/></craft>
  <craft><input name="Bat Wing"/><tool tag="still"/><output name="Diggle Nog" skill="0"/></craft>
  <craft><input name="Bat Wing"/><tool tag="smithing"/><output name="Tin Cap" skill="0"/></craft>
  <craft><input name="Bat Wing"/><tool tag="alchemy"/><output name="Copper Nugget" skill="0"/></craft>
</craftdb>)", "more recipes"));
    ASSERT_EQ(Recipes.size(), first + 4);
    // 498 repairs are stored, so the first wand roll makes 499 and the second makes 500, which
    // matches rollsUntilAwarded of 2; three rolls end at 501.
    SteamUserStats()->SetStat("STAT_WANDS_REPAIRED", 498);
    InitSteamStats();
    SteamAPI_RunCallbacks();
    struct Case {
        const char* what;
        size_t recipe;
        const char* achievement;
        int32_t rollsUntilAwarded;  // 0: never, within three rolls
    };
    const Case cases[] = {
        {"a wand, the five hundredth repair", first + 0, "ACHIEVEMENT_WAND_REPAIR", 2},
        {"the egg drink", first + 1, "ACHIEVEMENT_EGGNOG", 1},
        {"an armour", first + 2, "ACHIEVEMENT_PERSONAL_PROTECTION", 1},
        {"a reagent from another tool than the ingot press", first + 3, "ACHIEVEMENT_HE_WHO_SMELT_IT", 0},
        {"a reagent from the ingot press", 4, "ACHIEVEMENT_HE_WHO_SMELT_IT", 1},
    };
    // Every case rolls through the alchemy window whatever the recipe's tool tag, so only the
    // recipe's output and tag decide the achievement.
    ToolkitWindow* window = FindToolkitWindow("alchemy");
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = std::string("achievement ") + c.achievement + "\n";
        for (int32_t roll = 1; roll <= 3; ++roll) {
            ASSERT_TRUE(RollRecipeOutput(*window, Recipes[c.recipe]));
            ASSERT_NE(window->output, nullptr);
            EXPECT_TRUE(window->output->crafted);
            delete window->output;
            window->output = nullptr;
            const std::string stats = Stats();
            const size_t at = stats.find(line);
            // Awarded from roll rollsUntilAwarded onward; 0 means never. A second search from just
            // past the first match checks the line is written once.
            EXPECT_EQ(at != std::string::npos, c.rollsUntilAwarded > 0 && roll >= c.rollsUntilAwarded) << roll;
            if (at != std::string::npos) {
                EXPECT_EQ(stats.find(line, at + 1), std::string::npos) << "set once";
            }
        }
    }
    EXPECT_EQ(GetStatInt("STAT_WANDS_REPAIRED"), 501);
}

TEST_F(CraftingTest, IngredientSearchTable) {
    struct Case {
        const char* name;
        int32_t recipe;
        // Cells are filled in order from 0, and a count above one makes a stack through Make.
        std::vector<std::pair<const char*, int32_t>> pack;  // name, count (cells 0, 1, ...)
        const char* belt;                                   // one item on belt slot 0, or null
        bool found;
    };
    // Recipe 1 needs two Bat Wings, found either in one stack of two or in two cells. Recipe 5's
    // output has no definition, yet its Newt Eye input is still found.
    const Case cases[] = {
        {"A and A against one A", 1, {{"Bat Wing", 1}}, nullptr, false},
        {"A and A from a stack of two", 1, {{"Bat Wing", 2}}, nullptr, true},
        {"A and A from two cells", 1, {{"Bat Wing", 1}, {"Bat Wing", 1}}, nullptr, true},
        {"the belt after the backpack", 1, {{"Bat Wing", 1}}, "Bat Wing", true},
        {"two kinds", 0, {{"Bat Wing", 1}, {"Newt Eye", 1}}, nullptr, true},
        {"an input no item makes", 5, {{"Newt Eye", 1}}, nullptr, true},
        {"a missing kind", 0, {{"Bat Wing", 3}}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t cell = 0;
        for (const auto& entry : c.pack) Pack(cell++, entry.first, entry.second);
        if (c.belt != nullptr) hero_.quickSlots[0] = Make(c.belt);
        std::vector<Item*> found;
        // On success found holds one item per recipe input. When the belt supplies one, it is last
        // because the backpack is searched first.
        EXPECT_EQ(FindRecipeIngredients(Recipes[static_cast<size_t>(c.recipe)], &found), c.found);
        if (c.found) {
            EXPECT_EQ(found.size(), static_cast<size_t>(Recipes[static_cast<size_t>(c.recipe)].inputCount));
        }
        if (c.belt != nullptr && c.found) {
            EXPECT_EQ(found.back(), hero_.quickSlots[0]);
        }
        // Pack and belt items are not on a level, so each case deletes them directly before the
        // next one.
        for (Item*& slot : InventoryGrid.cells) {
            delete slot;
            slot = nullptr;
        }
        delete hero_.quickSlots[0];
        hero_.quickSlots[0] = nullptr;
    }
}

TEST_F(CraftingTest, FiltersAndDefaultRecipes) {
    LearnDefaultRecipes();
    // Only the non-hidden recipes of each list are learned: 0, 1 and 5 for alchemy, and none for
    // the still, whose only recipe 2 is hidden.
    EXPECT_EQ(hero_.knownRecipes[0], (std::vector<int32_t>{0, 1, 5}));
    EXPECT_TRUE(hero_.knownRecipes[1].empty()) << "the hidden still recipe is not learned";
    // Teaching the hidden recipe by hand gives the secret filter something to keep.
    hero_.knownRecipes[1].push_back(2);
    Pack(0, "Bat Wing", 2);
    struct Case {
        bool ingredients, skill, secret;
        std::vector<int32_t> alchemy, still;
    };
    // With two Bat Wings packed, the ingredient filter keeps only recipe 1. The skill filter at
    // level 0 keeps every skill-0 recipe, and the secret filter keeps only hidden recipe 2.
    const Case cases[] = {
        {false, false, false, {0, 1, 5}, {2}},
        {true, false, false, {1}, {}},
        {false, true, false, {0, 1, 5}, {2}},
        {false, false, true, {}, {2}},
    };
    for (const Case& c : cases) {
        CraftPanel.filterIngredients = c.ingredients;
        CraftPanel.filterSkill = c.skill;
        CraftPanel.filterSecret = c.secret;
        // Set to 4 so the check below shows that each refresh resets the scroll to 0.
        CraftPanel.scroll = 4;
        hero_.RefreshCraftableRecipes();
        EXPECT_EQ(hero_.craftableRecipes[0], c.alchemy) << c.ingredients << c.skill << c.secret;
        EXPECT_EQ(hero_.craftableRecipes[1], c.still) << c.ingredients << c.skill << c.secret;
        EXPECT_EQ(CraftPanel.scroll, 0);
    }
}

TEST_F(CraftingTest, AnOutputNoItemMakesFailsAndUsesNothing) {
    // The Alchemy Kit on belt slot 3 supplies the tool. Recipe 5 names an output with no
    // definition, so the craft must fail and leave the same Newt Eye, still counting 1.
    hero_.knownRecipes[0] = {5};
    hero_.RefreshCraftableRecipes();
    hero_.quickSlots[3] = Make("Alchemy Kit");
    Pack(0, "Newt Eye");
    Item* newt = InventoryGrid.cells[0];
    // Stdout is captured and discarded to keep the craft's console output out of the test log.
    testing::internal::CaptureStdout();
    CraftRecipeFromPanel(5);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(InventoryGrid.cells[0], newt);
    EXPECT_EQ(newt->count, 1);
}

// Unpaid shop goods are no ingredient (a craft would turn them into something of the hero's
// own, paid for by nobody), as at the toolkit windows: the panel tells the hero to pay for them
// rather than call them missing, and a paid item of the kind is taken before them.
TEST_F(CraftingTest, UnpaidGoodsAreNoIngredientAndThePanelSaysSo) {
    const char* const kPayFirst = "You have to pay for that before you can craft with it.";
    const char* const kMissing = "You are missing craftables. Curses!";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> pack;  // name, unpaid (cells 0, 1, ...)
        bool made;
        const char* line;  // the ticker line, or null
    } cases[] = {
        {"an unpaid newt eye", {{"Newt Eye", true}, {"Bat Wing", false}}, false, kPayFirst},
        {"both unpaid", {{"Newt Eye", true}, {"Bat Wing", true}}, false, kPayFirst},
        {"a paid one besides the unpaid one", {{"Newt Eye", true}, {"Bat Wing", false}, {"Newt Eye", false}}, true,
         nullptr},
        {"nothing of the kind", {{"Bat Wing", false}}, false, kMissing},
    };
    hero_.quickSlots[3] = Make("Alchemy Kit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTickerLogForTests();
        int32_t cell = 0;
        for (const auto& entry : c.pack) {
            Pack(cell, entry.first);
            // Only the flag differs between cases; the items are the same kinds packed in the same
            // cells.
            InventoryGrid.cells[cell]->unpaid = entry.second ? 1 : 0;
            ++cell;
        }
        CraftRecipeFromPanel(0);
        bool made = false;
        int32_t unpaidLeft = 0;
        // Searches every carried place for the brew. Counting the unpaid items left there shows
        // whether a craft consumed any shop goods.
        for (Item** place : CarriedPlaces()) {
            if (*place == nullptr) continue;
            made = made || (*place)->def == FindItemDefByName("Mending Brew");
            unpaidLeft += (*place)->unpaid != 0 ? 1 : 0;
        }
        EXPECT_EQ(made, c.made);
        int32_t unpaidPacked = 0;
        for (const auto& entry : c.pack) unpaidPacked += entry.second ? 1 : 0;
        EXPECT_EQ(unpaidLeft, unpaidPacked) << "no shop goods were used up";
        if (c.line != nullptr) {
            EXPECT_TRUE(Logged(c.line)) << Log();
        }
        // A pointer comparison with the shared constant, so only the missing-goods case may log
        // kMissing.
        if (c.line != kMissing) {
            EXPECT_FALSE(Logged(kMissing)) << "the goods are there";
        }
        for (Item** place : CarriedPlaces()) {
            // The kit on belt slot 3 stays for the next case; every other carried item is freed.
            if (*place == nullptr || *place == hero_.quickSlots[3]) continue;
            delete *place;
            *place = nullptr;
        }
    }
}

TEST_F(CraftingTest, UsingToolkitsTable) {
    Toolkit* still = static_cast<Toolkit*>(Make("Distilling Kit"));
    Toolkit* cube = static_cast<Toolkit*>(Make("Horadric Lutefisk Cube"));
    ToolkitWindow* cubeWindow = FindToolkitWindow("lutefisk");
    ASSERT_NE(cubeWindow, nullptr);
    CraftPanel.open = true;
    CraftPanel.tool = 0;
    // Using the still kit flips the open panel to closed, selects tool 1 and sets the scroll to
    // -2, and Use returns 0.
    EXPECT_EQ(still->Use(), 0);
    EXPECT_FALSE(CraftPanel.open) << "the panel toggles";
    EXPECT_EQ(CraftPanel.tool, 1);
    EXPECT_EQ(CraftPanel.scroll, -2);
    // With a tutorial active, opening and closing the cube's window queues exactly one notice with
    // code 14.
    Tutorial tutorial;
    CurrentTutorial = &tutorial;
    PendingTutorialNotices.clear();
    EXPECT_EQ(cube->Use(), 0);
    EXPECT_TRUE(cubeWindow->open);
    EXPECT_EQ(cube->Use(), 0);
    EXPECT_FALSE(cubeWindow->open);
    EXPECT_FALSE(CraftPanel.open) << "the cube leaves the panel alone";
    int32_t reports = 0;
    for (const TutorialNotice& notice : PendingTutorialNotices) reports += notice.code == 14 ? 1 : 0;
    EXPECT_EQ(reports, 1);
    CurrentTutorial = nullptr;
    PendingTutorialNotices.clear();
    // Dropping the cube from the cursor closes its window.
    cube->Use();
    SetCursorItem(cube);
    cube->PlaceOnLevel(4, 4, level_.get(), 0);
    EXPECT_FALSE(cubeWindow->open);
    ClearCursorItem();
    delete still;
}

}  // namespace
