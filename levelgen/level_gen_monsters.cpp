// Monsters of level generation and the room scripts: the monster-level roll, named monsters,
// hordes and single spawns.
#include <algorithm>
#include <cstdio>

#include "core/random.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/monster_names.h"
#include "items_fixtures/quest.h"
#include "levelgen/level_content.h"
#include "levelgen/level_layout.h"
#include "levelgen/monster_tables.h"
#include "levelgen/square_pickers.h"
#include "levels/level.h"
#include "levels/object_queue.h"

namespace {

// Bound on the random draws in DrawRecord before it falls back to a scan of the table, so a table
// holding only aquatic records ends the search instead of looping.
constexpr int32_t kMaxRecordDraws = 200;
// Damage and resistance bonuses of a named monster land on a slot index from 0 to 12, drawn with
// MTRandomInt.
constexpr int32_t kDamageKindsRolled = 13;

// Keeps a level index inside MonsterTables: -1 becomes 0, and a value at or past
// kMonsterLevelCount becomes kMonsterLevelCount - 1, so a roll plus an offset never indexes
// outside the tables.
int32_t ClampMonsterLevel(int32_t m) { return std::max(0, std::min(m, kMonsterLevelCount - 1)); }

// A record of table m drawn with the C generator, again while it is aquatic and that is not
// allowed; after the bounded draws the first acceptable record; null when the table has none.
MonsterRecord* DrawRecord(int32_t m, bool aquaticAllowed) {
    const std::vector<MonsterRecord*>& table = MonsterTables[ClampMonsterLevel(m)];
    if (table.empty()) return nullptr;
    for (int32_t draw = 0; draw < kMaxRecordDraws; ++draw) {
        MonsterRecord* record = table[static_cast<size_t>(RandomInt(static_cast<int32_t>(table.size())))];
        // Terrain 1 marks the aquatic records; without aquaticAllowed such a draw is thrown away
        // and drawn again.
        if (aquaticAllowed || record->terrain != 1) return record;
    }
    // The fallback takes the first acceptable record in table order; it yields null only when
    // every record is aquatic and aquatic ones are not allowed.
    for (MonsterRecord* record : table) {
        if (aquaticAllowed || record->terrain != 1) return record;
    }
    return nullptr;
}

// A square is free only when nothing stands on it and no queued move will bring something there,
// so queued monsters never share a square.
bool EmptySquare(const Level& level, int32_t x, int32_t y) {
    return !level.HasObjectAt(x, y) && !IsQueuedMoveTarget(&level, x, y);
}

// Places the monster at once, unlike SpawnHorde, which goes through the move queue.
void PutMonster(Level& level, Monster* monster, int32_t x, int32_t y) {
    monster->PlaceOnLevel(x, y, &level, 0);
}

// Squares drawn uniformly (C) over the level until `fits`; false after the bounded draws.
template <class Fits>
bool DrawLevelSquare(const char* what, const Level& level, int32_t* outX, int32_t* outY, Fits fits) {
    return DrawSquareUntil(what, 0, 0, level.width, level.height, outX, outY, fits);
}

}  // namespace

int32_t RollMonsterLevel(const Level& level) {
    const int32_t last = LastDungeonDepth();
    // On a side dimension the level is drawn uniformly from 0 to last - 1, whatever the depth.
    if (level.isSideDimension != 0) return static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(last)));
    // With a boost chance tweak of N, one time in N the monster comes from one level deeper;
    // otherwise it comes from the depth itself.
    if (!MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("monster boost chance")))) return level.depth;
    // The boost is capped at the last depth: at depth 3 with last 10 the boost gives 4, and at
    // depth 10 it stays 10.
    return std::max(0, std::min(level.depth + 1, last));
}

