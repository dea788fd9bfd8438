// Our own monDB.xml against the heroes who meet its monsters: every monster's plain blow gets
// through the armour and resistances a starting hero may wear, a starting hero's plain blow,
// with the weakest weapon a kit hands out, gets through the monster's, and a hero built up to
// a monster's level and that monster can each expect to hurt the other.
#include <gtest/gtest.h>

#include <physfs.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "creatures/combat.h"
#include "creatures/combat_feedback.h"
#include "creatures/skill_db.h"
#include "interface/skill_tome.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/weapon.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// The torso garments a new hero is given, one per leaning.
const char* const kStartingGarments[] = {"Leather Cuirass", "Fine Linen Shirt", "Robe"};

class MonsterMatchTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        wasInit_ = PHYSFS_isInit() != 0;
        if (wasInit_) PHYSFS_deinit();
        cwd_.reset(new ScopedWorkingDir(VAULTMERE_GAME_ROOT));
        ASSERT_TRUE(cwd_->ok());
        MountDataTree();
        ClearMonsterDB();
        ClearSpellTable();
        ResetSkillDB();
        ClearItemDB();
        testing::internal::CaptureStdout();
        LoadTweakVals();
        spellDBLoad("game//spellDB.xml");
        SkillDBLoad("game//skillDB.xml");
        itemDBLoad("game//itemDB.xml");
        monDBLoad("game//monDB.xml");
        testing::internal::GetCapturedStdout();
        LightEverything();
        PlaceHero(5, 5);
        for (int32_t& value : hero_.stat) value = 0;
        std::fill(std::begin(hero_.resistance), std::end(hero_.resistance), 0);
    }
    void TearDown() override {
        hero_.EquippedAt(kSlotFirstHand) = nullptr;
        FightTest::TearDown();
        ClearItemDB();
        ResetSkillDB();
        ClearSpellTable();
        ClearTweakVals();
        if (PHYSFS_isInit()) PHYSFS_deinit();
        cwd_.reset();
        if (wasInit_) PHYSFS_init(nullptr);
    }

    // The melee weapons the skills' loadouts hand out.
    static std::vector<std::string> StartingMeleeWeapons() {
        std::set<std::string> names;
        for (const SkillRecord& skill : SkillDB) {
            for (const LoadoutEntry& entry : skill.loadout) {
                if (entry.type != "weapon") continue;
                std::unique_ptr<Item> item(CreateItemByName(entry.subtype));
                const Weapon* weapon = dynamic_cast<const Weapon*>(item.get());
                if (weapon != nullptr && GetWeaponClass(weapon->Kind()) < 4) names.insert(entry.subtype);
            }
        }
        return {names.begin(), names.end()};
    }

    // Each new monster of the record, with no avoidance, so each strike is a plain one.
    Monster* Plain(MonsterRecord* record) {
        Monster* monster = new Monster(record);
        monster->PlaceOnLevel(6, 5, level_.get(), 1);
        for (int32_t index : {kStatCrit, kStatDodge, kStatBlock, kStatCounter}) monster->stat[index] = 0;
        monster->stat[kStatLife] = monster->health = 1000;
        return monster;
    }

    // A hero as a new game builds one from seven chosen skills, raised to a level: the
    // starting kit, then one skill point per level spent as the skill tome spends it, on the
    // learnable ability of the lowest level.
    Player* BuildHero(const std::vector<std::string>& skills, int32_t heroLevel) {
        ClearChosenSkills();
        for (const std::string& name : skills) {
            int32_t index = -1;
            for (size_t i = 0; i < SkillDB.size(); ++i) {
                if (SkillDB[i].name == name) index = static_cast<int32_t>(i);
            }
            EXPECT_TRUE(SetSkillChosen(index)) << name;
        }
        Player* hero = new Player();
        CurrentPlayer = hero;
        testing::internal::CaptureStdout();
        hero->GiveStartingKit();
        hero->level = heroLevel;
        hero->skillPoints += heroLevel;
        for (;;) {
            AbilityRecord* best = nullptr;
            for (AbilityRecord* ability : AbilityList) {
                if (AbilityLearnable(ability) && (best == nullptr || ability->level < best->level)) best = ability;
            }
            if (best == nullptr || !LearnAbility(best)) break;
        }
        testing::internal::GetCapturedStdout();
        hero->PlaceOnLevel(5, 5, level_.get(), 1);
        return hero;
    }

    // The health one strike takes with the rolls' outcome forced: the attacker's critical
    // chance and the defender's block at 0 or 100, no dodge and no counter.
    static int32_t ForcedStrike(Hittable* attacker, Hittable* defender, bool critical, bool block) {
        const int32_t crit = attacker->stat[kStatCrit];
        const int32_t saved[3] = {defender->stat[kStatBlock], defender->stat[kStatDodge], defender->stat[kStatCounter]};
        attacker->stat[kStatCrit] = critical ? 100 : 0;
        defender->stat[kStatBlock] = block ? 100 : 0;
        defender->stat[kStatDodge] = 0;
        defender->stat[kStatCounter] = 0;
        defender->health = 100000;
        ClearTickerLogForTests();
        ResolveMeleeAttack(attacker, defender);
        const int32_t taken = 100000 - defender->health;
        attacker->stat[kStatCrit] = crit;
        defender->stat[kStatBlock] = saved[0];
        defender->stat[kStatDodge] = saved[1];
        defender->stat[kStatCounter] = saved[2];
        return taken;
    }

    static double Chance(int32_t percent) { return std::min(std::max(percent, 0), 100) / 100.0; }

    // The health one melee strike takes on average over the four rolls, with the real
    // chances of both creatures: a dodge, a countered strike and a countered critical deal
    // nothing, a blocked critical is a plain hit.
    static double ExpectedStrike(Hittable* attacker, Hittable* defender) {
        const double crit = Chance(attacker->stat[kStatCrit]);
        const double block = Chance(defender->stat[kStatBlock]);
        const double dodge = Chance(defender->stat[kStatDodge] - attacker->stat[kStatEdr]);
        const double counter = Chance(defender->stat[kStatCounter]);
        const double plain = ForcedStrike(attacker, defender, false, false);
        const double critical = ForcedStrike(attacker, defender, true, false);
        const double blocked = ForcedStrike(attacker, defender, false, true);
        const double landed = crit * (1 - counter) * (block * plain + (1 - block) * critical) +
                              (1 - crit) * (1 - counter) * (block * blocked + (1 - block) * plain);
        return (1 - dodge) * landed;
    }

    bool wasInit_ = false;
    std::unique_ptr<ScopedWorkingDir> cwd_;
};

