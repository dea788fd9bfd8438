// Zapping wands, eating and drinking food, potions and mushrooms: the refusals with their
// dialogs, the regeneration the hero or a monster gets, the stacks used up, the sounds, the
// spells cast and the statistics and achievements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "creatures/ability.h"
#include "creatures/shopkeeper.h"
#include "items_fixtures/shop_pedestal.h"
#include "creatures/skill_db.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/item_pickers.h"
#include "media/screen_events.h"
#include "media/ticker.h"
#include "platform/atomic_file.h"
#include "store_platform/stats.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// CreateItemByName finds items here by name. The food hp and mp values become the targets' food
// and booze regeneration in the eating table, and "Burnt Out Wand" is the definition a spent wand
// turns into.
const char kItems[] = R"(<itemdb>
  <item name="Wand of Test Sparks"><wand spell="Test Spark" mincharge="1" maxcharge="2"/></item>
  <item name="Wand of Forever"><wand spell="Test Spark" mincharge="-1" maxcharge="4"/></item>
  <item name="Burnt Out Wand"><price amount="1"/></item>
  <item name="Ration"><food hp="6"/></item>
  <item name="Goat Cheese"><food hp="4"/></item>
  <item name="Rum"><food hp="0" mp="5"/></item>
  <item name="Ham Hock"><food hp="9" meat="1" effect="Test Spark"/></item>
  <item name="Diggle Egg"><food hp="2"/></item>
  <item name="Deep Omelette"><food hp="8"/></item>
  <item name="Root of T'Char"><food hp="3"/></item>
  <item name="Lutefisk"><food hp="2"/></item>
  <item name="Healing Draught"><potion spell="Test Heal"/></item>
  <item name="Crafted Draught" craftoutput="1"><potion spell="Test Heal"/></item>
  <item name="Blue Cap"><mushroom/><casts spell="Test Heal"/></item>
  <item name="Pebble"><price amount="1"/></item>
</itemdb>)";

struct DialogRecord {
    std::vector<std::string> texts;
};
// Set only while a fixture is running, so a dialog shown outside one is not recorded.
DialogRecord* Dialogs = nullptr;
// Stands in for ShowItemDialog: it records the text, with null recorded as empty, and always
// answers 1.
int32_t RecordDialog(const char* text, const char*, const char*) {
    if (Dialogs != nullptr) Dialogs->texts.push_back(text != nullptr ? text : "");
    return 1;
}

// Builds on FightTest's hero_, level_, monsters and spell-call log, adding a fresh spell table,
// the item database above, the recording dialog and a store whose files live in a temporary user
// directory.
class ConsumablesTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        ClearSpellTable();
        spark_ = AddSpell("Test Spark");
        spark_->sfx = "zap";
        heal_ = AddSpell("Test Heal");
        vegan_ = AddSpell("Fallen Vegan");
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
        InventoryGrid.Clear();
        Dialogs = &dialogs_;
        // The previous dialog hook is saved so TearDown can put it back.
        savedDialog_ = ShowItemDialog;
        ShowItemDialog = RecordDialog;
        SteamAPI_ShutdownForTests();
        ASSERT_TRUE(SteamAPI_Init());
        InitSteamStats();
        // Statistics count once the stored values have been received.
        SteamAPI_RunCallbacks();
        // The hero stands on (3, 3); monsters placed at (6, 3) and (1, 3) are east and west of
        // him, which the facing checks rely on.
        PlaceHero(3, 3);
    }
    void TearDown() override {
        ShowItemDialog = savedDialog_;
        Dialogs = nullptr;
        // Belt slots are only nulled, not deleted; grid items are deleted unless they now belong
        // to a level.
        for (Item*& slot : hero_.quickSlots) slot = nullptr;
        for (Item*& cell : InventoryGrid.cells) {
            if (cell != nullptr && cell->level == nullptr) delete cell;
            cell = nullptr;
        }
        ActiveItem = nullptr;
        FightTest::TearDown();
        SteamAPI_ShutdownForTests();
        ClearItemDB();
        ClearSpellTable();
        AbilityList.clear();
    }
    static Spell* AddSpell(const char* name) {
        Spell* spell = new Spell();
        spell->name = name;
        spell->targetType = SpellTarget::Self;
        SpellList.push_back(spell);
        return spell;
    }
    Item* Make(const char* name, int32_t count = 1) {
        Item* item = CreateItemByName(name);
        EXPECT_NE(item, nullptr) << name;
        if (item != nullptr) item->count = count;
        return item;
    }
    // Counts the recorded casts whose spell is this one.
    int32_t CastsOf(const Spell* spell) const {
        int32_t n = 0;
        for (const CastSpellCall& call : spellCalls_.casts) n += call.spell == spell ? 1 : 0;
        return n;
    }
    // Reads the stats file the store keeps under the temporary user directory.
    std::string Stats() const { return ReadWholeFile(tmp_.path() + "/store/stats.txt"); }

    TempDir tmp_;
    // Members are built in declaration order, so tmp_ exists before its path is exported, and the
    // variable is set for the whole fixture.
    ScopedEnv user_{"VAULTMERE_USER_DIR", tmp_.path().c_str()};
    DialogRecord dialogs_;
    ItemDialogFn savedDialog_ = nullptr;
    Spell* spark_ = nullptr;
    Spell* heal_ = nullptr;
    Spell* vegan_ = nullptr;
};

