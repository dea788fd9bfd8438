#pragma once
// The play switches of the user's preferences: automatic pick-up, the floor-item click, click
// to move and movement on W, A, S, D. They live here, beneath the items, the settings window
// and the input that read them; the configuration (shell/config.cpp) reads them from
// config.xml and writes them back.
#include <cstdint>

constexpr int kAutoLootCount = 12;

// Automatic pick-up switch of each item category (0..11), and their master switch.
extern int32_t AutoLootSwitches[kAutoLootCount];
extern int32_t AutoLoot;
extern int32_t AutoClick;           // swaps plain and Shift click on floor items
extern int32_t DisableClickToMove;  // a floor click does not walk the hero there
extern int32_t WASDActive;          // movement on W, A, S, D
