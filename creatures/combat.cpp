/*
 * Resolves four attack forms between two Hittables: melee, thrown, crossbow shot and spell strike.
 * Each form rolls critical, dodge and block, plus counter for melee and spell strike, against the
 * creatures' stats. It sums the physical group and the other damage types separately after
 * resistance and armour absorption, writes the ticker line and calls TakeDamage. ApplyOnHitEffects
 * gathers on-event spells from the owner's buffs and, for the hero, from learned abilities and
 * equipped items, then casts them. The hero is recognised through CurrentPlayer, and the thrown
 * form reads ThrownObject and briefly changes the hero's damageBonus.
 */
#include "creatures/combat.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/random.h"
#include "core/tweak.h"
#include "creatures/ability.h"
#include "creatures/buff.h"
#include "creatures/combat_feedback.h"
#include "creatures/creature_names.h"
#include "creatures/hittable.h"
#include "creatures/impact_sprites.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "items_fixtures/weapon.h"
#include "media/eye_candy.h"
#include "media/sound.h"
#include "media/ticker.h"
#include "media/tooltip.h"
#include "store_platform/stats.h"
#include "store_platform/store.h"

// ResolveThrownAttack reads it for the hero's throws. Its damage adds only when it is a Weapon, so
// a non-weapon or null adds nothing.
Item* ThrownObject = nullptr;