// Charges roll between min and max less one, and a max at or below min gives min alone: 3..3 gives
// 3, 2..5 gives 2 to 4, 4..1 gives 4. With seed 12345, 1000 rolls must reach every allowed value.
TEST_F(ConsumablesTest, WandChargesRollWithinMinToMaxLessOne) {
    ItemDef def;
    def.name = "Rolled";
    def.category = kItemWand;
    struct Case {
        int32_t min, max, low, high;
    };
    const Case cases[] = {{3, 3, 3, 3}, {2, 5, 2, 4}, {4, 1, 4, 4}};
    for (const Case& c : cases) {
        def.minCharge = c.min;
        def.maxCharge = c.max;
        bool seen[64] = {};
        CSRand(12345);
        for (int32_t roll = 0; roll < 1000; ++roll) {
            Wand wand(&def);
            ASSERT_GE(wand.charges, c.low) << c.min << ".." << c.max;
            ASSERT_LE(wand.charges, c.high) << c.min << ".." << c.max;
            seen[wand.charges] = true;
        }
        for (int32_t v = c.low; v <= c.high; ++v) EXPECT_TRUE(seen[v]) << v << " never rolled for " << c.min << ".." << c.max;
    }
}

TEST_F(ConsumablesTest, WandNamesShowChargesUnlessUnlimited) {
    Wand limited(FindItemDefByName("Wand of Test Sparks"));
    // A limited wand's name appends its charge count; a wand with a mincharge of -1 is unlimited
    // and shows its bare name.
    limited.charges = 3;
    EXPECT_EQ(limited.GetItemName(), "Wand of Test Sparks [3 charges left]");
    Wand forever(FindItemDefByName("Wand of Forever"));
    EXPECT_TRUE(forever.IsUnlimited());
    EXPECT_EQ(forever.GetItemName(), "Wand of Forever");
}

