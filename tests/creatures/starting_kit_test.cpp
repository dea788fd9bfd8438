// A new hero's starting kit: the seven skills, the loadouts of the leading skill types, the
// torso garment of the leaning, the provisions, where weapons and armour go, and the
// abilities on the belt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/random.h"
#include "levels/object_queue.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/skill_item.h"
#include "items_fixtures/weapon.h"

namespace {

// Tests that GiveStartingKit builds a new hero from the chosen records in SkillDB and the kinds in
// kItems, which SetUp reads into the item database before each test. Each test adds skill records
// with loadouts through AddSkill, calls Kit to build the hero while catching its printed output,
// then reads equipment, belt, ability slots and InventoryGrid through Carried, KindOf and Has.
// SetUp and TearDown clear the item, skill and spell tables, reseed both random sources and put
// back the saved CurrentPlayer, so every test starts from the same state.
const char kItems[] = R"(<itemdb>
  <item name="Blade"><weapon level="1" slashing="3"/></item>
  <item name="Staff" type="3"><weapon level="1" crushing="2"/></item>
  <item name="Crossbow" type="4"><weapon level="1" piercing="4"/></item>
  <item name="Knife" type="5" maxstack="30"><weapon level="1" piercing="2"/></item>
  <item name="Bolts" type="6" maxstack="50"><weapon level="1" piercing="1"/></item>
  <item name="Leather Cuirass"><armour type="chest"/></item>
  <item name="Fine Linen Shirt"><armour type="chest"/></item>
  <item name="Robe"><armour type="chest"/></item>
  <item name="Mage Vest"><armour type="chest"/></item>
  <item name="Buckler"><armour type="shield"/></item>
  <item name="Tonic"><potion/></item>
  <item name="Ale"><food hp="0" mp="3"/></item>
  <item name="Bread"><food hp="4"/></item>
</itemdb>)";

// Builds one loadout line; amount defaults to 1, and the tests pass false for the per-type weapon
// entries and true for everything else.
LoadoutEntry Entry(const char* type, const char* subtype, bool always, int32_t amount = 1) {
    LoadoutEntry entry;
    entry.type = type;
    entry.subtype = subtype;
    entry.always = always;
    entry.amount = amount;
    return entry;
}