Monster* CreateNamedMonster(Level& level, const char* monsterName, int32_t offset) {
    // The offset may leave the table range, so the value is clamped and then walked down to the
    // nearest level with records; for example, a roll of 4 plus 2, with table 6 empty, lands on 5.
    int32_t m = ClampMonsterLevel(RollMonsterLevel(level) + offset);
    while (m >= 0 && MonsterTables[m].empty()) --m;
    if (m < 0) return nullptr;
    // Named monsters are never aquatic.
    MonsterRecord* record = DrawRecord(m, false);
    if (record == nullptr) return nullptr;
    Monster* monster = new Monster(record);
    monster->isNamed = true;
    monster->customName = monsterName != nullptr ? monsterName : "";
    monster->LoadAnimationVariant(-1);
    // The gains go to the bonus arrays, which RecalculateStats keeps.
    for (int32_t& stat : monster->primaryBonus) stat += 2;
    // Each budget point goes to a random primary stat, so a budget of 4 may put all four points on
    // one stat.
    for (int32_t i = 0, n = GetTweakInt("additional named monster primary point budget"); i < n; ++i) {
        ++monster->primaryBonus[MTRandomInt(kPrimaryStatCount)];
    }
    for (int32_t i = 0, n = GetTweakInt("additional named monster secondary point budget"); i < n; ++i) {
        ++monster->statBonus[MTRandomInt(kSecondaryStatCount)];
    }
    // Secondary slot 0 is assigned, not added: it becomes half the health read before
    // RecalculateStats, which replaces any point drawn for it above.
    monster->statBonus[0] = monster->health / 2;
    // With a tweak of 3 at depth 2 the bonus is 9; it goes on one damage kind and on three
    // resistance draws, and those draws may repeat a kind, up to 27 on one.
    const int32_t bonus = GetTweakInt("additional named monster damage per level") * (level.depth + 1);
    monster->damageBonus[MTRandomInt(kDamageKindsRolled)] += bonus;
    for (int32_t i = 0; i < 3; ++i) monster->resistance[MTRandomInt(kDamageKindsRolled)] += bonus;
    monster->RecalculateStats();
    // Health is read only after the recalculation, so the monster starts at the life its bonuses
    // give.
    monster->health = monster->stat[kStatLife];
    return monster;
}

void SpawnHorde(Level& level, int32_t px, int32_t py, QuestRecord* quest, const char* leaderName, int32_t minSize,
                int32_t addSize) {
    const bool anywhere = px == -1 && py == -1;
    if (!level.IsInside(px, py) && !anywhere) return;
    if (addSize == -1) addSize = GetTweakInt("additional horde size");
    if (minSize == -1) minSize = GetTweakInt("minimum horde size");
    int32_t t = level.depth;
    // Unless the one-in-N roll hits, the horde comes from one level below the depth; at depth 0
    // that is -1, which the clamp turns into 0.
    if (!MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("horde is overpowered change")))) --t;
    t = std::max(0, std::min(t, 9));
    MonsterRecord* drawn = DrawRecord(t, false);
    if (drawn == nullptr) {
        std::printf("SpawnHorde: no monster of level %i can lead a horde\n", t);
        return;
    }
    // RandomInt(n) gives 0 to n - 1, the same call that indexes a table, so minSize 3 with addSize
    // 4 gives a size of 3 to 6 and 4 to 7 follower attempts.
    const int32_t size = minSize + RandomInt(addSize);
    // The square is drawn before any Monster is created, so a failed search returns with nothing
    // allocated.
    if (anywhere && !DrawLevelSquare("horde square", level, &px, &py,
                                     [&](int32_t x, int32_t y) { return level.SquareKind(x, y) == SquareType::Floor; })) {
        return;
    }
    MonsterRecord* record = drawn;
    if (leaderName != nullptr) {
        record = monDBFindByDisplayName(leaderName);
        if (record == nullptr) {
            std::printf("SpawnHorde: no monster shown as \"%s\"; the horde follows a drawn leader\n", leaderName);
            // An unknown leader name falls back to the drawn record; the followers always share
            // the leader's record.
            record = drawn;
        }
    }
    Monster* leader = new Monster(record);
    leader->customName = MakeMonsterName();
    leader->isNamed = true;
    for (int32_t& stat : leader->primaryBonus) stat += 10;
    // Every primary stat gains 10, and the first one gains 20 in all.
    leader->primaryBonus[0] += 10;
    leader->hordeName = quest != nullptr ? quest->hordeName : MakeRandomArmyName();
    leader->LoadAnimationVariant(-1);
    leader->RecalculateStats();
    leader->alwaysNotices = true;
    leader->quest = quest;
    // The leader is queued rather than placed; EmptySquare checks queued targets, so the followers
    // avoid the leader's square and each other's.
    QueueObjectMove(leader, px, py, &level);
    int32_t placed = 1;
    // Followers are sought inside the leader's room rectangle, or else inside the box from px - 3
    // to px + 4 around the leader.
    const RoomRecord* room = level.GetRoomRecordAt(px, py);
    const int32_t x0 = room != nullptr ? room->left : px - 3;
    const int32_t y0 = room != nullptr ? room->top : py - 3;
    const int32_t x1 = room != nullptr ? room->right : px + 4;
    const int32_t y1 = room != nullptr ? room->bottom : py + 4;
    // Each attempt gets one square; a rejected square is skipped, not retried, so a horde may come
    // out smaller than its size.
    for (int32_t attempt = 0; attempt < size + 1; ++attempt) {
        int32_t fx = 0;
        int32_t fy = 0;
        PickRandomOpenSquareInRect(&fx, &fy, x0, y0, x1, y1, &level);
        if (!level.IsInside(fx, fy) || level.SquareKind(fx, fy) != SquareType::Floor || !EmptySquare(level, fx, fy)) {
            continue;
        }
        Monster* follower = new Monster(record);
        follower->alwaysNotices = true;
        follower->quest = quest;
        follower->commander = leader;
        leader->hordeMembers.push_back(follower);
        QueueObjectMove(follower, fx, fy, &level);
        ++placed;
    }
    // The count includes the leader: a leader with 4 followers leaves 5.
    if (quest != nullptr) quest->membersLeft = placed;
}

