// Spell effects: the kinds with their rolls, caps and arithmetic, spell mines, and the
// timed triggers that remember who caused them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "creatures/buff.h"
#include "creatures/spell.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/ring_of_protection.h"
#include "levels/object_queue.h"
#include "spell_test_support.h"

namespace {

// Shared fixture for the effect tests: every helper builds or applies a spell through
// ApplySpellEffects on the test level that each case sets up with ScopedTestLevel, and the log of
// casts and effect calls it checks comes from SpellWorldTest.
class SpellEffectsTest : public SpellWorldTest {
protected:
    // A spell of one effect kind (resistance rolls off unless a case turns them on).
    Spell* EffectSpell(const char* name, int32_t kind) {
        // The spell is registered under its name so later effects can find it by name, and its one
        // effect is filled in by the caller through effects[0].
        Spell* spell = AddSpell(name, SpellTarget::Target);
        SpellEffect effect;
        effect.kind = kind;
        effect.resistable = false;
        spell->effects.push_back(effect);
        return spell;
    }
    // The caster defaults to null, so an effect applied this way has no one recorded as its cause
    // unless a case passes one.
    static void Apply(Spell* spell, int32_t x, int32_t y, Hittable* caster = nullptr) {
        ApplySpellEffects(spell, x, y, caster, false, nullptr, nullptr, true);
    }
    // The Buff is allocated with new and handed back raw, so whichever list it is pushed into, or
    // the case itself, has to delete it.
    static Buff* NamedBuff(const char* name, bool bad = false) {
        Buff* buff = new Buff(name);
        buff->bad = bad;
        return buff;
    }
};

// The expected length is worked out from the same random stream the effect will use: the case
// seeds, draws 5 + RandomInt(5) + RandomInt(5) + RandomInt(3), then reseeds so the effect makes
// those same draws in that same order.
TEST_F(SpellEffectsTest, ConfusionLastsFivePlusThreeRolls) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Monster* monster = PlaceMonster("Gloomwing", 4, 4);
    Spell* spell = EffectSpell("Muddle", SpellEffectKindFromWord("confuse"));
    for (uint32_t seed : {3u, 77u, 1234u}) {
        CSRand(seed);
        int32_t expected = 5 + RandomInt(5);
        expected += RandomInt(5);
        expected += RandomInt(3);
        // Reseeding with the same value replays the draws just made, so any extra or reordered
        // draw inside the effect shows up as a mismatch for that seed.
        CSRand(seed);
        Apply(spell, 4, 4);
        EXPECT_EQ(monster->confusionTurns, expected) << seed;
        EXPECT_TRUE(monster->HasStatus(Monster::kStatusConfused));
    }
}

// With resistance at 100, the resistible sleep fails and the fear effect after it in the same list
// is never reached. At 0 both land, which shows the order of the list matters.
TEST_F(SpellEffectsTest, AResistedSleepEndsTheWholeCall) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Monster* monster = PlaceMonster("Gloomwing", 4, 4);
    monster->stat[kStatMagicResistance] = 100;
    Spell* spell = EffectSpell("Lull", SpellEffectKindFromWord("sleep"));
    // Only the sleep is marked resistible here. The fear effect is pushed with its default fields
    // and an amount of 4.
    spell->effects[0].resistable = true;
    SpellEffect fear;
    fear.kind = SpellEffectKindFromWord("fear");
    fear.amount = 4;
    spell->effects.push_back(fear);
    Apply(spell, 4, 4);
    EXPECT_FALSE(monster->HasStatus(Monster::kStatusAsleep));
    EXPECT_EQ(monster->fearTurns, 0) << "the later effect never ran";

    // Lowering resistance to 0 lets the sleep land. Its length is only checked to lie in 10..19
    // because it comes from a roll.
    monster->stat[kStatMagicResistance] = 0;
    Apply(spell, 4, 4);
    EXPECT_TRUE(monster->HasStatus(Monster::kStatusAsleep));
    EXPECT_GE(monster->sleepTurns, 10);
    EXPECT_LT(monster->sleepTurns, 20);
    EXPECT_EQ(monster->fearTurns, 4);
}

