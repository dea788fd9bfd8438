/*
 * Holds the word and colour tables behind the damage and skill vocabularies and turns indices into
 * words and back; out-of-range indices give "" and unknown words give -1 for damage types but the
 * warrior for skills. CurrentStatValue forms one statistic's current value, and
 * HeroKeepsNegativeStat picks the two secondaries whose negative values it keeps.
 */
#include "creatures/damage_type.h"

#include <cstring>

namespace {

// The order must follow the DamageType enumerators, since a word's index is its damage type.
const char* const kDamageNames[kDamageTypeCount] = {
    "crushing",  "slashing",   "blasting",   "piercing",      "conflagratory", "hyperborean",
    "voltaic",   "toxic",      "righteous",  "necromantic",   "acidic",        "putrefying",
    "transmutative", "aethereal", "asphyxiative", "existential",
};

const char* const kSkillTypeNames[kSkillTypeCount] = {"warrior", "wizard", "rogue"};

}  // namespace

const SDL_Color DamageTypeColour[kDamageTypeCount] = {
    {179, 128, 126, 0}, {166, 179, 182, 0}, {251, 210, 99, 0},  {238, 229, 212, 0},
    {255, 81, 34, 0},   {80, 168, 249, 0},  {170, 229, 236, 0}, {134, 154, 66, 0},
    {255, 253, 220, 0}, {158, 106, 216, 0},  {60, 181, 108, 0},  {189, 112, 44, 0},
    {255, 198, 250, 0}, {189, 182, 255, 0}, {127, 125, 140, 0}, {138, 127, 127, 0},
};

const char* DamageTypeName(int32_t type) {
    if (type < 0 || type >= kDamageTypeCount) return "";
    return kDamageNames[type];
}

int32_t GetDamageTypeIndex(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < kDamageTypeCount; ++i) {
        if (std::strcmp(name, kDamageNames[i]) == 0) return i;
    }
    return -1;
}

const char* SkillTypeName(int32_t index) {
    return index >= 0 && index < kSkillTypeCount ? kSkillTypeNames[index] : "";
}

int32_t SkillTypeFromWord(const char* word) {
    if (word == nullptr) return kSkillWarrior;
    for (int32_t i = 0; i < kSkillTypeCount; ++i) {
        if (std::strcmp(word, kSkillTypeNames[i]) == 0) return i;
    }
    return kSkillWarrior;
}

int32_t CurrentStatValue(int32_t base, int32_t bonus, int32_t percent, bool keepNegative) {
    // The sum and product wrap as 32-bit signed values do; computed unsigned to stay defined.
    const uint32_t sum = static_cast<uint32_t>(base) + static_cast<uint32_t>(bonus);
    const int32_t product = static_cast<int32_t>(sum * static_cast<uint32_t>(percent));
    // Example: base 10, bonus 5 and percent 150 give 15 * 150 = 2250 and then 22; base -3 with
    // percent 50 gives -150 and then -1, which becomes 0 unless keepNegative.
    const int32_t value = product / 100;
    if (value < 0 && !keepNegative) return 0;
    return value;
}

bool HeroKeepsNegativeStat(int32_t secondaryIndex) {
    return secondaryIndex == kStatLifeRegen || secondaryIndex == kStatManaRegen;
}
