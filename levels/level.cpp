/*
 * Holds one dungeon floor: a grid of LevelCell squares, the lists of objects, monsters and side
 * roles on it, room records, spell mines, and per-square drawing maps. Objects carry listedOn and
 * monsterListedOn back-pointers, which AddObject, ListMonster and RemoveObject keep current so
 * GameObj::PlaceOnLevel can skip list searches. The destructor relies on that by resetting the
 * back-pointers and emptying the lists before deleting the objects. The square queries decide
 * movement and sight from a square's type, its Blocked flag and the objects in its contents. Rooms
 * get sequential numbers, and each room script can be limited by a repeat count tracked per room
 * and script.
 */
#include "levels/level.h"
#include "levels/seen_stamp.h"

#include <algorithm>

#include "levels/game_obj.h"
#include "levels/object_queue.h"
#include "levels/branch_db.h"
#include "levels/room_script.h"
#include "levels/room_templates.h"
#include "media/bob.h"

// The destructor resets this when the level it names is destroyed.
Level* CurrentLevel = nullptr;
std::vector<Level*> GameLevels;
// GameObj's load constructor tries this level first as the object's home; the destructor resets it
// too.
Level* LevelBeingLoaded = nullptr;

namespace {

// Removes only the first occurrence and reports whether one was found.
template <class List, class T>
bool EraseFirst(List& list, T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

bool IsHero(GameObj* obj) { return obj != nullptr && obj->IsPlayer(); }

}  // namespace

// ---- construction --------------------------------------------------------------------

Level::Level(int32_t, int32_t levelDepth) : depth(levelDepth) {
    // When no branch covers the depth, branchId and tilesetImage keep their defaults.
    BranchRecord* branch = FindBranchForDepth(levelDepth);
    if (branch != nullptr) {
        branchId = branch->id;
        tilesetImage = branch->GetTilesetImage();
    }
}

Level* Level::LevelForLoading() { return new Level(NoBranchLookup{}); }

Level::~Level() {
    // No move waits to bring anything onto a level that is gone.
    DropQueuedMovesTo(this);
    ForgetLevelSeenStamp(this);
    ClearRooms();
    // Each object's destructor takes it off its square. The level's lists are emptied first:
    // every object on them goes, so none needs taking off them one by one, nor searching
    // through for what refers to the object going (that made a dropped level cost the square
    // of its objects).
    std::vector<GameObj*> doomed;
    // After the swap, objects is empty. Each destructor's level->RemoveObject then searches empty
    // or cleared lists instead of the full ones.
    doomed.swap(objects);
    // The back-pointers are reset so that no surviving object names a level being destroyed.
    for (GameObj* obj : monsters) {
        if (obj->monsterListedOn == this) obj->monsterListedOn = nullptr;
    }
    for (GameObj* obj : doomed) {
        if (obj->listedOn == this) obj->listedOn = nullptr;
    }
    // The monster and side lists are cleared before any deletion; otherwise RemoveObject would
    // search them once per deleted object.
    monsters.clear();
    shopkeepers.clear();
    customBlockers.clear();
    questBlocker = nullptr;
    // Each destructor still takes its object off its square, since the squares are alive until
    // later in this destructor.
    for (GameObj* obj : doomed) delete obj;
    // The lists are emptied again after the deletions, so the level ends with empty lists whatever
    // the destructors did.
    objects.clear();
    monsters.clear();
    shopkeepers.clear();
    customBlockers.clear();
    questBlocker = nullptr;
    // Objects still standing on a square, but not on the object list, lose their cell pointer here
    // so none points into the freed grid.
    for (LevelCell& cell : squares) {
        for (GameObj* obj : cell.contents) {
            if (obj->cell == &cell) obj->cell = nullptr;
        }
        cell.contents.clear();
    }
    spellMines.clear();  // the squares own the mines
    squares.clear();
    if (CurrentLevel == this) CurrentLevel = nullptr;
    if (LevelBeingLoaded == this) LevelBeingLoaded = nullptr;
}

// ---- grid ----------------------------------------------------------------------------

void Level::SetSize(int32_t newWidth, int32_t newHeight) {
    // Negative sizes become 0, giving an empty grid.
    if (newWidth < 0) newWidth = 0;
    if (newHeight < 0) newHeight = 0;
    // Objects standing on the old squares are taken off them first.
    for (GameObj* obj : objects) obj->cell = nullptr;
    for (LevelCell& cell : squares) cell.contents.clear();
    spellMines.clear();
    // The product is taken in size_t so that large dimensions do not overflow int32.
    squares = SquareArray(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
    width = newWidth;
    height = newHeight;
    // A box of the old grid means nothing here, even when the new grid lies where it lay
    // (the spare block of page memory comes back at its address): the whole level.
    sightBox = SightBox();
    // Each square's path node learns its own coordinates, which are used by path searches that
    // only hold the node.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            AStarSquare& node = squares[Index(x, y)].pathNode;
            node.x = x;
            node.y = y;
        }
    }
    // The drawing maps are emptied; EnsureSquareMaps rebuilds them at the new size.
    fluidVisibleMap.clear();
    drawnMap.clear();
    baseTileMap.clear();
    wallTileMap.clear();
    topTileMap.clear();
    highlightMap.clear();
    waterSquares.clear();
}