TEST_F(MonsterMatchTest, EveryMonsterHurtsAStartingHeroInAnyGarment) {
    ASSERT_GE(MonsterTable.size(), 20u);
    for (const char* garmentName : kStartingGarments) {
        SCOPED_TRACE(garmentName);
        std::unique_ptr<Item> item(CreateItemByName(garmentName));
        const Armour* garment = dynamic_cast<const Armour*>(item.get());
        ASSERT_NE(garment, nullptr);
        hero_.stat[kStatArmourAbsorption] = garment->armourValue;
        std::copy(std::begin(garment->resistance), std::end(garment->resistance), std::begin(hero_.resistance));
        for (MonsterRecord* record : MonsterTable) {
            SCOPED_TRACE(record->name);
            Monster* monster = Plain(record);
            hero_.health = hero_.stat[kStatLife] = 1000;
            ClearTickerLogForTests();
            ResolveMeleeAttack(monster, &hero_);
            EXPECT_LT(hero_.health, 1000) << Log();
        }
    }
}

TEST_F(MonsterMatchTest, AStartingHeroWithAnyKitWeaponHurtsEveryMonster) {
    const std::vector<std::string> weapons = StartingMeleeWeapons();
    ASSERT_GE(weapons.size(), 2u);
    for (const std::string& name : weapons) {
        SCOPED_TRACE(name);
        std::unique_ptr<Item> weapon(CreateItemByName(name));
        hero_.EquippedAt(kSlotFirstHand) = weapon.get();
        for (MonsterRecord* record : MonsterTable) {
            SCOPED_TRACE(record->name);
            Monster* monster = Plain(record);
            ClearTickerLogForTests();
            ResolveMeleeAttack(&hero_, monster);
            EXPECT_LT(monster->health, 1000) << Log();
        }
        hero_.EquippedAt(kSlotFirstHand) = nullptr;
    }
}

// For every monster level in the database, a hero of that level (the level the game counts
// from 0, as the monster levels do) of each leaning, and each monster of the level: each can
// expect to hurt the other in melee.
TEST_F(MonsterMatchTest, AHeroAndTheMonstersOfItsLevelCanHurtEachOther) {
    struct Build {
        const char* leaning;
        std::vector<std::string> skills;
    };
    const Build builds[] = {
        {"fighter", {"Swordplay", "Axe Swinging", "Mace Bashing", "Fisticuffs", "Twin Blades", "Staff Lore",
                     "Crossbow Drill"}},
        {"wizard", {"Staff Lore", "Ember Weaving", "Frostcraft", "Stormcalling", "Swordplay", "Knife Throwing",
                    "Burglary"}},
        {"rogue", {"Crossbow Drill", "Knife Throwing", "Burglary", "Hawkeye", "Swordplay", "Ember Weaving",
                   "Frostcraft"}},
    };
    std::set<int32_t> levels;
    for (MonsterRecord* record : MonsterTable) levels.insert(record->level);
    ASSERT_GE(levels.size(), 10u);
    hero_.PlaceOnLevel(0, 0, nullptr, 0);
    for (const Build& build : builds) {
        for (int32_t heroLevel : levels) {
            SCOPED_TRACE(std::string(build.leaning) + " of level " + std::to_string(heroLevel));
            Player* hero = BuildHero(build.skills, heroLevel);
            ASSERT_TRUE(hero->FirstHand() != nullptr || hero->SecondHand() != nullptr);
            for (MonsterRecord* record : MonsterTable) {
                if (record->level != heroLevel) continue;
                SCOPED_TRACE(record->name);
                Monster* monster = new Monster(record);
                monster->PlaceOnLevel(6, 5, level_.get(), 1);
                EXPECT_GT(ExpectedStrike(hero, monster), 0.0) << "the hero cannot hurt it\n" << Log();
                EXPECT_GT(ExpectedStrike(monster, hero), 0.0) << "it cannot hurt the hero\n" << Log();
                delete monster;
            }
            CurrentPlayer = &hero_;
            delete hero;
        }
    }
}

}  // namespace