namespace {

const SDL_Color kWhite = {255, 255, 255, 0};
// Types 0 to 2 form the physical group, which takes armour absorption and a quarter cut on a
// block. Types from 3 on form the other group, which a block halves.
constexpr int32_t kPhysicalTypes = 3;  // crushing, slashing, blasting
constexpr int32_t kDualWieldSkill = 7;
constexpr int32_t kThrowingSkill = 5;
constexpr int32_t kCrossbowSkill = 4;
constexpr int32_t kUnarmedSkill = 6;

// heroVerb follows "You" and verb follows a monster's name. A null sound means the type plays
// nothing when it hits.
struct DamageWords {
    const char* heroVerb;
    const char* verb;
    const char* sound;
    SDL_Color colour;
};

// The colour is the ticker figure's, on the ticker's near-black backing: each stands at least
// 4.5 to 1 against it (the darkest, olive, violet, rust and slate, are lifted to that).
const DamageWords kDamageWords[kDamageTypeCount] = {
    {"crush", "crushes", "crushing", {179, 128, 126, 0}},
    {"slash", "slashes", "slashing", {166, 179, 182, 0}},
    {"blast", "blasts", nullptr, {251, 210, 99, 0}},
    {"pierce", "pierces", "piercing", {238, 229, 212, 0}},
    {"ignite", "ignites", "conflagratory", {255, 81, 34, 0}},
    {"freeze", "freezes", nullptr, {80, 168, 249, 0}},
    {"shock", "shocks", nullptr, {170, 229, 236, 0}},
    {"poison", "poisons", "toxic", {134, 154, 66, 0}},
    {"bless", "blesses", "righteous", {255, 253, 220, 0}},
    {"curse", "curses", "necromantic", {158, 106, 216, 0}},
    {"dissolve", "dissolves", nullptr, {60, 181, 108, 0}},
    {"putrefy", "putrefies", "putrifying", {189, 112, 44, 0}},
    {"change", "changes", nullptr, {255, 198, 250, 0}},
    {"mystify", "mystifies", "aetherial", {189, 182, 255, 0}},
    {"choke", "chokes", nullptr, {127, 125, 140, 0}},
    {"philosophize", "philosophizes", nullptr, {138, 127, 127, 0}},
};

// Both sides are cast to GameObj so that one object seen through Hittable and through Player
// compares equal. A null on either side is never the hero.
bool IsHero(const Hittable* creature) {
    return creature != nullptr && CurrentPlayer != nullptr &&
           static_cast<const GameObj*>(creature) == static_cast<const GameObj*>(CurrentPlayer);
}

void PlayHitSound(int32_t type) {
    const char* sound = DamageHitSound(type);
    if (sound != nullptr) PlaySFX(sound);
}

void ShowIcon(Hittable* creature, Sprite* icon) {
    if (creature != nullptr && icon != nullptr) SpawnFollowingEyeCandy(&creature->bob, icon, 1, 0);
}

void ShowImpact(Hittable* creature, int32_t type) { ShowImpactOnSquare(creature, type); }

// The hero's weapons in the two hands (second hand first), nulls left out.
std::vector<Weapon*> HandWeapons(Player* hero) {
    std::vector<Weapon*> weapons;
    if (hero == nullptr) return weapons;
    // Items that are not Weapon are left out, so a non-weapon in a hand never counts as a second
    // weapon.
    for (Item* item : {hero->FirstHand(), hero->SecondHand()}) {
        if (Weapon* weapon = dynamic_cast<Weapon*>(item)) weapons.push_back(weapon);
    }
    return weapons;
}

bool HandWeaponOfClass(Player* hero, int32_t weaponClass) {
    for (Weapon* weapon : HandWeapons(hero)) {
        if (GetWeaponClass(weapon->Kind()) == weaponClass) return true;
    }
    return false;
}

// The name part of a line about a creature: " something", " <proper name>" or " the <name>".
std::string ObjectPhrase(Hittable* creature) {
    return NameInSentence(creature->GetName(), HasProperName(creature));
}

// The subject of a monster's line: its proper name, "The <name>" or "Something".
std::string SubjectPhrase(Hittable* creature) {
    return NameAtSentenceStart(creature->GetName(), HasProperName(creature));
}

// The line a monster's attack writes: subject, verb, then the defender.
std::string MonsterVerbLine(Hittable* attacker, Hittable* defender, const char* verb) {
    // When the hero defends the line ends " you!"; otherwise the defender's phrase, which brings
    // its own leading space, follows the verb.
    std::string line = SubjectPhrase(attacker) + " " + verb;
    if (IsHero(defender)) return line + " you!";
    return line + ObjectPhrase(defender) + "!";
}

void AddDodgeLine(Hittable* defender) {
    AddText(IsHero(defender) ? "You dodge out of the way!" : "The monster dodges out of the way!", true);
}

void AddNoEffectLine(bool heroAttacked) {
    AddText(heroAttacked ? "Your weapon has no effect!" : "The attack has no effect!", true);
}

// The hero's learned abilities with a dodge-trigger spell roll their chance; each that
// succeeds is cast at the attacker.
void FireDodgeTriggers(Player* hero, Hittable* attacker) {
    // A trigger fires when the roll is under its percent, so 0 never fires. Each ability rolls on
    // its own, and several may cast on one dodge.
    for (AbilityRecord* ability : AbilityList) {
        if (ability == nullptr || ability->triggerOnDodge.spell == nullptr) continue;
        if (!PlayerHasAbilityLevel(ability)) continue;
        if (PercentRoll() >= ability->triggerOnDodge.percent) continue;
        Spell* spell = ability->triggerOnDodge.spell;
        if (!spell->sfx.empty()) PlaySFX(spell->sfx.c_str());
        CastSpell(spell, hero->x, hero->y, attacker->x, attacker->y, hero, false, false);
    }
}

// The other-group amount of one type for the melee form (hand weapons of the hero that are
// neither crossbow nor ammunition and the hero's melee skill damage, then the attacker's own
// damage), after resistance.
int32_t MeleeOtherAmount(Hittable* attacker, Hittable* defender, int32_t type) {
    // Resistance comes off only a positive sum, and the result is floored at 0. Sum 5 against
    // resistance 8 gives 0, and sum 0 against resistance -3 stays 0 rather than becoming 3.
    int32_t sum = 0;
    if (IsHero(attacker)) {
        for (Weapon* weapon : HandWeapons(CurrentPlayer)) {
            // Crossbows and ammunition held in a hand count only in the ranged form.
            if (weapon->Kind() == kWeaponCrossbow || weapon->Kind() == kWeaponAmmunition) continue;
            sum += weapon->damage[type];
        }
        sum += CurrentPlayer->meleeSkillDamage[type];
    }
    sum += attacker->damageBonus[type];
    if (sum > 0) sum -= defender->resistance[type];
    return std::max(sum, 0);
}

// The hero's crossbow in the ranged slot when its class is 4, else null.
Weapon* HeroCrossbow(Player* hero) {
    // The ammunition slot is tried first, and hero->crossbow only when that slot holds no Weapon.
    // A weapon of another class gives null instead of falling back.
    Weapon* crossbow = dynamic_cast<Weapon*>(hero->Ammunition());
    if (crossbow == nullptr) crossbow = hero->crossbow;
    if (crossbow != nullptr && GetWeaponClass(crossbow->Kind()) != 4) return nullptr;
    return crossbow;
}

int32_t ItemDamage(Item* item, int32_t type) {
    Weapon* weapon = dynamic_cast<Weapon*>(item);
    return weapon != nullptr ? weapon->damage[type] : 0;
}

// Crossbow, missile and ranged skill damage add only for the hero, so a monster's shot uses its
// own damageBonus alone. Resistance follows MeleeOtherAmount's rule.
int32_t RangedOtherAmount(Hittable* attacker, Hittable* defender, Item* missile, int32_t type) {
    int32_t sum = attacker->damageBonus[type];
    if (IsHero(attacker)) {
        sum += ItemDamage(HeroCrossbow(CurrentPlayer), type) + ItemDamage(missile, type);
        sum += CurrentPlayer->rangedSkillDamage[type];
    }
    if (sum > 0) sum -= defender->resistance[type];
    return std::max(sum, 0);
}

// Halves each other-group amount so that the pieces add up to the halved total: the odd
// amounts take the half points left over, lowest type first.
void HalveOtherGroup(int32_t amounts[kDamageTypeCount], int32_t halvedTotal) {
    // Physical entries are left alone. Example: other amounts 3, 5 and 2 with halvedTotal 5 halve
    // to 1, 2 and 1 (sum 4), and the first odd one takes the missing point, giving 2, 2 and 1.
    bool odd[kDamageTypeCount] = {};
    int32_t sum = 0;
    for (int32_t t = kPhysicalTypes; t < kDamageTypeCount; ++t) {
        odd[t] = amounts[t] % 2 != 0;
        amounts[t] /= 2;
        sum += amounts[t];
    }
    for (int32_t t = kPhysicalTypes; t < kDamageTypeCount && sum < halvedTotal; ++t) {
        if (!odd[t]) continue;
        ++amounts[t];
        ++sum;
    }
}

void Melee(Hittable* attacker, Hittable* defender, bool isCounterStrike);

}  // namespace

// ---------------------------------------------------------------- shared helpers

const char* HeroDamageVerb(int32_t type) {
    // An out-of-range type gives an empty word, or a null sound for DamageHitSound, instead of
    // reading past the table.
    return type >= 0 && type < kDamageTypeCount ? kDamageWords[type].heroVerb : "";
}

const char* DamageVerb(int32_t type) {
    return type >= 0 && type < kDamageTypeCount ? kDamageWords[type].verb : "";
}

const char* DamageHitSound(int32_t type) {
    return type >= 0 && type < kDamageTypeCount ? kDamageWords[type].sound : nullptr;
}

