#pragma once
// Fills the menu screens' hooks (interface/menu_screen_hooks.h) with the shell's own
// routines. Safe to call again.
#include <string>

class Player;

void InstallMenuScreenHooks();

// True when "autosave.sav" is the hero's: noted under his own save name when it was written
// (heroes of one name and build look alike in the index and are never taken for each other).
bool AutosaveBelongsToHero(const Player* hero);
// The deletion at the death of a hero: nothing without permadeath; otherwise the hero's own
// save, and "autosave.sav" only when it is this hero's (AutosaveBelongsToHero).
void DeleteDeadHeroSaves();