class StartingKitTest : public testing::Test {
protected:
    void SetUp() override {
        ClearItemDB();
        // ASSERT_TRUE in SetUp ends the test here if the item text does not load, so no test runs
        // against an empty item table.
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
        ResetSkillDB();
        ClearSpellTable();
        saved_ = CurrentPlayer;
        CurrentPlayer = nullptr;
        CSRand(5);
        MTSeed(5);
    }
    void TearDown() override {
        // Deleting a null hero_ does nothing, which is why the loop test nulls hero_ after each of
        // its own deletions.
        delete hero_;
        CurrentPlayer = saved_;
        ResetSkillDB();
        ClearSpellTable();
        ClearItemDB();
        ClearQueuedDeletions();
    }
    // Skills of ids 10.. of the given types, each with a loadout; all chosen.
    void AddSkill(int32_t type, std::vector<LoadoutEntry> loadout) {
        SkillRecord record;
        // The id is 10 plus the table's size at the moment of adding: on a freshly reset table the
        // first skill gets 10 and the third gets 12, the ids test 294 expects.
        record.id = 10 + static_cast<int32_t>(SkillDB.size());
        record.name = "Skill " + std::to_string(record.id);
        record.type = type;
        record.loadout = std::move(loadout);
        record.chosen = 1;
        SkillDB.push_back(record);
    }
    Player* Kit() {
        hero_ = new Player();
        // Output is captured around GiveStartingKit alone, so output_ holds only the kit's
        // messages, such as the skill-left-out notice checked at 313.
        testing::internal::CaptureStdout();
        hero_->GiveStartingKit();
        output_ = testing::internal::GetCapturedStdout();
        // Set only after the kit is given; the later free calls such as GiveArmourByName are then
        // checked against this hero.
        CurrentPlayer = hero_;
        return hero_;
    }
    // An item with no def reads as "?", so it is still counted but matches no kind name.
    static std::string KindOf(const Item* item) { return item->def != nullptr ? item->def->name : "?"; }
    // The kinds of everything the hero carries: equipment, belt, backpack.
    std::vector<std::string> Carried() const {
        std::vector<std::string> names;
        for (Item* item : hero_->equipSlots) {
            if (item != nullptr) names.push_back(KindOf(item));
        }
        for (Item* item : hero_->quickSlots) {
            if (item != nullptr) names.push_back(KindOf(item));
        }
        for (Item* item : InventoryGrid.cells) {
            if (item != nullptr) names.push_back(KindOf(item));
        }
        // Sorting makes the list independent of which slot or cell an item landed in.
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static void ClearQueuedDeletions() { DeleteQueuedObjects(); }

    Player* hero_ = nullptr;
    Player* saved_ = nullptr;
    std::string output_;
};

TEST_F(StartingKitTest, TheLeadingTypesGiveTheirEntriesAndTheLeaningItsGarment) {
    struct Case {
        const char* name;
        std::vector<int32_t> types;  // warrior 0, wizard 1, rogue 2
        std::vector<std::string> given, notGiven;
    };
    // In the first case warriors lead three to two, so only Blade weapon entries are given, Tonic
    // comes from every skill's always entry, and the warrior leaning gives the Leather Cuirass. In
    // the three-three tie both Blade and Staff are given and the garment is still the Leather
    // Cuirass.
    const Case cases[] = {
        {"3 warriors, 2 wizards, 2 rogues", {0, 0, 0, 1, 1, 2, 2},
         {"Blade", "Tonic", "Leather Cuirass"}, {"Staff", "Crossbow", "Robe", "Fine Linen Shirt"}},
        {"as many warriors as wizards", {0, 0, 0, 1, 1, 1, 2},
         {"Blade", "Staff", "Leather Cuirass"}, {"Crossbow", "Robe"}},
        {"a rogue leaning", {0, 1, 2, 2, 2, 2, 2}, {"Crossbow", "Fine Linen Shirt"}, {"Blade", "Staff", "Robe"}},
        {"a wizard leaning", {0, 1, 1, 1, 1, 2, 2}, {"Staff", "Robe"}, {"Blade", "Leather Cuirass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSkillDB();
        for (int32_t type : c.types) {
            const char* weapon = type == 0 ? "Blade" : type == 1 ? "Staff" : "Crossbow";
            AddSkill(type, {Entry("weapon", weapon, false), Entry("potion", "Tonic", true)});
        }
        Kit();
        const std::vector<std::string> carried = Carried();
        for (const std::string& name : c.given) EXPECT_TRUE(Has(carried, name)) << name;
        for (const std::string& name : c.notGiven) EXPECT_FALSE(Has(carried, name)) << name;
        // Nulled after each round so the next Kit and TearDown never touch a deleted hero.
        delete hero_;
        hero_ = nullptr;
    }
}

TEST_F(StartingKitTest, AWizardWhoseSkillsGaveATorsoGetsNoRobe) {
    // Four wizard skills to three rogue ones give a wizard leaning; the Mage Vest from an always
    // entry already fills the torso.
    AddSkill(1, {Entry("armour", "Mage Vest", true)});
    for (int32_t i = 0; i < 3; ++i) AddSkill(1, {});
    for (int32_t i = 0; i < 3; ++i) AddSkill(2, {});
    Kit();
    ASSERT_NE(hero_->Torso(), nullptr);
    EXPECT_EQ(KindOf(hero_->Torso()), "Mage Vest");
    EXPECT_FALSE(Has(Carried(), "Robe"));
}

TEST_F(StartingKitTest, ProvisionsAreDrinkFoodDrinkFood) {
    // Seven warriors with empty loadouts, so the backpack holds nothing but the four provisions,
    // merged into two stacks of two.
    for (int32_t i = 0; i < 7; ++i) AddSkill(0, {});
    Kit();
    std::vector<std::string> pack;
    std::vector<int32_t> counts;
    for (Item* item : InventoryGrid.cells) {
        if (item == nullptr) continue;
        pack.push_back(KindOf(item));
        counts.push_back(item->count);
    }
    // The second drink and the second food join the first ones' stacks.
    EXPECT_EQ(pack, (std::vector<std::string>{"Ale", "Bread"}));
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 2}));
}

TEST_F(StartingKitTest, WeaponsAndShieldsGoWhereTheyBelong) {
    AddSkill(2, {Entry("weapon", "Crossbow", true), Entry("weapon", "Knife", true, 6)});
    for (int32_t i = 0; i < 6; ++i) AddSkill(2, {});
    Kit();
    // The Crossbow lands in the ammunition slot and is also the hero's crossbow pointer, leaving
    // the second hand empty.
    ASSERT_NE(hero_->EquippedAt(kSlotAmmunition), nullptr);
    EXPECT_EQ(KindOf(hero_->EquippedAt(kSlotAmmunition)), "Crossbow");
    EXPECT_EQ(static_cast<Item*>(hero_->crossbow), hero_->EquippedAt(kSlotAmmunition));
    EXPECT_EQ(hero_->SecondHand(), nullptr);
    // Six knives as an extra stack and the later weapon entry as one more piece: neither is
    // a second first weapon.
    int32_t knives = 0;
    // Knives are counted in both the backpack and the belt, because the extra stack may land in
    // either.
    for (Item* item : InventoryGrid.cells) knives += item != nullptr && KindOf(item) == "Knife" ? item->count : 0;
    for (Item* item : hero_->quickSlots) knives += item != nullptr && KindOf(item) == "Knife" ? item->count : 0;
    EXPECT_EQ(knives, 7);

    // Two Bucklers: the first takes the first hand; the second must not spill into the second
    // hand.
    GiveArmourByName("Buckler", 1);
    GiveArmourByName("Buckler", 1);
    ASSERT_NE(hero_->FirstHand(), nullptr);
    EXPECT_EQ(KindOf(hero_->FirstHand()), "Buckler");
    EXPECT_EQ(hero_->SecondHand(), nullptr) << "a shield never goes to the second hand here";
    // An unknown name must change nothing, so the Blade that follows still finds the second hand
    // free.
    GiveArmourByName("No Such Thing", 1);
    hero_->GiveEquipmentByName("Blade");
    ASSERT_NE(hero_->SecondHand(), nullptr);
    EXPECT_EQ(KindOf(hero_->SecondHand()), "Blade");
}