// The hero, or no attacker at all, reads "by the player". alwaysArticle forces "by a/an <name>"
// even for proper names and names that start with "The ".
std::string AttackCause(Hittable* attacker, bool alwaysArticle) {
    if (attacker == nullptr || IsHero(attacker)) return "by the player";
    if (alwaysArticle) return CauseByA(attacker->GetName());
    return CauseByCreature(attacker);
}

std::string CauseByCreature(Hittable* creature) {
    const std::string name = creature->GetName();
    // "The Rat King" gives "by the Rat King", a proper name is used bare, and anything else goes
    // to CauseByA.
    if (name.compare(0, 4, "The ") == 0) return "by the " + name.substr(4);
    if (HasProperName(creature)) return "by " + name;
    return CauseByA(name);
}

std::string CauseByA(const std::string& name) {
    // Only the first letter, in either case, picks the article: "orc" gives "by an orc" and
    // "goblin" gives "by a goblin". An empty name gives "by a ".
    const char first = name.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
    return (vowel ? "by an " : "by a ") + name;
}

void GrantCombatAchievement(const char* name) {
    AwardAchievement(name);
}

void AddCombatDamageLine(const int32_t amounts[kDamageTypeCount]) {
    // last is the final type with a positive amount, so its group closes with ")" and every
    // earlier one with ", ". With nothing positive the line is just " ()".
    int32_t last = -1;
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        if (amounts[t] > 0) last = t;
    }
    AddTickerEntry(new TextTickerEntry(" (", &kWhite));
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        if (amounts[t] <= 0) continue;
        // The icon, number, type name and separator of one type go into one NonBreakingTickerEntry
        // so that they stay together.
        NonBreakingTickerEntry* group = new NonBreakingTickerEntry();
        group->AddPart(new IconTickerEntry(DamageTypeIcon(t), "icon"));
        group->AddPart(new TextTickerEntry(" " + std::to_string(amounts[t]) + " ", &kDamageWords[t].colour));
        group->AddPart(new TextTickerEntry(DamageTypeName(t), &kWhite));
        group->AddPart(new TextTickerEntry(t == last ? ")" : ", ", &kWhite));
        AddTickerEntry(group);
    }
    if (last < 0) AddTickerEntry(new TextTickerEntry(")", &kWhite));
    AddTickerEntry(new LineBreakTickerEntry());
}

// ---------------------------------------------------------------- triggers

namespace {

// One hook seen the same way whatever carries it.
struct HookView {
    Spell* spell = nullptr;
    int32_t percentage = 100;
    // Points into the carrier, so a view is valid only while its buff, ability record or item
    // definition lives. Null means no taxon filter.
    const std::string* taxa = nullptr;
    // Set to 1 when the carrier's after flag is set, else 0, and compared against the after
    // argument of HookFires.
    int32_t after = 0;
};

const BuffHook* BuffHookOf(const Buff& buff, HitHook kind) {
    switch (kind) {
        case HitHook::TargetHit: return &buff.targetHitEffect;
        case HitHook::PlayerHit: return &buff.playerHitEffect;
        case HitHook::TargetKill: return &buff.targetKill;
        case HitHook::Thrown: return &buff.thrown;
        case HitHook::CrossbowShot: return &buff.crossbowShot;
        case HitHook::Dodge: return &buff.dodgeHook;
        case HitHook::Counter: return &buff.counterHook;
        case HitHook::Block: return &buff.blockHook;
        case HitHook::Critical: return &buff.criticalHook;
        case HitHook::Food: return &buff.foodHook;
        case HitHook::Booze: return &buff.boozeHook;
        case HitHook::Consumable: return &buff.consumableHook;
    }
    // Reached only for a kind outside the listed ones; the view then stays empty and never fires.
    return nullptr;
}

HookView ViewOf(const Buff& buff, HitHook kind) {
    HookView view;
    const BuffHook* hook = BuffHookOf(buff, kind);
    if (hook == nullptr) return view;
    view.spell = hook->spell;
    view.percentage = hook->percentage;
    // These buff kinds filter by the target-hit hook's taxa, which the spell data leaves empty.
    const bool borrowsTaxa = kind == HitHook::Dodge || kind == HitHook::Thrown || kind == HitHook::CrossbowShot;
    view.taxa = borrowsTaxa ? &buff.targetHitEffect.taxa : &hook->taxa;
    // The after flag comes from targetHitAfter whatever the kind.
    view.after = buff.targetHitAfter ? 1 : 0;
    return view;
}

HookView ViewOf(const AbilityRecord& ability, HitHook kind) {
    const BuffHook* hook = nullptr;
    switch (kind) {
        case HitHook::TargetHit: hook = &ability.targetHitEffect; break;
        case HitHook::PlayerHit: hook = &ability.playerHitEffect; break;
        case HitHook::TargetKill: hook = &ability.targetKill; break;
        case HitHook::Thrown: hook = &ability.thrown; break;
        case HitHook::CrossbowShot: hook = &ability.crossbowShot; break;
        case HitHook::Dodge: hook = &ability.dodgeHook; break;
        case HitHook::Counter: hook = &ability.counterHook; break;
        case HitHook::Block: hook = &ability.blockHook; break;
        case HitHook::Critical: hook = &ability.criticalHook; break;
        case HitHook::Food: hook = &ability.foodHook; break;
        case HitHook::Booze: hook = &ability.boozeHook; break;
        case HitHook::Consumable: hook = &ability.consumableHook; break;
    }
    HookView view;
    if (hook == nullptr) return view;
    view.spell = hook->spell;
    view.percentage = hook->percentage;
    view.taxa = &hook->taxa;
    view.after = ability.targetHitAfter ? 1 : 0;
    return view;
}

HookView ViewOf(const ItemDef& def, HitHook kind) {
    const ItemEffectSlot* slot = nullptr;
    switch (kind) {
        case HitHook::TargetHit: slot = &def.targetHit; break;
        case HitHook::PlayerHit: slot = &def.playerHit; break;
        case HitHook::TargetKill: slot = &def.targetKill; break;
        case HitHook::Thrown: slot = &def.thrownHook; break;
        case HitHook::CrossbowShot: slot = &def.crossbowShot; break;
        case HitHook::Dodge: slot = &def.dodge; break;
        case HitHook::Counter: slot = &def.counter; break;
        case HitHook::Block: slot = &def.block; break;
        case HitHook::Critical: slot = &def.critical; break;
        case HitHook::Food: slot = &def.food; break;
        case HitHook::Booze: slot = &def.booze; break;
        case HitHook::Consumable: slot = &def.consumable; break;
    }
    HookView view;
    if (slot == nullptr) return view;
    view.spell = slot->spell;
    view.percentage = slot->percentage;
    view.taxa = &slot->taxa;
    view.after = slot->after != 0 ? 1 : 0;
    return view;
}

// The after, taxa and chance tests every hook passes before its spell is collected.
bool HookFires(const HookView& hook, Hittable* target, int32_t after) {
    if (hook.spell == nullptr) return false;
    // kAnyAfter accepts either setting of the carrier's flag; any other value must match it
    // exactly.
    if (after != kAnyAfter && hook.after != after) return false;
    // The taxon filter applies only to Monster targets. Any other target passes, and a monster
    // without a record fails a non-empty filter.
    if (hook.taxa != nullptr && !hook.taxa->empty()) {
        Monster* monster = dynamic_cast<Monster*>(target);
        if (monster != nullptr && (monster->record == nullptr || monster->record->taxa != *hook.taxa)) return false;
    }
    // A 100 percent hook skips the roll and so draws no random number; any other value fires when
    // the roll is under it.
    if (hook.percentage != 100 && PercentRoll() >= hook.percentage) return false;
    return true;
}

void PlaySpellSound(const Spell* spell) {
    if (!spell->sfx.empty()) PlaySFX(spell->sfx.c_str());
}

// Whether an ability counts now: weapon-skill abilities need a hand weapon of their class,
// the unarmed skill's empty hands and ranged slot.
bool AbilityApplies(Player* hero, const AbilityRecord& ability) {
    // Skills 0 to 3 need a hand weapon whose class equals the skill id. The unarmed skill needs
    // both hands and the ammunition slot empty, and any other skill always applies.
    if (ability.skillId >= 0 && ability.skillId <= 3) return HandWeaponOfClass(hero, ability.skillId);
    if (ability.skillId == kUnarmedSkill) {
        return hero->FirstHand() == nullptr && hero->SecondHand() == nullptr && hero->Ammunition() == nullptr;
    }
    return true;
}

}  // namespace

