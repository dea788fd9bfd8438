#pragma once
// An ability of a skill (one `ability` element of "skillDB.xml"): the skill level that grants
// it, its place in the skill tome, the spell it casts, and the modifiers and spell hooks it
// gives the hero. How it targets (target type, radius, template, anchoring, cooldown, item
// filter) is read from its spell.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "creatures/buff.h"
#include "creatures/damage_type.h"

class Spell;

// A spell with the chance that it goes off (triggeroncast, triggerondodge).
struct SpellChance {
    Spell* spell = nullptr;
    int32_t percent = 0;
};

struct AbilityRecord {
    AbilityRecord() = default;
    AbilityRecord(const AbilityRecord&) = delete;
    AbilityRecord& operator=(const AbilityRecord&) = delete;
    ~AbilityRecord();

    std::string name;
    std::string description;
    std::string spellName;
    std::string icon;
    int32_t tomeX = 0;
    int32_t tomeY = 0;
    int32_t level = 0;     // the skill level (0-based) at which it becomes available
    int32_t skillId = 0;
    int32_t tomePage = 0;
    bool startSkill = false;
    int32_t secondaryMods[kSecondaryStatCount] = {};
    int32_t primaryMods[kPrimaryStatCount] = {};
    int32_t damage[kDamageTypeCount] = {};
    int32_t resist[kDamageTypeCount] = {};
    int32_t recovery = 0;
    BuffHook targetHitEffect;
    bool targetHitAfter = false;
    BuffHook playerHitEffect;
    BuffHook targetKill;
    BuffHook thrown;
    BuffHook crossbowShot;
    SpellChance triggerOnCast;
    SpellChance triggerOnDodge;
    BuffHook dodgeHook;
    BuffHook counterHook;
    BuffHook blockHook;
    BuffHook criticalHook;
    BuffHook foodHook;
    BuffHook boozeHook;
    BuffHook consumableHook;
    Spell* spell = nullptr;
    bool iconMissing = false;  // reported when the record was read; the placeholder stands in
    bool polymorphedOnly = false;
    std::string polymorphTag;
    bool veganism = false;
    bool doubleThrow = false;
    std::string friendlyTaxa;
    bool vmTheft = false;
    bool storeTheft = false;

    // The icon picture, decoded when first drawn or measured from the bytes `icon` held when the
    // record was read (a placeholder when the file was missing or cannot be decoded); the record
    // owns it.
    SDL_Surface* IconPicture() const;
    // The icon at the large interface's size (kLargeIconSide square): the picture doubled until it
    // fills that square, made once when first drawn; the record owns it.
    SDL_Surface* LargeIconPicture() const;
    static constexpr int kLargeIconSide = 64;
    // The bytes of the icon file as read with the record, kept until they are decoded.
    void KeepIconFile(std::vector<char> bytes) { iconFile_ = std::move(bytes); }
    bool IconDecoded() const { return iconPicture_ != nullptr; }
    // Gives the record a picture made elsewhere in place of its file's (it takes ownership).
    void SetIconPictureForTests(SDL_Surface* picture);

private:
    mutable SDL_Surface* iconPicture_ = nullptr;
    mutable SDL_Surface* largeIconPicture_ = nullptr;
    mutable std::vector<char> iconFile_;
};

// The target rules of an ability are those of its spell: CheckSpellTarget in creatures/spell.h.