// All three monsters get resistance 100, so anything that still lands does so without a resistance
// roll. Charm goes by each monster's record, fear goes by taxa, and slow is stopped by the roll.
TEST_F(SpellEffectsTest, StatusKindsHonourTaxaRecordsAndRolls) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Monster* beast = PlaceMonster("Gloomwing", 2, 2);
    Monster* toad = PlaceMonster("Stubborn Toad", 3, 2);
    Monster* bones = PlaceMonster("Rattlebones", 4, 2);
    for (Monster* m : {beast, toad, bones}) m->stat[kStatMagicResistance] = 100;

    Spell* charm = EffectSpell("Befriend", SpellEffectKindFromWord("charm"));
    charm->effects[0].turns = 12;
    // Each square holds one of the three monsters, so one cast reaches each of them in turn.
    for (int32_t x : {2, 3, 4}) Apply(charm, x, 2);
    EXPECT_TRUE(beast->tame);
    EXPECT_EQ(beast->tameTurns, 12);
    // The beast takes the charm and gets the effect's turns (12) as tameTurns.
    EXPECT_FALSE(toad->tame) << "its record cannot be charmed";

    Spell* fear = EffectSpell("Dread", SpellEffectKindFromWord("fear"));
    fear->effects[0].amount = 3;
    fear->effects[0].resistable = true;
    fear->effects[0].taxa = "Beast";
    // Two rounds of a 3-turn fear show stacking: 3 + 3 = 6 on each monster of the Beast taxa, and
    // nothing on Rattlebones, whose taxa differs.
    for (int32_t i = 0; i < 2; ++i) {
        for (int32_t x : {2, 3, 4}) Apply(fear, x, 2);
    }
    EXPECT_EQ(beast->fearTurns, 6) << "fear adds up without a resistance roll";
    EXPECT_EQ(toad->fearTurns, 6);
    EXPECT_EQ(bones->fearTurns, 0) << "another taxa";

    // Unlike the fear, this slow is resistible, and at resistance 100 it does not land.
    Spell* slow = EffectSpell("Mire", SpellEffectKindFromWord("slow"));
    slow->effects[0].resistable = true;
    Apply(slow, 2, 2);
    EXPECT_FALSE(beast->HasStatus(Monster::kStatusSlowed)) << "resisted";
}

// The caster's magic power is 4 and the patient's maximum is its Life stat of 10. The rows trace
// as follows. For heal, 1 with a factor of 0.5 gives 1 + 0.5×4 = 3, so 5 → 8. With a factor of
// -0.5, only the 1 is added, so 5 → 6. For healF, the amount is ignored and factor × 4 is added:
// 0.5 gives 5 → 7, -0.5 gives 5 → 3, and 5.0 adds 20, which is capped at 10. A patient at 0 health
// stays at 0.
TEST_F(SpellEffectsTest, HealingIsCappedAtMaximumHealth) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(3, 3);
    hero->stat[kStatMagicPower] = 4;
    Monster* patient = PlaceMonster("Gloomwing", 5, 5);
    patient->stat[kStatLife] = 10;
    struct Case {
        const char* kind;
        int32_t amount;
        float amountF;
        int32_t before, after;
    } const cases[] = {
        {"heal", 3, 0.0f, 5, 8},       {"heal", 10, 0.0f, 5, 10},    {"heal", 1, 0.5f, 5, 8},
        {"heal", 1, -0.5f, 5, 6},      {"healF", 9, 0.5f, 5, 7},     {"healF", 0, -0.5f, 5, 3},
        {"healF", 0, 5.0f, 5, 10},     {"heal", 3, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        // Each row builds a new spell, so no amount is carried over from the row before.
        Spell* spell = EffectSpell("Mend", SpellEffectKindFromWord(c.kind));
        spell->effects[0].amount = c.amount;
        spell->effects[0].amountF = c.amountF;
        patient->health = c.before;
        Apply(spell, 5, 5, hero);
        EXPECT_EQ(patient->health, c.after) << c.kind << " " << c.amount << " " << c.amountF << " from " << c.before;
    }
}

// The caster regains exactly what the victim lost, which may differ from the effect's 7
// necromantic damage, and the gain is capped at the caster's Life stat of 30.
TEST_F(SpellEffectsTest, DrainGivesTheCasterWhatTheTargetLost) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(3, 3);
    hero->health = 4;
    hero->stat[kStatLife] = 30;
    Monster* victim = PlaceMonster("Gloomwing", 5, 5);
    victim->health = 20;
    victim->stat[kStatLife] = 20;
    Spell* spell = EffectSpell("Leech", SpellEffectKindFromWord("drain"));
    spell->effects[0].damageAmounts[kDamageNecromantic] = 7;
    Apply(spell, 5, 5, hero);
    // The loss is measured rather than assumed to be 7, because the hit the victim takes is worked
    // out inside the damage path.
    const int32_t lost = 20 - victim->health;
    EXPECT_GT(lost, 0);
    EXPECT_EQ(hero->health, 4 + lost);

    // At 29 of 30, any drained amount above 1 is cut off by the cap.
    hero->health = 29;
    Apply(spell, 5, 5, hero);
    EXPECT_EQ(hero->health, 30) << "capped at the caster's maximum";
}