void ApplyOnHitEffects(Hittable* target, Hittable* owner, HitHook kind, int32_t after) {
    if (target == nullptr || owner == nullptr) return;
    // Spells are gathered from buffs, then abilities, then equipped items, and are cast only after
    // every pass, so no cast runs while owner->buffs, AbilityList or equipSlots are being walked.
    // Each sound plays as its hook is accepted.
    std::vector<Spell*> spells;
    for (Buff* buff : owner->buffs) {
        if (buff == nullptr) continue;
        const HookView hook = ViewOf(*buff, kind);
        if (!HookFires(hook, target, after)) continue;
        PlaySpellSound(hook.spell);
        spells.push_back(hook.spell);
    }
    // Abilities, items and casting belong to the hero; every cast below goes from the hero's
    // square with the hero as caster.
    if (!IsHero(owner)) return;
    Player* hero = CurrentPlayer;
    const bool targetIsMonster = target->IsMonster() != 0;
    for (AbilityRecord* ability : AbilityList) {
        if (ability == nullptr || !PlayerHasAbilityLevel(ability) || !AbilityApplies(hero, *ability)) continue;
        const HookView hook = ViewOf(*ability, kind);
        if (!HookFires(hook, target, after)) continue;
        PlaySpellSound(hook.spell);
        // An ability's spell name floats only over monster targets.
        if (targetIsMonster) ShowFloatingText(target->bob, hook.spell->name);
        spells.push_back(hook.spell);
    }
    for (Item* item : hero->equipSlots) {
        if (item == nullptr || item->def == nullptr) continue;
        const HookView hook = ViewOf(*item->def, kind);
        if (!HookFires(hook, target, after)) continue;
        PlaySpellSound(hook.spell);
        spells.push_back(hook.spell);
    }
    for (Spell* spell : spells) CastSpell(spell, hero->x, hero->y, target->x, target->y, hero, false, false);
}

// ---------------------------------------------------------------- melee

