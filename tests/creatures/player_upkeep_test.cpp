// The hero's turn upkeep (regeneration, the status buffs, the invisibility streak), its buff
// list, the creature forms of a polymorph and the unarmed attack sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/event_log.h"
#include "core/input_log.h"
#include "core/presentation_random.h"
#include "core/random.h"
#include "core/tweak.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/skill_item.h"
#include "items_fixtures/weapon.h"
#include "levels/level_test_map.h"
#include "media/music.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

const char kTweaks[] = R"(<tweakDB>
  <tweak name="hpregenturns" ival="10"/>
  <tweak name="spregenturns" ival="1000"/>
</tweakDB>)";

const char kItems[] = R"(<itemdb>
  <item name="Sword"><weapon level="1" slashing="3"/></item>
  <item name="Dagger"><weapon level="1" piercing="2"/></item>
  <item name="Buckler"><armour type="shield"/></item>
</itemdb>)";

int32_t CountNamed(const Player& hero, const std::string& name) {
    return static_cast<int32_t>(
        std::count_if(hero.buffs.begin(), hero.buffs.end(), [&name](const Buff* b) { return b->name == name; }));
}

class PlayerUpkeepTest : public testing::Test {
protected:
    void SetUp() override {
        ClearTweakVals();
        // sizeof counts the string's terminating null, so subtracting one hands the loader only
        // the XML text.
        ASSERT_TRUE(LoadTweakValsFromBuffer(kTweaks, sizeof kTweaks - 1));
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
        ResetSkillDB();
        // The global is saved so TearDown can put it back. hero_ takes its place because free
        // functions such as RemovePlayerInvisibility and UseUpAttackBuffs act on CurrentPlayer,
        // not on a hero passed to them.
        saved_ = CurrentPlayer;
        CurrentPlayer = &hero_;
        hero_.difficulty = 0;
        hero_.statBonus[kStatLife] = 100;
        hero_.statBonus[kStatMana] = 100;
        ResetInputLogForTests();
        SetFixedFrameTime(16);
    }
    // Frees whatever hands the tests filled and nulls each pointer, so the destroyed hero_ is
    // never left holding a freed item.
    void TearDown() override {
        for (Weapon** weapon : {&hero_.firstHandWeapon, &hero_.secondHandWeapon}) {
            delete *weapon;
            *weapon = nullptr;
        }
        delete hero_.secondHandShield;
        hero_.secondHandShield = nullptr;
        CurrentPlayer = saved_;
        ClearTweakVals();
        ClearItemDB();
        ResetSkillDB();
        // Each form is taken out of the global MonsterTable before it is deleted, so the table
        // keeps no freed record for the next test's lookups.
        for (MonsterRecord* record : forms_) {
            MonsterTable.erase(std::remove(MonsterTable.begin(), MonsterTable.end(), record), MonsterTable.end());
            delete record;
        }
        SetFixedFrameTime(0);
    }
    // One turn of the hero's own upkeep, as the turn engine runs it.
    void Turn() {
        hero_.Update();
        hero_.UpdateBuffs();
    }
    // Registers a default record in MonsterTable so polymorph lookups can find it, and in forms_
    // so TearDown removes it. For "Giant Rat" the record name becomes "Giant Rat record", which is
    // the text that appears in the polymorph event line.
    MonsterRecord* AddForm(const char* displayName) {
        MonsterRecord* record = MonsterRecord::CreateDefault();
        record->name = std::string(displayName) + " record";
        record->displayName = displayName;
        MonsterTable.push_back(record);
        forms_.push_back(record);
        return record;
    }
    Player hero_;
    Player* saved_ = nullptr;
    std::vector<MonsterRecord*> forms_;
};