// The buff drained from the hero must be both timed (turnsLeft > 0) and marked with extraFlag2.
// The untimed buff with the same mark stays. The spell goes to an empty square with the hero as
// caster.
TEST_F(SpellEffectsTest, DrainTakesTheHerosFirstMarkedTimedBuffWithItsModifiers) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(3, 3);
    Buff* untimed = NamedBuff("Steady");
    untimed->extraFlag2 = true;
    Buff* marked = NamedBuff("Borrowed Strength");
    marked->turnsLeft = 5;
    marked->extraFlag2 = true;
    marked->secondaryMods[kStatMeleePower] = 4;
    hero->buffs.push_back(untimed);
    hero->buffs.push_back(marked);
    // Pushing the buff does not apply its modifier, so the bonus it would have given is set here
    // by hand. Draining it must then take the 4 back off.
    hero->statBonus[kStatMeleePower] = 4;  // as the buff gave it
    const int32_t boosted = hero->statBonus[kStatMeleePower];
    Apply(EffectSpell("Leech", SpellEffectKindFromWord("drain")), 8, 8, hero);
    ASSERT_EQ(hero->buffs.size(), 1u);
    EXPECT_EQ(hero->buffs[0], untimed);
    EXPECT_EQ(hero->statBonus[kStatMeleePower], boosted - 4) << "its modifier went with it";
}

// The amount is a percent of the victim's maximum mana: 50% of 20 is 10. First cast: 15 → 5, and
// the hero goes 1 → 11. Second cast: only 5 is left to take, so 5 → 0 and the hero reaches 16.
// drainCasterMana takes 50% of the caster's own maximum of 20: 12 → 2.
TEST_F(SpellEffectsTest, ManaDrainsTakeAPercentOfTheMaximum) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(3, 3);
    hero->mana = 1;
    Monster* victim = PlaceMonster("Gloomwing", 5, 5);
    victim->stat[kStatMana] = 20;
    victim->mana = 15;
    Spell* drain = EffectSpell("Siphon", SpellEffectKindFromWord("drainMana"));
    drain->effects[0].amount = 50;
    Apply(drain, 5, 5, hero);
    EXPECT_EQ(victim->mana, 5);
    EXPECT_EQ(hero->mana, 11);
    Apply(drain, 5, 5, hero);
    EXPECT_EQ(victim->mana, 0) << "never more than the target has";
    EXPECT_EQ(hero->mana, 16);

    Spell* cost = EffectSpell("Backlash", SpellEffectKindFromWord("drainCasterMana"));
    cost->effects[0].amount = 50;
    victim->mana = 12;
    // The square (1,1) is empty, so only the caster-side part of this kind has any effect.
    Apply(cost, 1, 1, victim);
    EXPECT_EQ(victim->mana, 2);
}

// No caster is passed, yet the summons are listed under the hero and are tame and charmed by the
// hero. With an amount of 2, three casts leave three summons, and a fourth dismisses all three,
// leaving only the newest, at (8,8).
TEST_F(SpellEffectsTest, ASecondSummonBeyondTheLimitDismissesTheOldOnes) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(1, 1);
    Spell* spell = EffectSpell("Call Gloomwing", SpellEffectKindFromWord("summon"));
    spell->effects[0].monsterType = "Gloomwing";
    spell->effects[0].amount = 2;
    for (int32_t i = 0; i < 3; ++i) Apply(spell, 3 + i, 3);
    ASSERT_EQ(hero->summonedCreatures.size(), 3u) << "two, then a third joins";
    EXPECT_TRUE(hero->summonedCreatures[0]->tame);
    EXPECT_TRUE(hero->summonedCreatures[0]->charmedByHero);
    // The queue count is taken first, so only the three dismissals are counted.
    const size_t queued = QueuedDeletionCountForTests();
    Apply(spell, 8, 8);
    ASSERT_EQ(hero->summonedCreatures.size(), 1u);
    EXPECT_EQ(hero->summonedCreatures[0]->x, 8);
    EXPECT_EQ(QueuedDeletionCountForTests(), queued + 3);
    // The dismissed monsters are freed here before the next part of the case runs.
    DeleteQueuedObjects();

    // An unknown monster type makes summonhostile add nothing to the level's monster list.
    Spell* unknown = EffectSpell("Call Nothing", SpellEffectKindFromWord("summonhostile"));
    unknown->effects[0].monsterType = "No Such Beast";
    const size_t monsters = level->monsters.size();
    Apply(unknown, 9, 9);
    EXPECT_EQ(level->monsters.size(), monsters);
}

// A trigger whose spell name is not found ends the whole effect list: the fear effect after it
// never runs, and no cast is logged.
TEST_F(SpellEffectsTest, ATriggerNamingAnUnknownSpellEndsTheCall) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Monster* monster = PlaceMonster("Gloomwing", 4, 4);
    Spell* spell = EffectSpell("Fizzle", SpellEffectKindFromWord("trigger"));
    spell->effects[0].spell = "No Such Spell";
    SpellEffect fear;
    fear.kind = SpellEffectKindFromWord("fear");
    fear.amount = 2;
    spell->effects.push_back(fear);
    Apply(spell, 4, 4);
    EXPECT_EQ(monster->fearTurns, 0);
    EXPECT_TRUE(log.casts.empty());
}

