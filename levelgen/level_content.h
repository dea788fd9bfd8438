#pragma once
#include <vector>
// Level content generation: a new level's layout and the level-wide content no room template
// places (the quest blocker, random fixtures, money, food, the final boss, teleporters), and the
// random-content operations the layout pass and the room scripts call (treasure and
// consumable rolls, lever closets, named monsters, hordes, single monsters).
//
// Every search draws a bounded number of squares or records. What the data lacks (no quest
// records, no monster of a level, no final-boss record, no item definitions) gives a diagnostic
// or a null result, never a hang.
#include <cstdint>

class Item;
class Level;
class Monster;
class QuestRecord;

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

// A random treasure on a free square: in a chest (one time in three, unless `noChest`), lying
// loose, or inside one of the branch's breakables.
void PlaceTreasure(Level& level, bool noChest);
// `total` zorkmids shared out at random over `piles` piles (a quarter of them in a quick
// game), each on an open square where treasure may lie.
void PlaceZorkmids(Level& level, int32_t total, int32_t piles);
// Up to three closets dug behind walls, each holding a treasure and opened by a lever nearby.
void AddLeverCloset(Level& level);

// The monster level a new monster of the level is drawn from: any level below the last depth
// on a side dimension, else the level's depth, sometimes one more.
int32_t RollMonsterLevel(const Level& level);
// A named monster with the given name, its level rolled and raised by `offset`, with its extra
// points spent; not placed. Null when no monster table holds a record.
Monster* CreateNamedMonster(Level& level, const char* monsterName, int32_t offset);
// A horde: a named leader (of the monster shown as `leaderName`, when given and known) at
// (px, py), or on a floor square drawn over the level for (-1, -1), and up to `minSize` +
// r(`addSize`) + 1 followers on open floor of its room or around it (-1: the tuning values),
// all moved there through the move queue. Nothing for another square outside the grid. With a
// quest the members belong to it and its count of members left is set.
void SpawnHorde(Level& level, int32_t px, int32_t py, QuestRecord* quest, const char* leaderName,
                int32_t minSize, int32_t addSize);
// One monster of a rolled level at (px, py), or on a free square drawn over the level when
// either is -1 (a water square for a swimmer, which only comes with `aquaticAllowed`). Unplaced
// and with `groupAllowed`, sometimes a group with a named leader instead (the answer is then
// null). Null when nothing was placed.
Monster* SpawnMonster(Level& level, int32_t px, int32_t py, bool sleeping, bool groupAllowed,
                      bool aquaticAllowed);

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
