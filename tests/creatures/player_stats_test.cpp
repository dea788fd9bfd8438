// The hero's derived statistics, the experience table and the level-up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "interface/dialogs.h"
#include "interface/screen_event_player.h"
#include "core/event_log.h"
#include "core/input_log.h"
#include "core/tweak.h"
#include "creatures/buff.h"
#include "creatures/experience.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/weapon.h"
#include "media/screen_events.h"
#include "media/sprite.h"
#include "store_platform/store.h"
#include "support/blank_sprites.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// The play-screen windows do not run in these tests: the settings window answers "leave the
// game", the others close at once.
inline int32_t LeaveFromEveryWindow(PlayWindow window) { return window == PlayWindow::Settings ? 1 : 0; }

// Fixture that points CurrentPlayer at its own hero for each test and puts the global state back
// afterwards: the play-window replacement, SkillDB, ExperienceTable, the input log and the fixed
// frame time.
class PlayerStatsTest : public testing::Test {
protected:
    // The replacement window handler is installed before anything can open a window. The hero is
    // made current before any test calls a method that reads CurrentPlayer.
    void SetUp() override {
        SetPlayWindowReplacementForTests(&LeaveFromEveryWindow);
        ResetSkillDB();
        // The previous player is kept so that TearDown can restore it after hero_ is gone.
        saved_ = CurrentPlayer;
        CurrentPlayer = &hero_;
        // The constructor's starting additions would hide the derived values.
        hero_.statBonus[kStatLife] = 0;
        hero_.statBonus[kStatMana] = 0;
    }
    // Undoes SetUp and also clears what single tests fill in, so the next test starts without a
    // loaded experience table or a queued input script.
    void TearDown() override {
        SetPlayWindowReplacementForTests(nullptr);
        CurrentPlayer = saved_;
        ResetSkillDB();
        ExperienceTable.clear();
        ResetInputLogForTests();
        SetFixedFrameTime(0);
    }
    // Appends a skill record to SkillDB whose name is built from its id. Adding a skill does not
    // give it to the hero; the hero has it only once its id is placed in skillIds.
    static void AddSkill(int32_t id, int32_t type) {
        SkillRecord record;
        record.name = "Skill " + std::to_string(id);
        record.id = id;
        record.type = type;
        SkillDB.push_back(record);
    }
    // The record is allocated here and pushed onto AbilityList. It is returned so the test can set
    // its modifiers or level after adding it.
    static AbilityRecord* AddAbility(int32_t skill, int32_t level) {
        AbilityRecord* ability = new AbilityRecord();
        ability->name = "Ability of " + std::to_string(skill);
        ability->skillId = skill;
        ability->level = level;
        AbilityList.push_back(ability);
        return ability;
    }
    // Seven skills of one type at level 1.
    void SevenOfType(int32_t type) {
        // Skill ids 10 to 16 fill hero slots 0 to 6, each at level 1.
        for (int32_t i = 0; i < 7; ++i) {
            AddSkill(10 + i, type);
            hero_.skillIds[i] = 10 + i;
            hero_.skillLevels[i] = 1;
        }
    }
    // The hero under test. It replaces CurrentPlayer only between SetUp and TearDown.
    Player hero_;
    Player* saved_ = nullptr;
};

