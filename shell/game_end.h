// What an ending game leaves in memory, and when it goes (game_lifecycle.cpp).
#pragma once

// A dead hero's game keeps only his own level (his epitaph names it) for the death screens: the
// other levels, their squares and the quests go. Nothing happens while the hero lives.
void DropTheDeadHerosOtherLevels();
// EndCurrentGame keeps the ended levels' squares mapped for the levels of a load that follows
// at once (the trial load of a save named on the command line, then its game); this gives them
// back to the system (a played game's end and the main menu do, before the menus read their
// pictures).
void ReleaseLastGameSquares();