// ---- square queries ------------------------------------------------------------------

bool Level::IsClearFloor3x3(int32_t x, int32_t y) const {
    // The centre must be inside the grid, but neighbours off the grid are skipped. A corner square
    // such as (0,0) therefore passes when its 4 in-grid squares are all Floor.
    if (!IsInside(x, y)) return false;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            int32_t nx = x + dx;
            int32_t ny = y + dy;
            if (!IsInside(nx, ny)) continue;
            if (squares[Index(nx, ny)].type != SquareType::Floor) return false;
        }
    }
    return true;
}

bool Level::IsOpenSquare(int32_t x, int32_t y) const {
    if (!IsInside(x, y)) return false;
    // FloorVariant is excluded even though it may count as walkable.
    int32_t kind = squares[Index(x, y)].type;
    return kind != SquareType::FloorVariant && IsWalkableSquareType(kind);
}

// Off-grid squares count as blocked. A blocking hero or monster blocks only when its flag asks for
// it; any other blocking object always blocks.
bool Level::IsSquareBlocked(int32_t x, int32_t y, bool countPlayer, bool countMonsters) const {
    const LevelCell* cell = GetCell(x, y);
    if (cell == nullptr) return true;
    if (cell->HasFlag(SquareFlag::Blocked)) return true;
    for (GameObj* obj : cell->contents) {
        if (obj->blocksMovement == 0) continue;
        if (obj->IsPlayer()) {
            if (countPlayer) return true;
        } else if (obj->IsMonster() != 0) {
            if (countMonsters) return true;
        } else {
            return true;
        }
    }
    return false;
}

// Every blocking object except self blocks, hero and monsters included.
bool Level::IsSquareBlockedFor(int32_t x, int32_t y, const GameObj* self) const {
    const LevelCell* cell = GetCell(x, y);
    if (cell == nullptr) return true;
    if (cell->HasFlag(SquareFlag::Blocked)) return true;
    for (GameObj* obj : cell->contents) {
        if (obj != self && obj->blocksMovement != 0) return true;
    }
    return false;
}

bool Level::IsSquareObstructed(int32_t x, int32_t y, bool countPlayer) const {
    const LevelCell* cell = GetCell(x, y);
    if (cell == nullptr) return true;
    if (cell->HasFlag(SquareFlag::Blocked)) return true;
    for (GameObj* obj : cell->contents) {
        // Objects marked passable never obstruct, even when they block movement.
        if (obj->blocksMovement == 0 || obj->passable != 0) continue;
        if (obj->IsPlayer() && !countPlayer) continue;
        return true;
    }
    return false;
}

bool Level::HasSightBlocker(int32_t x, int32_t y) const {
    const LevelCell* cell = GetCell(x, y);
    // Off the grid nothing blocks sight, unlike the movement queries, which treat off-grid as
    // blocked.
    if (cell == nullptr) return false;
    for (GameObj* obj : cell->contents) {
        if (obj->blocksSight != 0 && !obj->IsPlayer()) return true;
    }
    return false;
}

bool Level::IsSquarePassable(GameObj* mover, int32_t x, int32_t y, bool ignoreObjects,
                             bool allowLiquid) const {
    const LevelCell* cell = GetCell(x, y);
    if (cell == nullptr) return false;
    // Who moves is asked only where it matters: on a liquid and on a square with objects.
    if (IsLiquidSquareType(cell->type)) {
        // This early return skips the Blocked flag and object checks on liquid.
        if (allowLiquid || (IsHero(mover) && mover->CrossesLiquid())) return true;
    }
    if (cell->HasFlag(SquareFlag::Blocked)) return false;
    if (!IsWalkableSquareType(cell->type)) return false;
    if (ignoreObjects || cell->contents.empty()) return true;
    // The hero's own bump logic handles what stands in its way.
    if (IsHero(mover)) return true;
    for (GameObj* obj : cell->contents) {
        if (obj->blocksMovement != 0 && obj->passable == 0 && obj != mover && !obj->IsPlayer()) {
            return false;
        }
    }
    return true;
}