TEST_F(StartingKitTest, ExactlySevenSkillsAtLevelOneAndTheirAbilitiesOnTheBelt) {
    Spell* spell = new Spell();
    spell->name = "Jab";
    SpellList.push_back(spell);
    // Nine warrior skills, ids 10 to 18: only the first seven get slots, at level one, and skill
    // 17 is reported as left out.
    for (int32_t i = 0; i < 9; ++i) AddSkill(0, {});
    // Two abilities of skill 10: the level-0 one must reach belt slot 0, the level-1 one must not.
    AbilityRecord* first = new AbilityRecord();
    first->skillId = 10;
    first->level = 0;
    first->spell = spell;
    AbilityList.push_back(first);
    AbilityRecord* later = new AbilityRecord();
    later->skillId = 10;
    later->level = 1;
    later->spell = spell;
    AbilityList.push_back(later);
    Kit();
    EXPECT_EQ(std::vector<int32_t>(hero_->skillIds, hero_->skillIds + 7),
              (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(std::vector<int32_t>(hero_->skillLevels, hero_->skillLevels + 7), std::vector<int32_t>(7, 1));
    EXPECT_NE(output_.find("\"Skill 17\" is left out"), std::string::npos) << output_;
    SkillItem* belt = dynamic_cast<SkillItem*>(hero_->abilitySlots[0]);
    ASSERT_NE(belt, nullptr);
    EXPECT_EQ(belt->ability, first);
    EXPECT_EQ(hero_->abilitySlots[1], nullptr) << "the level-1 ability is not reached yet";
    EXPECT_EQ(hero_->health, hero_->stat[kStatLife]);
    EXPECT_EQ(hero_->mana, hero_->stat[kStatMana]);
    EXPECT_EQ(hero_->primaryBase[kPrimaryBurliness], 14);

    // Fewer than seven: the empty slots hold no skill and no level.
    delete hero_;
    ResetSkillDB();
    for (int32_t i = 0; i < 5; ++i) AddSkill(1, {});
    Kit();
    EXPECT_EQ(hero_->skillIds[5], kNoSkillId);
    EXPECT_EQ(hero_->skillLevels[5], 0);
    EXPECT_EQ(hero_->skillIds[6], kNoSkillId);
    // Ids start at 10, so an empty slot's id never matches skill 0.
    EXPECT_EQ(hero_->GetSkillLevel(0), 0) << "no slot stands for skill 0";
}

TEST_F(StartingKitTest, OnlyNamedAndRandomItemsTakeTheEntrysAmount) {
    AddSkill(2, {Entry("misc", "lockpick", true, 3), Entry("misc", "spores", true, 2), Entry("misc", "gizmo", true, 4),
                 Entry("potion", "Tonic", true, 2), Entry("potion", "random", true, 3),
                 Entry("armour", "No Such Thing", true), Entry("charm", "random", true)});
    for (int32_t i = 0; i < 6; ++i) AddSkill(2, {});
    // With no current player PlayerHasLockpick is false; Kit sets the new hero as current, which
    // makes it true at 354.
    CurrentPlayer = nullptr;
    EXPECT_FALSE(PlayerHasLockpick());
    Kit();
    int32_t lockpicks = 0, spores = 0, others = 0, tonics = 0;
    for (Item* item : InventoryGrid.cells) {
        if (item == nullptr) continue;
        // Kind 0 is counted as lockpick and kind 1 as spores; any other misc kind goes to others,
        // which must stay 0.
        if (const Misc* misc = dynamic_cast<const Misc*>(item)) {
            (misc->Kind() == 0 ? lockpicks : misc->Kind() == 1 ? spores : others) += item->count;
        } else if (KindOf(item) == "Tonic") {
            tonics += item->count;
        }
    }
    EXPECT_EQ(lockpicks, 1) << "a misc entry gives one piece whatever its amount";
    EXPECT_EQ(spores, 1);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(tonics, 2 + 3) << "a named potion and a random one (the only potion) take their amounts";
    EXPECT_TRUE(PlayerHasLockpick());
}

}  // namespace
