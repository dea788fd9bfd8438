/*
 * Defines the play switches, each starting at zero.
 */
#include "core/play_settings.h"

int32_t AutoLootSwitches[kAutoLootCount] = {0};
int32_t AutoLoot = 0;
int32_t AutoClick = 0;
int32_t DisableClickToMove = 0;
int32_t WASDActive = 0;