namespace {

// The type with the largest amount, the lower type on ties, crushing when all are 0.
int32_t LeadingType(const int32_t amounts[kDamageTypeCount]) {
    // Only a strictly larger amount replaces the leader, so ties keep the lower type: 4 crushing
    // and 4 of a later type gives crushing.
    int32_t leading = kDamageCrushing;
    for (int32_t t = 1; t < kDamageTypeCount; ++t) {
        if (amounts[t] > amounts[leading]) leading = t;
    }
    return leading;
}

// The physical weapon damage of the hero's hands: each weapon that is not a crossbow adds
// its damage less resistance per type; two weapons without the dual-wield skill are divided
// by the "bad dual wield penalty" (a weapon and a shield are not).
void AddHeroWeaponPhysical(Player* hero, Hittable* defender, int32_t physical[kPhysicalTypes]) {
    const std::vector<Weapon*> weapons = HandWeapons(hero);
    for (Weapon* weapon : weapons) {
        // Class 4 weapons are skipped here, as in HeroCrossbow.
        if (GetWeaponClass(weapon->Kind()) == 4) continue;
        for (int32_t t = 0; t < kPhysicalTypes; ++t) {
            // Each weapon's amount is floored at 0 on its own, so a high resistance against one
            // weapon does not cut into the other's damage.
            if (weapon->damage[t] > 0) physical[t] += std::max(0, weapon->damage[t] - defender->resistance[t]);
        }
    }
    // A single weapon, or a dual-wield skill level above 0, keeps the full amounts.
    if (weapons.size() < 2 || hero->GetSkillLevel(kDualWieldSkill) > 0) return;
    const float penalty = GetTweakFloat("bad dual wield penalty");
    // A penalty of 0 or less is ignored instead of being divided by. Example: 10 with a penalty of
    // 1.5 gives 6, with the fraction cut off.
    if (penalty <= 0.0f) return;
    for (int32_t t = 0; t < kPhysicalTypes; ++t) {
        physical[t] = static_cast<int32_t>(static_cast<float>(physical[t]) / penalty);
    }
}

void Melee(Hittable* attacker, Hittable* defender, bool isCounterStrike) {
    Player* hero = CurrentPlayer;
    const bool heroAttacks = IsHero(attacker);
    const bool heroDefends = IsHero(defender);
    const bool visible = IsInView(defender);

    // Four rolls, always in this order.
    const int critRoll = PercentRoll();
    const int blockRoll = PercentRoll();
    const int dodgeRoll = PercentRoll();
    const int counterRoll = PercentRoll();
    // Dodge is the defender's dodge less the attacker's Edr; each of the other three uses a single
    // stat.
    bool critical = critRoll < attacker->stat[kStatCrit];
    bool block = blockRoll < defender->stat[kStatBlock];
    const bool dodge = dodgeRoll < defender->stat[kStatDodge] - attacker->stat[kStatEdr];
    // A counter-strike is never countered in its turn.
    const bool counter = !isCounterStrike && counterRoll < defender->stat[kStatCounter];

    // A dodge ends the attack before anything else counts. There is no damage and no counter, only
    // the defender's dodge hooks and, for the hero, the learned dodge triggers.
    if (dodge) {
        if (visible) {
            ShowIcon(defender, EyeCandyIcons.dodge);
            PlaySFX("evade");
        }
        AddDodgeLine(defender);
        if (heroDefends) FireDodgeTriggers(hero, attacker);
        ApplyOnHitEffects(defender, defender, HitHook::Dodge);
        return;
    }
    // A critical hit that is also countered deals nothing and, unlike a plain counter, brings no
    // counter-strike.
    if (critical && counter) {
        AddText(heroDefends ? "Critical hit - but you counter it!" : "Critical hit - but the monster counters it!", true);
        return;
    }
    // Critical and block cancel each other, and the attack goes on as an ordinary unblocked hit.
    if (critical && block) {
        AddText(heroDefends ? "Critical hit - but you block it!" : "Critical hit - but the monster blocks it!", true);
        critical = false;
        block = false;
    }
    if (critical) {
        PlaySFX("crit");
        ShowIcon(defender, EyeCandyIcons.crit);
        // Critical hooks belong to the attacker; block and counter hooks belong to the defender.
        ApplyOnHitEffects(defender, attacker, HitHook::Critical);
    } else if (counter) {
        if (visible) {
            ShowIcon(defender, EyeCandyIcons.counter);
            PlaySFX("metal_get");
        }
        // The defender's counter hooks fire only when the attacker is not the hero.
        if (!heroAttacks) ApplyOnHitEffects(defender, defender, HitHook::Counter);
        const bool heroWasDead = hero != nullptr && hero->dead != 0;
        // The roles swap with isCounterStrike set, so the counter-strike cannot itself be
        // countered and the recursion stops after one level. heroWasDead limits the achievement to
        // a death this counter-strike caused.
        Melee(defender, attacker, true);
        if (heroAttacks && hero->dead != 0 && !heroWasDead) GrantCombatAchievement("ACHIEVEMENT_WEAK_KUNG_FU");
        return;
    } else if (block) {
        if (visible) {
            ShowIcon(defender, EyeCandyIcons.block);
            PlaySFX("metal_get");
        }
        ApplyOnHitEffects(defender, defender, HitHook::Block);
    }

    // The melee power bonus is doubled on a critical hit and split over the physical types below.
    const int32_t bonus = attacker->stat[kStatMeleePower] * (critical ? 2 : 1);
    int32_t amounts[kDamageTypeCount] = {};
    if (heroAttacks) AddHeroWeaponPhysical(hero, defender, amounts);
    for (int32_t t = 0; t < kPhysicalTypes; ++t) amounts[t] += attacker->damageBonus[t];
    // The hit sound follows the attacker's own damageBonus, not the weapons: blasting before
    // slashing before crushing.
    if (attacker->damageBonus[kDamageBlasting] > 0) {
        PlayHitSound(kDamageBlasting);
    } else if (attacker->damageBonus[kDamageSlashing] > 0) {
        PlayHitSound(kDamageSlashing);
    } else {
        PlayHitSound(kDamageCrushing);
    }
    int32_t physicalCount = 0;
    for (int32_t t = 0; t < kPhysicalTypes; ++t) {
        if (amounts[t] > 0) ++physicalCount;
    }
    // With no positive physical type the whole bonus becomes crushing, replacing whatever crushing
    // held. Otherwise it is split evenly and the remainder dropped, so a bonus of 7 over two types
    // adds 3 to each.
    if (physicalCount == 0) {
        amounts[kDamageCrushing] = bonus;
    } else {
        for (int32_t t = 0; t < kPhysicalTypes; ++t) {
            if (amounts[t] > 0) amounts[t] += bonus / physicalCount;
        }
    }
    // Absorption comes off each physical type separately: crushing 8 and slashing 3 against
    // absorption 4 leave 4 and 0.
    for (int32_t t = 0; t < kPhysicalTypes; ++t) {
        amounts[t] = std::max(0, amounts[t] - defender->stat[kStatArmourAbsorption]);
        if (amounts[t] > 0 && visible) ShowImpact(defender, t);
    }

    int32_t otherCount = 0;
    int32_t otherTotal = 0;
    for (int32_t t = kPhysicalTypes; t < kDamageTypeCount; ++t) {
        // The other types take no absorption, only resistance, and each one that lands plays its
        // hit sound even out of view.
        amounts[t] = MeleeOtherAmount(attacker, defender, t);
        if (amounts[t] <= 0) continue;
        ++otherCount;
        otherTotal += amounts[t];
        PlayHitSound(t);
        if (visible) ShowImpact(defender, t);
    }
    // The leading type is taken before a block, so the verb and the floating-number colour reflect
    // the unblocked hit.
    const int32_t leading = LeadingType(amounts);

    // A block quarters each physical type and halves the other group as a whole, then
    // HalveOtherGroup spreads that half over the types so the breakdown still adds up to the
    // total.
    if (block) {
        for (int32_t t = 0; t < kPhysicalTypes; ++t) amounts[t] /= 4;
        otherTotal /= 2;
        HalveOtherGroup(amounts, otherTotal);
    }
    const int32_t total = amounts[0] + amounts[1] + amounts[2] + otherTotal;
    if (total < 1) {
        AddNoEffectLine(heroAttacks);
    } else {
        std::string line;
        if (heroAttacks) {
            line = std::string("You ") + HeroDamageVerb(leading) + ObjectPhrase(defender) + "!";
        } else {
            line = MonsterVerbLine(attacker, defender, DamageVerb(leading));
        }
        AddText(line, false);
        // The breakdown shows what is dealt, after a block.
        AddCombatDamageLine(amounts);
        PlaySFX("impact");
        // The hero's target-hit hooks run in two passes around TakeDamage: those without the after
        // flag before it, and those with the flag after it.
        if (heroAttacks) ApplyOnHitEffects(defender, hero, HitHook::TargetHit, kBeforeDamage);
        defender->TakeDamage(total, attacker, AttackCause(attacker), 0, 0);
        if (heroAttacks) ApplyOnHitEffects(defender, hero, HitHook::TargetHit, kAfterDamage);
        if (visible) ShowFloatingNumber(total, defender, DamageTypeColour[leading]);
    }
    // The counts are taken before armour and block and count even when the hit had no effect.
    // Thirteen other types is every one of them, since the table holds 16 types and 3 of them are
    // physical.
    if (heroAttacks) {
        if (physicalCount + otherCount >= 7) GrantCombatAchievement("ACHIEVEMENT_TASTE_THE_RAINBOW");
        if (otherCount >= 13) GrantCombatAchievement("ACHIEVEMENT_DOUBLE_RAINBOW");
    }
    // The hero's player-hit hooks fire at the attacker after any melee that was neither dodged nor
    // countered, even one with no effect.
    if (heroDefends) ApplyOnHitEffects(attacker, hero, HitHook::PlayerHit);
}

}  // namespace

