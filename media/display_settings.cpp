/*
 * Storage for the three display switches; only smooth scaling starts on.
 */
#include "media/display_settings.h"

int32_t smoothScaling = 1;
int32_t enableColourBlind = 0;
int32_t use2XUI = 0;
