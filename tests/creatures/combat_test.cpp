// Combat resolution: the precedence of the four melee rolls, damage by type, blocks and the
// breakdown, dual wielding, missiles and spell strikes, and the trigger hooks.
#include "creatures/combat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "creatures/combat_feedback.h"
#include "creatures/damage_type.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/weapon.h"
#include "media/ticker.h"
#include "media/ticker_entry.h"
#include "media/tooltip.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// Each test starts on a lit map with the hero at (5,5) and a Diggle at (6,5), one square to its
// east, so melee calls need no movement. TearDown empties both hands before the base teardown
// runs, because tests equip weapons that live on their own stack or that they delete themselves.
class CombatTest : public FightTest {
protected:
    // Base set-up comes first, so the map exists before it is lit and before the hero and the
    // Diggle are placed on it.
    void SetUp() override {
        FightTest::SetUp();
        LightEverything();
        PlaceHero(5, 5);
        diggle_ = AddMonster("Diggle", 6, 5);
    }
    void TearDown() override {
        // The hand slots hold plain pointers to items the test owns, so they are cleared here
        // rather than left pointing at destroyed weapons.
        hero_.EquippedAt(kSlotFirstHand) = nullptr;
        hero_.EquippedAt(kSlotSecondHand) = nullptr;
        FightTest::TearDown();
    }
    // Builds a weapon definition with only slashing damage. It returns by value, and a Weapon is
    // built from the definition's address, so the caller must keep the returned def alive as long
    // as the weapon.
    static ItemDef SwordDef(int32_t slashing) {
        ItemDef def;
        def.name = "Test Sword";
        def.category = kItemWeapon;
        def.itemClass = kWeaponSword;
        def.damage[kDamageSlashing] = slashing;
        return def;
    }
    // The sum of the numbers in the last breakdown of the ticker log.
    static int32_t BreakdownSum() {
        const std::string log = Log();
        // Only the text after the last " (" is summed, so breakdowns from earlier strikes still in
        // the log do not count; with no breakdown the result is -1, which never equals a real
        // amount.
        const size_t open = log.rfind(" (");
        if (open == std::string::npos) return -1;
        const std::string tail = log.substr(open);
        // Each figure follows an icon placeholder, so " ([icon] 2 crushing, [icon] 2 toxic)"
        // matches "] 2 " twice and sums to 4.
        std::regex number("\\] (\\d+) ");
        int32_t sum = 0;
        for (auto it = std::sregex_iterator(tail.begin(), tail.end(), number); it != std::sregex_iterator(); ++it) {
            sum += std::stoi((*it)[1]);
        }
        return sum;
    }
    // Set in SetUp; the tests read and write its stats and health directly.
    Monster* diggle_ = nullptr;
};

