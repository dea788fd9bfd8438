#pragma once
// The first new-game screen: difficulty (easy, normal, hard) and the permadeath, quickie and
// expansion options. ShowChooseDifficultyScreen is declared in interface/screens.h.
#include <SDL.h>

#include <cstdint>

// What a click on the panel at offset (dx, dy) from its corner does: the rows are tested from
// the top and the first that holds the point wins.
enum DifficultyClick : int32_t {
    kDifficultyNothing = -1,
    kDifficultyEasy = 0,
    kDifficultyNormal = 1,
    kDifficultyHard = 2,
    kDifficultyTogglePermadeath = 3,
    kDifficultyToggleQuickie = 4,
    kDifficultyToggleExpansion = 5,
};
DifficultyClick DifficultyClickAt(int32_t dx, int32_t dy);

// True when the expansion panel of the screen can be loaded: the expansion option is then on
// by default for a new hero.
bool ExpansionPanelAvailable();

// The marks of the panel's choices, all of the difficulty cross's size (54 by 54): the cross
// on the chosen difficulty, and for each of the three options a box, crossed while the option
// is on and empty while it is off. An option's box is centred where its small cross would
// stand. Box of option 0 (permadeath), 1 (quickie) or 2 (expansion), from the panel's corner.
constexpr int32_t kDifficultyMarkSize = 54;
SDL_Rect DifficultyOptionBox(int32_t option);
// Draws the marks onto `target` for a panel with its corner at (px, py); `cross` is the
// difficulty cross, `smallCross` the option cross (used, enlarged to the box, only when the
// difficulty cross is missing).
void DrawDifficultyMarks(SDL_Surface* target, int32_t px, int32_t py, int32_t difficulty, const bool options[3],
                         SDL_Surface* cross, SDL_Surface* smallCross);
