/*
 * Decides when and where monsters appear. DiscoverMonsterZoo runs after every sight pass and fills
 * each room on its first sighting through PopulateRoomWithMonsters, and a zoo room through
 * FillMonsterZoo. UpdateMonsterSpawning runs each turn and spawns near the hero's room. All of
 * them share MonsterSpawner: room population raises its suppression count and the per-turn update
 * lowers it, so a burst of room filling holds the periodic spawner off for a while.
 */
#include "levelgen/monster_spawning.h"

#include <cstdio>
#include <string>

#include "core/random.h"
#include "core/tweak.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/monster_names.h"
#include "creatures/player.h"
#include "interface/ui_services.h"
#include "levels/field_of_view.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/room_templates.h"
#include "levelgen/level_content.h"
#include "levelgen/square_pickers.h"
#include "media/music.h"
#include "media/ticker.h"
#include "shell/shell_services.h"
#include "store_platform/stats.h"

MonsterSpawnerState MonsterSpawner;

namespace {

// The periodic spawner stays idle while suppression is at or above this value; it is also the
// starting value.
constexpr int32_t kQuietSuppression = 60;

// Rooms without a template count as having the flag clear.
bool TemplateFlag(const RoomRecord* room, int32_t RoomTemplate::*flag) {
    return room->roomTemplate != nullptr && room->roomTemplate->*flag != 0;
}

// Puts a monster that is not on a level yet at (x, y), or deletes it when the square is
// outside the grid.
void Place(Level* level, Monster* monster, int32_t x, int32_t y) {
    if (!level->IsInside(x, y)) {
        delete monster;
        return;
    }
    monster->PlaceOnLevel(x, y, level, 0);
}

// Every sight pass ends with the discovery, the passes of the hero's placement (a step, a
// teleport, an arrival) as well as the turn's: the hook is in place before main runs.
struct DiscoveryAtStart {
    // A static object's constructor installs the hook, so discovery also runs after sight passes
    // that happen before any game code.
    DiscoveryAtStart() { SetAfterSightPassHook(DiscoverMonsterZoo); }
};
const DiscoveryAtStart kDiscoveryAtStart;

void AnnounceZoo() {
    // Only the first zoo discovered in a turn gets the music, text and achievement until the turn
    // engine clears the flag.
    if (MonsterSpawner.zooAnnounced) return;
    MonsterSpawner.zooAnnounced = true;
    ShowZooAnnouncement();
    PlayMusic("tunes/brawl-open.ogg", "tunes/brawl-repeat.ogg");
    HoldCurrentTune();
    AddText(
        "You gaze in upon what appears to be a menagerie of strange and horrible creatures, that have not yet "
        "eaten today!",
        true);
    AwardAchievement("ACHIEVEMENT_GUESS_WHOS_COMING_TO_DINNER");
}

}  // namespace

void InitMonsterSpawning() { MonsterSpawner = MonsterSpawnerState(); }

void DelayMonsterSpawning(int32_t flag) {
    // Other flag values add nothing.
    if (flag == 0) MonsterSpawner.spawnSuppression += 10;
}

