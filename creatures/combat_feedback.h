#pragma once
// Small shared routines of the combat code: the weapon-class mapping, the floating damage
// numbers over a struck creature, the spell-resistance rolls and the damage of one spell
// effect with its impact animations, sounds and messages.
#include <SDL.h>

#include <cstdint>

#include "creatures/damage_type.h"

class Hittable;

// 0 sword, 1 axe, 3 staff and 5 throwing stay; crossbow (4) and ammunition (6) give 4; every
// other value gives 2 (mace).
int32_t GetWeaponClass(int32_t weaponType);

// The side of a map square on screen, in pixels.
constexpr int32_t kSquareSide = 64;

// The square the creature stands on, on screen, from where its Bob was last drawn (every
// creature stands centred on its square, its feet on the square's bottom edge).
SDL_Rect CreatureSquareOnScreen(Hittable* target);

// The impact animation of a damage type, following the creature, over the square it stands
// on (not over the top of a picture taller than the square, as the hero's).
void ShowImpactOnSquare(Hittable* target, int32_t type);

// The amount rising over the square the target stands on, in a colour, outlined.
void ShowFloatingNumber(int32_t amount, Hittable* target, SDL_Color colour);
void ShowFloatingNumberWhite(int32_t amount, Hittable* target);

// Whether the target's square is in the hero's view now.
bool IsInView(const Hittable* target);

// 1 when a spell takes effect on the target, 0 when it resists (a percent roll below its
// magic resistance, and only while its square is in view; the resist icon and "metal_get"
// then show it).
int32_t RollSpellResistance(Hittable* target);
// The same with a roll of 0..49, so each point of resistance counts twice; it resists out of
// view too, showing the icon and sound only in view.
int32_t RollSpellResistanceHalf(Hittable* target);

// Applies the damage of one spell effect from the caster (null: the hero) to the target:
// haywire and resistance rolls, scaling by the caster's primary (primaryIndex, or -1 for the
// secondary secondaryIndex), resistances, armour absorption of the physical part, impact
// animations and floating numbers in view, then TakeDamage with the cause (null: "by the
// player", else the caster named as CauseByCreature names it). Returns the damage dealt.
int32_t ResolveSpellDamage(Hittable* caster, Hittable* target, const int32_t base[kDamageTypeCount],
                           const float scale[kDamageTypeCount], bool allowHaywire, const char* cause,
                           int32_t primaryIndex, int32_t secondaryIndex);