void ResolveMeleeAttack(Hittable* attacker, Hittable* defender) {
    if (attacker == nullptr || defender == nullptr) return;
    Melee(attacker, defender, false);
}

// ---------------------------------------------------------------- thrown, shot, spell strike

namespace {

// The rolls of the thrown and crossbow forms: critical, then dodge (never after a critical
// hit), then block (never with one). False when the defender dodged.
bool RollMissileAvoidance(Hittable* attacker, Hittable* defender, bool* critical, bool* block) {
    *critical = PercentRoll() < attacker->stat[kStatCrit];
    // Unlike melee, the critical and dodge signs show whether or not the defender is in view,
    // there is no counter, and dodge ignores Edr. Between one and three rolls are drawn.
    if (*critical) {
        PlaySFX("crit");
        ShowIcon(defender, EyeCandyIcons.crit);
    }
    if (!*critical && PercentRoll() < defender->stat[kStatDodge]) {
        ShowIcon(defender, EyeCandyIcons.dodge);
        PlaySFX("evade");
        AddDodgeLine(defender);
        return false;
    }
    *block = !*critical && PercentRoll() < defender->stat[kStatBlock];
    if (*block) {
        PlaySFX("metal_get");
        ShowIcon(defender, EyeCandyIcons.block);
    }
    // On a dodge *block is never written, which is why callers start it at false.
    return true;
}

// Adds (sign 1) or takes off (sign -1) the damage of the hero's learned throwing abilities.
void ApplyThrowingAbilityDamage(Player* hero, int32_t sign) {
    // Only throwing-skill abilities the hero has reached count. The change is made to
    // hero->damageBonus itself, so each +1 call needs a matching -1 call.
    for (AbilityRecord* ability : AbilityList) {
        if (ability == nullptr || ability->skillId != kThrowingSkill || !PlayerHasAbilityLevel(ability)) continue;
        for (int32_t t = 0; t < kDamageTypeCount; ++t) hero->damageBonus[t] += sign * ability->damage[t];
    }
}

// The impact of the physical part of a thrown object: blasting, slashing or crushing by the
// attacker's own damage.
int32_t ThrownImpactType(const Hittable* attacker) {
    if (attacker->damageBonus[kDamageBlasting] > 0) return kDamageBlasting;
    if (attacker->damageBonus[kDamageSlashing] > 0) return kDamageSlashing;
    return kDamageCrushing;
}

}  // namespace