void UpdateMonsterSpawning() {
    MonsterSpawnerState& s = MonsterSpawner;
    s.spawnTurn += 1;
    // Suppression falls by at most one point every two turns: with lastCalmTurn 0 it drops at turn
    // 2, then at turn 4, and so on.
    if (s.spawnSuppression > 0 && s.spawnTurn - s.lastCalmTurn > 1) {
        s.spawnSuppression -= 1;
        s.lastCalmTurn = s.spawnTurn;
    }
    // With "monsterspawnturns" at 10 and the last spawn at turn 0, the earliest spawn comes at
    // turn 11.
    if (s.spawnTurn - s.lastSpawnTurn <= GetTweakInt("monsterspawnturns") || s.spawnSuppression >= kQuietSuppression) {
        return;
    }
    // The turn is counted as a spawn before the checks below, so a turn that places nothing still
    // restarts the full interval.
    s.lastSpawnTurn = s.spawnTurn;
    Level* level = CurrentLevel;
    if (level == nullptr || CurrentPlayer == nullptr) return;
    // 255 after a portal return, or on a level without room records: no room.
    RoomRecord* room = level->GetRoomRecord(CurrentPlayer->currentRoom);
    if (room == nullptr || room->neighbours.empty()) return;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < room->neighbours.size(); ++i) {
        const RoomRecord* n = room->neighbours[i];
        if (n != nullptr && n->active == 0) candidates.push_back(i);
    }
    // Not-yet-active neighbours are preferred, so spawns go toward rooms the hero has not seen.
    // When every neighbour is active, any of them may be picked.
    if (candidates.empty()) {
        for (size_t i = 0; i < room->neighbours.size(); ++i) candidates.push_back(i);
    }
    const size_t pick = candidates[static_cast<size_t>(RandomInt(static_cast<int32_t>(candidates.size())))];
    RoomRecord* target = room->neighbours[pick];
    if (target == nullptr) {
        // A null neighbour entry falls back to the same call SpawnWanderingMonster makes.
        SpawnMonster(*level, -1, -1, false, false, true);
        return;
    }
    // This draws a random point in the neighbour's rectangle. FindOpenSquareNear then moves it to
    // an open square, and nothing spawns if none is found.
    const int32_t px = target->left + RandomInt(target->right - target->left);
    const int32_t py = target->top + RandomInt(target->bottom - target->top);
    int32_t x = 0;
    int32_t y = 0;
    if (FindOpenSquareNear(&x, &y, px, py, level) != 0) SpawnMonster(*level, x, y, false, false, true);
}

void DiscoverMonsterZoo() {
    Level* level = CurrentLevel;
    if (level == nullptr) return;
    for (size_t r = 0; r < level->rooms.size(); ++r) {
        RoomRecord* room = level->rooms[r];
        if (room == nullptr || room->active != 0) continue;
        bool found = false;
        int32_t fx = 0;
        int32_t fy = 0;
        // The scan goes row by row, so the first qualifying square (top row first, then leftmost)
        // decides which room id names the discovery.
        for (int32_t y = room->top; y < room->bottom && !found; ++y) {
            for (int32_t x = room->left; x < room->right && !found; ++x) {
                const LevelCell* cell = level->GetCell(x, y);
                if (cell == nullptr || !cell->HasFlag(SquareFlag::Visible)) continue;
                // A room's rectangle may reach over squares of its neighbours (a template with
                // holes): only a square of the room itself discovers it.
                if (level->GetRoomRecord(cell->room) != room) continue;
                if (cell->type != SquareType::Floor && cell->type != SquareType::ZooFloor) continue;
                if (level->HasObjectAt(x, y)) continue;
                found = true;
                fx = x;
                fy = y;
            }
        }
        if (!found) continue;
        const LevelCell* cell = level->GetCell(fx, fy);
        if (CurrentPlayer != nullptr) CurrentPlayer->lastDiscoveredRoom = cell->room;
        AddText("You have discovered " + level->GetRoomName(cell->room) + "!", true);
        if (cell->type == SquareType::Floor) PopulateRoomWithMonsters(level, room);
        room->active = 1;
        if (TemplateFlag(room, &RoomTemplate::zoo)) {
            FillMonsterZoo(level, room);
            ZooDiscovered = true;
            AnnounceZoo();
        }
    }
}