// movementKind 1 accepts only water, lava and goo; 0 accepts walkable squares; any other value
// accepts both. Any blocking object rejects the square, including the mover itself, since the
// mover is never excluded.
bool Level::IsSquarePassableForMonster(GameObj*, int32_t x, int32_t y,
                                       int32_t movementKind) const {
    const LevelCell* cell = GetCell(x, y);
    if (cell == nullptr) return false;
    int32_t kind = cell->type;
    bool accepted;
    if (movementKind == 1) {
        accepted = kind == SquareType::Water || kind == SquareType::Lava || kind == SquareType::Goo;
    } else if (movementKind == 0) {
        accepted = IsWalkableSquareType(kind);
    } else {
        accepted = IsWalkableSquareType(kind) || IsLiquidSquareType(kind);
    }
    if (!accepted) return false;
    for (GameObj* obj : cell->contents) {
        if (obj->blocksMovement != 0) return false;
    }
    return true;
}

// ---- branch and tiles ----------------------------------------------------------------

BranchRecord* Level::GetBranchRecord() const { return FindBranchById(branchId); }

// Only maps whose size differs from width*height are reset, to zeros or nulls; maps already of
// that size keep their contents.
void Level::EnsureSquareMaps() {
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (drawnMap.size() != count) drawnMap.assign(count, 0);
    if (fluidVisibleMap.size() != count) fluidVisibleMap.assign(count, 0);
    if (baseTileMap.size() != count) baseTileMap.assign(count, nullptr);
    if (wallTileMap.size() != count) wallTileMap.assign(count, nullptr);
    if (topTileMap.size() != count) topTileMap.assign(count, nullptr);
    if (highlightMap.size() != count) highlightMap.assign(count, 0);
}

bool Level::HasSquareMapsForTests() const {
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    return drawnMap.size() == count && fluidVisibleMap.size() == count &&
           baseTileMap.size() == count && wallTileMap.size() == count &&
           topTileMap.size() == count && highlightMap.size() == count;
}

void Level::ClearHighlights() { std::fill(highlightMap.begin(), highlightMap.end(), 0); }

void Level::HighlightSquare(int32_t x, int32_t y) {
    // Silently ignored until EnsureSquareMaps has sized highlightMap.
    if (!IsInside(x, y) || highlightMap.size() <= Index(x, y)) return;
    highlightMap[Index(x, y)] = 1;
}

// ---- objects -------------------------------------------------------------------------

void Level::AddObject(GameObj* obj) {
    // Nothing checks for duplicates here; GameObj::PlaceOnLevel searches before calling.
    objects.push_back(obj);
    obj->listedOn = this;
    if (obj->IsMonster() != 0) ListMonster(obj);
}

void Level::ListMonster(GameObj* obj) {
    // The back-pointer spares the search when the object is already known to be listed here.
    if (obj->monsterListedOn == this) return;
    if (std::find(monsters.begin(), monsters.end(), obj) == monsters.end()) monsters.push_back(obj);
    obj->monsterListedOn = this;
}

void Level::RemoveObject(GameObj* obj) {
    // Erased from monsters whenever listed there, even when the object is being
    // destroyed and no longer answers IsMonster: no dangling entry may stay behind.
    EraseFirst(monsters, obj);
    EraseFirst(objects, obj);
    if (obj->listedOn == this) obj->listedOn = nullptr;
    if (obj->monsterListedOn == this) obj->monsterListedOn = nullptr;
    // The side lists point at objects too; none may keep a pointer to one that leaves.
    shopkeepers.erase(std::remove(shopkeepers.begin(), shopkeepers.end(), obj), shopkeepers.end());
    customBlockers.erase(std::remove(customBlockers.begin(), customBlockers.end(), obj),
                         customBlockers.end());
    if (questBlocker == obj) questBlocker = nullptr;
}

GameObj* Level::FindObjectByRoomID(int32_t room, const std::string& roomId) {
    // Returns the first match in object order; the hero matches whatever the room number is.
    for (GameObj* obj : objects) {
        if (obj->MatchesRoomID(this, room, roomId)) return obj;
    }
    return nullptr;
}

bool Level::HasObjectAt(int32_t x, int32_t y) const {
    const LevelCell* cell = GetCell(x, y);
    return cell != nullptr && !cell->contents.empty();
}

void Level::AddRoomEvent(int32_t room, const std::string& roomId, const std::string& eventName) {
    // The events form a set per (room, id) pair, so repeating an event stores it once.
    roomEvents[std::make_pair(room, roomId)].insert(eventName);
}

bool Level::HasRoomEvent(int32_t room, const std::string& roomId,
                         const std::string& eventName) const {
    auto found = roomEvents.find(std::make_pair(room, roomId));
    return found != roomEvents.end() && found->second.count(eventName) != 0;
}

// ---- effects and spell mines ---------------------------------------------------------

