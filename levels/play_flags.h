#pragma once
// The flags of the game being played, kept with the level model: the tutorial steps, the items
// and creatures, the screens and the play loop read or set them.

// Set while a tutorial game runs.
extern bool TutorialFlag;
// Set to end the play loop after the current pass (the input loop, the menu bar, the
// settings screen and the tutorial steps set it); cleared when the loop starts.
extern bool LeaveGameFlag;
// Set by the settings screen's save-and-quit choices: the game is saved under the hero's
// save name when the loop ends. Cleared whenever a game ends, so that a later game is not
// saved unasked.
extern bool SaveOnLeaveFlag;