void PopulateRoomWithMonsters(Level* level, RoomRecord* room) {
    if (level == nullptr || room == nullptr || room->active != 0) return;
    room->active = 1;
    // The depth-0 room with id 0 is marked active but stays empty and is not counted.
    if (level->depth == 0 && room->roomId == 0) return;
    MonsterSpawnerState& s = MonsterSpawner;
    // The count rises before the "nomonsters" check, so such rooms still move both grace periods
    // along.
    s.roomsPopulated += 1;
    int32_t n = GetTweakInt("minimum number of monsters in room");
    if (s.roomsPopulated > GetTweakInt("additional monsters grace period")) {
        n += RandomInt(GetTweakInt("maximum number of additional monsters"));
    }
    n += RandomInt(GetTweakInt("additional number of monsters per room per level") * level->depth);
    if (TemplateFlag(room, &RoomTemplate::nomonsters)) return;
    int32_t x = 0;
    int32_t y = 0;
    // A horde replaces the normal monsters. If no open square is found, the room gets neither.
    if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("horde chance"))) && level->depth > 0 &&
        s.roomsPopulated > GetTweakInt("horde room grace period")) {
        if (PickRandomOpenSquareInRect(&x, &y, room->left, room->top, room->right, room->bottom, level) != 0) {
            SpawnHorde(*level, x, y, nullptr, nullptr, -1, -1);
            s.spawnSuppression += 10;
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            // Each attempt adds suppression even when no square is found. A room of n attempts
            // therefore delays the periodic spawner by n points.
            s.spawnSuppression += 1;
            if (PickRandomOpenSquareInRect(&x, &y, room->left, room->top, room->right, room->bottom, level) == 0) {
                continue;
            }
            Monster* monster = SpawnMonster(*level, x, y, false, false, true);
            // A monster whose record has terrain 1 is moved to a liquid square of the room instead
            // of the open square it was spawned on.
            if (monster == nullptr || monster->record->terrain != 1) continue;
            int32_t lx = 0;
            int32_t ly = 0;
            if (PickRandomLiquidSquareInRect(&lx, &ly, room->left, room->top, room->right, room->bottom, level) != 0) {
                monster->PlaceOnLevel(lx, ly, level, 0);
            } else {
                delete monster;  // its destructor takes it off the level
            }
        }
    }
    if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("named monster chance"))) && level->depth > 0 &&
        PickRandomOpenSquareInRect(&x, &y, room->left, room->top, room->right, room->bottom, level) != 0) {
        // One draw per statement: the name first, then the boost.
        const std::string name = MakeMonsterName();
        const int32_t boost = RandomInt(2);
        // Place deletes the named monster if its square lies outside the grid.
        if (Monster* named = CreateNamedMonster(*level, name.c_str(), boost)) Place(level, named, x, y);
    }
}

void FillMonsterZoo(Level* level, RoomRecord* room) {
    if (level == nullptr || room == nullptr) return;
    // The scan goes column by column, so random draws are made in that square order.
    for (int32_t x = room->left; x < room->right; ++x) {
        for (int32_t y = room->top; y < room->bottom; ++y) {
            if (!level->IsInside(x, y) || level->SquareKind(x, y) != SquareType::ZooFloor || level->HasObjectAt(x, y)) {
                continue;
            }
            Monster* monster = nullptr;
            // About one zoo square in 50 holds a named monster; the rest get ordinary spawns. If a
            // named monster cannot be created, that square stays empty and is not counted.
            if (MTOneChanceIn(50)) {
                const std::string name = MakeMonsterName();
                const int32_t boost = 1 + (CRand() >> 14);
                monster = CreateNamedMonster(*level, name.c_str(), boost);
                if (monster != nullptr) Place(level, monster, x, y);
            } else {
                monster = SpawnMonster(*level, x, y, false, false, false);
            }
            if (monster == nullptr) continue;
            // Every monster placed here is flagged as a zoo monster and added to the hero's zoo
            // count.
            monster->zooMonster = true;
            if (CurrentPlayer != nullptr) CurrentPlayer->zooMonsterCount += 1;
        }
    }
}

namespace {
// This only holds back SpawnWanderingMonster; room population and UpdateMonsterSpawning ignore it.
bool WanderersHeld = false;
}  // namespace

void HoldWanderingMonstersForTests(bool held) { WanderersHeld = held; }

bool WanderingMonstersHeldForTests() { return WanderersHeld; }

void SpawnWanderingMonster(Level* level) {
    if (level == nullptr || WanderersHeld) return;
    SpawnMonster(*level, -1, -1, false, false, true);
}