void ResolveThrownAttack(Hittable* attacker, Hittable* defender) {
    if (attacker == nullptr || defender == nullptr) return;
    bool critical = false;
    bool block = false;
    if (!RollMissileAvoidance(attacker, defender, &critical, &block)) return;
    Player* hero = CurrentPlayer;
    const bool heroThrows = IsHero(attacker);
    int32_t bonus = attacker->stat[kStatMeleePower] * (critical ? 2 : 1);
    // From here until the -1 call, the hero's damageBonus includes the throwing abilities' damage;
    // a return added in between would leave it raised.
    if (heroThrows) ApplyThrowingAbilityDamage(hero, 1);

    // Without the throwing skill the hero's melee-power bonus is halved, and the thrown weapon's
    // physical damage is halved again below.
    if (heroThrows && hero->GetSkillLevel(kThrowingSkill) <= 0) bonus /= 2;
    int32_t physical = bonus;
    if (heroThrows) {
        const bool skilled = hero->GetSkillLevel(kThrowingSkill) > 0;
        Weapon* weapon = dynamic_cast<Weapon*>(ThrownObject);
        if (weapon != nullptr) {
            int32_t sum = 0;
            // For the hero, absorption comes off the weapon's physical sum only, never off the
            // bonus. Example: crushing 8 against resistance 2 is 6, absorption 2 leaves 4, and an
            // unskilled throw adds 2.
            for (int32_t t = 0; t < kPhysicalTypes; ++t) sum += std::max(0, weapon->damage[t] - defender->resistance[t]);
            sum = std::max(0, sum - defender->stat[kStatArmourAbsorption]);
            physical += skilled ? sum : sum / 2;
        }
    }
    for (int32_t t = 0; t < kPhysicalTypes; ++t) physical += attacker->damageBonus[t];
    // A monster's throw has absorption taken off its whole physical total instead.
    if (!heroThrows) physical = std::max(0, physical - defender->stat[kStatArmourAbsorption]);
    // The impact picture follows the attacker's damageBonus, not the thrown weapon.
    if (physical > 0) ShowImpact(defender, ThrownImpactType(attacker));

    int32_t other = 0;
    for (int32_t t = kPhysicalTypes; t < kDamageTypeCount; ++t) {
        // Each other type shows its own floating number here, before the block cut and besides the
        // white total shown at the end.
        int32_t sum = attacker->damageBonus[t];
        if (heroThrows) sum += ItemDamage(ThrownObject, t);
        if (sum > 0) sum = std::max(0, sum - defender->resistance[t]);
        if (sum <= 0) continue;
        other += sum;
        ShowImpact(defender, t);
        ShowFloatingNumber(sum, defender, DamageTypeColour[t]);
    }
    // Taken back before the block and the early return below, so every path leaves damageBonus as
    // it was.
    if (heroThrows) ApplyThrowingAbilityDamage(hero, -1);
    // The thrown form writes no breakdown line, so the other group is halved as a whole without
    // HalveOtherGroup.
    if (block) {
        physical /= 4;
        other /= 2;
    }
    const int32_t total = physical + other;
    if (total < 1) {
        AddNoEffectLine(heroThrows);
        return;
    }
    // Thrown hooks fire only for a throw that deals damage, and they fire before TakeDamage; the
    // cause always takes an article.
    if (heroThrows) ApplyOnHitEffects(defender, hero, HitHook::Thrown);
    PlaySFX("impact");
    defender->TakeDamage(total, attacker, AttackCause(attacker, true), 0, 0);
    ShowFloatingNumberWhite(total, defender);
}