// Both kinds store a SpellTrigger on the creature at the target square and keep the monster that
// cast them. The trigger kind gives a one-shot trigger with turnsLeft taken from the amount (3).
// The dot kind gives a repeating trigger whose chance is the effect's percent (40).
TEST_F(SpellEffectsTest, DelayedTriggersAndDotsRememberTheirCaster) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(4, 4);
    Monster* caster = PlaceMonster("Rattlebones", 6, 6);
    AddSpell("Rot", SpellTarget::Self);
    Spell* curse = EffectSpell("Curse of Rot", SpellEffectKindFromWord("trigger"));
    curse->effects[0].spell = "Rot";
    curse->effects[0].amount = 3;
    Spell* dot = EffectSpell("Festering", SpellEffectKindFromWord("dot"));
    dot->effects[0].spell = "Rot";
    dot->effects[0].amount = 5;
    dot->effects[0].percent = 40;
    Apply(curse, 4, 4, caster);
    Apply(dot, 4, 4, caster);
    ASSERT_EQ(hero->spellTriggers.size(), 2u);
    // Triggers are kept in the order they were added, so front is the curse and back is the dot.
    const SpellTrigger& once = hero->spellTriggers.front();
    EXPECT_EQ(once.caster, caster);
    EXPECT_EQ(once.turnsLeft, 3);
    EXPECT_FALSE(once.repeats);
    const SpellTrigger& repeating = hero->spellTriggers.back();
    EXPECT_EQ(repeating.caster, caster);
    EXPECT_TRUE(repeating.repeats);
    EXPECT_EQ(repeating.chance, 40);
}

// Even a 0 percent effect adds a trigger on every application: 2 kinds × 5 casts = 10. Each keeps
// chance 0, so no chance is rolled when the trigger is added.
TEST_F(SpellEffectsTest, TriggersAndDotsRollTheirChanceThemselvesAtAnyPercent) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(4, 4);
    AddSpell("Rot", SpellTarget::Self);
    for (const char* word : {"trigger", "dot"}) {
        Spell* spell = EffectSpell(word, SpellEffectKindFromWord(word));
        spell->effects[0].spell = "Rot";
        spell->effects[0].amount = 3;
        spell->effects[0].percent = 0;
        for (int32_t i = 0; i < 5; ++i) Apply(spell, 4, 4);
    }
    ASSERT_EQ(hero->spellTriggers.size(), 10u) << "the chance is each trigger's own, rolled when it goes off";
    for (const SpellTrigger& trigger : hero->spellTriggers) EXPECT_EQ(trigger.chance, 0);
}

// Deleting the caster removes every trigger it caused from every creature that holds one, here the
// hero and another monster. Triggers with no caster stay. Ticking afterwards logs no cast that
// names the deleted monster.
TEST_F(SpellEffectsTest, AMonsterThatGoesAwayTakesTheTriggersItCaused) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(4, 4);
    Monster* caster = PlaceMonster("Rattlebones", 6, 6);
    Monster* other = PlaceMonster("Gloomwing", 7, 7);
    Spell* rot = AddSpell("Rot", SpellTarget::Self);
    // The casts give the braced list one element type, Hittable*, so both kinds of creature go
    // through the same loop.
    for (Hittable* target : {static_cast<Hittable*>(hero), static_cast<Hittable*>(other)}) {
        SpellTrigger mine;
        mine.spell = rot;
        mine.caster = caster;
        target->spellTriggers.push_back(mine);
        // This second trigger keeps its default caster, and the case expects it to be the one that
        // survives with a null caster.
        SpellTrigger heros;
        heros.spell = rot;
        target->spellTriggers.push_back(heros);
    }
    // A plain delete is enough, so the removal of triggers happens when the monster is destroyed.
    delete caster;
    ASSERT_EQ(hero->spellTriggers.size(), 1u);
    EXPECT_EQ(hero->spellTriggers.front().caster, nullptr);
    ASSERT_EQ(other->spellTriggers.size(), 1u);
    EXPECT_EQ(other->spellTriggers.front().caster, nullptr);
    hero->TickSpellTriggers();
    other->TickSpellTriggers();
    for (const CastSpellCall& call : log.casts) EXPECT_EQ(call.caster, nullptr);
}