// Health is set well above any maximum so that the last check shows RecalculateStats pulling
// health down to the new Life of 28.
TEST_F(PlayerStatsTest, SevenWarriorSkillsGiveTheTableOfValues) {
    SevenOfType(0);
    hero_.health = 1000;
    hero_.RecalculateStats();
    // Indexed by primary statistic, in the order of the kPrimary constants.
    const int32_t primaries[] = {14, 7, 7, 14, 14, 7};
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) EXPECT_EQ(hero_.primary[i], primaries[i]) << i;
    struct Expect {
        int32_t stat;
        int32_t value;
    };
    const Expect secondaries[] = {{kStatLife, 28},  {kStatMana, 14},   {kStatMeleePower, 3}, {kStatMagicPower, 3},
                                  {kStatCrit, 7},   {kStatHaywire, 3}, {kStatDodge, 3},      {kStatBlock, 4},
                                  {kStatCounter, 3}, {kStatEdr, 2},    {kStatMagicResistance, 7},
                                  {kStatSneakiness, 0}, {kStatTrapSense, 1}, {kStatArmourAbsorption, 0}};
    // The streamed stat index tells a failure which row of the table differed.
    for (const Expect& e : secondaries) EXPECT_EQ(hero_.stat[e.stat], e.value) << e.stat;
    EXPECT_EQ(hero_.health, 28) << "health is brought down to the new maximum";
}

// Each row gives Nimbleness and Savvy bonuses plus one statistic bonus, and the sneakiness and
// statistic value expected from them.
TEST_F(PlayerStatsTest, SneakinessAndTheNegativeRules) {
    struct Case {
        const char* name;
        int32_t nimblenessBonus, savvyBonus;
        int32_t stat, statBonus;
        int32_t sneakiness, statValue;
    };
    // Seven warrior skills: N 7, V 7; the bonuses bring N + V to 28 or 26.
    const Case cases[] = {
        {"N + V = 28", 7, 7, kStatDodge, 0, 1, 7},
        {"N + V = 26", 6, 6, kStatDodge, 0, 0, 6},
        {"liferegen keeps -5", 0, 0, kStatLifeRegen, -5, 0, -5},
        {"manaregen keeps -5", 0, 0, kStatManaRegen, -5, 0, -5},
        {"dodge never below 0", 0, 0, kStatDodge, -5, 0, 0},
    };
    SevenOfType(0);
    // With N 7 and V 7 from the skills, bonuses of 7 each give N + V = 28 and sneakiness 1.
    // Bonuses of 6 each give 26 and sneakiness 0. Life and mana regeneration keep a bonus of -5,
    // while dodge stops at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every bonus is zeroed before each row, so one row's values never reach the next.
        std::fill(std::begin(hero_.primaryBonus), std::end(hero_.primaryBonus), 0);
        std::fill(std::begin(hero_.statBonus), std::end(hero_.statBonus), 0);
        hero_.primaryBonus[kPrimaryNimbleness] = c.nimblenessBonus;
        hero_.primaryBonus[kPrimarySavvy] = c.savvyBonus;
        hero_.statBonus[c.stat] = c.statBonus;
        hero_.RecalculateStats();
        EXPECT_EQ(hero_.stat[kStatSneakiness], c.sneakiness);
        EXPECT_EQ(hero_.stat[c.stat], c.statValue);
    }
}

// Worked case: Burliness 14 from the skills plus a bonus of 2 makes 16. At 50 percent that is 8,
// and the ability's 4 is added after scaling, giving 12. Dodge is 3 from the skills plus the
// ability's 2.
TEST_F(PlayerStatsTest, PercentagesScaleTheSkillPartButNotAbilityBonuses) {
    SevenOfType(0);
    // The ability counts because its level, 0, is below the skill's level, 1.
    AbilityRecord* ability = AddAbility(10, 0);  // a level-0 ability of a level-1 skill counts
    ability->primaryMods[kPrimaryBurliness] = 4;
    ability->secondaryMods[kStatDodge] = 2;
    hero_.primaryPercent[kPrimaryBurliness] = 50;
    hero_.primaryBonus[kPrimaryBurliness] = 2;
    hero_.RecalculateStats();
    EXPECT_EQ(hero_.primary[kPrimaryBurliness], (14 + 2) / 2 + 4);
    EXPECT_EQ(hero_.stat[kStatDodge], 3 + 2);
    // An ability of the hero's level does not count yet.
    ability->level = 1;
    hero_.RecalculateStats();
    EXPECT_EQ(hero_.primary[kPrimaryBurliness], 8);
}