void ResolveRangedAttack(Hittable* attacker, Hittable* defender, Item* missile) {
    if (attacker == nullptr || defender == nullptr) return;
    bool critical = false;
    bool block = false;
    if (!RollMissileAvoidance(attacker, defender, &critical, &block)) return;
    Player* hero = CurrentPlayer;
    const bool heroShoots = IsHero(attacker);

    int32_t physicalByType[kPhysicalTypes] = {};
    // The hero's shot takes the crossbow's and the missile's physical damage, each less resistance
    // and floored at 0, halved without the crossbow skill and doubled on a critical hit; melee
    // power does not add. Example: crossbow 6 and bolt 4 against resistance 1 give 8, then 4 when
    // unskilled and 8 again on a critical hit.
    if (heroShoots) {
        const bool skilled = hero->GetSkillLevel(kCrossbowSkill) > 0;
        Weapon* crossbow = HeroCrossbow(hero);
        for (int32_t t = 0; t < kPhysicalTypes; ++t) {
            int32_t amount = std::max(0, ItemDamage(crossbow, t) - defender->resistance[t]);
            amount += std::max(0, ItemDamage(missile, t) - defender->resistance[t]);
            if (!skilled) amount /= 2;
            if (critical) amount *= 2;
            physicalByType[t] = amount;
        }
    } else {
        // A monster's shot uses its own physical damageBonus, with no resistance taken off and no
        // critical doubling.
        for (int32_t t = 0; t < kPhysicalTypes; ++t) physicalByType[t] = attacker->damageBonus[t];
    }
    int32_t physical = physicalByType[0] + physicalByType[1] + physicalByType[2];
    physical = std::max(0, physical - defender->stat[kStatArmourAbsorption]);
    if (physical > 0) {
        // Crushing shows only when it is strictly the largest; otherwise blasting wins when it is
        // at least slashing. So 4, 4, 0 shows slashing and 0, 3, 3 shows blasting.
        int32_t impact = kDamageSlashing;
        if (physicalByType[0] > physicalByType[1] && physicalByType[0] > physicalByType[2]) {
            impact = kDamageCrushing;
        } else if (physicalByType[2] >= physicalByType[1]) {
            impact = kDamageBlasting;
        }
        ShowImpact(defender, impact);
    }
    int32_t amounts[kDamageTypeCount] = {};
    int32_t other = 0;
    for (int32_t t = kPhysicalTypes; t < kDamageTypeCount; ++t) {
        // Skill and critical change only the physical part; the other group is the same for an
        // ordinary hit and a critical one.
        amounts[t] = RangedOtherAmount(attacker, defender, missile, t);
        other += amounts[t];
        if (amounts[t] > 0) ShowImpact(defender, t);
    }
    if (block) {
        physical /= 4;
        other /= 2;
        HalveOtherGroup(amounts, other);
    }
    const int32_t total = physical + other;
    if (total < 1) {
        AddText(heroShoots ? "Your shot has no effect!" : "The attack has no effect!", true);
    } else {
        const std::string line = heroShoots ? "You shoot" + ObjectPhrase(defender) + "!"
                                            : MonsterVerbLine(attacker, defender, "shoots");
        AddText(line, false);
        // Armour comes off the physical sum, so the breakdown shows it under the leading
        // physical type: the pieces add up to what is dealt.
        int32_t shown[kDamageTypeCount] = {};
        std::copy(std::begin(amounts), std::end(amounts), std::begin(shown));
        // Ties keep the lower physical type, as in LeadingType.
        int32_t leadPhysical = 0;
        for (int32_t t = 1; t < kPhysicalTypes; ++t) {
            if (physicalByType[t] > physicalByType[leadPhysical]) leadPhysical = t;
        }
        // The physical entries of amounts are still 0, so this is the only physical piece shown.
        shown[leadPhysical] = physical;
        AddCombatDamageLine(shown);
        PlaySFX("impact");
        defender->TakeDamage(total, attacker, AttackCause(attacker), 0, 0);
        ShowFloatingNumberWhite(total, defender);
    }
    if (!heroShoots) return;
    // Crossbow-shot hooks fire after every shot that was not dodged, whether or not it dealt
    // damage.
    ApplyOnHitEffects(defender, hero, HitHook::CrossbowShot);
    // The second pass: the learned crossbow and skill-12 abilities' target-hit spells while a
    // hand weapon has that class. Buffs carry no flag for this pass and take no part.
    for (AbilityRecord* ability : AbilityList) {
        if (ability == nullptr || ability->targetHitEffect.spell == nullptr) continue;
        if (ability->skillId != kCrossbowSkill && ability->skillId != 12) continue;
        if (!PlayerHasAbilityLevel(ability) || !HandWeaponOfClass(hero, ability->skillId)) continue;
        // This pass rolls its own chance and skips the after flag and taxon filter that HookFires
        // applies.
        if (ability->targetHitEffect.percentage != 100 && PercentRoll() >= ability->targetHitEffect.percentage) continue;
        Spell* spell = ability->targetHitEffect.spell;
        PlaySpellSound(spell);
        ShowFloatingText(defender->bob, spell->name);
        CastSpell(spell, hero->x, hero->y, defender->x, defender->y, hero, false, false);
    }
}

// Spell damage meets the defences in a fixed order (critical, dodge, counter, block), and each is
// rolled only when the earlier ones failed, so a critical hit rules out the other three.
void ResolveSpellStrike(Hittable* attacker, Hittable* defender, const int32_t damage[kDamageTypeCount]) {
    if (attacker == nullptr || defender == nullptr || damage == nullptr) return;
    const bool visible = IsInView(defender);
    const bool critical = PercentRoll() < attacker->stat[kStatCrit];
    if (critical && visible) {
        PlaySFX("crit");
        ShowIcon(defender, EyeCandyIcons.crit);
    }
    if (!critical && PercentRoll() < defender->stat[kStatDodge]) {
        if (visible) {
            ShowIcon(defender, EyeCandyIcons.dodge);
            PlaySFX("evade");
        }
        AddDodgeLine(defender);
        return;
    }
    // A counter turns the strike into the defender's melee counter-strike, and none of the spell's
    // damage is dealt.
    if (!critical && PercentRoll() < defender->stat[kStatCounter]) {
        if (visible) {
            ShowIcon(defender, EyeCandyIcons.counter);
            PlaySFX("metal_get");
        }
        Melee(defender, attacker, true);
        return;
    }
    const bool block = !critical && PercentRoll() < defender->stat[kStatBlock];
    if (block && visible) {
        PlaySFX("metal_get");
        ShowIcon(defender, EyeCandyIcons.block);
    }
    // The attacker's melee power, doubled on a critical hit, joins the physical spell damage
    // before absorption. No breakdown line or hooks follow.
    int32_t physical = attacker->stat[kStatMeleePower] * (critical ? 2 : 1);
    for (int32_t t = 0; t < kPhysicalTypes; ++t) physical += std::max(0, damage[t] - defender->resistance[t]);
    physical = std::max(0, physical - defender->stat[kStatArmourAbsorption]);
    int32_t other = 0;
    for (int32_t t = kPhysicalTypes; t < kDamageTypeCount; ++t) other += std::max(0, damage[t] - defender->resistance[t]);
    if (block) {
        physical /= 4;
        other /= 2;
    }
    const int32_t total = physical + other;
    if (total < 1) {
        AddNoEffectLine(IsHero(attacker));
        return;
    }
    PlaySFX("impact");
    defender->TakeDamage(total, attacker, AttackCause(attacker), 0, 0);
    if (visible) ShowFloatingNumberWhite(total, defender);
}