TEST_F(ConsumablesTest, ZappingSpendsChargesAndTheLastBurnsTheWandOut) {
    Monster* diggle = AddMonster("Diggle", 6, 3);
    Wand* wand = new Wand(FindItemDefByName("Wand of Test Sparks"));
    wand->charges = 2;
    ASSERT_TRUE(PlaceItemInGridCell(0, 0, wand));
    ActiveItem = wand;
    // The first zap takes the charges from 2 to 1, turns the hero east (facing 3) toward the
    // monster, casts the spell, plays its "zap" sound and makes the wand's type known.
    EXPECT_EQ(wand->UseOn(diggle, &hero_), 1);
    EXPECT_EQ(wand->charges, 1);
    EXPECT_EQ(hero_.facing, 3) << "the monster stands east";
    EXPECT_EQ(CastsOf(spark_), 1);
    EXPECT_EQ(CountSound("zap"), 1);
    EXPECT_TRUE(IsItemTypeKnown(wand));
    // The last charge burns the wand out: it leaves cell 0 at once and a Burnt Out Wand goes into
    // the pack.
    EXPECT_EQ(wand->UseOn(diggle, &hero_), 1);
    EXPECT_TRUE(Logged("The wand burns out!"));
    EXPECT_NE(InventoryGrid.cells[0], wand) << "the burnt-out wand leaves its cell at once";
    bool found = false;
    for (Item* cell : InventoryGrid.cells) found = found || (cell != nullptr && cell->def == FindItemDefByName("Burnt Out Wand"));
    EXPECT_TRUE(found) << "a Burnt Out Wand went into the pack";
    DeleteQueuedObjects();
    EXPECT_EQ(ActiveItem, nullptr) << "the deletion sweep forgets the active wand";
}

// The last charge's spell strikes before the wand burns out: with a flight to show, the hit's
// line comes first and the burn-out's after it, the husk in the pack once all is over.
TEST_F(ConsumablesTest, TheLastZapStrikesBeforeTheWandBurnsOut) {
    // The spell becomes a missile with one empty effect, so its hit logs "no damage" only after
    // PlayScreenEvents shows the flight; the positions of the two lines in the log are then
    // compared.
    Monster* diggle = AddMonster("Diggle", 6, 3);
    spark_->targetType = SpellTarget::Missile;  // a flight shown before it strikes
    spark_->effects.emplace_back();             // damage of nothing: "Your spell does no damage!"
    Wand* wand = new Wand(FindItemDefByName("Wand of Test Sparks"));
    wand->charges = 1;
    ASSERT_TRUE(PlaceItemInGridCell(0, 0, wand));
    ClearTickerLogForTests();
    EXPECT_EQ(wand->UseOn(diggle, &hero_), 1);
    PlayScreenEvents();
    const std::vector<std::string> lines = TickerLogForTests();
    // A missing line gets the position lines.size(), which the two ASSERT_LT checks catch.
    const auto at = [&lines](const char* text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    const std::ptrdiff_t struck = at("Your spell does no damage!");
    const std::ptrdiff_t burnt = at("The wand burns out!");
    ASSERT_LT(struck, static_cast<std::ptrdiff_t>(lines.size())) << Log();
    ASSERT_LT(burnt, static_cast<std::ptrdiff_t>(lines.size())) << Log();
    EXPECT_LT(struck, burnt) << Log();
    bool husk = false;
    for (Item* cell : InventoryGrid.cells) husk = husk || (cell != nullptr && cell->def == FindItemDefByName("Burnt Out Wand"));
    EXPECT_TRUE(husk);
    EXPECT_NE(InventoryGrid.cells[0], wand);
    DeleteQueuedObjects();
}

TEST_F(ConsumablesTest, BurnOutDropsTheHuskWhenThePackIsFullAndLeavesNothingWithoutADefinition) {
    Monster* diggle = AddMonster("Diggle", 1, 3);
    // Every cell and belt slot holds an unstackable pebble, so the husk can neither join a stack
    // nor find a free place.
    for (Item*& cell : InventoryGrid.cells) cell = Make("Pebble");
    for (Item*& slot : hero_.quickSlots) slot = Make("Pebble");
    for (Item* item : InventoryGrid.cells) item->stackable = 0;
    for (Item* item : hero_.quickSlots) item->stackable = 0;
    Wand* wand = new Wand(FindItemDefByName("Wand of Test Sparks"));
    wand->charges = 1;
    EXPECT_EQ(wand->UseOn(diggle, &hero_), 1);
    // The monster stands at (1, 3), west of the hero, so facing becomes 1.
    EXPECT_EQ(hero_.facing, 1) << "the monster stands west";
    bool onFloor = false;
    for (GameObj* obj : level_->GetCell(3, 3)->contents) {
        Item* item = dynamic_cast<Item*>(obj);
        onFloor = onFloor || (item != nullptr && item->def == FindItemDefByName("Burnt Out Wand"));
    }
    EXPECT_TRUE(onFloor) << "a full pack puts the husk on the hero's square";
    // Only the belt pebbles are freed here; TearDown deletes the grid pebbles.
    for (Item*& slot : hero_.quickSlots) {
        delete slot;
        slot = nullptr;
    }
    ApplyDeferredObjectMoves();
}

TEST_F(ConsumablesTest, NoBurntOutDefinitionLeavesNoHusk) {
    // With no Burnt Out Wand definition loaded, burning out adds nothing to the pack.
    ClearItemDB();
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name=\"Wand A\"><wand spell=\"Test Spark\"/></item></itemdb>", "x"));
    Monster* diggle = AddMonster("Diggle", 6, 3);
    Wand* wand = new Wand(FindItemDefByName("Wand A"));
    wand->charges = 1;
    EXPECT_EQ(wand->UseOn(diggle, &hero_), 1);
    for (Item* cell : InventoryGrid.cells) EXPECT_EQ(cell, nullptr);
    DeleteQueuedObjects();
}