// The four rolls are forced with chances of 0 (never) and 100 (always).
TEST_F(CombatTest, MeleePrecedenceOfTheFourRolls) {
    // heroCounter is the attacker's own counter chance and is applied only when the hero attacks;
    // the two loss columns are health lost from the 1000 and 40 set before each strike.
    struct Case {
        const char* name;
        bool heroAttacks;
        int32_t crit, block, dodge, counter, heroCounter, meleePower;
        const char* line;
        int32_t diggleLoss, heroLoss;
    };
    // Read each row against its line. A dodge beats all three other rolls. A counter beats a
    // critical, and in that row neither side loses health. A blocked critical lets the plain power
    // through (3). A block alone deals power / 4, so 7 gives 1 and 3 gives 0 ("no effect"). An
    // unblocked critical doubles 3 to 6. A countered hero takes the Diggle's 3 and does not
    // counter back, even at 100.
    const Case cases[] = {
        {"dodge", false, 100, 100, 100, 100, 0, 3, "You dodge out of the way!", 0, 0},
        {"crit and counter", true, 100, 0, 0, 100, 0, 3, "Critical hit - but the monster counters it!", 0, 0},
        {"crit and block", true, 100, 100, 0, 0, 0, 3, "Critical hit - but the monster blocks it!", 3, 0},
        {"crit against the hero's block", false, 100, 100, 0, 0, 0, 3, "Critical hit - but you block it!", 0, 3},
        {"counter, never countered back", true, 0, 0, 0, 100, 100, 3, "The Diggle crushes you!", 0, 3},
        {"block of 7", true, 0, 100, 0, 0, 0, 7, "You crush the Diggle!", 1, 0},
        {"block of 3", true, 0, 100, 0, 0, 0, 3, "Your weapon has no effect!", 0, 0},
        {"plain critical", true, 100, 0, 0, 0, 0, 3, "You crush the Diggle!", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case so that Logged only sees the lines of this strike.
        ClearTickerLogForTests();
        Hittable* attacker = c.heroAttacks ? static_cast<Hittable*>(&hero_) : diggle_;
        Hittable* defender = c.heroAttacks ? static_cast<Hittable*>(diggle_) : &hero_;
        // Both sides start from zero in every roll and in both damage reductions, so each loss
        // equals the raw melee power, or its block or critical form.
        for (Hittable* creature : {attacker, defender}) {
            for (int32_t stat : {kStatCrit, kStatBlock, kStatDodge, kStatCounter, kStatEdr, kStatArmourAbsorption}) {
                creature->stat[stat] = 0;
            }
        }
        attacker->stat[kStatCrit] = c.crit;
        attacker->stat[kStatMeleePower] = c.meleePower;
        // A monster attacker's counter is zeroed so that only the hero rows exercise the "never
        // countered back" rule.
        attacker->stat[kStatCounter] = c.heroAttacks ? c.heroCounter : 0;
        defender->stat[kStatBlock] = c.block;
        defender->stat[kStatDodge] = c.dodge;
        defender->stat[kStatCounter] = c.counter;
        // The counter-strike comes from the monster with the same strength.
        diggle_->stat[kStatMeleePower] = c.meleePower;
        // Health is reset per case because the expected losses are measured from exactly these two
        // values.
        diggle_->health = 1000;
        hero_.health = 40;
        ResolveMeleeAttack(attacker, defender);
        EXPECT_TRUE(Logged(c.line)) << Log();
        EXPECT_EQ(1000 - diggle_->health, c.diggleLoss);
        EXPECT_EQ(40 - hero_.health, c.heroLoss);
    }
}

// A common creature's name takes "the"; a one-of-a-kind creature (a record kept out of the
// random placement tables), a monster with a name of its own and a name that brings its own
// article take none: in its attack, in the hero's, and when it turns hostile and dies.
TEST_F(CombatTest, OnlyCommonCreaturesTakeAnArticle) {
    // One common record and three special ones: one with a display name, one whose name is a
    // proper name, and one whose name already starts with "The".
    LoadMonsters(
        "<monDB><monster name=\"Cave Flitter\"/><monster name=\"Older Lord\" displayName=\"Lord Zarnoch\" special=\"1\"/>"
        "<monster name=\"Broodmother Grisk\" special=\"1\"/><monster name=\"The Tidewife\" special=\"1\"/></monDB>");
    // Each column is the start of a log line for one event; the Tidewife row shows the article
    // lowercased mid-sentence ("You crush the Tidewife!") and never doubled.
    const struct {
        const char* record;
        const char* customName;  // null: none
        const char* itAttacks;
        const char* heroAttacks;
        const char* turns;
        const char* dies;
        const char* cause;  // the cause of death the hero's epitaph and the high scores give
    } cases[] = {
        {"Cave Flitter", nullptr, "The Cave Flitter crushes you!", "You crush the Cave Flitter!",
         "The Cave Flitter becomes hostile!", "The Cave Flitter collapses in a pile of ", "by a Cave Flitter"},
        {"Older Lord", nullptr, "Lord Zarnoch crushes you!", "You crush Lord Zarnoch!", "Lord Zarnoch becomes hostile!",
         "Lord Zarnoch collapses in a pile of ", "by Lord Zarnoch"},
        {"Broodmother Grisk", nullptr, "Broodmother Grisk crushes you!", "You crush Broodmother Grisk!",
         "Broodmother Grisk becomes hostile!", "Broodmother Grisk collapses in a pile of ", "by Broodmother Grisk"},
        {"The Tidewife", nullptr, "The Tidewife crushes you!", "You crush the Tidewife!", "The Tidewife becomes hostile!",
         "The Tidewife collapses in a pile of ", "by the Tidewife"},
        // The lines of its waking, turning and death name its kind, as for any of its kind.
        {"Cave Flitter", "Grunwix the Mildewed", "Grunwix the Mildewed crushes you!", "You crush Grunwix the Mildewed!",
         "The Cave Flitter becomes hostile!", "The Cave Flitter collapses in a pile of ", "by Grunwix the Mildewed"},
    };
    // A line of the ticker log that starts with the text (so that "The The ..." does not count).
    auto lineStarts = [](const std::string& text) {
        // A prefix match, unlike Logged, rejects a line such as "The The Tidewife ..." that merely
        // contains the expected text.
        for (const std::string& line : TickerLogForTests()) {
            if (line.compare(0, text.size(), text) == 0) return true;
        }
        return false;
    };
    hero_.stat[kStatMeleePower] = 3;
    // Pre-incremented, so the five monsters stand at x = 4 to 8 on row 6, each on its own square
    // and apart from the Diggle on row 5.
    int32_t x = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itAttacks);
        // A missing record would leave the lines below meaningless, so the case stops here.
        ASSERT_NE(monDBFindByName(c.record), nullptr);
        Monster* monster = AddMonster(c.record, ++x, 6);
        if (c.customName != nullptr) {
            monster->isNamed = true;
            monster->customName = c.customName;
        }
        monster->stat[kStatMeleePower] = 3;
        // The cause string is checked before any fight, straight from the monster's record and
        // custom name.
        EXPECT_EQ(AttackCause(monster), c.cause);
        hero_.health = 40;
        ClearTickerLogForTests();
        ResolveMeleeAttack(monster, &hero_);
        EXPECT_TRUE(lineStarts(c.itAttacks)) << Log();
        // Clearing noticed makes the hero's next strike the one that turns the monster hostile,
        // which writes the "becomes hostile" line.
        monster->noticed = false;
        ResolveMeleeAttack(&hero_, monster);
        EXPECT_TRUE(lineStarts(c.heroAttacks)) << Log();
        EXPECT_TRUE(lineStarts(c.turns)) << Log();
        // At 1 health, the hero's melee power of 3 kills it, producing the death line.
        monster->health = 1;
        ResolveMeleeAttack(&hero_, monster);
        EXPECT_TRUE(lineStarts(c.dies)) << Log();
        // Flushes the object moves the kill deferred, before the next case adds another monster.
        ApplyDeferredObjectMoves();
    }
}