Monster* SpawnMonster(Level& level, int32_t px, int32_t py, bool sleeping, bool groupAllowed,
                      bool aquaticAllowed) {
    const int32_t m = ClampMonsterLevel(RollMonsterLevel(level));
    if (MonsterTables[m].empty()) return nullptr;
    MonsterRecord* record = DrawRecord(m, aquaticAllowed);
    if (record == nullptr) return nullptr;
    const bool unplaced = px == -1 || py == -1;
    // The divisor grows with depth: depth 0 gives 5, a 1-in-20 chance; depth 3 gives 20, a 1-in-5
    // chance; depth 19 gives 100, a 1-in-1 chance.
    const int32_t divisor = 5 * (std::max(level.depth, 0) + 1);
    // Groups come only for land records with no square given.
    if (groupAllowed && MTOneChanceIn(static_cast<uint32_t>(100 / divisor)) && record->terrain != 1 && unplaced) {
        // A group gets 5 to 9 follower attempts.
        const int32_t followers = 5 + RandomInt(5);
        int32_t lx = 0;
        int32_t ly = 0;
        if (!DrawLevelSquare("group leader square", level, &lx, &ly, [&](int32_t x, int32_t y) {
                return level.SquareKind(x, y) == SquareType::Floor && EmptySquare(level, x, y);
            })) {
            return nullptr;
        }
        Monster* leader = new Monster(record);
        leader->customName = MakeMonsterName();
        leader->isNamed = true;
    leader->isNamed = true;
        leader->hordeName = MakeRandomArmyName();
        for (int32_t& stat : leader->primaryBonus) stat += 3;
        // Every primary stat gains 3, and the first one gains 15 in all.
        leader->primaryBonus[0] += 12;
        leader->LoadAnimationVariant(-1);
        leader->RecalculateStats();
        leader->health = leader->stat[kStatLife];
        PutMonster(level, leader, lx, ly);
        for (int32_t i = 0; i < followers; ++i) {
            // Each follower gets one try at an offset square around the leader; an off-grid,
            // non-floor or taken square is skipped.
            int32_t fx = lx + CRand() / 4096 - 4;
            int32_t fy = ly + CRand() / 4096 - 4;
            if (!level.IsInside(fx, fy) || level.SquareKind(fx, fy) != SquareType::Floor ||
                !EmptySquare(level, fx, fy)) {
                continue;
            }
            Monster* follower = new Monster(record);
            follower->alwaysNotices = true;
            follower->commander = leader;
            leader->hordeMembers.push_back(follower);
            PutMonster(level, follower, fx, fy);
        }
        // The group is already placed, yet the answer is null, so a null from this function can
        // also follow a group spawn.
        return nullptr;
    }
    if (unplaced) {
        bool found = false;
        if (record->terrain == 1) {
            if (level.waterSquares.empty()) return nullptr;
            // Swimmers draw from the level's water square list, and each draw checks again that
            // the square is still water and free.
            for (int32_t draw = 0; draw < kMaxSquareDraws && !found; ++draw) {
                const auto& square =
                    level.waterSquares[static_cast<size_t>(RandomInt(static_cast<int32_t>(level.waterSquares.size())))];
                px = square.first;
                py = square.second;
                found = level.SquareKind(px, py) == SquareType::Water && EmptySquare(level, px, py);
            }
            if (!found) NoteSearchGivenUp("water square");
        } else {
            // Land monsters may stand on plain floor or zoo floor.
            found = DrawLevelSquare("monster square", level, &px, &py, [&](int32_t x, int32_t y) {
                int32_t kind = level.SquareKind(x, y);
                return (kind == SquareType::Floor || kind == SquareType::ZooFloor) && EmptySquare(level, x, y);
            });
        }
        if (!found) return nullptr;
    } else if (!level.IsInside(px, py)) {
        return nullptr;
    }
    Monster* monster = new Monster(record);
    PutMonster(level, monster, px, py);
    // One monster in five is pacified, and one in ten is asleep unless sleeping asks for it; both
    // flags can apply at once.
    if (MTOneChanceIn(5)) monster->statusFlags |= Monster::kStatusPacified;
    if (MTOneChanceIn(10) || sleeping) monster->statusFlags |= Monster::kStatusAsleep;
    return monster;
}