// A skill with a large negative id at level 2 counts like any other. The kLastChoiceSkillId skill
// at level 5 contributes nothing, and neither does its ability, even though that ability gives 10
// sight.
TEST_F(PlayerStatsTest, HashedSkillIdsCountAndOnlyThePseudoSkillsAreLeftOut) {
    const int32_t hashed = -123456789;
    AddSkill(hashed, 2);
    // kRandomSkillsSkillId is only present in SkillDB; the hero never holds it.
    AddSkill(kLastChoiceSkillId, 0);
    AddSkill(kRandomSkillsSkillId, 0);
    hero_.skillIds[0] = hashed;
    hero_.skillLevels[0] = 2;
    hero_.skillIds[1] = kLastChoiceSkillId;
    hero_.skillLevels[1] = 5;
    AbilityRecord* hashedAbility = AddAbility(hashed, 1);
    hashedAbility->secondaryMods[kStatSight] = 1;
    AbilityRecord* pseudoAbility = AddAbility(kLastChoiceSkillId, 0);
    pseudoAbility->secondaryMods[kStatSight] = 10;
    hero_.RecalculateStats();
    // R = 2: Nimbleness 2R = 4.
    EXPECT_EQ(hero_.primary[kPrimaryNimbleness], 4);
    EXPECT_EQ(hero_.primary[kPrimaryBurliness], 2);
    // Only the hashed skill's level-1 ability adds sight.
    EXPECT_EQ(hero_.stat[kStatSight], 1);
}

// From a base of 10 the entries are 10, 20, 40, 70 and 110, so the steps grow by 10, 20, 30, 40.
// The table holds 50 entries, and both level 50 and a negative level return -1.
TEST_F(PlayerStatsTest, TheExperienceTableGrowsByTriangleNumbersAndLevelsOnceAboveTheThreshold) {
    InitExperienceTableFrom(10);
    ASSERT_EQ(ExperienceTable.size(), 50u);
    EXPECT_EQ(std::vector<int32_t>(ExperienceTable.begin(), ExperienceTable.begin() + 5),
              (std::vector<int32_t>{10, 20, 40, 70, 110}));
    EXPECT_EQ(ExperienceForLevel(50), -1);
    EXPECT_EQ(ExperienceForLevel(-1), -1);

    SevenOfType(0);
    hero_.RecalculateStats();
    // Captures stdout so the printed running totals can be checked after the second gain.
    testing::internal::CaptureStdout();
    // 10 points is exactly level 0's entry and does not level. The score is four times the
    // lifetime experience here and again after the quick-game gain.
    hero_.AddExperience(10, 0);
    EXPECT_EQ(hero_.level, 0) << "exactly the threshold does not level";
    EXPECT_EQ(hero_.score, 40);
    // The level-up notice waits for its Enter.
    ResetInputLogForTests();
    SetFixedFrameTime(16);
    ASSERT_TRUE(OpenInputScriptText("wait 40\nkey return"));
    // Health 1 shows the full heal that comes with the level.
    hero_.health = 1;
    const std::string events = testing::TempDir() + "level_up_events.txt";
    // The event log is open only around the levelling gain, so the file holds just that one event
    // line.
    ASSERT_TRUE(OpenEventLog(events));
    hero_.AddExperience(1, 0);
    CloseEventLog();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadWholeFile(events), "EVENT: Player has levelled.\n");
    // The temporary file is removed so a later run starts without it.
    std::remove(events.c_str());
    EXPECT_EQ(hero_.level, 1);
    EXPECT_EQ(hero_.skillPoints, 1);
    // Current experience restarts at 0 while the lifetime total keeps all 11 points.
    EXPECT_EQ(hero_.experience, 0) << "experience restarts";
    EXPECT_EQ(hero_.lifetimeExperience, 11);
    EXPECT_EQ(hero_.health, 28) << "a full heal";
    EXPECT_NE(out.find("total xp: 10\n"), std::string::npos);
    EXPECT_NE(out.find("total xp: 11\n"), std::string::npos);
    EXPECT_NE(out.find("character has leveled\n"), std::string::npos);

    // 500 at once: one level, the rest is lost; a quick game doubles.
    ASSERT_TRUE(OpenInputScriptText("wait 40\nkey return"));
    hero_.quickie = 1;
    // In a quick game 250 becomes 500, which passes level 1's entry of 20. The hero gains one
    // level only and keeps none of the surplus. Lifetime experience is 11 + 500 = 511.
    hero_.AddExperience(250, 0);
    EXPECT_EQ(hero_.level, 2);
    EXPECT_EQ(hero_.experience, 0);
    EXPECT_EQ(hero_.lifetimeExperience, 511);
    EXPECT_EQ(hero_.score, 4 * 511);

    // At the last level there is nothing further to reach.
    hero_.level = 50;
    hero_.experience = 1 << 30;
    hero_.AddExperience(0, 0);
    EXPECT_EQ(hero_.level, 50);
}