// The second Diggle stands at (7,5), next to the first. Both always counter with power 2, so the
// defender's counter costs the attacker 2 (1000 to 998), and that counter is not countered again,
// leaving the defender at 1000.
TEST_F(CombatTest, TwoCreaturesThatAlwaysCounterStrikeOnceEach) {
    Monster* other = AddMonster("Diggle", 7, 5);
    for (Monster* m : {diggle_, other}) {
        m->stat[kStatCounter] = 100;
        m->stat[kStatMeleePower] = 2;
    }
    ResolveMeleeAttack(diggle_, other);
    EXPECT_EQ(diggle_->health, 998);
    EXPECT_EQ(other->health, 1000);
}

TEST_F(CombatTest, DamageByTypeWritesTheVerbLineAndTheBreakdownPieces) {
    // With a 6-slashing sword, melee power 3, slashing resistance 2 and armour absorption 1, the
    // Diggle loses 6, all of it shown as slashing.
    ItemDef def = SwordDef(6);
    Weapon* sword = new Weapon(&def);
    hero_.EquippedAt(kSlotFirstHand) = sword;
    hero_.stat[kStatMeleePower] = 3;
    diggle_->resistance[kDamageSlashing] = 2;
    diggle_->stat[kStatArmourAbsorption] = 1;
    // The whole ticker, not just the log, is cleared, since this test walks the ticker's entries
    // one by one.
    ClearTicker();
    ResolveMeleeAttack(&hero_, diggle_);
    EXPECT_EQ(1000 - diggle_->health, 6);
    std::vector<std::string> pieces;
    std::vector<std::string> groupParts;
    bool endsWithBreak = false;
    // Collects the plain text of every entry. For the non-breaking group it also collects its
    // parts and checks that the first part is the slashing icon; endsWithBreak ends up holding the
    // last entry's answer.
    for (const auto& entry : Ticker.entries) {
        pieces.push_back(entry->PlainText());
        if (auto* group = dynamic_cast<NonBreakingTickerEntry*>(entry.get())) {
            for (TickerEntry* part : group->parts) groupParts.push_back(part->PlainText());
            auto* icon = dynamic_cast<IconTickerEntry*>(group->parts.front());
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->icon, DamageTypeIcon(kDamageSlashing));
        }
        endsWithBreak = entry->IsLineBreak();
    }
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "You slash the Diggle!");
    EXPECT_EQ(pieces[1], " (");
    // The group holds the icon, the figure, the type name and the closing parenthesis as four
    // parts; the opening " (" is a separate entry before it.
    EXPECT_EQ(groupParts, (std::vector<std::string>{"[icon]", " 6 ", "slashing", ")"}));
    EXPECT_TRUE(endsWithBreak);
    // The test owns the sword; TearDown then only clears the hand slot it was in.
    delete sword;
}

