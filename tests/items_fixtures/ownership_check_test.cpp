// The ownership check: a state in which every item has one holder passes, and each way of
// holding an item twice, not at all, or of pointing at it from the wrong place is named with
// the item and its holders. The states are built directly, place by place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items_fixtures/chest.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/ownership_check.h"
#include "items_fixtures/shop_pedestal.h"
#include "items_fixtures/toolkit_window.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "tests/creatures/fight_fixture.h"

namespace {

const char kItems[] = R"(<itemdb>
  <item name="Bolts"><price amount="2"/></item>
  <item name="Brass Lamp"><price amount="7"/></item>
  <item name="Pebble"><price amount="1"/></item>
</itemdb>)";

class OwnershipCheckTest : public FightTest {
public:  // the table of cases below reaches the places through the fixture
    using FightTest::AddMonster;
    using FightTest::hero_;
    using FightTest::level_;

    void SetUp() override {
        FightTest::SetUp();
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
        InventoryGrid.Clear();
        ClearCursorItem();
        savedLevels_.swap(GameLevels);
        GameLevels.push_back(level_.get());
        savedWindows_.swap(ToolkitWindows);
        ToolkitWindows.resize(1);
        ToolkitWindows[0].kind = "lutefisk";
        ToolkitWindows[0].slots.resize(2);
        ActiveItem = nullptr;
        SelectedSkillItem = nullptr;
        PlaceHero(5, 5);
        // A clean state with something in every kind of place.
        bolts_ = Make("Bolts");
        ASSERT_TRUE(PlaceItemInGridCell(2, 1, bolts_));
        lamp_ = Make("Brass Lamp");
        hero_.quickSlots[3] = lamp_;
        pebble_ = Make("Pebble");
        pebble_->PlaceOnLevel(4, 4, level_.get(), 0);
        pedestal_ = new ShopPedestal();
        pedestal_->PlaceOnLevel(6, 5, level_.get(), 0);
        chest_ = new Chest(level_.get());
        chest_->PlaceOnLevel(7, 7, level_.get(), 0);
        chest_->content = Make("Pebble");
        cursor_ = Make("Pebble");
        SetCursorItem(cursor_);
        ToolkitWindows[0].slots[1] = Make("Brass Lamp");
    }
    void TearDown() override {
        // Every place lets go first; each item is then deleted once.
        std::vector<Item*> mine = made_;
        ActiveItem = nullptr;
        SelectedSkillItem = nullptr;
        ClearCursorItem();
        InventoryGrid.Clear();
        for (Item*& slot : hero_.quickSlots) slot = nullptr;
        for (Item*& slot : hero_.equipSlots) slot = nullptr;
        pedestal_->stock = nullptr;
        chest_->content = nullptr;
        for (Item* item : mine) {
            if (item->level != nullptr) item->PlaceOnLevel(0, 0, nullptr, 0);
            delete item;
        }
        ToolkitWindows.swap(savedWindows_);
        savedWindows_.clear();
        GameLevels.swap(savedLevels_);
        savedLevels_.clear();
        made_.clear();
        FightTest::TearDown();
        ClearItemDB();
    }
    Item* Make(const char* name) {
        Item* item = CreateItemByName(name);
        EXPECT_NE(item, nullptr) << name;
        made_.push_back(item);
        return item;
    }
    // The findings that name this object (the process may hold other tests' items).
    static std::vector<std::string> About(const std::vector<std::string>& findings, const void* object) {
        char address[32];
        std::snprintf(address, sizeof address, "%p", object);
        std::vector<std::string> lines;
        for (const std::string& line : findings) {
            if (line.find(address) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }

    Item* bolts_ = nullptr;
    Item* lamp_ = nullptr;
    Item* pebble_ = nullptr;
    Item* cursor_ = nullptr;
    ShopPedestal* pedestal_ = nullptr;
    Chest* chest_ = nullptr;
    std::vector<Item*> made_;
    std::vector<Level*> savedLevels_;
    std::vector<ToolkitWindow> savedWindows_;
};

TEST_F(OwnershipCheckTest, EveryItemWithOneHolderPasses) {
    ActiveItem = bolts_;
    const std::vector<std::string> findings = FindOwnershipFaults();
    for (Item* item : made_) EXPECT_TRUE(About(findings, item).empty()) << Joined(findings);
    EXPECT_TRUE(About(findings, pedestal_).empty()) << Joined(findings);
    EXPECT_TRUE(About(findings, chest_).empty()) << Joined(findings);
}

// The state a right click with the pack's active bolts on an empty shop pedestal left behind
// when the pedestal took them without the pack letting go: two holders.
TEST_F(OwnershipCheckTest, ThePacksActiveItemOnAPedestalIsHeldTwice) {
    ActiveItem = bolts_;
    pedestal_->stock = bolts_;
    const std::vector<std::string> found = About(FindOwnershipFaults(), bolts_);
    ASSERT_EQ(found.size(), 1u) << Joined(found);
    EXPECT_NE(found[0].find("item \"Bolts\""), std::string::npos) << found[0];
    for (const char* part : {"is held by 2 places: ", "the shop pedestal on level 0 (depth 1", "at (6, 5)",
                             "backpack cell (2, 1)"}) {
        EXPECT_NE(found[0].find(part), std::string::npos) << part << " in: " << found[0];
    }
}

TEST_F(OwnershipCheckTest, EachOtherPairOfHoldersIsNamed) {
    struct Case {
        const char* what;
        void (*make)(OwnershipCheckTest& t);
        Item* OwnershipCheckTest::*item;
        std::vector<const char*> places;
    };
    const Case cases[] = {
        {"the belt's item lying on the floor too",
         [](OwnershipCheckTest& t) { t.lamp_->PlaceOnLevel(3, 3, t.level_.get(), 0); },
         &OwnershipCheckTest::lamp_, {"the object list of level 0", "at (3, 3)", "belt slot 3"}},
        {"the cursor's item in a chest",
         [](OwnershipCheckTest& t) { t.chest_->content = t.cursor_; },
         &OwnershipCheckTest::cursor_, {"the chest on level 0", "the cursor"}},
        {"the floor's item in a lutefisk slot and worn",
         [](OwnershipCheckTest& t) {
             ToolkitWindows[0].slots[0] = t.pebble_;
             t.hero_.equipSlots[2] = t.pebble_;
         },
         &OwnershipCheckTest::pebble_,
         {"is held by 3 places", "the object list of level 0", "slot 0 of the lutefisk toolkit window",
          "equipment slot"}},
        {"a monster carrying the backpack's bolts",
         [](OwnershipCheckTest& t) { t.AddMonster("Diggle", 8, 8)->carriedItems.push_back(t.bolts_); },
         &OwnershipCheckTest::bolts_, {"backpack cell (2, 1)", "what the monster", "carries"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.make(*this);
        const std::vector<std::string> found = About(FindOwnershipFaults(), this->*c.item);
        ASSERT_EQ(found.size(), 1u) << Joined(found);
        for (const char* place : c.places) EXPECT_NE(found[0].find(place), std::string::npos) << found[0];
        if (Monster* monster = level_->monsters.empty() ? nullptr : static_cast<Monster*>(level_->monsters[0])) {
            monster->carriedItems.clear();
        }
    }
}

TEST_F(OwnershipCheckTest, AnItemNobodyHoldsAndAnActiveItemOffTheHeroAreNamed) {
    Item* loose = Make("Pebble");
    const std::vector<std::string> unheld = About(FindOwnershipFaults(), loose);
    ASSERT_EQ(unheld.size(), 1u) << Joined(unheld);
    EXPECT_NE(unheld[0].find("is held by no place"), std::string::npos) << unheld[0];

    ActiveItem = pebble_;  // on the floor, not carried
    const std::vector<std::string> active = About(FindOwnershipFaults(), pebble_);
    ASSERT_EQ(active.size(), 1u) << Joined(active);
    EXPECT_NE(active[0].find("the active item"), std::string::npos) << active[0];
    EXPECT_NE(active[0].find("is not in the hero's backpack, belt, equipment or skill bar"), std::string::npos)
        << active[0];
}

TEST_F(OwnershipCheckTest, AnObjectOnASquareItsLevelDoesNotListIsNamed) {
    level_->RemoveObject(pebble_);  // the list lets go, the square still holds it
    const std::vector<std::string> found = About(FindOwnershipFaults(), pebble_);
    ASSERT_FALSE(found.empty());
    EXPECT_NE(Joined(found).find("stands on square (4, 4) of level 0 (depth 1, branch"), std::string::npos)
        << Joined(found);
    level_->AddObject(pebble_);
}

// A save holds creatures carried one inside the next, many deep: every one of them, and what
// the innermost carries, has its one holder, and a loop of carriers ends the walk.
TEST_F(OwnershipCheckTest, CreaturesCarriedManyDeepAreEachHeldOnce) {
    Monster* carrier = AddMonster("Diggle", 8, 8);
    std::vector<Monster*> chain;
    Monster* outer = carrier;
    for (int32_t depth = 0; depth < 20; ++depth) {
        chain.push_back(new Monster(monDBFindByName("Diggle")));
        outer->carriedItems.push_back(chain.back());
        outer = chain.back();
    }
    Item* carried = Make("Pebble");
    outer->carriedItems.push_back(carried);
    EXPECT_TRUE(FindOwnershipFaults().empty()) << Joined(FindOwnershipFaults());

    outer->carriedItems.push_back(chain.front());  // the innermost carries the outermost again
    const std::vector<std::string> looped = About(FindOwnershipFaults(), chain.front());
    ASSERT_EQ(looped.size(), 1u) << Joined(looped);
    EXPECT_NE(looped[0].find("is held by 2 places"), std::string::npos) << looped[0];

    for (Monster* monster : chain) monster->carriedItems.clear();
    carrier->carriedItems.clear();
    for (Monster* monster : chain) delete monster;
}

// The hero dies, or drowns, moving an item with the mouse: the cursor lets go of it and the
// pack takes it back, so that it is still held (and saved, and deleted with the game).
TEST_F(OwnershipCheckTest, TheCursorsItemOfAHeroWhoDiesGoesBackIntoThePack) {
    for (const bool drown : {false, true}) {
        SCOPED_TRACE(drown ? "drowned" : "killed");
        TearDown();
        SetUp();
        hero_.dead = 0;
        hero_.health = 5;
        if (drown) {
            hero_.Drown();
        } else {
            hero_.ApplyDamage(50, "by a test", 0, 0);
        }
        ASSERT_NE(hero_.dead, 0);
        EXPECT_EQ(GetCursorItem(), nullptr);
        const std::vector<std::string> findings = FindOwnershipFaults();
        EXPECT_TRUE(About(findings, cursor_).empty()) << Joined(findings);
        EXPECT_TRUE(cursor_->inBackpack);
    }
}

}  // namespace
