// Hittable: buff modifiers, buff upkeep, regeneration, timed spell triggers, spell mines and
// the save block.
#include "creatures/hittable.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/class_registry.h"
#include "core/input_log.h"
#include "core/random.h"
#include "creatures/damage_type.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/item.h"
#include "levels/level_test_map.h"
#include "levels/map_view.h"
#include "media/screen_events.h"
#include "media/sprite.h"
#include "media/sprite_draw_list.h"
#include "store_platform/store.h"
#include "support/blank_sprites.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/interface/frame_test_support.h"

namespace {

// One TakeDamage call as TestCreature records it, so tests can check the amount, the source and
// the cause text.
struct DamageCall {
    int32_t amount;
    GameObj* source;
    std::string cause;
};

// A creature that forms its current values from base, bonus and percentage (none kept
// negative) and records its damage.
class TestCreature : public Hittable {
public:
    TestCreature() = default;
    // The loading constructor hands the stream to Hittable, so the save test can rebuild a
    // creature from written bytes.
    explicit TestCreature(SaveReader& in) : Hittable(in) {}
    // No statistic is kept negative, so any base plus bonus below zero gives a current value of 0.
    void RecalculateStats() override {
        for (int32_t i = 0; i < kPrimaryStatCount; ++i) {
            primary[i] = CurrentStatValue(primaryBase[i], primaryBonus[i], primaryPercent[i], false);
        }
        for (int32_t i = 0; i < kSecondaryStatCount; ++i) {
            stat[i] = CurrentStatValue(statBase[i], statBonus[i], statPercent[i], false);
        }
    }
    // Records the call and reports the whole amount as taken without lowering health, so the tests
    // see the damage a buff causes while the creature's numbers stay as the buff left them; the
    // last two arguments are ignored.
    int32_t TakeDamage(int32_t amount, GameObj* source, const std::string& cause, int32_t, int32_t) override {
        damage.push_back({amount, source, cause});
        return amount;
    }
    // Base life and mana, the current values worked out from them, and the health and mana it
    // has now.
    void SetVitals(int32_t baseLife, int32_t baseMana, int32_t healthNow, int32_t manaNow) {
        statBase[kStatLife] = baseLife;
        statBase[kStatMana] = baseMana;
        // Recalculating first sets the maximum life and mana from the new bases before health and
        // mana are set directly, so the creature can start below its maximum.
        RecalculateStats();
        health = healthNow;
        mana = manaNow;
    }
    std::vector<DamageCall> damage;
};

// The seed of the C generator whose next percent roll is the given value.
uint32_t SeedForRoll(int roll) {
    // Each seed is set and one roll is drawn. Setting the returned seed again in the test makes
    // that same roll the next PercentRoll.
    for (uint32_t seed = 1; seed < 1000000; ++seed) {
        CSRand(seed);
        if (PercentRoll() == roll) {
            return seed;
        }
    }
    // If no seed below a million gives the roll, the test is failed and seed 1 is returned so the
    // caller can still run.
    ADD_FAILURE() << "no seed rolls " << roll;
    return 1;
}

class HittableTest : public testing::Test {
protected:
    // Each test starts with an empty spell table, with casts and effects landing in `recorded`,
    // and with no current player; TearDown undoes all three.
    void SetUp() override {
        ClearSpellTable();
        SpellCallRecorder = &recorded;
        CurrentPlayer = nullptr;
    }
    void TearDown() override {
        ClearSpellTable();
        SpellCallRecorder = nullptr;
        CurrentPlayer = nullptr;
    }
    SpellCallLog recorded;
    // The spell is appended to SpellList, which ClearSpellTable empties in SetUp and TearDown.
    Spell* AddSpell(const char* name) {
        Spell* spell = new Spell();
        spell->name = name;
        SpellList.push_back(spell);
        return spell;
    }
    // Only the life modifier is set; tests add the others they need before handing the buff to
    // AddBuff.
    static Buff* LifeBuff(int32_t amount) {
        Buff* buff = new Buff("Life");
        buff->secondaryMods[kStatLife] = amount;
        return buff;
    }
};

TEST_F(HittableTest, ConstructionDefaults) {
    Hittable h;
    // A fresh Hittable starts with 1 health and 1 mana, and every percentage is 100, so current
    // values equal base plus bonus.
    EXPECT_EQ(h.health, 1);
    EXPECT_EQ(h.mana, 1);
    EXPECT_EQ(h.pendingMoveX, -1);
    EXPECT_EQ(h.pendingMoveY, -1);
    for (int32_t p : h.statPercent) EXPECT_EQ(p, 100);
    for (int32_t p : h.primaryPercent) EXPECT_EQ(p, 100);
    EXPECT_TRUE(h.IsHittable());
    EXPECT_TRUE(h.CanBeStunned());
    // Starting from no stun, three added turns leave exactly 3.
    h.AddStunTurns(3);
    EXPECT_EQ(h.stunTurns, 3);
}

// Health and mana move by the same amount as their maximums: life 20 with health 5 plus 10 gives a
// maximum of 30 and health 15; mana 10 with 4 left plus 3 gives 13 and 7. Removing the buff takes
// the same amounts off again.
TEST_F(HittableTest, ALifeBuffRaisesHealthAndMaximumAndRemovingItPutsThemBack) {
    TestCreature c;
    c.SetVitals(20, 10, 5, 4);
    Buff* buff = LifeBuff(10);
    buff->secondaryMods[kStatMana] = 3;
    buff->primaryMods[kPrimaryNimbleness] = 2;
    c.AddBuff(buff);
    EXPECT_EQ(c.health, 15);
    EXPECT_EQ(c.stat[kStatLife], 30);
    EXPECT_EQ(c.mana, 7);
    EXPECT_EQ(c.stat[kStatMana], 13);
    EXPECT_EQ(c.primaryBonus[kPrimaryNimbleness], 2);
    ASSERT_EQ(c.buffs.size(), 1u);
    c.RemoveBuff(buff);
    EXPECT_EQ(c.health, 5);
    EXPECT_EQ(c.stat[kStatLife], 20);
    EXPECT_EQ(c.mana, 4);
    EXPECT_EQ(c.primaryBonus[kPrimaryNimbleness], 0);
    EXPECT_EQ(c.buffs.size(), 1u) << "RemoveBuff leaves the buff in the list";
    EXPECT_TRUE(c.damage.empty());
}

// The cause text follows CurrentPlayer->female even though the buffed creature is a different one,
// so the hero is made current for each case. Life 20 cut by 10 against health 8 brings one call of
// 10 and then one of 1000.
TEST_F(HittableTest, ALethalBuffTakesTenThenAThousandWithTheGenderedCause) {
    Player hero;
    for (int female : {0, 1}) {
        hero.female = female;
        // Set inside the loop so each case reads the gender just assigned.
        CurrentPlayer = &hero;
        TestCreature c;
        c.statBase[kStatLife] = 20;
        c.RecalculateStats();
        c.health = 8;
        c.AddBuff(LifeBuff(-10));
        const std::string cause = female ? "by losing all her health" : "by losing all his health";
        ASSERT_EQ(c.damage.size(), 2u);
        EXPECT_EQ(c.damage[0].amount, 10);
        EXPECT_EQ(c.damage[0].source, nullptr);
        EXPECT_EQ(c.damage[0].cause, cause);
        EXPECT_EQ(c.damage[1].amount, 1000);
        EXPECT_EQ(c.damage[1].cause, cause);
    }
}

// Adding the buff raises health 15 to 25, and mana 2 minus 5 stops at 0. After health is set to 3,
// removal leaves 3 - 10 = -7, which brings one 1000-point call. Mana goes from 0 back up by the
// full 5, not by the 2 it actually lost.
TEST_F(HittableTest, ABuffWearingOffAtZeroHealthKillsAndManaNeverStaysNegative) {
    TestCreature c;
    c.SetVitals(20, 10, 15, 2);
    Buff* buff = LifeBuff(10);
    buff->secondaryMods[kStatMana] = -5;
    c.AddBuff(buff);
    EXPECT_EQ(c.health, 25);
    EXPECT_EQ(c.mana, 0) << "2 - 5 becomes 0";
    EXPECT_TRUE(c.damage.empty());
    c.health = 3;
    c.RemoveBuff(buff);
    EXPECT_EQ(c.health, -7);
    EXPECT_EQ(c.mana, 5);
    ASSERT_EQ(c.damage.size(), 1u);
    EXPECT_EQ(c.damage[0].amount, 1000);
    EXPECT_EQ(c.damage[0].cause, "from a buff wearing off.");
}

// For the weapon (type 1), the buff's damage bonus is neither added nor taken away. For the ring
// (type 2) it is added and then subtracted, so a bonus reset to 1 ends at 1 - 4 = -3. Resistances
// go both ways for both items.
TEST_F(HittableTest, AWeaponBuffGivesResistancesButNoDamageBothWays) {
    Item weapon;
    weapon.type = 1;
    Item ring;
    ring.type = 2;
    for (Item* item : {&weapon, &ring}) {
        // A buff granted by an item belongs to the item, not to the creature wearing it
        // (and outlives the creature here, as the item does).
        std::unique_ptr<Buff> owned(new Buff("Edge"));
        // The raw pointer is what the creature keeps; `owned` still frees the buff when each pass
        // of the loop ends.
        Buff* buff = owned.get();
        TestCreature c;
        buff->fromItem = true;
        buff->item = item;
        buff->damage[kDamageSlashing] = 4;
        buff->resist[kDamageToxic] = 6;
        c.AddBuff(buff);
        EXPECT_EQ(c.damageBonus[kDamageSlashing], item == &weapon ? 0 : 4);
        EXPECT_EQ(c.resistance[kDamageToxic], 6);
        c.damageBonus[kDamageSlashing] = 1;
        c.RemoveBuff(buff);
        EXPECT_EQ(c.damageBonus[kDamageSlashing], item == &weapon ? 1 : -3);
        EXPECT_EQ(c.resistance[kDamageToxic], 0);
    }
}

// Four kinds of buff: a one-turn timed one, one that does not use its timer, one with a frozen
// timer at 0, and a five-turn one. Only the timed buff runs out in two updates, and the buffs that
// remain keep their order.
TEST_F(HittableTest, UpdateBuffsCountsDownAndDeletesEndedBuffsInOrder) {
    TestCreature c;
    c.statBase[kStatLife] = 10;
    c.RecalculateStats();
    c.health = 10;
    Buff* timed = LifeBuff(5);
    timed->turnsLeft = 1;
    Buff* untimed = new Buff("Lasting");
    untimed->turnsLeft = 0;
    untimed->usesTimer = false;
    Buff* frozen = new Buff("Worn");
    frozen->frozenTimer = true;
    frozen->turnsLeft = 0;
    Buff* later = new Buff("Later");
    later->turnsLeft = 5;
    for (Buff* b : {timed, untimed, frozen, later}) c.AddBuff(b);
    EXPECT_EQ(c.stat[kStatLife], 15);

    c.UpdateBuffs();  // 1 -> 0: still there
    ASSERT_EQ(c.buffs.size(), 4u);
    c.UpdateBuffs();  // 0 -> -1: over
    ASSERT_EQ(c.buffs.size(), 3u);
    EXPECT_EQ(c.buffs[0], untimed);
    EXPECT_EQ(c.buffs[1], frozen);
    EXPECT_EQ(c.buffs[2], later);
    EXPECT_EQ(c.stat[kStatLife], 10) << "its modifiers went with it";
    EXPECT_EQ(frozen->turnsLeft, 0) << "a frozen timer is not counted down";
    // The five-turn buff was counted down once by each of the two updates.
    EXPECT_EQ(later->turnsLeft, 3);
}

// Marking the buff expired ends it even though its timer is frozen. Its life and acid-resistance
// bonuses are taken back before it is deleted, so both current values return to their bases.
TEST_F(HittableTest, AnExpiredBuffWithAFrozenTimerGivesItsModifiersBackBeforeItIsDeleted) {
    TestCreature c;
    c.statBase[kStatLife] = 10;
    c.RecalculateStats();
    c.health = 10;
    Buff* worn = LifeBuff(6);
    worn->frozenTimer = true;
    worn->resist[kDamageAcidic] = 3;
    c.AddBuff(worn);
    EXPECT_EQ(c.stat[kStatLife], 16);
    worn->expired = true;
    c.UpdateBuffs();
    EXPECT_TRUE(c.buffs.empty());
    EXPECT_EQ(c.statBonus[kStatLife], 0);
    EXPECT_EQ(c.stat[kStatLife], 10);
    EXPECT_EQ(c.resistance[kDamageAcidic], 0);
}

// A regeneration turn is used up even when the value is already at its maximum: health stays 10
// while food goes 3 to 2. Mana goes 5 to 6. On the second update health 7 becomes 8, while mana is
// held at its maximum of 6 as the last drink turn is spent.
TEST_F(HittableTest, FoodAndDrinkRegenerateOnePointATurnUpToTheMaximum) {
    TestCreature c;
    c.SetVitals(10, 6, 10, 5);
    c.foodRegenLeft = 3;
    c.boozeRegenLeft = 2;
    c.Update();
    EXPECT_EQ(c.health, 10);
    EXPECT_EQ(c.foodRegenLeft, 2);
    EXPECT_EQ(c.mana, 6);
    EXPECT_EQ(c.boozeRegenLeft, 1);
    c.health = 7;
    c.Update();
    EXPECT_EQ(c.health, 8);
    EXPECT_EQ(c.mana, 6);
    EXPECT_EQ(c.boozeRegenLeft, 0);
}

TEST_F(HittableTest, TriggersFireAsTheirTurnsRunOut) {
    Spell* spell = AddSpell("Tick");
    struct Case {
        const char* what;
        int32_t turns;
        bool repeats;
        int32_t ticks;        // ticks run
        size_t casts;         // casts expected
        size_t leftAfter;     // triggers left after the ticks
    };
    const Case cases[] = {
        {"one turn fires once and goes", 1, false, 3, 1, 0},
        {"three turns wait", 3, false, 2, 0, 1},
        {"three turns then fire", 3, false, 3, 1, 0},
        {"repeating five turns fires at 4, 3, 2, 1 and 0", 5, true, 8, 5, 0},
        {"zero turns goes at once", 0, false, 1, 1, 0},
        {"negative turns goes at once", -3, false, 1, 1, 0},
        {"repeating zero turns goes at once", 0, true, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.casts.clear();
        TestCreature creature;
        creature.x = 4;
        creature.y = 7;
        // Positive health keeps the repeating triggers going; a creature without health stops
        // repeating, as a later test shows.
        creature.health = 5;
        SpellTrigger trigger;
        trigger.turnsLeft = c.turns;
        trigger.repeats = c.repeats;
        trigger.spell = spell;
        // A chance of 100 keeps the roll from deciding any of these cases.
        trigger.chance = 100;
        creature.spellTriggers.push_back(trigger);
        // Each call is one turn of countdown for every trigger the creature holds.
        for (int32_t i = 0; i < c.ticks; ++i) creature.TickSpellTriggers();
        EXPECT_EQ(recorded.casts.size(), c.casts);
        EXPECT_EQ(creature.spellTriggers.size(), c.leftAfter);
        if (!recorded.casts.empty()) {
            const CastSpellCall& call = recorded.casts[0];
            EXPECT_EQ(call.spell, spell);
            // The cast is aimed at the creature's own square, (4, 7).
            EXPECT_EQ(call.targetX, 4);
            EXPECT_EQ(call.targetY, 7);
            EXPECT_FALSE(call.fromMine);
        }
    }
}

TEST_F(HittableTest, ATriggerFiresWhenTheRollIsAtMostItsChance) {
    Spell* spell = AddSpell("Chancy");
    // Rolls on either side of a chance of 50: 49 and 50 fire, 51 does not.
    for (int roll : {49, 50, 51}) {
        SCOPED_TRACE(roll);
        recorded.casts.clear();
        TestCreature creature;
        SpellTrigger trigger;
        trigger.turnsLeft = 1;
        trigger.spell = spell;
        trigger.chance = 50;
        creature.spellTriggers.push_back(trigger);
        // The found seed makes the trigger's own roll exactly `roll`.
        CSRand(SeedForRoll(roll));
        creature.TickSpellTriggers();
        EXPECT_EQ(recorded.casts.size(), roll <= 50 ? 1u : 0u);
        EXPECT_TRUE(creature.spellTriggers.empty()) << "erased whether it fired or not";
    }
}

// With health 0, the first two of the three turns cast nothing.
TEST_F(HittableTest, ARepeatingTriggerStopsRollingOnceTheCreatureIsDead) {
    Spell* spell = AddSpell("Drip");
    TestCreature creature;
    creature.health = 0;
    SpellTrigger trigger;
    trigger.turnsLeft = 3;
    trigger.repeats = true;
    trigger.spell = spell;
    creature.spellTriggers.push_back(trigger);
    creature.TickSpellTriggers();
    creature.TickSpellTriggers();
    EXPECT_TRUE(recorded.casts.empty());
    creature.TickSpellTriggers();
    EXPECT_EQ(recorded.casts.size(), 1u) << "its last turn still fires";
}

TEST_F(HittableTest, SurvivingThaumiteConsumptionWritesTheAchievement) {
    TempDir user;
    // The user folder points at a fresh temporary folder, so the store's stats file, if written,
    // appears there.
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    Spell* thaumites = AddSpell("Thaumite Consumption");
    Player hero;
    CurrentPlayer = &hero;
    SpellTrigger trigger;
    trigger.turnsLeft = 2;
    trigger.spell = thaumites;
    hero.spellTriggers.push_back(trigger);
    // With 2 turns, the first tick only counts down, so nothing is written yet; the second tick
    // fires and writes the achievement.
    hero.TickSpellTriggers();
    EXPECT_EQ(ReadWholeFile(user.file("store/stats.txt")).find("ACHIEVEMENT_SURVIVE_THAUMITES"), std::string::npos);
    hero.TickSpellTriggers();
    EXPECT_NE(ReadWholeFile(user.file("store/stats.txt")).find("ACHIEVEMENT_SURVIVE_THAUMITES"), std::string::npos);

    // A monster's thaumites and a dead hero's earn nothing.
    TempDir other;
    // A second empty folder, so any write caused by the monster's or the dead hero's trigger would
    // show up as a new file.
    ScopedEnv otherEnv("VAULTMERE_USER_DIR", other.path().c_str());
    TestCreature monster;
    monster.spellTriggers.push_back(trigger);
    hero.dead = 1;
    hero.spellTriggers.push_back(trigger);
    for (int i = 0; i < 3; ++i) {
        monster.TickSpellTriggers();
        hero.TickSpellTriggers();
    }
    // Three ticks run both 2-turn triggers out, yet no stats file is ever created.
    EXPECT_FALSE(FileExists(other.file("store/stats.txt")));
    SteamAPI_ShutdownForTests();
}

// True once the sprite table holds a one-frame picture of 50 ms under `name`, made in that
// colour the first time it is asked for.
bool HaveStrikePicture(const char* name, Uint8 r, Uint8 g, Uint8 b) {
    // The picture is added only when Find fails, so a name already in the sprite table is reused
    // rather than made again.
    return SpriteMgr_Find(name) != nullptr || SpriteMgr_Add(name, MakeSolidSprite(1, 1, r, g, b, 1, 50));
}

// A hero of 20 life on (4, 4) of a 9 x 9 floor level, made the current player, and an area
// spell shown with `picture` whose strike takes `damage` of everyone on its squares, its caster
// too: the hero's triggers cast it. Its end clears the screen queue, the current player and the
// spell table.
struct SelfStrike {
    // The area spell has radius 1 and one non-resistable transmutative effect that also hits its
    // caster, so the hero on (4, 4), casting through his own trigger, takes the full damage.
    SelfStrike(Spell* areaSpell, const char* picture, int32_t damage) : spell(areaSpell) {
        spell->targetType = SpellTarget::Area;
        spell->radius = 1;
        spell->animSprite = picture;
        spell->animFrames = 1;
        SpellEffect strike;
        strike.damageAmounts[kDamageTransmutative] = damage;
        strike.resistable = false;
        strike.affectscaster = 1;
        spell->effects.push_back(strike);
        hero->PlaceOnLevel(4, 4, level.get(), 0);  // the level owns him
        CurrentPlayer = hero;
        hero->stat[kStatLife] = 20;
        hero->health = 20;
    }
    ~SelfStrike() {
        // The screen events are cleared in the body, before the members go, so nothing left
        // unplayed can act on a level or hero that is already freed.
        ClearScreenEvents();
        CurrentPlayer = nullptr;
        ClearSpellTable();
    }
    SelfStrike(const SelfStrike&) = delete;
    SelfStrike& operator=(const SelfStrike&) = delete;

    // What stood before the screen showed what the hero's triggers posted.
    struct BeforeShown {
        size_t waiting = 0;  // screen events posted
        bool heroAlive = false;
    };
    // Ticks the hero's triggers, then plays what they posted on the screen; the game's printing
    // is swallowed.
    BeforeShown TickAndShow() {
        testing::internal::CaptureStdout();
        hero->TickSpellTriggers();
        BeforeShown before;
        // Counted before PlayScreenEvents runs, so a nonzero count with the hero alive shows the
        // strike was queued behind its picture rather than applied at once.
        before.waiting = PendingScreenEventCountForTests();
        before.heroAlive = hero->dead == 0;
        PlayScreenEvents();
        testing::internal::GetCapturedStdout();
        return before;
    }

    // Declared before `hero`, so the level exists when the constructor places the hero on it.
    ScopedTestLevel level{9, 9, SquareType::Floor};
    Spell* const spell;
    Player* const hero = new Player();
};

// The thaumites' achievements are earned by what their strike did: with a picture shown before
// the strike lands, the hero it kills earns the death and not the survival, and the hero it
// leaves standing the survival and not the death.
TEST_F(HittableTest, ThaumiteAchievementsFollowTheStrikeShownAfterItsPicture) {
    // A name of the test's own, registered once in the sprite table and reused by every case.
    const char* const kPicture = "tests/thaumite picture";
    ASSERT_TRUE(HaveStrikePicture(kPicture, 90, 200, 40));
    struct Case {
        const char* what;
        int32_t damage;
        bool dies;
        const char* earned;
        const char* notEarned;
    };
    const Case cases[] = {
        {"the strike kills the hero", 50, true, "ACHIEVEMENT_DEATH_BY_THAUMITES", "ACHIEVEMENT_SURVIVE_THAUMITES"},
        {"the hero lives through it", 5, false, "ACHIEVEMENT_SURVIVE_THAUMITES", "ACHIEVEMENT_DEATH_BY_THAUMITES"},
    };
    // A fixed frame time lets the 50 ms picture play out the same way in every run; it is set back
    // to 0 after the loop.
    SetFixedFrameTime(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir user;
        ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
        ASSERT_TRUE(SteamAPI_Init());
        // The spell's name is "Thaumite Consumption", as in the earlier achievement test.
        SelfStrike strike(AddSpell("Thaumite Consumption"), kPicture, c.damage);
        SpellTrigger trigger;
        trigger.turnsLeft = 1;
        trigger.chance = 100;
        trigger.spell = strike.spell;
        strike.hero->spellTriggers.push_back(trigger);
        const SelfStrike::BeforeShown before = strike.TickAndShow();
        EXPECT_GT(before.waiting, 0u) << "the picture waits to be shown";
        EXPECT_TRUE(before.heroAlive) << "nothing strikes before the picture is shown";
        EXPECT_EQ(strike.hero->dead != 0, c.dies);
        const std::string stats = ReadWholeFile(user.file("store/stats.txt"));
        EXPECT_NE(stats.find(c.earned), std::string::npos) << stats;
        EXPECT_EQ(stats.find(c.notEarned), std::string::npos) << stats;
        SteamAPI_ShutdownForTests();
    }
    SetFixedFrameTime(0);
}

// A repeating trigger goes off only while its creature has health: a strike of the same pass,
// shown before it lands, that has already killed the creature stops the triggers after it, as
// one that leaves it standing does not.
TEST_F(HittableTest, ARepeatingTriggerAfterAStrikeOfTheSamePassSeesWhatThatStrikeDid) {
    // Two repeating 5-turn triggers fire on the same pass. A 50-point strike kills the 20-life
    // hero, so only the first casts; a 5-point strike leaves 15, so both cast.
    const char* const kPicture = "tests/repeating trigger picture";
    ASSERT_TRUE(HaveStrikePicture(kPicture, 200, 90, 40));
    struct Case {
        const char* what;
        int32_t damage;
        bool dies;
        size_t casts;
    };
    const Case cases[] = {
        {"the first strike kills the hero", 50, true, 1u},
        {"the first strike leaves the hero standing", 5, false, 2u},
    };
    SetFixedFrameTime(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each case so the cast count is that case's alone.
        recorded = SpellCallLog();
        SelfStrike strike(AddSpell("Searing Brand"), kPicture, c.damage);
        for (int32_t i = 0; i < 2; ++i) {
            SpellTrigger trigger;
            trigger.turnsLeft = 5;
            trigger.repeats = true;
            trigger.chance = 100;
            trigger.spell = strike.spell;
            strike.hero->spellTriggers.push_back(trigger);
        }
        strike.TickAndShow();
        EXPECT_EQ(strike.hero->dead != 0, c.dies);
        EXPECT_EQ(recorded.casts.size(), c.casts);
    }
    SetFixedFrameTime(0);
}

TEST_F(HittableTest, SpellMinesGoOffUnderALivingCreatureAndOnlyPermanentOnesStay) {
    ScopedTestLevel level(10, 10, SquareType::Floor);
    Spell* once = AddSpell("Snare");
    Spell* lasting = AddSpell("Ward");
    lasting->minePermanent = true;
    TestCreature layer;
    // Two mines on (3, 3): a one-off one laid by `layer` and a permanent one with no caster. A
    // third on (4, 3) is the neighbour the victim never stands on.
    level->AddSpellMine(3, 3, once, 0, &layer, 0);
    level->AddSpellMine(3, 3, lasting, 1, nullptr, 0);
    level->AddSpellMine(4, 3, once, 0, nullptr, 0);

    TestCreature* victim = new TestCreature();
    victim->PlaceOnLevel(3, 3, level.get(), 0);
    // At 0 health, standing on the mines sets none of them off.
    victim->health = 0;
    victim->Update();
    EXPECT_TRUE(recorded.effects.empty()) << "a creature at 0 health sets nothing off";

    victim->health = 4;
    victim->Update();
    // Both mines under the victim go off in the order they were laid, each recorded as an effect
    // from a mine and not as a direct cast.
    ASSERT_EQ(recorded.effects.size(), 2u);
    EXPECT_EQ(recorded.effects[0].spell, once);
    EXPECT_EQ(recorded.effects[0].caster, &layer);
    EXPECT_EQ(recorded.effects[0].cause, "from a spell mine");
    EXPECT_TRUE(recorded.effects[0].fromMine);
    EXPECT_FALSE(recorded.effects[0].isDirectCast);
    EXPECT_EQ(recorded.effects[1].spell, lasting);
    EXPECT_EQ(recorded.effects[1].caster, nullptr);
    // The one-off mine leaves the cell, while the level's list keeps the permanent mine and the
    // neighbour's, two in all.
    ASSERT_EQ(level->GetCell(3, 3)->mines.size(), 1u);
    EXPECT_EQ(level->GetCell(3, 3)->mines[0]->spell, lasting);
    EXPECT_EQ(level->spellMines.size(), 2u) << "the neighbour's mine is untouched";
}

// A buff's halo is drawn over a living creature, centred on its body and reaching 128 pixels
// above the body's foot, in the frame of the buff's own animation; the creature's animation
// step moves the halos on too. A dead creature shows no halo.
TEST_F(HittableTest, HalosStandCentredOverALivingCreatureAndAnimateWithIt) {
    Sprite body;
    // The body is one 100 ms frame of 40 by 70; the halo is three 100 ms frames of 24 by 30.
    SetBlankFrames(body, {100}, 40, 70);
    Sprite halo;
    SetBlankFrames(halo, {100, 100, 100}, 24, 30);
    TestCreature c;
    c.x = 2;
    c.y = 3;
    c.health = 5;
    c.bob.SetSprite(&body);
    Buff* plain = new Buff("Plain");
    Buff* glow = new Buff("Glow");
    glow->halo = &halo;
    glow->haloBob.SetSprite(&halo);
    glow->haloBob.playing = true;
    glow->haloBob.loop = true;
    // The plain buff has no halo, so it adds no draw call.
    c.buffs.push_back(plain);
    c.buffs.push_back(glow);

    // After 150 ms the looping halo is on frame 1; 100 ms more makes 250 ms and frame 2.
    c.AdvanceAnimation(150);
    EXPECT_EQ(glow->haloBob.frame, 1);
    c.AdvanceAnimation(100);
    EXPECT_EQ(glow->haloBob.frame, 2);

    std::vector<SpriteDrawCall> calls;
    SetSpriteDrawList(&calls);
    MapView view;
    c.Draw(view);
    c.health = 0;
    c.Draw(view);
    SetSpriteDrawList(nullptr);
    // The living creature draws its body then one halo; at 0 health only the body is drawn.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].sprite, &body);
    EXPECT_EQ(calls[1].sprite, &halo);
    EXPECT_EQ(calls[1].frame, 2);
    // Centred: 40 / 2 - 24 / 2 puts the halo 8 pixels right of the body. The halo's top is 128
    // pixels above the body's foot: 70 - 128 = 58 pixels above the body's top.
    EXPECT_EQ(calls[1].x, calls[0].x + 40 / 2 - 24 / 2);
    EXPECT_EQ(calls[1].y, calls[0].y + 70 - 128);
    EXPECT_EQ(calls[2].sprite, &body) << "no halo over a creature at 0 health";
    c.bob.SetSprite(nullptr);
}

// The stream's size depends on the version: 1.0.10 and 1.0.8 write 56 + 632 bytes, 1.0.7 writes 48
// + 616, and 1.0.6 writes 48 + 600. The counts are checked exactly, so any change to the layout
// fails here.
TEST_F(HittableTest, TheSaveBlockHasItsSizePerVersionAndReadsBackByteForByte) {
    TestCreature c;
    c.isOiled = true;
    c.burnTurns = 3;
    c.isBleeding = true;
    c.bleedTurns = 2;
    c.stunTurns = 1;
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        c.damageBonus[t] = t;
        c.resistance[t] = -t;
    }
    for (int32_t i = 0; i < kSecondaryStatCount; ++i) {
        c.statBase[i] = i;
        c.statBonus[i] = 2 * i;
        c.statPercent[i] = 90 + i;
        c.stat[i] = 3 * i;
    }
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) {
        c.primaryBase[i] = 10 + i;
        c.primaryBonus[i] = i;
        c.primaryPercent[i] = 110;
        c.primary[i] = 20 + i;
    }
    struct Case {
        SaveVersion version;
        size_t gameObjBlock;
        size_t block;
    };
    for (const Case& v : {Case{{1, 0, 10}, 56, 632}, Case{{1, 0, 8}, 56, 632}, Case{{1, 0, 7}, 48, 616},
                          Case{{1, 0, 6}, 48, 600}}) {
        SCOPED_TRACE(v.version.patch);
        SaveWriter out;
        out.version = v.version;
        ASSERT_TRUE(c.Save(out));
        EXPECT_EQ(out.BytesWritten(), v.gameObjBlock + v.block);
        SaveReader in(out.Buffer());
        // The reader must be told the same version, since the layout it expects depends on it.
        in.version = v.version;
        TestCreature back(in);
        EXPECT_FALSE(in.Failed());
        // Loading must use up exactly the bytes written, no fewer and no more.
        EXPECT_EQ(in.Position(), out.BytesWritten());
        SaveWriter again;
        again.version = v.version;
        ASSERT_TRUE(back.Save(again));
        // Saving the loaded copy again must give the same bytes, which checks every saved field at
        // once.
        EXPECT_EQ(out.Buffer(), again.Buffer());
        EXPECT_TRUE(back.isOiled);
        EXPECT_EQ(back.resistance[9], -9);
        EXPECT_EQ(back.primaryPercent[5], 110);
        if (v.version.patch == 7) {
            // In 1.0.7, index 22 comes back as 3 * 22 = 66, while index 23 lies beyond the stream
            // and keeps the defaults of 0 base and 100 percent.
            EXPECT_EQ(back.stat[22], 66);
            EXPECT_EQ(back.statBase[23], 0) << "a 1.0.7 stream holds 23 groups";
            EXPECT_EQ(back.statPercent[23], 100);
        }
    }
}

// The registry must make a Hittable from the class name's hash alone and read the saved block into
// it. The object it returns is deleted here at the end.
TEST_F(HittableTest, HittableResolvesThroughTheClassRegistry) {
    Hittable h;
    h.stunTurns = 5;
    h.statBase[3] = 42;
    SaveWriter out;
    ASSERT_TRUE(h.Save(out));
    EXPECT_EQ(h.GetClassHash(), ClassNameHash("Hittable"));
    EXPECT_GE(h.GetClassIndex(), 0);
    SaveReader in(out.Buffer());
    Serializable* made = SerializableRegistry::Instance().CreateFromSave(ClassNameHash("Hittable"), in);
    ASSERT_NE(made, nullptr);
    Hittable* back = dynamic_cast<Hittable*>(made);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->stunTurns, 5);
    EXPECT_EQ(back->statBase[3], 42);
    SaveWriter again;
    back->Save(again);
    EXPECT_EQ(out.Buffer(), again.Buffer());
    delete made;
}

}  // namespace