// Each damage type's figure in the breakdown stands at least 4.5 to 1 against the ticker's
// near-black backing (the web's guidelines' minimum for body text), the dark ones too.
TEST_F(CombatTest, EveryBreakdownFigureReadsOnTheTickersBacking) {
    // The relative luminance of an sRGB colour: each channel is scaled to 0..1, linearised
    // (divided by 12.92 at or below 0.03928, otherwise the 2.4-power curve), then weighted 0.2126
    // / 0.7152 / 0.0722.
    const auto luminance = [](const SDL_Color& c) {
        const auto lin = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double ground = luminance(kTickerBacking);
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        ClearTicker();
        int32_t amounts[kDamageTypeCount] = {};
        // A lone 7 in type t makes exactly one figure, " 7 ", which the loop below finds by its
        // text.
        amounts[t] = 7;
        AddCombatDamageLine(amounts);
        const TextTickerEntry* figure = nullptr;
        for (const auto& entry : Ticker.entries)
            if (auto* group = dynamic_cast<NonBreakingTickerEntry*>(entry.get()))
                for (TickerEntry* part : group->parts)
                    if (auto* text = dynamic_cast<TextTickerEntry*>(part))
                        if (text->text == " 7 ") figure = text;
        ASSERT_NE(figure, nullptr) << "type " << t;
        // The contrast ratio with the figure as the lighter colour: white (luminance 1) on pure
        // black (0) gives 1.05 / 0.05 = 21, the top of the scale.
        const double ratio = (luminance(figure->colour) + 0.05) / (ground + 0.05);
        EXPECT_GE(ratio, 4.5) << "type " << t << " (" << int(figure->colour.r) << ", " << int(figure->colour.g)
                              << ", " << int(figure->colour.b) << ")";
        // One colour a damage type: the ticker's figure, the floating number and the tooltip's.
        EXPECT_EQ(figure->colour.r, DamageTypeColour[t].r) << "type " << t;
        EXPECT_EQ(figure->colour.g, DamageTypeColour[t].g) << "type " << t;
        EXPECT_EQ(figure->colour.b, DamageTypeColour[t].b) << "type " << t;
        const SDL_Color tooltip = TooltipRowColour(0, t);
        EXPECT_EQ(tooltip.r, DamageTypeColour[t].r) << "type " << t;
        EXPECT_EQ(tooltip.g, DamageTypeColour[t].g) << "type " << t;
        EXPECT_EQ(tooltip.b, DamageTypeColour[t].b) << "type " << t;
    }
    // Leaves the ticker empty after the last type's line.
    ClearTicker();
}