// The hero is seen to rise before his new level counts. A second gain that comes while that
// picture still waits is measured against the level being reached, as it would be had the
// level-up been over at once: with the table 10, 20, 40, 11 points level the hero from 0, and
// 15 more stay short of the 20 that leaving level 1 takes.
TEST_F(PlayerStatsTest, AGainWhileTheRisingIsStillToBeShownCountsTowardTheNextLevel) {
    // Table 10, 20, 40. Gaining 11 crosses level 0's 10, and gaining 15 more does not reach level
    // 1's 20.
    InitExperienceTableFrom(10);
    SevenOfType(0);
    hero_.RecalculateStats();
    // A blank 32 by 32 sprite used as the level-up animation makes the rising a queued screen
    // event instead of being shown at once.
    Sprite rising;
    SetBlankFrames(rising, {32, 32});
    hero_.heroAnimations[kHeroLevelUp] = &rising;
    ClearScreenEvents();
    ResetInputLogForTests();
    SetFixedFrameTime(16);
    // Enough Enters for every notice that may come.
    ASSERT_TRUE(OpenInputScriptText("wait 40\nkey return\nwait 40\nkey return\nwait 40\nkey return"));
    hero_.health = 1;
    testing::internal::CaptureStdout();
    hero_.AddExperience(11, 0);
    // The animation is still queued, yet the level, its skill point and the heal are already
    // applied.
    EXPECT_EQ(PendingScreenEventCountForTests(), 1u) << "the rising waits for the screen";
    // What the rest of the action reads holds at once: the level, its point and the heal.
    EXPECT_EQ(hero_.level, 1);
    EXPECT_EQ(hero_.health, hero_.stat[kStatLife]);
    // This gain arrives before the queued rising has played.
    hero_.AddExperience(15, 0);
    // Plays the queued rising. Captured stdout is attached to the failure message to show what was
    // printed.
    PlayScreenEvents();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hero_.level, 1) << out;
    EXPECT_EQ(hero_.skillPoints, 1);
    EXPECT_EQ(hero_.experience, 15) << "short of the next level's threshold";
    // Queued events and the hero's animation pointers are cleared before the local sprite is
    // destroyed at the end of the test.
    ClearScreenEvents();
    hero_.heroAnimations[kHeroLevelUp] = nullptr;
    hero_.bob.sprite = nullptr;
}

// Worn and wielded pieces made from a small item list; each test takes them off the hero again
// before the list goes.
const char kGear[] = R"(<itemdb>
  <item name="Blade"><weapon level="1" slashing="3"/></item>
  <item name="Crossbow" type="4"><weapon level="1" piercing="4"/></item>
  <item name="Buckler"><armour type="shield"/></item>
  <item name="Jerkin"><armour type="chest"/></item>
  <item name="Band"><armour type="ring"/></item>
  <item name="Rusty Old Helm"><armour type="head"/></item>
  <item name="Green Armor"><armour type="chest"/></item>