TEST_F(ConsumablesTest, RefusedZapsSpendNothing) {
    Monster* diggle = AddMonster("Diggle", 6, 3);
    Wand wand(FindItemDefByName("Wand of Test Sparks"));
    wand.charges = 0;
    // An empty wand refuses without a dialog; the one recorded dialog comes from the unpaid
    // refusal.
    EXPECT_EQ(wand.UseOn(diggle, &hero_), 0) << "empty";
    wand.charges = 2;
    wand.unpaid = 1;
    EXPECT_EQ(wand.UseOn(diggle, &hero_), 0) << "unpaid";
    ASSERT_EQ(dialogs_.texts.size(), 1u);
    EXPECT_EQ(dialogs_.texts[0], "Hey, it's a store not a firing range - buy before you try... and all sales are final!");
    EXPECT_EQ(wand.charges, 2);
    EXPECT_EQ(CastsOf(spark_), 0);
}

TEST_F(ConsumablesTest, UnlimitedWandsNeverSpendOnCreaturesButSquaresAlwaysSpend) {
    Monster* diggle = AddMonster("Diggle", 6, 3);
    Wand forever(FindItemDefByName("Wand of Forever"));
    forever.charges = 0;
    // An unlimited wand zaps a creature even at 0 charges and spends nothing; at a square it needs
    // a charge, refusing at 0 and going from 3 to 2.
    EXPECT_EQ(forever.UseOn(diggle, &hero_), 1) << "unlimited zaps with no charges";
    EXPECT_EQ(forever.charges, 0);
    EXPECT_EQ(forever.UseAtSquare(6, 3, &hero_), 0) << "at a square, 0 charges refuse even an unlimited wand";
    forever.charges = 3;
    EXPECT_EQ(forever.UseAtSquare(6, 3, &hero_), 1);
    EXPECT_EQ(forever.charges, 2) << "every zap at a square spends";
}

// A wand zapped at a shopkeeper goes to the keeper's offer instead of firing; declining leaves
// both the charges and the cast count untouched.
TEST_F(ConsumablesTest, AWandZappedAtAShopkeeperGoesToItsOffer) {
    Shopkeeper* keeper = new Shopkeeper();
    keeper->PlaceOnLevel(5, 3, level_.get(), 1);
    level_->shopkeepers.push_back(keeper);
    // The keeper's offer is answered with its first button (do not sell).
    const ShopDialogSet savedDialogs = ShopDialogs;
    // Button 0 declines the sale; the saved dialogs are restored before the checks.
    ShopDialogs.show = [](const char*, const char*, const char*) { return 0; };
    Wand wand(FindItemDefByName("Wand of Test Sparks"));
    wand.charges = 2;
    wand.UseOn(keeper, &hero_);
    ShopDialogs = savedDialogs;
    EXPECT_EQ(wand.charges, 2);
    EXPECT_EQ(CastsOf(spark_), 0);
    level_->shopkeepers.clear();
}

