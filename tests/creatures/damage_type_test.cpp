// The damage-type, statistic and skill-type vocabularies and the current-value rule.
#include "creatures/damage_type.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each named row must map to its index, and each valid index must give back exactly that spelling;
// the rejected rows show the lookup is case-sensitive and refuses a trailing space, an extra
// letter, a misspelling, the empty string and a null pointer.
TEST(DamageTypes, NameLookupIsExactAndInIndexOrder) {
    struct Case {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"crushing", 0},   {"slashing", 1},     {"blasting", 2},       {"piercing", 3},
        {"conflagratory", 4}, {"hyperborean", 5}, {"voltaic", 6},      {"toxic", 7},
        {"righteous", 8},  {"necromantic", 9},  {"acidic", 10},        {"putrefying", 11},
        {"transmutative", 12}, {"aethereal", 13}, {"asphyxiative", 14}, {"existential", 15},
        {"Crushing", -1},  {"", -1},            {"crushing ", -1},     {"crushingF", -1},
        {"necromatic", -1}, {nullptr, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDamageTypeIndex(c.name), c.index) << (c.name ? c.name : "(null)");
        // Only rows with an index of 0 or more are looked up the other way, since a rejected name
        // has no index to name.
        if (c.index >= 0) {
            EXPECT_STREQ(DamageTypeName(c.index), c.name);
        }
    }
    // Indices just outside the 0 to 15 range on either side give the empty string rather than a
    // neighbouring type's name.
    EXPECT_STREQ(DamageTypeName(16), "");
    EXPECT_STREQ(DamageTypeName(-1), "");
}

// The darkest four (toxic, necromantic, putrefying, asphyxiative) are lifted so that each reads
// at 4.5 to 1 or better on the ticker's near-black backing.
TEST(DamageTypes, ColoursOfAllSixteenTypes) {
    // One row per damage type in index order, giving red, green and blue; the fourth channel of
    // every colour must stay 0.
    const uint8_t expected[kDamageTypeCount][3] = {
        {179, 128, 126}, {166, 179, 182}, {251, 210, 99},  {238, 229, 212},
        {255, 81, 34},   {80, 168, 249},  {170, 229, 236}, {134, 154, 66},
        {255, 253, 220}, {158, 106, 216},  {60, 181, 108},  {189, 112, 44},
        {255, 198, 250}, {189, 182, 255}, {127, 125, 140}, {138, 127, 127},
    };
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        // The type's name is attached so a failing channel shows which of the sixteen it belongs
        // to.
        SCOPED_TRACE(DamageTypeName(t));
        EXPECT_EQ(DamageTypeColour[t].r, expected[t][0]);
        EXPECT_EQ(DamageTypeColour[t].g, expected[t][1]);
        EXPECT_EQ(DamageTypeColour[t].b, expected[t][2]);
        EXPECT_EQ(DamageTypeColour[t].unused, 0);
    }
}

// Data files address the statistics by these numbers.
TEST(Statistics, IndicesAreTheOnesTheDataFilesUse) {
    // The values are written out as numbers rather than derived, so reordering the statistic enums
    // fails here.
    EXPECT_EQ(kPrimaryStubbornness, 4);
    EXPECT_EQ(kPrimarySavvy, 5);
    EXPECT_EQ(kStatArmourAbsorption, 10);
    EXPECT_EQ(kStatMagicResistance, 11);
    EXPECT_EQ(kStatSight, 18);
    EXPECT_EQ(kSecondaryStatCount, 24);
}

// Only the exact lower-case words are recognised; any other word, capitalised ones and the empty
// string included, falls back to 0, the same as "warrior".
TEST(Statistics, SkillTypeWordsAreExactAndDefaultToWarrior) {
    EXPECT_EQ(SkillTypeFromWord("warrior"), 0);
    EXPECT_EQ(SkillTypeFromWord("wizard"), 1);
    EXPECT_EQ(SkillTypeFromWord("rogue"), 2);
    EXPECT_EQ(SkillTypeFromWord("Warrior"), 0);
    EXPECT_EQ(SkillTypeFromWord("Rogue"), 0);
    EXPECT_EQ(SkillTypeFromWord(""), 0);
    EXPECT_STREQ(SkillTypeName(2), "rogue");
}

// The sum of base and bonus is scaled by the percentage and truncated toward zero: (10 + 5) * 150
// / 100 = 22.5 gives 22, and -7 * 50 / 100 = -3.5 gives -3. Without keepNegative, any negative
// result ends at 0.
TEST(Statistics, CurrentValueRule) {
    struct Case {
        int32_t base, bonus, percent;
        bool keepNegative;
        int32_t want;
    };
    const Case cases[] = {
        {3, 0, 50, false, 1},     // halved, truncating
        {3, 4, 100, false, 7},
        {10, 5, 150, false, 22},
        {-5, 2, 100, false, 0},   // a negative sum ends at 0 whatever the percentage
        {-5, 2, 300, false, 0},
        {-5, 2, 100, true, -3},   // the hero's regeneration keeps it
        {-7, 0, 50, true, -3},    // truncation toward zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurrentStatValue(c.base, c.bonus, c.percent, c.keepNegative), c.want)
            << c.base << " + " << c.bonus << " at " << c.percent << "%";
    }
    // Of these three, only the hero's life and mana regeneration may stay below zero; life itself
    // may not.
    EXPECT_TRUE(HeroKeepsNegativeStat(kStatLifeRegen));
    EXPECT_TRUE(HeroKeepsNegativeStat(kStatManaRegen));
    EXPECT_FALSE(HeroKeepsNegativeStat(kStatLife));
}

}  // namespace
