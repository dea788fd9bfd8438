#pragma once
#include <vector>
// Level content generation: a new level's layout and the level-wide content no room template
// places (the quest blocker, random fixtures, money, food, the final boss, teleporters), and the
// random-content operations the layout pass and the room scripts call (treasure and
// consumable rolls, lever closets, named monsters, hordes, single monsters).
//
// The Level operations (PlaceTreasure, PlaceZorkmids, AddLeverCloset, RollMonsterLevel,
// CreateNamedMonster, SpawnHorde, SpawnMonster) are declared with Level.
//
// Every search draws a bounded number of squares or records. What the data lacks (no quest
// records, no monster of a level, no final-boss record, no item definitions) gives a diagnostic
// or a null result, never a hang.
#include <cstdint>

class Item;
class Level;

// Builds the whole level: layout, then content. False when the layout gave up after its
// bounded restarts (the level is still complete).
bool GenLevelContent(Level* level, int32_t width, int32_t height);
// Puts the final boss on a floor square of the level (the last level's content).
void PlaceFinalBoss(Level& level);
// Forgets which missing-data diagnostics were already given: a new game reports them again.
void ResetContentReports();

// A random treasure: an artifact weapon or armour piece when `artifact` is set, else an item
// of the kind the treasure roll picks; null when the item database has no definition for it.
Item* RollTreasure(bool artifact, int32_t unused = 0);
// Something to eat, drink or throw; null without a definition for it.
Item* RollConsumableLoot();
// One random fixture on an open square (nothing when the branch has no blockers).
void RollRoomFurniture(Level* level);

// Ground a walker can stand on: a walkable square kind not flagged blocked, or a wall that a
// lever opens.
bool IsWalkableGround(const Level& level, int32_t x, int32_t y);
// A fixture that stays where it stands and bars the way: not a door or lever, a breakable, a
// creature or an item.
bool HasFixedBlocker(const Level& level, int32_t x, int32_t y);
// The connected parts of the walkable ground in side steps: one number per square of the grid,
// 0 off the ground, else the part's number (from 1). With `aroundFixtures` a square under a
// fixed blocker counts as a wall.
std::vector<int32_t> LabelFloorParts(const Level& level, bool aroundFixtures);
// Takes off fixtures for good (a floor trap together with its origin) until they cut no part
// of the walkable ground in two.
void OpenFloorCutByFixtures(Level& level);

// The record names of the final boss.
constexpr const char* kFinalBossRecordName = "Tougher Lord Zarnoch";      // long dungeon
constexpr const char* kFinalBossDisplayName = "Lord Zarnoch";
