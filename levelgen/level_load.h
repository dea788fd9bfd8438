#pragma once
// Reading a saved level: the record Level::Save writes (levels/level_save.h reads its parts),
// then what the record does not hold, built again as generation builds it - the doors, the
// tile graphics, the branch, the levers' links to their chests, the mines' spells and the
// level's lists of special objects.
class Level;
class SaveReader;

// Fills a level made by Level::LevelForLoading. Appends the level to GameLevels before its
// squares are read, so the objects read inside land on it. The reader fails on a hostile
// count or a cut-short stream; the level then stays listed (the caller tears the game down).
void LoadLevel(Level& level, SaveReader& in);

// Gives every chest lever (kind 3) of the level the last uber chest on its target square; a
// lever whose target is outside the grid or holds no uber chest keeps its link. Part of
// LoadLevel.
void RelinkChestLevers(Level* level);
