#pragma once
// What the game shell provides to the layers beneath it: the turn, input flushing and
// start-up timing. Declarations only; shell/ defines them. Lower layers call these and
// include nothing else of shell/.
#include <cstdint>
#include <string>

// Runs one world turn.
void AdvanceTurn();
// A candidate flavour line for this turn; one of the turn's candidates may be shown.
void AddAmbientMessage(const std::string& text);

// Stops every walk (held keys, queued move keys, a walk along a path) and drops the
// queued input events.
void FlushInput();
// After the hero has moved onto a square: its room, shop music and theft, an ambient line,
// and what lies on the square.
void HandlePlayerEnteredSquare();

// Chooses and starts a dungeon track when due, or at once when forced.
void RotateDungeonMusic(bool forced);
// Keeps the tune now playing (a shop's, a zoo's, the thief's) from being replaced by the
// dungeon rotation until the next level change.
void HoldCurrentTune();

// Reports a finished start-up or loading step with -startuptime.
void LogLoadProgress(const char* label);

// Level changes. The stairs pass the index of the staircase under the hero, the level's
// branch id and the depth they lead to; the trapdoor keys pass +1 or -1.
void DescendStairs(int32_t stairIndex, int32_t branchId, int32_t depth);
void AscendStairs(int32_t stairIndex, int32_t branchId, int32_t depth);
void TravelThroughPortal();
void ChangeDepth(int32_t delta);

// The settings window's part of the shell: the volumes it sets and the saved games it writes
// or deletes.
void SetConfiguredSFXVolume(int32_t percent);
void SetConfiguredMusicVolume(int32_t percent);
int32_t ConfiguredSFXVolume();
int32_t ConfiguredMusicVolume();
bool SaveGame(const char* name);
// Why the last SaveGame failed ("" after a success).
const std::string& LastSaveGameError();
bool DeleteSaveGame(const char* name, bool force);
// True when "autosave.sav" is the current hero's: noted under his own save name when it was
// written.
bool AutosaveRecordIsCurrentHero();

// Doors: whether the "DisableClickToMove" setting is on (a click on a closed door then uses
// it at once instead of walking the hero beside it).
bool ClickToMoveDisabled();
