/*
 * Defines the three play flags; each starts false.
 */
#include "levels/play_flags.h"

bool TutorialFlag = false;
bool LeaveGameFlag = false;
bool SaveOnLeaveFlag = false;
