#pragma once
// The modal help popup over the play screen.

// Shows `text` in a modal box at (x, y) over the redrawn game screen until Return, Escape or
// a mouse-button release dismisses it (the release is consumed); a quit request also ends it.
void ShowTextPopup(const char* text, int x, int y);