// A 1.0.5 wand record loads with 2 charges whatever was saved, here 7 and three 9s, and the reader
// must consume all of those words.
TEST_F(ConsumablesTest, OldWandRecordsLoadWithTwoCharges) {
    Wand wand(FindItemDefByName("Wand of Test Sparks"));
    wand.charges = 7;
    SaveWriter out;
    out.version = SaveVersion{1, 0, 5};
    // A 1.0.5 record holds three words in place of the charges.
    ASSERT_TRUE(static_cast<Item&>(wand).Item::Save(out));
    out.WriteString("Wand of Test Sparks");
    out.WriteInt32(9);
    out.WriteInt32(9);
    out.WriteInt32(9);
    SaveReader in(out.Buffer());
    in.version = SaveVersion{1, 0, 5};
    Wand loaded(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(loaded.charges, 2);
    EXPECT_EQ(in.Remaining(), 0u);
}

// In this table, answer 0 is a refusal or an offer. Unpaid food still answers 1 with its dialog
// but consumes nothing, while the vampire cases refuse both kinds of food and still drink the Rum.
TEST_F(ConsumablesTest, EatingAndDrinkingTable) {
    struct Case {
        const char* name;
        const char* item;
        int32_t count;
        bool unpaid;
        bool vampire;
        int32_t target;  // 0 hero, 1 monster, 2 peaceful shopkeeper
        int32_t answer;
        int32_t countAfter;  // 0: used up
        const char* dialog;
        const char* sound;
        int32_t food, booze;  // regeneration added to the target
    };
    const Case cases[] = {
        {"food", "Ration", 3, false, false, 0, 1, 2, "", "eat", 6, 0},
        {"booze", "Rum", 1, false, false, 0, 1, 0, "", "drink", 0, 5},
        {"unpaid food", "Goat Cheese", 1, true, false, 0, 1, 1,
         "Hey, whaddaya think this is, a deli? Pay for your food before eating it!", "", 0, 0},
        {"vampire and cheese", "Goat Cheese", 1, false, true, 0, 0, 1,
         "You crave the blood of innocents, not this processed cheese of mortals!", "", 0, 0},
        {"vampire and bread", "Ration", 1, false, true, 0, 0, 1, "You crave the blood of innocents, not this food of mortals!",
         "", 0, 0},
        {"vampire drinks", "Rum", 2, false, true, 0, 1, 1, "", "drink", 0, 5},
        {"fed to a monster", "Ration", 2, false, false, 1, 1, 1, "", "eat", 6, 0},
        {"offered to a peaceful shopkeeper", "Ration", 2, false, false, 2, 0, 2, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.texts.clear();
        Sounds().clear();
        // The vampire cases give the hero level 1 in the skill held in slot 0; every other case
        // gives level 0.
        hero_.skillIds[0] = 13;
        hero_.skillLevels[0] = c.vampire ? 1 : 0;
        hero_.foodRegenLeft = hero_.boozeRegenLeft = 0;
        Item* item = Make(c.item, c.count);
        item->unpaid = c.unpaid ? 1 : 0;
        hero_.quickSlots[4] = item;
        Hittable* target = &hero_;
        Shopkeeper* keeper = nullptr;
        if (c.target == 1) target = AddMonster("Diggle", 5, 5);
        if (c.target == 2) {
            keeper = new Shopkeeper();
            keeper->PlaceOnLevel(7, 7, level_.get(), 1);
            level_->shopkeepers.push_back(keeper);
            target = keeper;
        }
        // The target's regeneration is cleared so the checks see only what this use added.
        target->foodRegenLeft = target->boozeRegenLeft = 0;
        EXPECT_EQ(item->UseOn(target, &hero_), c.answer);
        EXPECT_EQ(dialogs_.texts.empty() ? "" : dialogs_.texts[0], std::string(c.dialog));
        EXPECT_EQ(Sounds().empty() ? "" : Sounds()[0], std::string(c.sound));
        EXPECT_EQ(target->foodRegenLeft, c.food);
        EXPECT_EQ(target->boozeRegenLeft, c.booze);
        // A stack of one is used up: its belt slot is emptied and the item is queued for deletion
        // instead of being freed here.
        if (c.countAfter == 0) {
            EXPECT_EQ(hero_.quickSlots[4], nullptr) << "the last one leaves its belt slot";
            EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
            DeleteQueuedObjects();
        } else {
            EXPECT_EQ(item->count, c.countAfter);
            hero_.quickSlots[4] = nullptr;
            delete item;
        }
        level_->shopkeepers.clear();
    }
}

// The ability's skill 40 matches the hero's slot 0. At level 1, meat casts Fallen Vegan first and
// then the food's effect; at level 0 only the effect is cast.
TEST_F(ConsumablesTest, MeatWithAVeganAbilityCastsFallenVeganThenTheFoodsEffect) {
    AbilityRecord* vegan = new AbilityRecord();
    vegan->name = "Leaf Eater";
    vegan->veganism = true;
    vegan->skillId = 40;
    vegan->level = 0;
    AbilityList.push_back(vegan);
    hero_.skillIds[0] = 40;
    hero_.skillLevels[0] = 1;
    Item* ham = Make("Ham Hock");
    EXPECT_EQ(ham->UseOn(&hero_, &hero_), 1);
    ASSERT_EQ(spellCalls_.casts.size(), 2u);
    EXPECT_EQ(spellCalls_.casts[0].spell, vegan_);
    EXPECT_EQ(spellCalls_.casts[1].spell, spark_);
    // Without the ability's level only the food's own effect is cast.
    spellCalls_ = SpellCallLog();
    hero_.skillLevels[0] = 0;
    Item* second = Make("Ham Hock");
    second->UseOn(&hero_, &hero_);
    ASSERT_EQ(spellCalls_.casts.size(), 1u);
    EXPECT_EQ(spellCalls_.casts[0].spell, spark_);
    // Both one-item hams were used up and queued; the ability record is freed here, and TearDown
    // clears AbilityList.
    DeleteQueuedObjects();
    delete vegan;
}

TEST_F(ConsumablesTest, TheHundredthDiggleEggSetsTheAchievementOnce) {
    // Each egg is used up and swept before the stats file is read. The achievement is absent after
    // egg 99 and present after egg 100, and the counter reaches 101.
    for (int32_t eaten = 1; eaten <= 101; ++eaten) {
        Item* egg = Make("Diggle Egg");
        egg->UseOn(&hero_, &hero_);
        DeleteQueuedObjects();
        const bool has = Stats().find("achievement ACHIEVEMENT_HIGH_CHOLESTEROL") != std::string::npos;
        if (eaten == 99) {
            EXPECT_FALSE(has);
        } else if (eaten == 100) {
            EXPECT_TRUE(has);
        }
    }
    EXPECT_EQ(GetStatInt("STAT_DIGGLE_EGGS_EATEN"), 101);
}

// The Omelette statistic starts at 97, so bite 3 brings it to 100 and awards the achievement. Root
// of T'Char and Lutefisk award theirs on the first bite without a statistic, and Ration awards
// nothing.
TEST_F(ConsumablesTest, NamedFoodsCountTowardTheirAchievementsTable) {
    struct Case {
        const char* food;
        const char* stat;         // null: no statistic
        int32_t before;           // the statistic's value before the first bite
        const char* achievement;  // null: none
        int32_t bitesUntilAwarded;
    };
    const Case cases[] = {
        {"Deep Omelette", "STAT_DEEP_OMELETTES_EATEN", 97, "ACHIEVEMENT_MONSTERS_WITH_OMELETTES", 3},
        {"Root of T'Char", nullptr, 0, "ACHIEVEMENT_ROOT_OF_TCHAR", 1},
        {"Lutefisk", nullptr, 0, "ACHIEVEMENT_LUTEFISK", 1},
        {"Ration", nullptr, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        SteamAPI_ShutdownForTests();
        // The store restarts from a missing stats file so the achievements of one case do not show
        // up in the next.
        std::remove((tmp_.path() + "/store/stats.txt").c_str());
        ASSERT_TRUE(SteamAPI_Init());
        InitSteamStats();
        SteamAPI_RunCallbacks();
        if (c.stat != nullptr) AddToStat(c.stat, c.before);
        const std::string line = c.achievement != nullptr ? std::string("achievement ") + c.achievement + "\n" : "";
        for (int32_t bite = 1; bite <= 4; ++bite) {
            SCOPED_TRACE(bite);
            Item* food = Make(c.food);
            ASSERT_EQ(food->UseOn(&hero_, &hero_), 1);
            DeleteQueuedObjects();
            const std::string stats = Stats();
            if (c.achievement == nullptr) {
                EXPECT_EQ(stats.find("achievement "), std::string::npos) << stats;
            } else {
                const size_t at = stats.find(line);
                EXPECT_EQ(at != std::string::npos, bite >= c.bitesUntilAwarded) << stats;
                // Set once: never a second line.
                if (at != std::string::npos) {
                    EXPECT_EQ(stats.find(line, at + 1), std::string::npos);
                }
            }
            if (c.stat != nullptr) {
                EXPECT_EQ(GetStatInt(c.stat), c.before + bite);
            }
        }
    }
}

// A potion used on the hero casts its spell and makes its type known, while a mushroom casts
// without becoming known. Used on a monster, the potion is spent without a cast; the mushroom
// answers 1 but keeps its count.
TEST_F(ConsumablesTest, PotionsAndMushroomsTable) {
    struct Case {
        const char* name;
        const char* item;
        int32_t count;
        bool unpaid;
        int32_t target;  // 0 hero, 1 monster, 2 peaceful shopkeeper
        int32_t answer;
        int32_t countAfter;
        const char* dialog;
        bool cast;
        bool known;
    };
    const Case cases[] = {
        {"potion drunk", "Healing Draught", 5, false, 0, 1, 4, "", true, true},
        {"last potion", "Healing Draught", 1, false, 0, 1, 0, "", true, true},
        {"unpaid potion", "Healing Draught", 2, true, 0, 0, 2,
         "Hey, whaddaya think this is, an open bar? Pay for your potion before you drink it!", false, false},
        {"potion on a monster is spent", "Healing Draught", 2, false, 1, 1, 1, "", false, false},
        {"potion on a peaceful shopkeeper", "Healing Draught", 2, false, 2, 0, 2, "", false, false},
        {"mushroom eaten", "Blue Cap", 2, false, 0, 1, 1, "", true, false},
        {"unpaid mushroom", "Blue Cap", 1, true, 0, 0, 1,
         "Hey, whaddaya think this is, a deli? Pay for your food before eating it!", false, false},
        {"mushroom offered to a monster", "Blue Cap", 2, false, 1, 1, 2, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Known types are reset per case, since an earlier case's use would otherwise make the
        // item known.
        ResetKnownItemTypes();
        dialogs_.texts.clear();
        spellCalls_ = SpellCallLog();
        Item* item = Make(c.item, c.count);
        item->unpaid = c.unpaid ? 1 : 0;
        hero_.quickSlots[2] = item;
        Hittable* target = &hero_;
        if (c.target == 1) target = AddMonster("Diggle", 5, 5);
        if (c.target == 2) {
            Shopkeeper* keeper = new Shopkeeper();
            keeper->PlaceOnLevel(7, 7, level_.get(), 1);
            level_->shopkeepers.push_back(keeper);
            target = keeper;
        }
        EXPECT_EQ(item->UseOn(target, &hero_), c.answer);
        EXPECT_EQ(dialogs_.texts.empty() ? "" : dialogs_.texts[0], std::string(c.dialog));
        EXPECT_EQ(CastsOf(heal_), c.cast ? 1 : 0);
        if (c.countAfter == 0) {
            EXPECT_EQ(hero_.quickSlots[2], nullptr);
            // A used-up item is checked for being known only when the case expects it.
            EXPECT_TRUE(c.known ? IsItemTypeKnown(item) : true);
            DeleteQueuedObjects();
        } else {
            EXPECT_EQ(item->count, c.countAfter);
            EXPECT_EQ(IsItemTypeKnown(item), c.known);
            hero_.quickSlots[2] = nullptr;
            delete item;
        }
        level_->shopkeepers.clear();
    }
}

TEST_F(ConsumablesTest, PotionPickerSkipsCraftOutputsAndStopsOnListsWithoutLoot) {
    // Across 50 seeds the potion picker always returns Healing Draught, since the crafted potion
    // is never picked.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        CSRand(seed);
        const ItemDef* def = PickRandomPotionDef();
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->name, "Healing Draught");
    }
    ClearItemDB();
    // Output is captured so the pickers' messages about empty lists do not reach the test log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(PickRandomPotionDef(), nullptr) << "empty list";
    EXPECT_EQ(PickRandomWandDef(), nullptr) << "empty list";
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name=\"Only Crafted\" craftoutput=\"1\"><potion/></item></itemdb>", "x"));
    EXPECT_EQ(PickRandomPotionDef(), nullptr) << "only crafting outputs";
    testing::internal::GetCapturedStdout();
}