</itemdb>)";

// Adds an item database loaded from kGear. Items made during a test are owned by made_. TearDown
// strips the hero before the database is cleared and before made_ is destroyed with the fixture.
class PlayerGearStatsTest : public PlayerStatsTest {
protected:
    void SetUp() override {
        PlayerStatsTest::SetUp();
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kGear, "gear"));
    }
    // Taking everything off comes first, so the hero holds no pointer to a made item once those
    // items go.
    void TearDown() override {
        TakeEverythingOff();
        ClearItemDB();
        PlayerStatsTest::TearDown();
    }
    // Creates the item by name and keeps ownership in made_. It reports a failure when the item is
    // not of type T and returns null, so callers assert on the result.
    template <typename T>
    T* Make(const char* name) {
        Item* item = CreateItemByName(name);
        made_.emplace_back(item);
        T* typed = dynamic_cast<T*>(item);
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }
    // Puts a piece in its place without the equip handlers: only the derivation is looked at.
    void Wield(int32_t slot, Weapon* weapon) {
        hero_.EquippedAt(slot) = weapon;
        (slot == kSlotFirstHand ? hero_.firstHandWeapon : slot == kSlotSecondHand ? hero_.secondHandWeapon
                                                                                  : hero_.crossbow) = weapon;
    }
    // Clears every equipment slot, the weapon and armour pointers, and all buffs.
    void TakeEverythingOff() {
        for (Item*& slot : hero_.equipSlots) slot = nullptr;
        hero_.firstHandWeapon = hero_.secondHandWeapon = hero_.crossbow = nullptr;
        hero_.firstHandShield = hero_.secondHandShield = hero_.torsoArmour = hero_.headArmour = nullptr;
        hero_.buffs.clear();
    }
    std::vector<std::unique_ptr<Item>> made_;
};