Bob* Level::AdoptEffectBob(std::unique_ptr<Bob> bob, int32_t x, int32_t y) {
    LevelCell* cell = GetCell(x, y);
    // Off the grid the bob parameter still owns the Bob and deletes it on return.
    if (cell == nullptr) return nullptr;
    return cell->AdoptDecoration(std::move(bob));
}

int32_t Level::ReapFinishedEffects() {
    int32_t reaped = 0;
    for (LevelCell& cell : squares) {
        // Squares without decorations are skipped; the return value is the total reaped across all
        // squares.
        if (!cell.decorations.empty()) reaped += cell.ReapFinishedDecorations();
    }
    return reaped;
}

SpellMine* Level::AddSpellMine(int32_t x, int32_t y, Spell* spell, int32_t spellIndex,
                               GameObj* caster, int32_t value) {
    LevelCell* cell = GetCell(x, y);
    // Off the grid, no mine is created.
    if (cell == nullptr) return nullptr;
    SpellMine* mine = new SpellMine;
    mine->cell = cell;
    mine->spell = spell;
    mine->spellIndex = spellIndex;
    mine->caster = caster;
    mine->value = value;
    cell->mines.push_back(mine);
    // The mine is listed both on its square and on the level; RemoveSpellMine takes it off both.
    spellMines.push_back(mine);
    return mine;
}

bool Level::RemoveSpellMine(SpellMine* mine) {
    // Only a mine on the level's list is deleted; any other pointer returns false and is left
    // alone.
    if (mine == nullptr || !EraseFirst(spellMines, mine)) return false;
    if (mine->cell != nullptr) EraseFirst(mine->cell->mines, mine);
    delete mine;
    return true;
}

// ---- rooms ---------------------------------------------------------------------------

int32_t Level::TakeRoomNumber() {
    // Numbering stops before kNoRoomIndex, so no room ever gets that value; -1 means no number is
    // left.
    if (nextRoomNumber >= kNoRoomIndex) return -1;
    return nextRoomNumber++;
}

void Level::ClearRooms() {
    for (RoomRecord* record : rooms) delete record;
    rooms.clear();
    roomNames.clear();
    nextRoomNumber = 0;
    roomCount = 0;
    shopsPlaced = 0;
    hasDiggleGodRoom = 0;
    hasShop = 0;
    hasZoo = 0;
}

RoomRecord* Level::GetRoomRecord(int32_t index) const {
    // Negative indexes and kNoRoomIndex mean no room.
    if (index < 0 || index == kNoRoomIndex) return nullptr;
    if (static_cast<size_t>(index) >= rooms.size()) return nullptr;
    return rooms[static_cast<size_t>(index)];
}

RoomTemplate* Level::GetRoomTemplate(int32_t index) const {
    RoomRecord* record = GetRoomRecord(index);
    return record != nullptr ? record->roomTemplate : nullptr;
}

RoomRecord* Level::GetRoomRecordAt(int32_t x, int32_t y) const {
    const LevelCell* cell = GetCell(x, y);
    return cell != nullptr ? GetRoomRecord(cell->room) : nullptr;
}

const std::string& Level::GetRoomName(int32_t index) const {
    // Because a reference is returned, a missing room gets a static empty string.
    static const std::string kNone;
    if (index < 0 || index == kNoRoomIndex) return kNone;
    if (static_cast<size_t>(index) >= roomNames.size()) return kNone;
    return roomNames[static_cast<size_t>(index)];
}

// A repeat of -1 means unlimited. Otherwise, with repeat 2, the script may run after 0 or 1
// recorded successes and is refused after 2. The map lookup inserts a zero count for a pair not
// seen before.
bool Level::CanRunRoomScript(int32_t room, int32_t script) {
    RoomTemplate* t = GetRoomTemplate(room);
    if (t == nullptr) {
        RoomScriptWarning("roomScript: Found NULL roomTemplate!\n");
        return false;
    }
    if (script < 0 || static_cast<size_t>(script) >= t->scripts.size() || !t->scripts[script]) {
        RoomScriptWarning("roomScript: Found NULL script!\n");
        return false;
    }
    const int32_t repeat = t->scripts[script]->GetRepeat();
    if (repeat == -1) return true;
    return scriptSuccesses[std::make_pair(room, script)] < repeat;
}

// Counts a success of this room and script, which is what CanRunRoomScript compares with the
// repeat limit.
void Level::IncRoomScriptCount(int32_t room, int32_t script) { ++scriptSuccesses[std::make_pair(room, script)]; }

void LinkBobToTile(Bob* bob, int32_t x, int32_t y) {
    // Always uses CurrentLevel, not the level the caller may have in mind; with no current level,
    // nothing is linked.
    if (bob == nullptr || CurrentLevel == nullptr) return;
    LevelCell* cell = CurrentLevel->GetCell(x, y);
    if (cell != nullptr) bob->LinkInto(&cell->bobs);
}