// Uncurse drops buffs marked bad and triggers that repeat. It keeps good buffs and one-shot
// triggers, and leaves the survivors in their order.
TEST_F(SpellEffectsTest, UncurseRemovesBadBuffsAndRepeatingTriggers) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Monster* monster = PlaceMonster("Gloomwing", 4, 4);
    monster->buffs.push_back(NamedBuff("Blight", true));
    monster->buffs.push_back(NamedBuff("Vigour"));
    SpellTrigger repeating;
    repeating.repeats = true;
    monster->spellTriggers.push_back(repeating);
    SpellTrigger once;
    once.turnsLeft = 4;
    monster->spellTriggers.push_back(once);
    Apply(EffectSpell("Cleanse", SpellEffectKindFromWord("uncurse")), 4, 4);
    ASSERT_EQ(monster->buffs.size(), 1u);
    EXPECT_EQ(monster->buffs[0]->name, "Vigour");
    ASSERT_EQ(monster->spellTriggers.size(), 1u);
    EXPECT_FALSE(monster->spellTriggers.front().repeats);
}

// Three of the four buffs are named Stench. An amount of -1 removes all of them and leaves 1 buff.
// An amount of n removes n (1 leaves 3, 2 leaves 2). An amount of 0 removes none and leaves 4. The
// spell goes to an empty square with no caster, yet the hero's list changes.
TEST_F(SpellEffectsTest, RemoveBuffByNameTakesTheCountOrAll) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(4, 4);
    struct Case {
        int32_t amount;
        size_t left;
    } const cases[] = {{-1, 1}, {1, 3}, {2, 2}, {0, 4}};
    for (const Case& c : cases) {
        // Each row starts from a fresh list. The buffs left by the row before are deleted here
        // because NamedBuff allocates them.
        for (Buff* buff : hero->buffs) delete buff;
        hero->buffs.clear();
        for (const char* name : {"Stench", "Glow", "Stench", "Stench"}) hero->buffs.push_back(NamedBuff(name));
        Spell* spell = EffectSpell("Wash", SpellEffectKindFromWord("removebuffbyname"));
        spell->effects[0].name = "Stench";
        spell->effects[0].amount = c.amount;
        Apply(spell, 9, 9);
        EXPECT_EQ(hero->buffs.size(), c.left) << c.amount;
    }
    // The last row removed nothing, so the list is back in its original order with Stench first.
    EXPECT_EQ(hero->buffs[0]->name, "Stench");
}

// For each of these names, a spawn made while an item is held on the cursor leaves that same item
// on the cursor.
TEST_F(SpellEffectsTest, SpawningNothingKnownKeepsTheItemOnThePointer) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(4, 4);
    std::unique_ptr<Item> held(new Item());
    SetCursorItem(held.get());
    for (const char* name : {"No Such Thing", "Mushroom Spores", "Dwarven Landmine"}) {
        Spell* spell = EffectSpell("Conjure", SpellEffectKindFromWord("spawn"));
        spell->effects[0].name = name;
        spell->effects[0].amount = 3;
        Apply(spell, 4, 4);
        EXPECT_EQ(GetCursorItem(), held.get()) << name;
    }
    // The cursor's pointer is released before the unique_ptr deletes the item.
    ForgetCursorItem(held.get());
}

// What the hero carries of an item name (or of a Misc kind when name is empty).
int32_t CarriedCount(const std::string& name, int32_t miscKind = -1) {
    // Counts by stack size, so a stack of three adds 3. With a Misc kind given, the name is
    // ignored.
    int32_t total = 0;
    for (Item** place : CarriedPlaces()) {
        const Item* item = *place;
        if (item == nullptr) continue;
        // Non-Misc items cast to null here, so they can only match by their definition's name.
        const Misc* misc = dynamic_cast<const Misc*>(item);
        const bool fits = miscKind >= 0 ? misc != nullptr && misc->Kind() == miscKind
                                        : item->def != nullptr && item->def->name == name;
        if (fits) total += item->count;
    }
    return total;
}