// The shuffle reorders ItemDefLists.mushrooms in place, so the six concatenated names must sort to
// the loaded set yet differ from the load order under seed 7.
TEST_F(ConsumablesTest, MushroomShuffleIsAPermutationFixedByTheSeed) {
    ClearItemDB();
    std::string xml = "<itemdb>";
    for (int32_t i = 0; i < 6; ++i) xml += "<item name=\"M" + std::to_string(i) + "\"><mushroom/></item>";
    ASSERT_TRUE(itemDBLoadText(xml + "</itemdb>", "x"));
    auto order = [] {
        std::string names;
        for (const ItemDef* def : ItemDefLists.mushrooms) names += def->name;
        return names;
    };
    const std::string before = order();
    CSRand(7);
    ShuffleMushroomAppearances();
    const std::string first = order();
    std::string sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::string sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(sorted, sortedBefore);
    EXPECT_NE(first, before);
    ClearItemDB();
    // Reloading restores the load order, so the second shuffle with seed 7 starts from the same
    // list as the first.
    ASSERT_TRUE(itemDBLoadText(xml + "</itemdb>", "x"));
    CSRand(7);
    ShuffleMushroomAppearances();
    EXPECT_EQ(order(), first) << "the same seed gives the same order";
}

TEST_F(ConsumablesTest, ANewGamesGemOrderAndPotionSetCoverTheirDefinitionsOnly) {
    ClearItemDB();
    // Gems and potions between other kinds, so positions in the whole list are told apart.
    std::string xml = "<itemdb><item name=\"Pie\"><food/></item>";
    for (int32_t i = 0; i < 5; ++i) {
        xml += "<item name=\"G" + std::to_string(i) + "\"><gem/></item>";
        xml += "<item name=\"P" + std::to_string(i) + "\"><potion/></item>";
    }
    ASSERT_TRUE(itemDBLoadText(xml + "</itemdb>", "x"));
    auto names = [](const auto& positions) {
        std::vector<std::string> out;
        for (int32_t at : positions) out.push_back(ItemDefLists.all[static_cast<size_t>(at)]->name);
        return out;
    };
    CSRand(11);
    BuildShuffledItemOrder();
    const std::vector<std::string> first = names(ShuffledGemOrder);
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"G0", "G1", "G2", "G3", "G4"}));
    EXPECT_NE(first, sorted) << "seed 11 moves at least one gem";
    CSRand(11);
    BuildShuffledItemOrder();
    EXPECT_EQ(names(ShuffledGemOrder), first) << "the same seed gives the same order";

    UnidentifiedPotions.clear();
    // The potion set lists the potions in database order, P0 to P4, unshuffled; once the database
    // is cleared, rebuilding leaves both lists empty.
    ResetPotionSet();
    EXPECT_EQ(names(UnidentifiedPotions), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"}));
    ClearItemDB();
    BuildShuffledItemOrder();
    ResetPotionSet();
    EXPECT_TRUE(ShuffledGemOrder.empty());
    EXPECT_TRUE(UnidentifiedPotions.empty());
}

}  // namespace