// Worked against hpregenturns 10: a regeneration of 12 gains 5 points in 5 turns, and 5 gains 1.
// Skill 13 stops the natural gain but not food, so 3 turns of food still give 3 points.
TEST_F(PlayerUpkeepTest, HealthRegeneratesByTheTuningValueUnlessSkill13ForbidsIt) {
    struct Case {
        const char* name;
        int32_t lifeRegen;
        bool skill13;
        int32_t food;
        int32_t gainedIn5Turns;
    };
    const Case cases[] = {
        {"regeneration 12 beats the 10 turns: a point a turn", 12, false, 0, 5},
        {"regeneration 5: a point every 5 turns", 5, false, 0, 1},
        {"skill 13: nothing by itself", 12, true, 0, 0},
        {"skill 13 still eats", 12, true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero_.statBonus[kStatLifeRegen] = c.lifeRegen;
        // Id 100 fills the slot with a skill other than 13, so the non-13 cases never inherit the
        // previous case's 13.
        hero_.skillIds[0] = c.skill13 ? 13 : 100;
        hero_.skillLevels[0] = 1;
        hero_.foodRegenLeft = c.food;
        hero_.boozeRegenLeft = 0;
        // The counter is zeroed per case so progress left from the previous case cannot add an
        // early point.
        hero_.healthRegenCounter = 0;
        hero_.RecalculateStats();
        // Health is set after RecalculateStats, so each case starts from exactly 10 whatever the
        // recalculation did.
        hero_.health = 10;
        for (int32_t i = 0; i < 5; ++i) Turn();
        EXPECT_EQ(hero_.health, 10 + c.gainedIn5Turns);
    }
}

TEST_F(PlayerUpkeepTest, TwoWeaponsWithoutTheSkillKeepOneHandsFullUntilLetGo) {
    hero_.firstHandWeapon = new Weapon(FindItemDefByName("Sword"));
    hero_.secondHandWeapon = new Weapon(FindItemDefByName("Dagger"));
    for (int32_t i = 0; i < 10; ++i) {
        Turn();
        // Exactly one each turn: the buff is kept present, not added again on every turn.
        EXPECT_EQ(CountNamed(hero_, "Hands Full!"), 1) << "turn " << i;
    }
    delete hero_.secondHandWeapon;
    hero_.secondHandWeapon = nullptr;
    Turn();
    Turn();
    EXPECT_EQ(CountNamed(hero_, "Hands Full!"), 0);

    // A weapon and a shield, or the skill of two blades, never.
    hero_.secondHandShield = new Armour(FindItemDefByName("Buckler"));
    for (int32_t i = 0; i < 3; ++i) Turn();
    EXPECT_EQ(CountNamed(hero_, "Hands Full!"), 0);
    hero_.secondHandWeapon = new Weapon(FindItemDefByName("Dagger"));
    // Skill id 7 is given with the dagger back in hand, so only the skill can be keeping the buff
    // away here.
    hero_.skillIds[0] = 7;
    hero_.skillLevels[0] = 1;
    for (int32_t i = 0; i < 3; ++i) Turn();
    EXPECT_EQ(CountNamed(hero_, "Hands Full!"), 0);
}

// Names compare byte by byte, so capitals sort before lower case: "Alpha" < "Fuelled by Booze" <
// "Well Fed" < "alpha" < "beta".
TEST_F(PlayerUpkeepTest, DigestionBuffsShowTheTurnsLeftAndBuffsStaySortedBytewise) {
    for (const char* name : {"beta", "Alpha", "alpha"}) {
        Buff* buff = new Buff(name);
        buff->turnsLeft = 50;
        hero_.AddBuff(buff);
    }
    hero_.foodRegenLeft = 6;
    hero_.boozeRegenLeft = 2;
    // UpdateBuffs alone, without Update, creates both digestion buffs from the food and booze
    // counters.
    hero_.UpdateBuffs();
    std::vector<std::string> names;
    for (const Buff* buff : hero_.buffs) names.push_back(buff->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Fuelled by Booze", "Well Fed", "alpha", "beta"}));
    const auto fed = std::find_if(hero_.buffs.begin(), hero_.buffs.end(), [](const Buff* b) { return b->name == "Well Fed"; });
    ASSERT_NE(fed, hero_.buffs.end());
    // The shown count and the description's number both equal foodRegenLeft, 6.
    EXPECT_EQ((*fed)->displayCount, 6);
    EXPECT_EQ((*fed)->description, "You have eaten food and will regenerate HP. (6 turns remaining)");
    EXPECT_EQ((*fed)->icon, "ui/icons/buff_healthy_appetite64.png");
    // Every turn shows the count of that turn, one buff each.
    Turn();
    EXPECT_EQ(CountNamed(hero_, "Well Fed"), 1);
    EXPECT_EQ(CountNamed(hero_, "Fuelled by Booze"), 1);
    Turn();
    Turn();
    // Booze of 2 turns: the buff is still there after the first turn and gone after the third.
    EXPECT_EQ(CountNamed(hero_, "Fuelled by Booze"), 0) << "gone the turn after the drink is digested";
}

TEST_F(PlayerUpkeepTest, NonStackingBuffsAreToldApartByNameAndStackLimitsHold) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool stacking;
        int32_t stackSize;
        size_t kept;
    };
    // A stackSize of 0 means no limit, so two copies stay. A limit of 1 refuses the second copy.
    // Without stacking, a second copy of the same name refreshes the first, leaving one buff with
    // the copy's 9 turns.
    const Case cases[] = {
        {"two icon-less buffs of different names", "Ward", "Haste", false, 0, 2},
        {"a second copy refreshes the first", "Ward", "Ward", false, 0, 1},
        {"a limit of one", "Ward", "Ward", true, 1, 1},
        {"no limit", "Ward", "Ward", true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh local Player per case, so no buff carries over from one case to the next.
        Player hero;
        const char* names[2] = {c.first, c.second};
        for (int32_t i = 0; i < 2; ++i) {
            Buff* buff = new Buff(names[i]);
            buff->allowStacking = c.stacking;
            buff->stackSize = c.stackSize;
            buff->turnsLeft = i == 0 ? 3 : 9;
            hero.AddBuff(buff);
        }
        EXPECT_EQ(hero.buffs.size(), c.kept);
        if (!c.stacking && c.kept == 1) {
            EXPECT_EQ(hero.buffs[0]->turnsLeft, 9);
        }
    }
    // The global is pointed back at hero_ before TearDown restores the saved one.
    CurrentPlayer = &hero_;
}

TEST_F(PlayerUpkeepTest, ZappingEndsInvisibilityAndAttacksUseUpTheirBuffs) {
    for (const char* name : {"Shade", "Veil", "Vigour"}) {
        Buff* buff = new Buff(name);
        buff->invisible = std::string(name) != "Vigour";
        buff->frozenTimer = true;
        hero_.AddBuff(buff);
    }
    // Both invisible buffs go and the visible one stays, whatever their order in the list.
    RemovePlayerInvisibility();
    ASSERT_EQ(hero_.buffs.size(), 1u);
    EXPECT_EQ(hero_.buffs[0]->name, "Vigour");

    Buff* fury = new Buff("Fury");
    fury->attacks = 2;
    fury->frozenTimer = true;
    fury->secondaryMods[kStatMeleePower] = 4;
    hero_.AddBuff(fury);
    // Read after AddBuff, so this value already includes Fury's +4.
    const int32_t boosted = hero_.stat[kStatMeleePower];
    // Each call takes one attack: 2 becomes 1 with the buff still live, and 1 becomes 0 with the
    // buff marked expired.
    UseUpAttackBuffs();
    EXPECT_EQ(fury->attacks, 1);
    EXPECT_FALSE(fury->expired);
    UseUpAttackBuffs();
    EXPECT_TRUE(fury->expired);
    // An expired buff leaves the list only here, at UpdateBuffs, and its +4 melee power is removed
    // with it.
    hero_.UpdateBuffs();
    EXPECT_EQ(CountNamed(hero_, "Fury"), 0);
    EXPECT_EQ(hero_.stat[kStatMeleePower], boosted - 4) << "its bonus is taken off with it";
}

TEST_F(PlayerUpkeepTest, TheFiftiethInvisibleTurnSetsItsAchievementOnce) {
    TempDir user;
    // The store writes into a temporary user directory, so the achievement state starts empty and
    // nothing outside the test is touched.
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    Buff* cloak = new Buff("Cloak");
    cloak->invisible = true;
    cloak->frozenTimer = true;
    hero_.AddBuff(cloak);
    bool achieved = false;
    for (int32_t i = 0; i < 49; ++i) Turn();
    ASSERT_TRUE(SteamUserStats()->GetAchievementForTests("ACHIEVEMENT_NOTHING_TO_SEE_HERE", &achieved));
    EXPECT_FALSE(achieved);
    Turn();
    ASSERT_TRUE(SteamUserStats()->GetAchievementForTests("ACHIEVEMENT_NOTHING_TO_SEE_HERE", &achieved));
    EXPECT_TRUE(achieved);
    // Clearing the flag lets the next check show whether the 51st turn sets it again; it fires
    // only on the 50th invisible turn.
    SteamUserStats()->ClearAchievementForTests("ACHIEVEMENT_NOTHING_TO_SEE_HERE");
    Turn();
    ASSERT_TRUE(SteamUserStats()->GetAchievementForTests("ACHIEVEMENT_NOTHING_TO_SEE_HERE", &achieved));
    EXPECT_FALSE(achieved) << "the 51st turn does not set it again";
    SteamAPI_ShutdownForTests();
}

TEST_F(PlayerUpkeepTest, APolymorphStashesTheBeltAndTheSecondOneIsIgnored) {
    MonsterRecord* rat = AddForm("Giant Rat");
    MonsterRecord* toad = AddForm("Toad");
    SkillItem* own = new SkillItem();
    hero_.abilitySlots[2] = own;
    // Stdout is captured because the polymorph messages are printed as well as logged; the second
    // half of the test checks them.
    testing::internal::CaptureStdout();
    const std::string events = testing::TempDir() + "polymorph_events.txt";
    ASSERT_TRUE(OpenEventLog(events));
    hero_.StartPolymorph(rat);
    // The hero is already a rat, so this second call leaves the form, the stash and the event log
    // unchanged.
    hero_.StartPolymorph(toad);
    EXPECT_EQ(hero_.isPolymorphed, 1);
    EXPECT_EQ(hero_.polymorphForm, rat);
    // Every ability slot is moved to the stash, leaving the belt empty while in creature form.
    EXPECT_EQ(hero_.stashedAbilitySlots[2], own);
    for (Item* slot : hero_.abilitySlots) EXPECT_EQ(slot, nullptr);

    hero_.EndPolymorph();
    CloseEventLog();
    const std::string out = testing::internal::GetCapturedStdout();
    // The log names the record's name, "Giant Rat record", not its display name.
    EXPECT_EQ(ReadWholeFile(events),
              "EVENT: Player polymorphed into a Giant Rat record\nEVENT: Player restored from polymorph\n");
    std::remove(events.c_str());
    EXPECT_EQ(hero_.isPolymorphed, 0);
    EXPECT_EQ(hero_.polymorphForm, nullptr);
    EXPECT_EQ(hero_.abilitySlots[2], own);
    EXPECT_EQ(hero_.dead, 0) << "off any level: no water to drown in";
    EXPECT_NE(out.find("Player polymorphed into a Giant Rat record"), std::string::npos);
    EXPECT_NE(out.find("Player restored from polymorph"), std::string::npos);
    // The slot is emptied before the item is freed, so hero_ never points at deleted memory.
    hero_.abilitySlots[2] = nullptr;
    delete own;

    // A buff finds its form by display name.
    Buff* first = new Buff("Toad Skin");
    first->isPolymorph = true;
    // Matched against displayName, so "Toad" finds the record named "Toad record".
    first->polymorphName = "Toad";
    first->allowStacking = false;
    testing::internal::CaptureStdout();
    hero_.AddBuff(first);
    // Captured only to keep the polymorph message out of the test output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(hero_.polymorphForm, toad);
    EXPECT_EQ(CountNamed(hero_, "Toad Skin"), 1);
}

// A polymorph buff takes its form before the stacking test: a copy that only refreshes the
// worn one, or finds its stack full, still changes a hero in human form, and the worn buff
// ends the form when it goes. A copy refused by a worn buff of its kind that is no polymorph
// buff changes nothing, since nothing would ever end that form.
TEST_F(PlayerUpkeepTest, APolymorphBuffTakesItsFormEvenWhenItOnlyRefreshesTheWornOne) {
    MonsterRecord* rat = AddForm("Giant Rat");
    AddForm("Toad");
    struct Case {
        const char* what;
        bool allowStacking;
        int32_t stackSize;
        bool wornIsPolymorph;
        bool polymorphed;
    };
    const Case cases[] = {
        {"non-stacking copy refreshing a worn polymorph buff", false, 0, true, true},
        {"stacking copy finding its stack of one full", true, 1, true, true},
        {"non-stacking copy refreshing a worn plain buff of its kind", false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Buff* worn = new Buff("Toad Skin");
        worn->isPolymorph = c.wornIsPolymorph;
        worn->polymorphName = "Toad";
        worn->allowStacking = c.allowStacking;
        worn->stackSize = c.stackSize;
        worn->turnsLeft = 2;
        // Pushed straight into the list, bypassing AddBuff, so the worn buff does not polymorph
        // the hero itself; the assertion below checks that.
        hero_.buffs.push_back(worn);
        ASSERT_EQ(hero_.isPolymorphed, 0);

        Buff* again = new Buff("Toad Skin");
        again->isPolymorph = true;
        // The copy names a different form from the worn buff, so a rat form shows that the copy's
        // own form was taken.
        again->polymorphName = "Giant Rat";
        again->allowStacking = c.allowStacking;
        again->stackSize = c.stackSize;
        again->turnsLeft = 9;
        testing::internal::CaptureStdout();
        hero_.AddBuff(again);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(CountNamed(hero_, "Toad Skin"), 1) << "the copy is refused";
        EXPECT_EQ(hero_.isPolymorphed != 0, c.polymorphed);
        EXPECT_EQ(hero_.polymorphForm, c.polymorphed ? rat : nullptr);
        // A stacking copy leaves the worn buff's 2 turns alone; a non-stacking one refreshes them
        // to the copy's 9.
        EXPECT_EQ(worn->turnsLeft, c.allowStacking ? 2 : 9) << "a non-stacking copy refreshes the worn one";

        testing::internal::CaptureStdout();
        // RemoveBuff is called for its effect on the form; the test then takes the pointer out of
        // the list and frees it itself.
        hero_.RemoveBuff(worn);
        testing::internal::GetCapturedStdout();
        hero_.buffs.erase(std::find(hero_.buffs.begin(), hero_.buffs.end(), worn));
        delete worn;
        EXPECT_EQ(hero_.isPolymorphed, 0) << "the worn buff's removal ends the form";
    }
}

TEST_F(PlayerUpkeepTest, EndingAPolymorphOverWaterDrownsWithTheGenderedCause) {
    // Square 1 is floor and square 2 is water, so only the cases at x = 2 drown.
    ScopedTestLevel level({"#.~#"});
    MonsterRecord* fish = AddForm("Carp");
    struct Case {
        int32_t x;
        int32_t female;
        bool dead;
        const char* cause;
    };
    const Case cases[] = {{1, 1, false, ""},
                          {2, 1, true, "by suddenly regaining her human form and drowning"},
                          {2, 0, true, "by suddenly regaining his human form and drowning"}};
    for (const Case& c : cases) {
        Player hero;
        // Each case uses its own hero as the global, and the fixture's hero is restored once the
        // loop ends.
        CurrentPlayer = &hero;
        hero.female = c.female;
        hero.x = c.x;
        hero.y = 0;
        testing::internal::CaptureStdout();
        hero.StartPolymorph(fish);
        hero.EndPolymorph();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(hero.dead != 0, c.dead) << c.x;
        EXPECT_EQ(hero.deathCause, c.cause);
    }
    CurrentPlayer = &hero_;
}

// Asleep, the hero still regenerates but neither forms its statistics again nor counts the
// polymorph and water walking down; awake, both run out, and water walking that runs out over
// deep water drowns the hero.
TEST_F(PlayerUpkeepTest, SleepHoldsTheCountdownsThatWakingRunsOut) {
    ScopedTestLevel level({"#.~#"});
    MonsterRecord* carp = AddForm("Carp");
    hero_.female = 1;
    hero_.x = 1;
    hero_.y = 0;
    hero_.statBonus[kStatLifeRegen] = 12;  // a point every turn
    hero_.RecalculateStats();
    hero_.health = 10;
    testing::internal::CaptureStdout();
    hero_.StartPolymorph(carp);
    // Each countdown is set to 1, so one awake turn runs it out.
    hero_.polymorphTurns = 1;
    hero_.waterWalkTurns = 1;
    hero_.sleepTurns = 1;
    // The bonus is zeroed now, so a recalculated statistic would read 0. A 12 after the sleeping
    // turn shows that no recalculation ran.
    hero_.statBonus[kStatLifeRegen] = 0;
    Turn();
    EXPECT_EQ(hero_.health, 11) << "regenerates while asleep";
    EXPECT_EQ(hero_.stat[kStatLifeRegen], 12) << "statistics not formed again while asleep";
    EXPECT_EQ(hero_.polymorphTurns, 1);
    EXPECT_EQ(hero_.waterWalkTurns, 1);
    EXPECT_EQ(hero_.isPolymorphed, 1);

    hero_.sleepTurns = 0;
    Turn();
    EXPECT_EQ(hero_.stat[kStatLifeRegen], 0);
    EXPECT_EQ(hero_.polymorphTurns, 0);
    EXPECT_EQ(hero_.isPolymorphed, 0) << "the form ends with its countdown";
    EXPECT_EQ(hero_.waterWalkTurns, 0);
    EXPECT_EQ(hero_.dead, 0) << "water walking ran out over dry floor";

    // Square 2 is the water square of the level.
    hero_.x = 2;
    hero_.waterWalkTurns = 1;
    Turn();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(hero_.dead, 1);
    EXPECT_EQ(hero_.deathCause, "when her Water Walking spell ran out");
    // Drowning starts the death music; stopping it and clearing the pending change keeps it from
    // reaching later tests.
    StopMusic();
    PendingMusicChange = false;
}

// A sustained buff pays a point of mana at each upkeep point and ends at the first one the
// hero cannot pay.
TEST_F(PlayerUpkeepTest, ASustainedBuffEndsAtTheFirstUpkeepItCannotPay) {
    hero_.RecalculateStats();
    hero_.mana = 1;
    Buff* aura = new Buff("Aura");
    aura->manaUpkeep = 2;
    aura->upkeepCounter = 2;
    aura->turnsLeft = 100;
    hero_.AddBuff(aura);
    // An upkeep point comes every second turn. At the first point the hero pays the 1 mana he
    // holds, leaving 0. At the next, on the fourth turn, he cannot pay, so the aura goes.
    const int32_t manaAfter[4] = {1, 0, 0, 0};
    const size_t buffsAfter[4] = {1, 1, 1, 0};
    for (int32_t turn = 0; turn < 4; ++turn) {
        Turn();
        EXPECT_EQ(hero_.mana, manaAfter[turn]) << turn;
        EXPECT_EQ(hero_.buffs.size(), buffsAfter[turn]) << turn;
    }
}

TEST_F(PlayerUpkeepTest, TheUnarmedSoundIsOneOfSixNames) {
    // A fixed seed makes the 100 draws the same on every run. Alternating female covers both the
    // plain and the female set of three names.
    PresentationSeed(11);
    std::set<std::string> heard;
    for (int32_t i = 0; i < 100; ++i) {
        hero_.female = i % 2;
        heard.insert(hero_.GetAttackSoundName());
    }
    EXPECT_EQ(heard, (std::set<std::string>{"unarmed1", "unarmed2", "unarmed3", "unarmed_female1", "unarmed_female2",
                                            "unarmed_female3"}));
}

}  // namespace