// The counts are cumulative, because spawned items stay in the pack between rows. The second
// Longsword row expects 4, which is 1 from the row before plus 3. The Hairtrigger Bramblebox row
// expects none carried. The loaded DB defines only the dart, the sword and the draught. Spores and
// lockpicks are counted as Misc kinds 1 and 0.
TEST_F(SpellEffectsTest, SpawnGivesWeaponsPotionsSporesAndPicksByTheirRules) {
    ClearItemDB();
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name=\"Dart\" type=\"5\" maxstack=\"30\"><weapon level=\"0\"/></item>"
                               "<item name=\"Longsword\" type=\"0\"><weapon level=\"0\" slashing=\"3\"/></item>"
                               "<item name=\"Draught\"><potion/></item></itemdb>",
                               "test items"));
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(4, 4);
    // The hero is given a skill in its first slot before any spawn, and the rows' expected counts
    // are taken with it in place.
    hero->skillIds[0] = 28;
    hero->skillLevels[0] = 2;
    struct Case {
        const char* name;
        int32_t amount;
        const char* carried;
        int32_t miscKind;
        int32_t count;
    } const cases[] = {
        {"Dart", 5, "Dart", -1, 5},
        {"Longsword", 1, "Longsword", -1, 1},
        {"Longsword", 3, "Longsword", -1, 4},
        {"Draught", 1, "Draught", -1, 1},
        {"Mushroom Spores", 3, "", 1, 6},
        {"Lockpick", 4, "", 0, 4},
        {"Hairtrigger Bramblebox", 1, "Hairtrigger Bramblebox", -1, 0},
    };
    for (const Case& c : cases) {
        Spell* spell = EffectSpell("Conjure", SpellEffectKindFromWord("spawn"));
        spell->effects[0].name = c.name;
        spell->effects[0].amount = c.amount;
        Apply(spell, 4, 4);
        EXPECT_EQ(CarriedCount(c.carried, c.miscKind), c.count) << c.name;
    }
    // At least one belt slot must hold a Dart.
    bool dartOnBelt = false;
    for (Item* slot : hero->quickSlots) dartOnBelt = dartOnBelt || (slot != nullptr && slot->def->name == "Dart");
    EXPECT_TRUE(dartOnBelt) << "a throwing weapon goes to the belt";
    // Three swords made at once are a stack of three, not one sword marked 3.
    int32_t swordStacks = 0;
    for (Item** place : CarriedPlaces()) {
        const Item* item = *place;
        if (item == nullptr || item->def == nullptr || item->def->name != "Longsword" || item->count < 2) continue;
        ++swordStacks;
        EXPECT_EQ(item->count, 3);
        EXPECT_NE(item->stackable, 0);
    }
    EXPECT_EQ(swordStacks, 1);
    // Collecting into a set means an item found in two places is deleted once. Each place is
    // cleared before the deletes so no slot points at a freed item.
    std::set<Item*> carried;
    for (Item** place : CarriedPlaces()) {
        if (*place != nullptr) carried.insert(*place);
        *place = nullptr;
    }
    InventoryGrid.Clear();
    for (Item* item : carried) delete item;
    ClearItemDB();
}

// Each cast places a new Blocker, two in all, with the effect's sprite. The effect's own turns and
// permanent fields are only read, so the spell stays the same for the next cast.
TEST_F(SpellEffectsTest, CreatePlacesABlockerAndLeavesTheSpellRecordAlone) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Spell* spell = EffectSpell("Stone Wall", SpellEffectKindFromWord("create"));
    spell->effects[0].turns = 6;
    spell->effects[0].permanent = 1;
    spell->effects[0].objectSprite = "dungeon/boulder.png";
    Apply(spell, 5, 5);
    Apply(spell, 6, 5);
    EXPECT_EQ(spell->effects[0].turns, 6);
    EXPECT_EQ(spell->effects[0].permanent, 1);
    int32_t blockers = 0;
    for (GameObj* obj : level->objects) blockers += obj->IsBlocker() ? 1 : 0;
    EXPECT_EQ(blockers, 2);
    ASSERT_FALSE(level->GetCell(5, 5)->contents.empty());
    // The first content of (5,5) is taken to be the blocker placed there.
    EXPECT_EQ(static_cast<Blocker*>(level->GetCell(5, 5)->contents[0])->spriteName, "dungeon/boulder.png");
}

// Each RingOfProtection sits at the centre plus its own offsets (modeA, modeB). Eight pieces are
// placed with 8 turns each, none on the wall square at (2,1). Exactly one piece, the one below the
// centre, shows the picture.
TEST_F(SpellEffectsTest, ARingPlacesAPieceOnEachPassableSquareAroundTheCentre) {
    ScopedTestLevel level({
        ".....",
        "..#..",
        ".....",
        ".....",
    });
    PlaceHero(0, 3);
    Spell* ring = EffectSpell("Circle of Wards", SpellEffectKindFromWord("ring"));
    ring->effects[0].turns = 8;
    Apply(ring, 2, 2);
    int32_t pieces = 0;
    int32_t pictures = 0;
    for (GameObj* obj : level->objects) {
        RingOfProtection* piece = dynamic_cast<RingOfProtection*>(obj);
        if (piece == nullptr) continue;
        ++pieces;
        pictures += piece->ShowsPicture() ? 1 : 0;
        EXPECT_EQ(piece->turnsLeft, 8);
        EXPECT_EQ(piece->x, 2 + piece->modeA);
        EXPECT_EQ(piece->y, 2 + piece->modeB);
    }
    EXPECT_EQ(pictures, 1) << "the piece below the centre carries the picture";
    EXPECT_EQ(pieces, 8) << "the wall square gets none";
    EXPECT_TRUE(level->GetCell(2, 1)->contents.empty());
}