// Skills: 6 (bare hands) level 2, 0 (swords) level 2, 4 (crossbows) level 1, 10 level 1, all
// warrior skills: W = 6, Nimbleness 6, Dodge 3 before any ability.
TEST_F(PlayerGearStatsTest, AbilitiesCountByTheirSkillTheHandsAndTheForm) {
    // Four warrior skills: ids 6 and 0 at level 2, ids 4 and 10 at level 1.
    const int32_t ids[] = {6, 0, 4, 10};
    const int32_t levels[] = {2, 2, 1, 1};
    for (int32_t i = 0; i < 4; ++i) {
        AddSkill(ids[i], 0);
        hero_.skillIds[i] = ids[i];
        hero_.skillLevels[i] = levels[i];
    }
    // The bare-hand ability gives dodge 1, which applies only when no weapon is held.
    AddAbility(6, 0)->secondaryMods[kStatDodge] = 1;
    // Level 1 is below the sword skill's level 2, so this ability's fire damage and cold
    // resistance count once for each wielded sword.
    AbilityRecord* sword = AddAbility(0, 1);
    sword->damage[kDamageConflagratory] = 2;
    sword->resist[kDamageHyperborean] = 3;
    AddAbility(0, 2)->damage[kDamageConflagratory] = 100;  // level 2 is not below the skill's 2
    AddAbility(4, 0)->damage[kDamageVoltaic] = 5;
    AddAbility(10, 0)->secondaryMods[kStatSight] = 1;
    // This ability counts only while polymorphed into a form whose displayName matches "Diggle"
    // exactly. "Diggler" does not match.
    AbilityRecord* formOnly = AddAbility(10, 0);
    formOnly->polymorphedOnly = true;
    formOnly->polymorphTag = "Diggle";
    formOnly->secondaryMods[kStatSight] = 10;
    MonsterRecord diggle;
    diggle.displayName = "Diggle";
    MonsterRecord other;
    other.displayName = "Diggler";

    Weapon* left = Make<Weapon>("Blade");
    Weapon* right = Make<Weapon>("Blade");
    Weapon* crossbow = Make<Weapon>("Crossbow");
    Armour* shield = Make<Armour>("Buckler");
    ASSERT_TRUE(left && right && crossbow && shield);
    // Only the left blade carries toxic resistance, so it appears only in rows where that blade is
    // held.
    left->resist[kDamageToxic] = 1;

    struct Case {
        const char* name;
        Weapon* first;
        Weapon* second;
        Weapon* ammunition;
        bool shieldInFirstHand;
        const MonsterRecord* form;
        int32_t dodge, sight, meleeFire, rangedVolt, cold, toxic;
    };
    const Case cases[] = {
        {"bare hands", nullptr, nullptr, nullptr, false, nullptr, 4, 1, 0, 0, 0, 0},
        {"a shield keeps the hands bare", nullptr, nullptr, nullptr, true, nullptr, 4, 1, 0, 0, 0, 0},
        {"a weapon in the first hand", left, nullptr, nullptr, false, nullptr, 3, 1, 2, 0, 3, 1},
        {"a weapon in the second hand", nullptr, right, nullptr, false, nullptr, 3, 1, 2, 0, 3, 0},
        {"two swords count the sword skill twice", left, right, nullptr, false, nullptr, 3, 1, 4, 0, 6, 1},
        {"the crossbow adds to shots only", nullptr, nullptr, crossbow, false, nullptr, 4, 1, 0, 5, 0, 0},
        {"in the tagged form only the form's abilities", left, nullptr, crossbow, false, &diggle, 3, 10, 0, 0, 0, 0},
        {"another form: no ability", nullptr, nullptr, nullptr, false, &other, 3, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty hero, so earlier rows leave no gear behind.
        TakeEverythingOff();
        if (c.first != nullptr) Wield(kSlotFirstHand, c.first);
        if (c.second != nullptr) Wield(kSlotSecondHand, c.second);
        if (c.ammunition != nullptr) Wield(kSlotAmmunition, c.ammunition);
        // A shield in the first hand still counts as bare hands: dodge stays 4.
        if (c.shieldInFirstHand) {
            hero_.EquippedAt(kSlotFirstHand) = shield;
            hero_.firstHandShield = shield;
        }
        // In any form dodge is 3, so the bare-hand ability no longer counts. Only a matching form
        // brings in the form's sight of 10.
        hero_.isPolymorphed = c.form != nullptr ? 1 : 0;
        hero_.polymorphForm = c.form;
        hero_.RecalculateStats();
        EXPECT_EQ(hero_.stat[kStatDodge], c.dodge);
        EXPECT_EQ(hero_.stat[kStatSight], c.sight);
        EXPECT_EQ(hero_.meleeSkillDamage[kDamageConflagratory], c.meleeFire);
        EXPECT_EQ(hero_.damageBonus[kDamageConflagratory], 0) << "weapon-skill damage stays with the weapons";
        EXPECT_EQ(hero_.rangedSkillDamage[kDamageVoltaic], c.rangedVolt);
        EXPECT_EQ(hero_.resistance[kDamageHyperborean], c.cold);
        EXPECT_EQ(hero_.resistance[kDamageToxic], c.toxic) << "the weapon's own resistance";
    }
    // Resets the form so that nothing after the loop sees the hero polymorphed.
    hero_.isPolymorphed = 0;
    hero_.polymorphForm = nullptr;
}

// The rings are counted through their equipment entry only; the band has no dedicated pointer.
TEST_F(PlayerGearStatsTest, BuffsAndWornPiecesAddUnscaledAndMaximaOnlyComeDown) {
    SevenOfType(0);  // Life 28
    Armour* jerkin = Make<Armour>("Jerkin");
    Armour* band = Make<Armour>("Band");
    Weapon* blade = Make<Weapon>("Blade");
    ASSERT_TRUE(jerkin && band && blade);
    jerkin->armourValue = 6;
    jerkin->damage[kDamageAcidic] = 1;
    jerkin->resistance[kDamageAcidic] = 2;
    band->armourValue = 1;
    band->resistance[kDamageAcidic] = 4;
    hero_.EquippedAt(kSlotChest) = jerkin;
    hero_.torsoArmour = jerkin;
    hero_.EquippedAt(kSlotSecondRing) = band;  // rings count from their equipment entry
    // Absorption: a bonus of 4 at 50 percent gives 2, plus the unscaled armour values 6 and 1, for
    // 9.
    hero_.statPercent[kStatArmourAbsorption] = 50;
    hero_.statBonus[kStatArmourAbsorption] = 4;

    Buff plain;
    plain.damage[kDamageAcidic] = 10;
    plain.resist[kDamageAcidic] = 20;
    Buff ofTheBlade;
    ofTheBlade.fromItem = true;
    ofTheBlade.item = blade;
    ofTheBlade.damage[kDamageAcidic] = 100;
    ofTheBlade.resist[kDamageAcidic] = 200;
    // The blade is never wielded. Its buff's damage is left out of damageBonus, but its resistance
    // of 200 still counts.
    hero_.buffs = {&plain, &ofTheBlade};

    hero_.RecalculateStats();
    EXPECT_EQ(hero_.stat[kStatArmourAbsorption], 4 * 50 / 100 + 6 + 1) << "armour values are never scaled";
    EXPECT_EQ(hero_.damageBonus[kDamageAcidic], 1 + 10) << "a weapon's buff adds to that weapon's attacks only";
    // Resistance 226 sums the jerkin's 2, the band's 4, the plain buff's 20 and the blade buff's
    // 200.
    EXPECT_EQ(hero_.resistance[kDamageAcidic], 2 + 4 + 20 + 200);

    // A piece that gave +10 Life taken off at full health: health comes down; put back, it
    // stays where it is.
    hero_.statBonus[kStatLife] = 10;
    hero_.RecalculateStats();
    hero_.health = hero_.stat[kStatLife];
    hero_.mana = hero_.stat[kStatMana];
    ASSERT_EQ(hero_.health, 38);
    // Removing the bonus lowers the maximum to 28 and pulls health down with it. Restoring the
    // bonus raises only the maximum.
    hero_.statBonus[kStatLife] = 0;
    hero_.RecalculateStats();
    EXPECT_EQ(hero_.health, 28);
    hero_.statBonus[kStatLife] = 10;
    hero_.RecalculateStats();
    EXPECT_EQ(hero_.health, 28);
    EXPECT_EQ(hero_.stat[kStatLife], 38);
}

// The store writes its statistics file under a temporary user directory chosen through the
// environment variable. Both are undone when the test ends.
TEST_F(PlayerGearStatsTest, AMatchingSetEarnsItsAchievementOnlyWithTheStatistics) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    Armour* helm = Make<Armour>("Rusty Old Helm");
    Armour* armour = Make<Armour>("Green Armor");
    ASSERT_TRUE(helm && armour);
    hero_.EquippedAt(kSlotHead) = helm;
    hero_.headArmour = helm;
    hero_.EquippedAt(kSlotChest) = armour;
    // The store is initialised before the recalculation so that the set check can record its
    // achievement.
    ASSERT_TRUE(SteamAPI_Init());
    hero_.RecalculateStats();
    const std::string stats = ReadWholeFile(user.file("store/stats.txt"));
    // Shutdown happens after the file is read. The helm and the green chest piece record
    // ACHIEVEMENT_DUBIOUS_ID, while ACHIEVEMENT_CANADIAN_PRIDE is absent.
    SteamAPI_ShutdownForTests();
    EXPECT_NE(stats.find("ACHIEVEMENT_DUBIOUS_ID"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("ACHIEVEMENT_CANADIAN_PRIDE"), std::string::npos) << stats;
}

}  // namespace
