#pragma once
// The hidden keys of the play screen: the two animation-speed keys, which work in every run,
// and the debug actions, which work only in runs started with a debug flag.
#include <SDL.h>

#include <cstdint>

class Item;

// Handles a key release of one of those bindings; true when an action ran or was
// recognised. Any other event answers false.
bool RunHiddenDebugActions(SDL_Event event);

// How many levels the debug level key adds at a press: 16, or the number (1 to 99) in
// VAULTMERE_LEVEL_KEY_STEP, so that a script can raise the hero one level at a time and see
// each level's notice; anything else there keeps 16.
int32_t LevelKeyStep();
// The levels one press of the level key adds to a hero of this level: the step, but never past
// the top level (kExperienceTableSize, where a hero gains no further level); none at or above it.
int32_t LevelKeyGain(int32_t level, int32_t step);

// Fills every empty backpack cell with a random item.
void DebugFillInventory();
// A random item of a random kind (general, mushroom, potion, wand, weapon or armour), or
// null when the database has nothing of the kind drawn.
Item* MakeRandomItem();

// What the trapdoor keys call with +1 or -1: ChangeDepth, unless a test puts its own here.
extern void (*TrapdoorKeyAction)(int32_t delta);