// Dual wielding is two weapons in the hands: a shield in the other hand, or nothing, is no
// penalty; a crossbow held in a hand adds no melee damage but is a second weapon.
TEST_F(CombatTest, HandsAndDualWielding) {
    ItemDef swordDef = SwordDef(6);
    ItemDef crossbowDef;
    crossbowDef.name = "Test Crossbow";
    crossbowDef.category = kItemWeapon;
    crossbowDef.itemClass = kWeaponCrossbow;
    crossbowDef.damage[kDamageSlashing] = 5;
    ItemDef shieldDef;
    shieldDef.name = "Test Shield";
    shieldDef.category = kItemArmour;
    shieldDef.slot = kArmourShield;
    // What a hand holds in a case; kEmpty leaves the slot null.
    enum Hand { kEmpty, kSword, kCrossbow, kShield };
    struct Case {
        const char* name;
        Hand first, second;
        // penalty is the "bad dual wield penalty" tweak. Without the skill, two weapons' total is
        // divided by it and truncated: 6 + 6 = 12 gives 12 / 2.0 = 6, or 12 / 2.5 = 4.8, truncated
        // to 4. A crossbow adds no melee damage but still counts as a weapon: (6 + 0) / 2 = 3.
        // Empty hands deal melee power 4 less absorption 1, which is 3.
        int32_t dualSkill, meleePower, absorption;
        float penalty;
        int32_t dealt;
    };
    const Case cases[] = {
        {"empty hands: crushing melee power", kEmpty, kEmpty, 0, 4, 1, 2.0f, 3},
        {"one sword in the first hand", kSword, kEmpty, 0, 0, 0, 2.0f, 6},
        {"one sword in the second hand", kEmpty, kSword, 0, 0, 0, 2.0f, 6},
        {"two swords without the skill", kSword, kSword, 0, 0, 0, 2.0f, 6},
        {"two swords, the penalty truncates", kSword, kSword, 0, 0, 0, 2.5f, 4},
        {"two swords with the skill", kSword, kSword, 1, 0, 0, 2.0f, 12},
        {"sword and shield", kSword, kShield, 0, 0, 0, 2.0f, 6},
        {"shield and sword", kShield, kSword, 0, 0, 0, 2.0f, 6},
        {"sword and a crossbow in hand", kSword, kCrossbow, 0, 0, 0, 2.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tweak is set per case because the two-sword rows differ only in it.
        SetTweaks(Tweak("bad dual wield penalty", 0, c.penalty));
        // Fresh stack items each case; the hands are cleared at the end of the iteration, before
        // these go out of scope.
        Weapon firstSword(&swordDef);
        Weapon secondSword(&swordDef);
        Weapon crossbow(&crossbowDef);
        Armour shield(&shieldDef);
        // Each hand gets its own sword, so the two-sword rows hold two distinct Weapon objects.
        const auto held = [&](Hand hand, Weapon* sword) -> Item* {
            switch (hand) {
                case kSword: return sword;
                case kCrossbow: return &crossbow;
                case kShield: return &shield;
                case kEmpty: break;
            }
            return nullptr;
        };
        hero_.EquippedAt(kSlotFirstHand) = held(c.first, &firstSword);
        hero_.EquippedAt(kSlotSecondHand) = held(c.second, &secondSword);
        // Skill 7 sits in the first skill slot, with the case's level; only the "with the skill"
        // row sets it to 1, which removes the division.
        hero_.skillIds[0] = 7;
        hero_.skillLevels[0] = c.dualSkill;
        hero_.stat[kStatMeleePower] = c.meleePower;
        diggle_->stat[kStatArmourAbsorption] = c.absorption;
        // Reset per case because the expected figure is health lost from 1000.
        diggle_->health = 1000;
        ResolveMeleeAttack(&hero_, diggle_);
        EXPECT_EQ(1000 - diggle_->health, c.dealt);
        hero_.EquippedAt(kSlotFirstHand) = nullptr;
        hero_.EquippedAt(kSlotSecondHand) = nullptr;
    }
}

// After a block, the dealt amount is melee power / 4 plus half the summed bonuses, halved once
// rather than per type: {7,3,5,0} gives 1 + 8/2 = 5, {9,1,1,1} gives 2 + 3/2 = 3, {4,7,0,3} gives
// 1 + 10/2 = 6. The breakdown's figures must still add up to that total.
TEST_F(CombatTest, TheBreakdownAfterABlockAddsUpToTheDamageDealt) {
    struct Case {
        int32_t meleePower, piercing, toxic, fire;
    };
    const Case cases[] = {{7, 3, 5, 0}, {9, 1, 1, 1}, {4, 7, 0, 3}};
    for (const Case& c : cases) {
        hero_.stat[kStatMeleePower] = c.meleePower;
        // All three bonuses are written in every case, so nothing carries over from the previous
        // row.
        hero_.damageBonus[kDamagePiercing] = c.piercing;
        hero_.damageBonus[kDamageToxic] = c.toxic;
        hero_.damageBonus[kDamageConflagratory] = c.fire;
        diggle_->stat[kStatBlock] = 100;
        diggle_->health = 1000;
        ClearTickerLogForTests();
        ResolveMeleeAttack(&hero_, diggle_);
        const int32_t dealt = 1000 - diggle_->health;
        EXPECT_EQ(dealt, c.meleePower / 4 + (c.piercing + c.toxic + c.fire) / 2);
        EXPECT_EQ(BreakdownSum(), dealt) << Log();
    }
}

TEST_F(CombatTest, ThrownAndShotMissilesIgnoreDodgeReductionAndCannotBeDodgedAfterACritical) {
    // Evasion reduction (kStatEdr) at 100 and a certain dodge: both the throw and the shot are
    // dodged for no damage. Once the hero always crits, the throw can no longer be dodged and
    // lands its 4 crushing.
    hero_.stat[kStatEdr] = 100;
    hero_.damageBonus[kDamageCrushing] = 4;
    diggle_->stat[kStatDodge] = 100;
    ResolveThrownAttack(&hero_, diggle_);
    EXPECT_EQ(diggle_->health, 1000);
    ResolveRangedAttack(&hero_, diggle_, nullptr);
    EXPECT_EQ(diggle_->health, 1000);
    EXPECT_TRUE(Logged("The monster dodges out of the way!"));
    hero_.stat[kStatCrit] = 100;
    ResolveThrownAttack(&hero_, diggle_);
    EXPECT_EQ(diggle_->health, 996);
}

// The other types of the breakdown come from the form of the strike: the attacker's own and
// the hands' damage for a blow, the missile's for a shot, each after resistance.
TEST_F(CombatTest, TheBreakdownShowsTheOtherTypesOfTheBlowAndOfTheShot) {
    // Melee power 2 shows as crushing, and the toxic bonus of 3 less resistance 1 shows as 2, so 4
    // is dealt (996). The bolt's shot replaces the crushing part with its own voltaic 4 but keeps
    // toxic 2, so 6 more is dealt (990).
    hero_.stat[kStatMeleePower] = 2;
    hero_.damageBonus[kDamageToxic] = 3;
    diggle_->resistance[kDamageToxic] = 1;
    ClearTickerLogForTests();
    ResolveMeleeAttack(&hero_, diggle_);
    EXPECT_TRUE(Logged("the Diggle! ([icon] 2 crushing, [icon] 2 toxic)")) << Log();
    EXPECT_EQ(diggle_->health, 996);
    ItemDef boltDef;
    boltDef.name = "Test Bolt";
    boltDef.category = kItemWeapon;
    boltDef.itemClass = kWeaponAmmunition;
    boltDef.damage[kDamageVoltaic] = 4;
    Weapon bolt(&boltDef);
    ClearTickerLogForTests();
    ResolveRangedAttack(&hero_, diggle_, &bolt);
    EXPECT_TRUE(Logged("You shoot the Diggle! ([icon] 4 voltaic, [icon] 2 toxic)")) << Log();
    EXPECT_EQ(diggle_->health, 990);
}

TEST_F(CombatTest, AShotWritesItsVerbLine) {
    ItemDef boltDef;
    boltDef.name = "Test Bolt";
    boltDef.category = kItemWeapon;
    boltDef.itemClass = kWeaponAmmunition;
    boltDef.damage[kDamagePiercing] = 6;
    Weapon bolt(&boltDef);
    // The bolt's 6 piercing takes the Diggle from 1000 to 994.
    ResolveRangedAttack(&hero_, diggle_, &bolt);
    EXPECT_TRUE(Logged("You shoot the Diggle! ([icon] 6 piercing)")) << Log();
    EXPECT_EQ(diggle_->health, 994);
    diggle_->damageBonus[kDamageCrushing] = 2;
    // With no missile, a monster's shot uses its crushing bonus: 2, so the hero drops from 40 to
    // 38.
    ResolveRangedAttack(diggle_, &hero_, nullptr);
    EXPECT_TRUE(Logged("The Diggle shoots you! ([icon] 2 crushing)")) << Log();
    EXPECT_EQ(hero_.health, 38);
}

// The hero's weapon-skill damage joins the other group of the form it belongs to: the melee
// part to strikes, the ranged part to shots, after resistance, and shows in the breakdown.
TEST_F(CombatTest, TheHerosWeaponSkillDamageIsDealtByItsOwnForm) {
    // The bolt adds a fixed 2 piercing to every shot row, which is why "ranged cold" deals 2 + 4 =
    // 6 and a shot with only melee skill damage still deals 2.
    ItemDef boltDef;
    boltDef.name = "Test Bolt";
    boltDef.category = kItemWeapon;
    boltDef.itemClass = kWeaponAmmunition;
    boltDef.damage[kDamagePiercing] = 2;
    Weapon bolt(&boltDef);
    struct Case {
        const char* name;
        bool shot;
        int32_t meleeFire, rangedCold, fireResistance;
        int32_t dealt;
        // A null breakdown marks the row where nothing is dealt, checked by the "no effect" line
        // instead.
        const char* breakdown;
    };
    const Case cases[] = {
        {"melee fire", false, 5, 0, 0, 5, " ([icon] 5 conflagratory)"},
        {"melee fire against resistance", false, 5, 0, 2, 3, " ([icon] 3 conflagratory)"},
        {"the ranged part stays out of melee", false, 0, 4, 0, 0, nullptr},
        {"ranged cold", true, 0, 4, 0, 6, " ([icon] 2 piercing, [icon] 4 hyperborean)"},
        {"the melee part stays out of shots", true, 5, 0, 0, 2, " ([icon] 2 piercing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both skill arrays and the fire resistance are reset per case, so a value from an earlier
        // row cannot leak into a later one.
        std::fill(std::begin(hero_.meleeSkillDamage), std::end(hero_.meleeSkillDamage), 0);
        std::fill(std::begin(hero_.rangedSkillDamage), std::end(hero_.rangedSkillDamage), 0);
        hero_.meleeSkillDamage[kDamageConflagratory] = c.meleeFire;
        hero_.rangedSkillDamage[kDamageHyperborean] = c.rangedCold;
        // Resistance 2 against melee fire 5 leaves 3, as the second row expects.
        diggle_->resistance[kDamageConflagratory] = c.fireResistance;
        diggle_->health = 1000;
        ClearTickerLogForTests();
        if (c.shot) {
            ResolveRangedAttack(&hero_, diggle_, &bolt);
        } else {
            ResolveMeleeAttack(&hero_, diggle_);
        }
        EXPECT_EQ(1000 - diggle_->health, c.dealt) << Log();
        if (c.breakdown == nullptr) {
            EXPECT_TRUE(Logged("Your weapon has no effect!")) << Log();
        } else {
            EXPECT_TRUE(Logged(c.breakdown)) << Log();
        }
    }
    // A monster's strike at the hero never carries the hero's skill damage.
    hero_.meleeSkillDamage[kDamageConflagratory] = 5;
    // The hero's own melee skill damage stays out of the Diggle's strike, so the hero keeps all
    // 40.
    ResolveMeleeAttack(diggle_, &hero_);
    EXPECT_EQ(hero_.health, 40);
}

TEST_F(CombatTest, ASpellStrikeCounteredByTheDefenderEndsInOneMeleeStrike) {
    // Both sides always counter. The Diggle counters the spell strike with one melee strike of
    // power 5 (hero 40 to 35), and the hero's own counter does not answer it. Once the Diggle
    // stops countering, the 10 in the first damage type lands (990).
    diggle_->stat[kStatCounter] = 100;
    diggle_->stat[kStatMeleePower] = 5;
    hero_.stat[kStatCounter] = 100;
    const int32_t damage[kDamageTypeCount] = {10};
    ResolveSpellStrike(&hero_, diggle_, damage);
    EXPECT_EQ(diggle_->health, 1000);
    EXPECT_EQ(hero_.health, 35);
    diggle_->stat[kStatCounter] = 0;
    ResolveSpellStrike(&hero_, diggle_, damage);
    EXPECT_EQ(diggle_->health, 990);
}

TEST_F(CombatTest, OnHitSpellsFireByKindAfterAndChance) {
    // The buff carries a target-hit hook set to fire after damage, and a player-hit hook at 0
    // percent.
    Spell spell;
    spell.name = "Spark";
    Buff* buff = new Buff("test");
    buff->targetHitEffect.spell = &spell;
    buff->targetHitAfter = true;
    buff->playerHitEffect.spell = &spell;
    buff->playerHitEffect.percentage = 0;
    hero_.buffs.push_back(buff);
    struct Case {
        HitHook kind;
        int32_t after;
        size_t casts;
    };
    // Because the target-hit hook is set to fire after damage, it fires for kAfterDamage and
    // kAnyAfter but not for kBeforeDamage; the player-hit hook never fires at 0 percent, and the
    // buff has no dodge hook.
    const Case cases[] = {
        {HitHook::TargetHit, kBeforeDamage, 0},
        {HitHook::TargetHit, kAfterDamage, 1},
        {HitHook::TargetHit, kAnyAfter, 1},
        {HitHook::PlayerHit, kAnyAfter, 0},  // a chance of 0 never fires
        {HitHook::Dodge, kAnyAfter, 0},
    };
    for (const Case& c : cases) {
        // A fresh call log per case, so each row counts only its own casts.
        spellCalls_ = SpellCallLog();
        ApplyOnHitEffects(diggle_, &hero_, c.kind, c.after);
        ASSERT_EQ(spellCalls_.casts.size(), c.casts);
        if (c.casts > 0) {
            EXPECT_EQ(spellCalls_.casts[0].spell, &spell);
            // The cast is aimed at the creature passed first, the Diggle.
            EXPECT_EQ(spellCalls_.casts[0].targetX, diggle_->x);
        }
    }
    // A taxa filter passes only a monster of that taxa.
    buff->targetHitEffect.taxa = "Bird";
    // The log is reset once here and not between the two calls, so a total of one cast proves the
    // first, filtered call cast nothing.
    spellCalls_ = SpellCallLog();
    ApplyOnHitEffects(diggle_, &hero_, HitHook::TargetHit, kAnyAfter);
    EXPECT_TRUE(spellCalls_.casts.empty());
    diggle_->record->taxa = "Bird";
    ApplyOnHitEffects(diggle_, &hero_, HitHook::TargetHit, kAnyAfter);
    EXPECT_EQ(spellCalls_.casts.size(), 1u);
}

TEST_F(CombatTest, AStrikeWithNoEffectOnTheHeroStillFiresTheHerosHitHooks) {
    Spell spell;
    // The thorns hook keeps its default chance. The Diggle's strike does nothing to the hero, yet
    // exactly one cast still lands on the Diggle's square.
    Buff* buff = new Buff("thorns");
    buff->playerHitEffect.spell = &spell;
    hero_.buffs.push_back(buff);
    ResolveMeleeAttack(diggle_, &hero_);
    EXPECT_TRUE(Logged("The attack has no effect!"));
    ASSERT_EQ(spellCalls_.casts.size(), 1u);
    EXPECT_EQ(spellCalls_.casts[0].targetX, diggle_->x);
}

// The cause of a death names the killer with its article: "an" before a vowel, as the death
// screen and the high-score table show it; a named killer goes without one.
TEST_F(CombatTest, TheCauseOfDeathTakesTheArticleOfTheKillersName) {
    // "an" goes before a vowel, whether in "Arch" or "Ooze"; the fixture's Diggle takes "a"; and a
    // named killer drops the article.
    LoadMonsters("<monDB><monster name=\"Arch Diggle\"/><monster name=\"Ooze\"/></monDB>");
    struct Case {
        const char* record;
        bool named;
        const char* cause;
    };
    const Case cases[] = {{"Arch Diggle", false, "by an Arch Diggle"},
                          {"Ooze", false, "by an Ooze"},
                          {"Diggle", false, "by a Diggle"},
                          {"Arch Diggle", true, "by Ulla"}};
    // The three ways a death is dealt; every case runs all three.
    enum Route { kMelee, kSpellStrike, kSpellDamage };
    // Each killer gets its own square: 4 cases by 3 routes make squares 0 to 11, which all land on
    // row 8 at x = 0 to 11.
    int32_t square = 0;
    for (const Case& c : cases) {
        for (Route route : {kMelee, kSpellStrike, kSpellDamage}) {
            SCOPED_TRACE(std::string(c.record) + " route " + std::to_string(route));
            Monster* killer = AddMonster(c.record, square % 12, 8 + square / 12);
            ++square;
            if (c.named) {
                killer->isNamed = true;
                killer->customName = "Ulla";
            }
            // 50 crushing, whether as the killer's bonus or as the spell damage, kills a hero at 1
            // health on every route.
            killer->damageBonus[kDamageCrushing] = 50;
            // The hero is revived and its cause of death cleared each time, so each route must set
            // the cause itself.
            hero_.dead = 0;
            hero_.health = 1;
            hero_.deathCause.clear();
            int32_t damage[kDamageTypeCount] = {};
            damage[kDamageCrushing] = 50;
            const float scale[kDamageTypeCount] = {};
            if (route == kMelee) ResolveMeleeAttack(killer, &hero_);
            if (route == kSpellStrike) ResolveSpellStrike(killer, &hero_, damage);
            if (route == kSpellDamage) ResolveSpellDamage(killer, &hero_, damage, scale, false, nullptr, -1, -1);
            EXPECT_NE(hero_.dead, 0);
            EXPECT_EQ(hero_.deathCause, c.cause);
        }
    }
}

}  // namespace