// In this map ' ' is rock, '#' is wall and '.' is floor. Digging a wall at (2,1) turns it into
// floor and turns the rock at (2,0) above it into wall. At (1,2), the wall above at (1,1) stays a
// wall. The rock at (0,2) is on the border and is left alone.
TEST_F(SpellEffectsTest, DiggingOpensWallsAndRaisesTheRockAbove) {
    ScopedTestLevel level({
        "     ",
        " ### ",
        " #.# ",
        "     ",
    });
    Spell* dig = EffectSpell("Excavate", SpellEffectKindFromWord("dig"));
    Apply(dig, 2, 1);
    EXPECT_EQ(level->SquareKind(2, 1), SquareType::Floor);
    EXPECT_EQ(level->SquareKind(2, 0), SquareType::Wall) << "the rock above becomes its wall";
    Apply(dig, 1, 2);
    EXPECT_EQ(level->SquareKind(1, 2), SquareType::Floor);
    EXPECT_EQ(level->SquareKind(1, 1), SquareType::Wall);
    Apply(dig, 0, 2);
    EXPECT_EQ(level->SquareKind(0, 2), SquareType::Rock) << "border squares are never dug";
}

// ---- mines ---------------------------------------------------------------------------

TEST_F(SpellEffectsTest, ASingleMineIsNotLaidTwiceButARadiusMineFillsItsDisc) {
    // Laying the mine twice on one square still leaves one mine. When the square is blocked, the
    // new mine goes to an open square nearby, so the level holds 2 while (4,4) still holds 1. The
    // test then unblocks the square and removes that extra mine.
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Spell* snare = AddSpell("Snare", SpellTarget::Target);
    snare->mine = 1;
    Apply(snare, 4, 4);
    Apply(snare, 4, 4);
    EXPECT_EQ(level->GetCell(4, 4)->mines.size(), 1u);
    EXPECT_EQ(level->spellMines.size(), 1u);
    level->GetCell(4, 4)->flags |= SquareFlag::Blocked;
    Apply(snare, 4, 4);
    EXPECT_EQ(level->GetCell(4, 4)->mines.size(), 1u);
    EXPECT_EQ(level->spellMines.size(), 2u) << "a blocked square sends the mine to an open one nearby";
    level->GetCell(4, 4)->flags = 0;
    level->RemoveSpellMine(level->spellMines.back());

    Spell* field = AddSpell("Field", SpellTarget::Target);
    field->mine = 1;
    field->mineRadius = 2;
    Apply(field, 0, 8);
    // Radius 2 covers offsets with dx² + dy² < 4, which is the 3×3 block because (±2,0) gives 4.
    // At (0,8) the column x = -1 falls off the level, which leaves 6. At (8,8) all 9 fit, and
    // (10,8) lies outside the disc.
    EXPECT_EQ(level->spellMines.size(), 1u + 6u) << "the disc d^2 < 4 clipped at the edge";
    Apply(field, 8, 8);
    EXPECT_EQ(level->spellMines.size(), 7u + 9u);
    EXPECT_EQ(level->GetCell(8, 8)->mines.size(), 1u);
    EXPECT_TRUE(level->GetCell(10, 8)->mines.empty());
}

// A permanent mine applies its effect when it is laid. An ordinary mine waits. When they are set
// off, both apply (2 + 2 + 5 = 9 fear), the ordinary one is removed, and the permanent one stays.
TEST_F(SpellEffectsTest, APermanentMineActsAtOnceAndStaysWhenSetOff) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Monster* monster = PlaceMonster("Gloomwing", 4, 4);
    Spell* ward = EffectSpell("Ward", SpellEffectKindFromWord("fear"));
    ward->effects[0].amount = 2;
    ward->mine = 1;
    ward->mineRadius = 1;
    ward->minePermanent = true;
    Spell* snare = EffectSpell("Snare", SpellEffectKindFromWord("fear"));
    snare->effects[0].amount = 5;
    snare->mine = 1;
    // The snare turns off the unobstructed rule, and the case expects both mines on the monster's
    // own square.
    snare->minesMustBeUnobstructed = false;
    Apply(ward, 4, 4);
    EXPECT_EQ(monster->fearTurns, 2) << "applied at once";
    Apply(snare, 4, 4);
    EXPECT_EQ(monster->fearTurns, 2) << "an ordinary mine only lies there";
    ASSERT_EQ(level->GetCell(4, 4)->mines.size(), 2u);

    // The log is emptied so only the calls from setting off the mines are checked.
    log.effects.clear();
    monster->health = 5;
    monster->TriggerSpellMines();
    EXPECT_EQ(monster->fearTurns, 9);
    ASSERT_EQ(log.effects.size(), 2u);
    for (const SpellEffectsCall& call : log.effects) {
        EXPECT_EQ(call.cause, "from a spell mine");
        EXPECT_TRUE(call.fromMine);
        EXPECT_FALSE(call.isDirectCast);
    }
    ASSERT_EQ(level->GetCell(4, 4)->mines.size(), 1u);
    EXPECT_EQ(level->GetCell(4, 4)->mines[0]->spell, ward);
}

}  // namespace

