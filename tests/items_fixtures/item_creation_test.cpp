/*
 * Tests item creation against a thirteen-entry item database: which class CreateItem builds for
 * each category, how CreateItemFromDef treats definitions, what CreateLootItem makes from a loot
 * type, name and count, how money piles scale with depth, and which artifact powers loot can take.
 * SetUp loads the database before BuildItemLevelTables, sets the box muller deviation and the gold
 * drop per level, installs the fixture's Level as CurrentLevel so tests can set its depth, and
 * seeds both random generators with 2 so the draws repeat from run to run. TearDown restores the
 * level pointer and clears the database and the tweaks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/random.h"
#include "core/tweak.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/weapon.h"
#include "items_fixtures/trap.h"
#include "levels/level.h"

namespace {

// Dust has no category element and the entry named Zorkmids is a potion; both matter to the loot
// cases below.
const char kItems[] = R"(<itemdb>
  <item name="Sword" type="0"><weapon level="0" slashing="3"/></item>
  <item name="Relic" type="0" artifact="1"><weapon level="0"/></item>
  <item name="Mail"><armour type="chest" level="0"/></item>
  <item name="Brew"><potion/></item>
  <item name="Zapper"><wand mincharge="4" maxcharge="4"/></item>
  <item name="Bun"><food hp="2"/></item>
  <item name="Pebble"><gem/></item>
  <item name="Cap"><mushroom/></item>
  <item name="Dust"/>
  <item name="Kit"><toolkit tag="still"/></item>
  <item name="Snare"><trap level="1"/></item>
  <item name="Bolts" type="6"><weapon level="0"/></item>
  <item name="Zorkmids"><potion/></item>
</itemdb>)";

class ItemCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
        BuildItemLevelTables();
        const std::string tweaks =
            "<tweakDB><tweak name=\"box muller std dev\" ival=\"1\" fval=\"1.5\"/>"
            "<tweak name=\"gold drop per level\" ival=\"10\" fval=\"10\"/></tweakDB>";
        LoadTweakValsFromBuffer(tweaks.data(), tweaks.size());
        savedLevel_ = CurrentLevel;
        CurrentLevel = &level_;
        CSRand(2);
        MTSeed(2);
    }
    void TearDown() override {
        CurrentLevel = savedLevel_;
        ClearItemDB();
        ClearTweakVals();
    }
    Level level_{0, 0};
    Level* savedLevel_ = nullptr;
};

TEST_F(ItemCreationTest, CreateItemBuildsTheClassOfEveryCategory) {
    for (int32_t category = 0; category <= 13; ++category) {
        ItemDef def;
        def.name = "X";
        def.category = category;
        std::unique_ptr<Item> item(CreateItem(&def));
        // Categories 0, kItemMisc, kItemZorkmids and 13 give null; every other one must build the
        // class the switch below names.
        const bool hasClass = category != 0 && category != kItemMisc && category != kItemZorkmids && category != 13;
        ASSERT_EQ(item != nullptr, hasClass) << category;
        if (!hasClass) continue;
        const Item* p = item.get();
        bool right = false;
        switch (category) {
            case kItemWeapon: right = dynamic_cast<const Weapon*>(p) != nullptr; break;
            case kItemArmour: right = dynamic_cast<const Armour*>(p) != nullptr; break;
            case kItemPotion: right = dynamic_cast<const Potion*>(p) != nullptr; break;
            case kItemWand: right = dynamic_cast<const Wand*>(p) != nullptr; break;
            case kItemFood: right = dynamic_cast<const Food*>(p) != nullptr; break;
            case kItemGem: right = dynamic_cast<const Gem*>(p) != nullptr; break;
            case kItemMushroom: right = dynamic_cast<const Mushroom*>(p) != nullptr; break;
            case kItemReagent: right = dynamic_cast<const Reagent*>(p) != nullptr; break;
            case kItemToolkit: right = dynamic_cast<const Toolkit*>(p) != nullptr; break;
            case kItemTrap: right = dynamic_cast<const Trap*>(p) != nullptr; break;
        }
        EXPECT_TRUE(right) << category;
    }
    // A null definition yields null instead of an item.
    EXPECT_EQ(CreateItem(nullptr), nullptr);
}

TEST_F(ItemCreationTest, CreateItemFromDefMakesReagentsOfOtherCategories) {
    std::unique_ptr<Item> potion(CreateItemFromDef(FindItemDefByName("Brew")));
    EXPECT_NE(dynamic_cast<Potion*>(potion.get()), nullptr);
    std::unique_ptr<Item> sword(CreateItemFromDef(FindItemDefByName("Sword")));
    // A weapon definition passed here comes back as a Reagent, while the potion and toolkit
    // definitions keep their own classes and the toolkit takes its tag as its kind.
    EXPECT_NE(dynamic_cast<Reagent*>(sword.get()), nullptr);
    std::unique_ptr<Item> kit(CreateItemFromDef(FindItemDefByName("Kit")));
    ASSERT_NE(dynamic_cast<Toolkit*>(kit.get()), nullptr);
    EXPECT_EQ(static_cast<Toolkit*>(kit.get())->kind, "still");
}

// One loot request (type, name, count, artifact flag) and the item name and count it must produce.
struct LootCase {
    const char* type;
    const char* name;
    int32_t count;
    bool artifact;
    const char* expectName;  // null: no item
    int32_t expectCount;
};

TEST_F(ItemCreationTest, LootWordsMakeTheirItems) {
    // A count of 0 still makes one lockpick, a count of 4 gives "Lockpicks (4)", misc names
    // compare with case so "Lockpick" makes nothing, and an unknown type "x" makes nothing; a
    // definition asked for by its capitalised name is made whatever the type word, as the potion
    // request for Sword shows. With the fixed seed, random names give Brew, Zapper with its fixed
    // 4 charges, Dust for both reagent and component, Bolts, Snare and Mail.
    const LootCase cases[] = {
        {"misc", "lockpick", 0, false, "Lockpick", 1},
        {"misc", "lockpicks", 4, false, "Lockpicks (4)", 4},
        {"misc", "Lockpick", 1, false, nullptr, 0},
        {"misc", "spores", 1, false, "Spores", 1},
        {"x", "random", 3, false, nullptr, 0},
        {"potion", "Sword", 3, false, "Sword(3)", 3},  // a count of 3 stacks even a sword
        {"item", "Zorkmids", 1, false, "Zorkmids", 1},  // the capitalised word is a definition
        {"item", "Nothing Called This", 2, false, nullptr, 0},
        {"potion", "random", 0, false, "Brew", 1},
        {"wand", "random", 1, false, "Zapper [4 charges left]", 1},
        {"reagent", "random", 1, false, "Dust", 1},
        {"component", "random", 1, false, "Dust", 1},
        {"bolts", "random", 5, false, "Bolts(5)", 5},
        {"trap", "random", 1, false, "Snare", 1},
        {"armour", "random", 1, false, "Mail", 1},
    };
    for (const LootCase& c : cases) {
        std::unique_ptr<Item> item(CreateLootItem(c.type, c.name, &level_, c.count, c.artifact));
        if (c.expectName == nullptr) {
            EXPECT_EQ(item, nullptr) << c.type << " " << c.name;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.type << " " << c.name;
        EXPECT_EQ(item->GetItemName(), c.expectName) << c.type << " " << c.name;
        EXPECT_EQ(item->count, c.expectCount) << c.type << " " << c.name;
    }
    // Asked for by the capitalised name, the Zorkmids definition gives the potion from kItems, not
    // money.
    std::unique_ptr<Item> potion(CreateLootItem("item", "Zorkmids", &level_, 1, false));
    EXPECT_NE(dynamic_cast<Potion*>(potion.get()), nullptr);
}

TEST_F(ItemCreationTest, MoneyPilesFollowTheDepthAndIgnoreTheStackCount) {
    for (int i = 0; i < 200; ++i) {
        level_.depth = 0;
        // The lowercase name makes a money pile; at depth 0 with 10 gold per level the test
        // expects 5 to 14 zorkmids.
        std::unique_ptr<Item> gold(CreateItemByName("zorkmids"));
        ASSERT_NE(dynamic_cast<Zorkmids*>(gold.get()), nullptr);
        const int32_t coins = static_cast<Zorkmids*>(gold.get())->amount;
        EXPECT_GE(coins, 5);
        EXPECT_LE(coins, 14);
        level_.depth = 2;
        // At depth 2 every pile must be a multiple of 3 from 6 to 48, that is 3 times 2 through 3
        // times 16.
        std::unique_ptr<Item> loot(CreateLootItem("zorkmids", "", &level_, 7, false));
        ASSERT_NE(dynamic_cast<Zorkmids*>(loot.get()), nullptr);
        const int32_t pile = static_cast<Zorkmids*>(loot.get())->amount;
        EXPECT_EQ(loot->count, 1);  // the stack count of the record does not multiply money
        EXPECT_EQ(pile % 3, 0);
        EXPECT_GE(pile, 6);
        EXPECT_LE(pile, 48);
    }
    const std::string zero = "<tweakDB><tweak name=\"gold drop per level\" ival=\"0\" fval=\"0\"/></tweakDB>";
    // With 0 gold per level the pile is expected to be exactly 5, the low end of the depth-0
    // range.
    LoadTweakValsFromBuffer(zero.data(), zero.size());
    std::unique_ptr<Item> five(CreateItemByName("zorkmids"));
    EXPECT_EQ(static_cast<Zorkmids*>(five.get())->amount, 5);
}

TEST_F(ItemCreationTest, ArtifactLootIsAnArtifactWeaponOrArmour) {
    for (int i = 0; i < 50; ++i) {
        // The last argument is false, so each draw must be a generated artifact weapon or armour,
        // and the artifact definition Relic must not come.
        std::unique_ptr<Item> item(CreateLootItem("artifact", "", &level_, 1, false));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsArtifact());
        EXPECT_TRUE(dynamic_cast<Weapon*>(item.get()) != nullptr || dynamic_cast<Armour*>(item.get()) != nullptr);
        if (item->def != nullptr) {
            EXPECT_NE(item->def->name, "Relic");  // no unique repeats without the flag
        }
    }
}

// Artifact loot takes a power that grows with the depth in quarters; a random weapon or
// armour asked for as an artifact takes 1 to 3 at any depth.
TEST_F(ItemCreationTest, ArtifactPowerFollowsTheDepthOrTheRandomRange) {
    struct Case {
        const char* type;
        const char* name;
        int32_t depth;
        bool artifact;
        int32_t lowest;
        int32_t highest;
    };
    // At depth 3 the power is 1 every time and at depth 8 it ranges over 1 and 2, while a random
    // weapon or armour asked for as an artifact ranges over 1 to 3 at both depth 0 and depth 12.
    const Case cases[] = {
        {"artifact", "", 3, false, 1, 1}, {"artifact", "", 8, false, 1, 2},
        {"weapon", "random", 0, true, 1, 3}, {"armour", "random", 12, true, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name + " at depth " + std::to_string(c.depth));
        level_.depth = c.depth;
        // Indexed by power, which the asserts below keep within 1 to 3 before the write.
        bool seen[5] = {};
        for (int i = 0; i < 200; ++i) {
            std::unique_ptr<Item> item(CreateLootItem(c.type, c.name, &level_, 1, c.artifact));
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->IsArtifact());
            const Weapon* weapon = dynamic_cast<const Weapon*>(item.get());
            const Armour* armour = dynamic_cast<const Armour*>(item.get());
            ASSERT_TRUE(weapon != nullptr || armour != nullptr);
            const int32_t power = weapon != nullptr ? weapon->artifactRecord.power : armour->artifactRecord.power;
            if (item->def->artifact) {
                // A predefined artifact (the unique Relic may come once) keeps its own quality.
                EXPECT_EQ(power, item->def->quality);
                continue;
            }
            ASSERT_GE(power, c.lowest);
            ASSERT_LE(power, c.highest);
            seen[power] = true;
        }
        // Over 200 draws from the fixed seed, every power in the range must appear at least once,
        // so a generator stuck on one value fails.
        for (int32_t p = c.lowest; p <= c.highest; ++p) EXPECT_TRUE(seen[p]) << "power " << p << " never came";
    }
}

}  // namespace