namespace {

// The form is looked up by display name. An unknown name leaves the hero unpolymorphed.
TEST_F(SpellEffectsTest, PolymorphTakesTheFormNamedByDisplayNameAndIgnoresUnknownNames) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(3, 3);
    Spell* unknown = EffectSpell("Odd Shape", SpellEffectKindFromWord("polymorph"));
    unknown->effects[0].name = "Nothing Of The Sort";
    Apply(unknown, 3, 3);
    EXPECT_EQ(hero->isPolymorphed, 0) << "an unknown form changes nothing";
    Spell* toad = EffectSpell("Toad Shape", SpellEffectKindFromWord("polymorph"));
    toad->effects[0].name = monDBFindByName("Stubborn Toad")->displayName;
    Apply(toad, 3, 3);
    EXPECT_NE(hero->isPolymorphed, 0);
    EXPECT_EQ(hero->polymorphForm, monDBFindByName("Stubborn Toad"));
    // EndPolymorph returns the hero to its own form before the level is torn down.
    hero->EndPolymorph();
}

// With attack set, the effect lands as a blow from the hero using the effect's crushing damage,
// and exactly one effect call is logged.
TEST_F(SpellEffectsTest, AStrikingSpellHitsAsItsCasterWithTheEffectsDamage) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(3, 3);
    Monster* target = PlaceMonster("Gloomwing", 4, 3);
    target->stat[kStatLife] = 50;
    target->health = 50;
    Spell* strike = EffectSpell("Smite", SpellEffectKindFromWord("damage"));
    strike->attack = true;
    strike->effects[0].damageAmounts[kDamageCrushing] = 7;
    Apply(strike, 4, 3, hero);
    EXPECT_LT(target->health, 50) << "the strike lands as the hero's blow";
    EXPECT_EQ(log.effects.size(), 1u);
}

// A raised corpse comes back active at full Life with corpseTurns reset. It blocks other monsters
// again but not itself, and it appears once in its cell and once in the monster list. A corpse
// with a living monster standing on it is not raised.
TEST_F(SpellEffectsTest, ARaisedCorpseStandsOnItsSquareAsTheLivingDo) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Monster* fallen = PlaceMonster("Rattlebones", 4, 4);
    fallen->TakeDamage(100000, nullptr, "by a test", 0, 0);
    // The moves the death queued are carried out here, so the corpse lies at its final square
    // before x and y are read.
    ApplyDeferredObjectMoves();
    ASSERT_NE(fallen->dead, 0);
    fallen->corpseTurns = 3;  // it has lain a while
    const int32_t x = fallen->x;
    const int32_t y = fallen->y;
    Monster* walker = PlaceMonster("Gloomwing", x + 1, y);
    // Before the raise, the corpse does not stop the walker from entering the square.
    ASSERT_TRUE(CurrentLevel->IsSquarePassableForMonster(walker, x, y, 0)) << "a corpse is walked over";

    Spell* raise = EffectSpell("Stir The Bones", SpellEffectKindFromWord("resurrection"));
    Apply(raise, x, y);
    EXPECT_EQ(fallen->dead, 0);
    EXPECT_EQ(fallen->active, 1);
    EXPECT_EQ(fallen->health, fallen->stat[kStatLife]);
    EXPECT_EQ(fallen->corpseTurns, 0) << "its corpse time starts afresh at its next death";
    // Standing again, it holds its square against the others like any living monster.
    EXPECT_NE(fallen->blocksMovement, 0);
    EXPECT_FALSE(CurrentLevel->IsSquarePassableForMonster(walker, x, y, 0));
    EXPECT_TRUE(CurrentLevel->IsSquareBlockedFor(x, y, walker));
    EXPECT_TRUE(CurrentLevel->IsSquareBlocked(x, y, false, true));
    EXPECT_FALSE(CurrentLevel->IsSquareBlockedFor(x, y, fallen)) << "but not against itself";
    // A count of exactly 1 in the cell and in the monster list shows that the raise did not add
    // the monster a second time.
    const CompactList<GameObj*>& here = CurrentLevel->GetCell(x, y)->contents;
    EXPECT_EQ(std::count(here.begin(), here.end(), fallen), 1);
    const std::vector<GameObj*>& all = CurrentLevel->monsters;
    EXPECT_EQ(std::count(all.begin(), all.end(), fallen), 1);

    // A corpse under a living monster stays down.
    Monster* other = PlaceMonster("Gloomwing", 8, 8);
    other->TakeDamage(100000, nullptr, "by a test", 0, 0);
    ApplyDeferredObjectMoves();
    // The toad stands on the fallen monster's square, so the raise that follows finds a living
    // monster there.
    PlaceMonster("Stubborn Toad", other->x, other->y);
    Apply(raise, other->x, other->y);
    EXPECT_NE(other->dead, 0);
    EXPECT_EQ(other->blocksMovement, 0);
}

}  // namespace
