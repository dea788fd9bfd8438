// Template placement: stamping, the layout passes, doors and room finishing.
#include "levelgen/level_layout.h"

#include <algorithm>
#include <cstdio>

#include "core/random.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "creatures/player.h"
#include "creatures/shopkeeper.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/passages.h"
#include "levels/branch_db.h"
#include "levels/game_obj.h"
#include "levelgen/level_content.h"
#include "levelgen/room_object_spawn.h"
#include "levelgen/square_pickers.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/room_templates.h"

namespace {

// Holds the report of the latest generation call; each public generator resets it first, and
// errors and given-up searches pile up in it until the next reset.
GenerationReport gReport;
// Every room stamped since the last ResetLayout, in stamping order. FinishRooms walks this list to
// spawn template objects, name fixtures, shopkeepers and shop pedestals.
std::vector<PlacedRoom> gPlacedRooms;
// Queue of door squares stamped over a square that was not yet a door. The layout passes consume
// it from gDoorHead while appending to it, so rooms grown at a door queue their own doors and the
// level grows breadth first.
std::vector<std::pair<int32_t, int32_t>> gDoors;
// Index of the next unprocessed entry in gDoors; entries before it stay in the vector.
size_t gDoorHead = 0;
// Floor squares produced by stamping, counted before the blocked-floor and shop/zoo conversions.
// Shop and zoo floor therefore count, but a blocked floor square does not. SizeAccepted compares
// this count with its floor minimum.
int32_t gFloorCount = 0;

// Nesting depth of generation scopes; deferred object moves are applied only when the outermost
// scope closes.
int32_t gScopeDepth = 0;

// Resets the generation state and every square (a layout start or restart).
void ResetLayout(Level& level) {
    // Zeroing the template counters lets once-per-layout special templates be drawn again on a
    // retried attempt.
    gFloorCount = 0;
    level.ClearRooms();
    std::fill(RoomTemplateCounters.begin(), RoomTemplateCounters.end(), 0);
    gPlacedRooms.clear();
    gDoors.clear();
    gDoorHead = 0;
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            LevelCell* cell = level.GetCell(x, y);
            cell->type = SquareType::Rock;
            cell->flags = 0;  // a marked wall of a discarded attempt goes too
            cell->room = 0;
            cell->doorFlags = 0;
            cell->stairIndex = 0;
            // Each square's path node is put back to its own coordinates.
            cell->pathNode.x = x;
            cell->pathNode.y = y;
        }
    }
}

// Index of the template in the table (its counter), or -1.
int32_t TemplateIndex(const RoomTemplate* t) {
    // Linear search by pointer identity, so only a template held in the table is found.
    for (size_t i = 0; i < RoomTemplates.size(); ++i) {
        if (RoomTemplates[i] == t) return static_cast<int32_t>(i);
    }
    return -1;
}

// The counter is set to 1, not incremented, so it works as a used flag; a template missing from
// the table is ignored.
void SetTemplateCounter(const RoomTemplate* t) {
    int32_t index = TemplateIndex(t);
    if (index >= 0 && static_cast<size_t>(index) < RoomTemplateCounters.size()) {
        RoomTemplateCounters[static_cast<size_t>(index)] = 1;
    }
}

// An index outside the counter table reads as 0, meaning unused.
int32_t TemplateCounter(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= RoomTemplateCounters.size()) return 0;
    return RoomTemplateCounters[static_cast<size_t>(index)];
}

// Uniform draw over the whole table, without filtering by depth or kind; null only when the table
// is empty.
RoomTemplate* DrawTemplate() {
    if (RoomTemplates.empty()) return nullptr;
    return RoomTemplates[MTRandomInt(static_cast<uint32_t>(RoomTemplates.size()))];
}

// A new room record for a template about to be stamped at (x, y).
RoomRecord* AddRoomRecord(Level& level, RoomTemplate* t, int32_t x, int32_t y) {
    // The record's id is the number of rooms already recorded. right and bottom are exclusive: a
    // 12-wide template at x = 5 gives right = 17.
    RoomRecord* record = new RoomRecord(static_cast<int32_t>(level.rooms.size()));
    record->left = x;
    record->top = y;
    record->right = x + t->width;
    record->bottom = y + t->height;
    record->roomTemplate = t;
    record->shopOrZoo = t->shop != 0 || t->zoo != 0;
    level.rooms.push_back(record);
    return record;
}

// The first room of a pass: placed at random, away from the level's first square.
void PlaceFirstRoom(Level& level, RoomTemplate* t, int32_t* outX, int32_t* outY) {
    // Offsets start at 1, so the first room never touches row or column 0. It is stamped without
    // CanPlaceRoomTemplate's three-square margin check. For example, a 100-wide level with a
    // 20-wide template draws from a bound of 79.
    int32_t x = 1 + static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(level.width - t->width - 1)));
    int32_t y = 1 + static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(level.height - t->height - 1)));
    AddRoomRecord(level, t, x, y);
    StampRoomTemplate(level, t, x, y);
    SetTemplateCounter(t);
    *outX = x;
    *outY = y;
}

// Tries the template's door tiles on the door square (dx, dy); places it at the first fit.
bool TryPlaceAtDoor(Level& level, RoomTemplate* t, int32_t dx, int32_t dy) {
    if (level.nextRoomNumber >= kNoRoomIndex) return false;  // room numbers are used up
    // Door tiles are tried in the template's order. The template is shifted so that the door tile
    // lands on (dx, dy): a door tile at (0, 5) and a door square at (40, 30) give an origin of
    // (40, 25).
    for (const auto& door : t->DoorTiles()) {
        int32_t x = dx - door.first;
        int32_t y = dy - door.second;
        // CanPlaceRoomTemplate lets a door tile sit on an existing door square, so the new room
        // shares that door with its neighbour.
        if (!CanPlaceRoomTemplate(level, t, x, y)) continue;
        RoomRecord* record = AddRoomRecord(level, t, x, y);
        // The record found at the door square is the room that queued it. The new record was
        // already appended, so it is excluded explicitly before the two rooms are linked both
        // ways.
        RoomRecord* owner = level.GetRoomRecordAt(dx, dy);
        if (owner != nullptr && owner != record) {
            owner->neighbours.push_back(record);
            record->neighbours.push_back(owner);
        }
        // These level flags are what the door pass checks to allow only one zoo and one DiggleGod
        // room per level.
        if (t->digglegod != 0) level.hasDiggleGodRoom = 1;
        if (t->shop != 0) level.hasShop = 1;
        if (t->zoo != 0) level.hasZoo = 1;
        StampRoomTemplate(level, t, x, y);
        SetTemplateCounter(t);
        return true;
    }
    return false;
}

// The first template of a level below depth 0 without seeds: a random one for the depth with
// at least three doors; after the bounded draws the first such template of the table.
RoomTemplate* DrawFirstTemplate(int32_t depth) {
    // Only kMaxFirstRoomDraws random draws are made; a template qualifies when it allows the depth
    // and has at least three doors.
    for (int32_t draw = 0; draw < kMaxFirstRoomDraws; ++draw) {
        RoomTemplate* t = DrawTemplate();
        if (t != nullptr && t->AllowsDepth(depth) && t->CountTiles(RoomTile::Door) >= 3) return t;
    }
    // The fallback scans in table order, so it always returns the same template for a given depth;
    // null when none qualifies.
    for (RoomTemplate* t : RoomTemplates) {
        if (t->AllowsDepth(depth) && t->CountTiles(RoomTile::Door) >= 3) return t;
    }
    return nullptr;
}

// Kinds a portal level never grows at a door: quest, zoo, shop, DiggleGod and special templates.
bool IsPortalExcluded(const RoomTemplate* t) {
    return t->quest != 0 || t->zoo != 0 || t->shop != 0 || t->digglegod != 0 || t->special != 0;
}

bool SizeAccepted(const Level& level) {
    // Shops do not count toward the size. For example, 17 rooms with 2 shops count as 15, which
    // fails the normal minimum of 16.
    int32_t rooms = level.roomCount - level.shopsPlaced;
    // Quick games need 11 rooms and 800 floor squares; other games need 16 and 3000.
    if (QuickGameFlag()) return rooms >= 11 && gFloorCount >= 800;
    return rooms >= 16 && gFloorCount >= 3000;
}

// The hero's square on a single-room level: the room's square (px, py) when it lies inside
// the room and can be stood on. Otherwise - an offset outside the room, a wall, an object in
// the way - the open square of the level nearest to it, with a diagnostic. False when the
// level has no square to stand on at all (the start is then the room's corner).
bool PlaceSingleRoomStart(Level& level, const RoomTemplate& t, int32_t ox, int32_t oy, int32_t px, int32_t py,
                          int32_t line) {
    // Outside the template rectangle, the asked square is clamped onto the rectangle's nearest
    // edge. It is then kept only as the search target, never as the start itself.
    const bool inRoom = px >= 0 && py >= 0 && px < t.width && py < t.height;
    // Example: with a 10-wide template and px = 12, wantX is ox + 9. A zero-width template clamps
    // to column 0.
    const int32_t wantX = ox + std::min(std::max(px, 0), std::max(t.width - 1, 0));
    const int32_t wantY = oy + std::min(std::max(py, 0), std::max(t.height - 1, 0));
    level.startX = wantX;
    level.startY = wantY;
    if (inRoom && level.IsSquarePassable(nullptr, wantX, wantY)) return true;
    bool found = false;
    int64_t best = 0;
    // Scans all squares row by row for the passable one with the smallest squared distance. The
    // ">=" keeps the first square found on ties, and 64-bit arithmetic holds the squares of the
    // distances.
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            if (!level.IsSquarePassable(nullptr, x, y)) continue;
            const int64_t dx = x - wantX;
            const int64_t dy = y - wantY;
            if (found && dx * dx + dy * dy >= best) continue;
            found = true;
            best = dx * dx + dy * dy;
            level.startX = x;
            level.startY = y;
        }
    }
    // The diagnostic gives the asked offset and says whether it fell outside the room or on an
    // unpassable square.
    const std::string asked = "the start (" + std::to_string(px) + ", " + std::to_string(py) + ") of room \"" +
                              t.name + "\" " + (inRoom ? "cannot be stood on" : "lies outside the room");
    if (!found) {
        // With nothing passable, the start is the room's origin clamped into the grid.
        level.startX = std::max(0, std::min(ox, level.width - 1));
        level.startY = std::max(0, std::min(oy, level.height - 1));
        ReportGenerationError("roomTemplate", line, asked + " and the room has no open square");
        return false;
    }
    // The reported replacement is relative to the room's origin, like the asked offset.
    ReportGenerationError("roomTemplate", line,
                          asked + "; the hero starts at (" + std::to_string(level.startX - ox) + ", " +
                              std::to_string(level.startY - oy) + ") instead");
    return true;
}

// The goods "-testgoods" names, in the order of a shop's item spots.
std::vector<std::string> gChosenShopGoods;

// Any item definition a shop may sell, drawn uniformly from the whole list again while it is
// kept out of random stock (special or debug goods); null when every definition is. The draws
// are bounded: past them the first sellable definition is taken.
const ItemDef* RandomShopGoodsDef() {
    // A sellable definition is one that is neither special nor debug.
    const std::vector<ItemDef*>& all = ItemDefLists.all;
    auto sellable = [](const ItemDef* d) { return d != nullptr && !d->special && !d->debug; };
    auto first = std::find_if(all.begin(), all.end(), sellable);
    // Checking first that a sellable definition exists keeps the draws from running to their bound
    // for nothing.
    if (first == all.end()) return nullptr;
    // Up to 100000 uniform draws over the full list; past them the first sellable definition in
    // list order is returned.
    for (int32_t draw = 0; draw < 100000; ++draw) {
        const ItemDef* def = all[static_cast<size_t>(RandomInt(static_cast<int32_t>(all.size())))];
        if (sellable(def)) return def;
    }
    return *first;
}

// A single-template level (tutorials and the test room).
bool GenSingleRoomLevel(Level& level, const char* name, int32_t px, int32_t py, int32_t line, bool centred) {
    // The level is square: 75 by 75 in a quick game, 100 by 100 otherwise.
    int32_t side = QuickGameFlag() ? 75 : 100;
    level.SetSize(side, side);
    ResetLayout(level);
    // A null name is looked up as an empty name.
    RoomTemplate* t = FindFirstRoomTemplate(name != nullptr ? name : "");
    if (t == nullptr) {
        ReportGenerationError("roomTemplate", line, "BAD TUTORIAL LEVEL");
        return false;
    }
    // The scope opens only after the template is found, so the early return above leaves no scope
    // open.
    BeginGenerationScope();
    // These offsets are always drawn, even when centring discards them.
    int32_t ox = 1 + RandomInt(level.width - t->width - 1);
    int32_t oy = 1 + RandomInt(level.height - t->height - 1);
    if (centred) {
        // A test room lies in the middle of its level, whatever the draws above (still made, so
        // the rest of the run draws as before): the view never meets the level's edge, and the
        // hero stands in the middle of the screen on every seed.
        ox = std::max(1, (level.width - t->width) / 2);
        // Example: a 100-square level with a 20-wide template gives ox = 40; a template as wide as
        // the level still gets 1.
        oy = std::max(1, (level.height - t->height) / 2);
    }
    // Single-room levels skip SetTemplateCounter and never consume the door queue.
    AddRoomRecord(level, t, ox, oy);
    StampRoomTemplate(level, t, ox, oy);
    // A door drawn into the template stands as a door here too, as on a generated level.
    FixBadDoors(level);
    // FinishRooms frames every door with floor, walls rock above floor, and spawns the template's
    // objects.
    FinishRooms(level);
    // Closing the scope before the start is chosen applies any deferred object moves first, when
    // this is the outermost scope.
    EndGenerationScope();
    return PlaceSingleRoomStart(level, *t, ox, oy, px, py, line);
}

}  // namespace

// ---- report, state, moves ----------------------------------------------------------------

GenerationReport& LastGenerationReport() { return gReport; }
// Replaces the report with a default-constructed one, clearing errors, counts and attempt data.
void ResetGenerationReport() { gReport = GenerationReport(); }

// The location and line are only printed; the report stores just the text.
void ReportGenerationError(const char* where, int32_t line, const std::string& text) {
    std::printf("ZARNOCH ERROR: %s, line %i: %s\n", where, line, text.c_str());
    gReport.errors.push_back(text);
}

// A null search name is counted under the empty name.
void NoteSearchGivenUp(const char* what) {
    ++gReport.searchesGivenUp;
    ++gReport.givenUpBySearch[what != nullptr ? what : ""];
}

// Clears only the layout state. The report, the chosen shop goods, the room counters and the scope
// depth are left as they are.
void ClearLayoutStateForTests() {
    gPlacedRooms.clear();
    gDoors.clear();
    gDoorHead = 0;
    gFloorCount = 0;
}

std::vector<PlacedRoom>& PlacedRoomsForTests() { return gPlacedRooms; }
int32_t LayoutFloorCountForTests() { return gFloorCount; }
const std::vector<std::pair<int32_t, int32_t>>& PendingDoorsForTests() { return gDoors; }

void BeginGenerationScope() { ++gScopeDepth; }

// Depth never goes below zero. Every call that leaves the depth at zero applies the deferred
// moves, including an unbalanced call at depth zero.
void EndGenerationScope() {
    if (gScopeDepth > 0) --gScopeDepth;
    if (gScopeDepth == 0) ApplyDeferredObjectMoves();
}

// With no current player, both flags read as off.
bool QuickGameFlag() { return CurrentPlayer != nullptr && CurrentPlayer->quickie != 0; }
bool ExtendedContentFlag() { return CurrentPlayer != nullptr && CurrentPlayer->extendedContent != 0; }
// Deepest level of the dungeon: 14 with extended content, 9 otherwise.
int32_t LastDungeonDepth() { return ExtendedContentFlag() ? 14 : 9; }
// A quick game allows one shop per level; otherwise the "max shops" tweak decides.
int32_t MaxShopsPerLevel() { return QuickGameFlag() ? 1 : GetTweakInt("max shops"); }

// ---- stamping ------------------------------------------------------------------------------

bool CanPlaceRoomTemplate(const Level& level, const RoomTemplate* t, int32_t x, int32_t y) {
    // A null template never fits; an empty one always fits, and its margin is not checked.
    if (t == nullptr) return false;
    if (t->width <= 0 || t->height <= 0) return true;
    // Every square of the rectangle, blank ones too, keeps three squares from the edge.
    const int64_t right = static_cast<int64_t>(x) + t->width - 1;
    const int64_t bottom = static_cast<int64_t>(y) + t->height - 1;
    // Example: on a 100-wide level a 10-wide template fits for x from 3 to 87, since right must
    // stay at 96 or below. The rows are checked the same way, which keeps the raw indexing below
    // inside the grid.
    if (x < 3 || y < 3 || right >= level.width - 3 || bottom >= level.height - 3) return false;
    const size_t w = static_cast<size_t>(level.width);
    for (int32_t r = 0; r < t->height; ++r) {
        const uint8_t* tiles = t->tiles.data() + static_cast<size_t>(r) * static_cast<size_t>(t->width);
        const LevelCell* row = level.squares.data() + static_cast<size_t>(y + r) * w + static_cast<size_t>(x);
        for (int32_t c = 0; c < t->width; ++c) {
            const uint8_t tile = tiles[c];
            // A blank template tile never conflicts.
            if (tile == 0) continue;
            const uint8_t square = row[c].type;
            // A square of type 0 takes any tile.
            if (square == 0) continue;
            // A wall on a wall, or a door on a door, is allowed so neighbouring rooms can share
            // them. Any other pair of non-empty tile and square rejects the spot.
            if (tile == RoomTile::Wall && square == SquareType::Wall) continue;
            if (tile == RoomTile::Door && square == SquareType::Door) continue;
            return false;
        }
    }
    return true;
}

void StampRoomTemplate(Level& level, RoomTemplate* t, int32_t x, int32_t y) {
    if (t == nullptr) return;
    // Every stamped square gets the current room number; TakeRoomNumber advances it only at the
    // end.
    const uint8_t roomNumber = level.nextRoomNumber;
    for (int32_t r = 0; r < t->height; ++r) {
        for (int32_t c = 0; c < t->width; ++c) {
            const size_t at = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(t->width);
            uint8_t tile = t->TileAt(c, r);
            if (tile == 0) continue;
            LevelCell* s = level.GetCell(x + c, y + r);
            // Unlike CanPlaceRoomTemplate, this loop checks bounds square by square, because
            // callers such as PlaceFirstRoom stamp without that check.
            if (s == nullptr) continue;  // a template larger than the level is cut at its edge
            // A door is queued only when the square was not already a door, so a shared door is
            // not grown from twice.
            if (tile == RoomTile::Door && s->type != SquareType::Door) gDoors.emplace_back(x + c, y + r);
            // Template tile codes are stored directly as square types.
            s->type = tile;
            if (s->type == SquareType::Floor) ++gFloorCount;
            if (s->type == SquareType::Door) {
                // Bit 0 (side by side) is set unless the door layer holds 1 there. Bit 1 (locked)
                // is added on an even chance. FixBadDoors reads both bits.
                s->doorFlags = (at < t->doorLayer.size() && t->doorLayer[at] == 1) ? 0 : 1;
                if (MTOneChanceIn(2)) s->doorFlags |= 2;
            }
            // Depths 3, 6, 8 and 9 force one liquid kind: water, ice, then lava. Other depths keep
            // the template's liquid.
            if (IsLiquidSquareType(s->type)) {
                if (level.depth == 3) s->type = SquareType::Water;
                else if (level.depth == 6) s->type = SquareType::Ice;
                else if (level.depth == 8 || level.depth == 9) s->type = SquareType::Lava;
            }
            // A wall whose mark-layer value is 4 gets the marked-wall flag; ResetLayout clears it
            // on a restart.
            if (s->type == SquareType::Wall && at < t->markLayer.size() && t->markLayer[at] == 4) {
                s->flags |= SquareFlag::MarkedWall;
            }
            if (s->type == SquareType::BlockedFloor) {
                s->type = SquareType::Floor;
                s->flags |= SquareFlag::Blocked;
            }
            // This runs after the blocked-floor conversion, so a blocked square in a shop becomes
            // shop floor that keeps its Blocked flag.
            if (t->shop != 0 && s->type == SquareType::Floor) s->type = SquareType::ShopFloor;
            if (t->zoo != 0 && s->type == SquareType::Floor) s->type = SquareType::ZooFloor;
            // Shared walls and doors are overwritten too, so they belong to the most recently
            // stamped room.
            s->room = roomNumber;
        }
    }
    std::string title;
    std::string noun;
    // The title goes to the level's room names, while the noun is kept for FinishRooms to match
    // noun descriptions.
    MakeRandomTitle(title, noun);
    level.roomNames.push_back(title);
    PlacedRoom placed;
    placed.left = x;
    placed.top = y;
    placed.right = x + t->width;
    placed.bottom = y + t->height;
    placed.nameWord = noun;
    placed.roomTemplate = t;
    // Every stamped shop is finished with its keeper and stocked pedestals, whichever pass
    // stamped it: grown at a door, the first room of a level, or a single-room level.
    if (t->shop != 0) {
        placed.shop = true;
        // Shopkeeper squares are template offsets turned into level coordinates here.
        placed.smallSX = x + t->smallSX;
        placed.smallSY = y + t->smallSY;
        placed.bigSX = x + t->bigSX;
        placed.bigSY = y + t->bigSY;
    }
    placed.zoo = t->zoo != 0;
    gPlacedRooms.push_back(placed);
    ++level.roomCount;
    if (t->shop != 0) ++level.shopsPlaced;
    level.TakeRoomNumber();
}

// ---- doors and rooms -----------------------------------------------------------------------

void FixBadDoors(Level& level) {
    // Scans column by column and bottom up, skipping the top and bottom rows.
    for (int32_t x = 0; x < level.width; ++x) {
        for (int32_t y = level.height - 2; y >= 1; --y) {
            LevelCell* cell = level.GetCell(x, y);
            if (cell->type != SquareType::Door) continue;
            const bool sideBySide = (cell->doorFlags & 1) != 0;
            // A side-by-side door with floor two squares to its left and right becomes plain floor
            // and gets no Door objects. Example: a door at (20, 10) with floor at (18, 10) and
            // (22, 10).
            if (sideBySide && level.SquareKind(x - 2, y) == SquareType::Floor &&
                level.SquareKind(x + 2, y) == SquareType::Floor) {
                std::printf("fixing bad door at %i %i\n", x, y);
                cell->type = SquareType::Floor;
                continue;
            }
            // Each remaining door becomes three linked Door objects, each given its part index.
            Door* parts[3];
            for (int32_t part = 0; part < 3; ++part) {
                parts[part] = new Door(sideBySide ? 1 : 0, level.depth, part);
                if ((cell->doorFlags & 2) != 0) parts[part]->locked = 1;
            }
            parts[0]->next = parts[1];
            parts[1]->previous = parts[0];
            parts[1]->next = parts[2];
            parts[2]->previous = parts[1];
            for (int32_t part = 0; part < 3; ++part) {
                int32_t offset = part - 1;
                // Side-by-side parts go on x-1..x+1, the others on y-1..y+1, centred on the door
                // square.
                if (sideBySide) parts[part]->PlaceOnLevel(x + offset, y, &level, 0);
                else parts[part]->PlaceOnLevel(x, y + offset, &level, 0);
                // Flag bit 2 (value 4) opens every part.
                if ((cell->doorFlags & 4) != 0) parts[part]->Open();
            }
        }
    }
}

void FinishRooms(Level& level) {
    // Doors are collected before any framing, so a door square turned to floor by a neighbouring
    // door still frames its own surroundings.
    std::vector<std::pair<int32_t, int32_t>> doors;
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            if (level.GetCell(x, y)->type == SquareType::Door) doors.emplace_back(x, y);
        }
    }
    // Every door square found above frames itself with floor: its eight neighbours become
    // floor, a neighbouring door square too (the doors standing on it stay).
    for (const auto& door : doors) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                LevelCell* n = level.GetCell(door.first + dx, door.second + dy);
                if (n != nullptr) n->type = SquareType::Floor;
            }
        }
    }
    // Runs after framing, so the new floor around doors also gets a wall on the rock square above
    // it.
    for (int32_t x = 0; x < level.width; ++x) {
        for (int32_t y = 0; y + 1 < level.height; ++y) {
            if (level.GetCell(x, y)->type == SquareType::Rock && level.GetCell(x, y + 1)->type == SquareType::Floor) {
                level.GetCell(x, y)->type = SquareType::Wall;
            }
        }
    }
    const TextDB& text = GetTextDB();
    for (const PlacedRoom& placed : gPlacedRooms) {
        RoomTemplate* t = placed.roomTemplate;
        if (t == nullptr) continue;
        // Template records are spawned relative to the room's top-left corner.
        for (const auto& record : t->records) {
            if (record) SpawnRoomObject(*record, placed.left, placed.top, &level);
        }
        if (!placed.nameWord.empty()) {
            for (const NounDescription& entry : text.nounDescriptions) {
                if (entry.noun != placed.nameWord) continue;
                // Paintings match mark 1, statues mark 2 and floor nouns mark 3; every square with
                // that mark gets one fixture. Floor nouns become engravings, the others blockers.
                uint8_t mark = entry.kind == kNounPainting ? 1 : entry.kind == kNounStatue ? 2
                             : entry.kind == kNounFloor ? 3 : 0;
                if (mark == 0) continue;
                for (int32_t c = 0; c < t->width; ++c) {
                    for (int32_t r = 0; r < t->height; ++r) {
                        size_t at = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(t->width);
                        if (at >= t->markLayer.size() || t->markLayer[at] != mark) continue;
                        if (!level.IsInside(placed.left + c, placed.top + r)) continue;
                        GameObj* fixture;
                        if (mark == 3) fixture = new Engraving(&level, -1, entry.description.c_str());
                        else fixture = new Blocker(&level, -1, entry.description.c_str());
                        fixture->PlaceOnLevel(placed.left + c, placed.top + r, &level, 0);
                    }
                }
            }
        }
        if (!placed.shop) continue;
        Shopkeeper* keeper = new Shopkeeper();
        // The keeper guards the small square and calls the big square home.
        keeper->variant = CRand() / 8192;
        keeper->guardX = placed.smallSX;
        keeper->guardY = placed.smallSY;
        keeper->homeX = placed.bigSX;
        keeper->homeY = placed.bigSY;
        // The keeper is placed only when its home lies inside the level and it has a keeper
        // record; otherwise it is deleted.
        if (level.IsInside(placed.bigSX, placed.bigSY) && keeper->HasKeeperRecord()) {
            keeper->PlaceOnLevel(placed.bigSX, placed.bigSY, &level, 0);  // joins the shopkeeper list
            std::printf("spawning shopkeeper: %i %i\n", placed.smallSX, placed.smallSY);
        } else {
            delete keeper;
        }
        size_t spotIndex = 0;
        for (const auto& spot : t->itemSpots) {
            // The spot index is taken before the inside check, so "-testgoods" names stay aligned
            // with the template's spot order even when a spot is skipped.
            const size_t chosen = spotIndex++;
            int32_t sx = placed.left + spot.first;
            int32_t sy = placed.top + spot.second;
            if (!level.IsInside(sx, sy)) continue;
            ShopPedestal* pedestal = new ShopPedestal();
            const ItemDef* def = nullptr;
            // Three draws in four pick armour or a weapon, split evenly; the fourth picks any
            // sellable good.
            if (MTRandomInt(4) != 0) {
                def = MTRandomInt(2) != 0 ? RandomArmourDefByLevel(0) : RandomWeaponDefByLevel(1, 1);
            } else {
                def = RandomShopGoodsDef();
            }
            // A chosen name overrides the drawn good at its spot; an unknown name keeps the drawn
            // one.
            if (chosen < gChosenShopGoods.size()) {
                if (const ItemDef* named = FindItemDefByName(gChosenShopGoods[chosen])) {
                    def = named;
                } else {
                    std::printf("-testgoods: no item named \"%s\"; the shop holds a drawn good there\n",
                                gChosenShopGoods[chosen].c_str());
                }
            }
            // When no item is created, the pedestal is still placed, holding nothing.
            Item* item = CreateItem(def);
            if (item != nullptr) {
                item->unpaid = 1;
                if (def->category == kItemWeapon &&
                    (def->itemClass == kWeaponThrowing || def->itemClass == kWeaponAmmunition)) {
                    item->stackable = 1;
                    // Throwing weapons and ammunition sell as a stack of CRand()/4682 + 2, capped
                    // by maxStack when that is at least 1.
                    item->count = CRand() / 4682 + 2;
                    if (def->maxStack >= 1) item->count = std::min(item->count, def->maxStack);
                }
            }
            pedestal->stock = item;
            pedestal->PlaceOnLevel(sx, sy, &level, 0);
        }
    }
}

// ---- the layout passes ---------------------------------------------------------------------

bool GenRoomLayout(Level& level, int32_t newWidth, int32_t newHeight) {
    // The scope keeps object moves deferred until the level is complete.
    ResetGenerationReport();
    BeginGenerationScope();
    BranchRecord* branch = level.GetBranchRecord();
    level.SetSize(newWidth, newHeight);
    bool accepted = false;
    bool warnedSeed = false;
    // Each attempt starts from a reset level, and the loop stops at the first accepted attempt.
    for (int32_t attempt = 0; attempt < kMaxLayoutAttempts && !accepted; ++attempt) {
        gReport.layoutAttempts = attempt + 1;
        ResetLayout(level);
        RoomTemplate* first = nullptr;
        // Depth 0 always starts with the table's first template.
        if (level.depth == 0) {
            first = RoomTemplates.empty() ? nullptr : RoomTemplates.front();
        } else {
            // A seed name is drawn from the branch; an unknown name is reported once per call
            // before falling back to a random first template.
            if (branch != nullptr && !branch->seeds.empty()) {
                const std::string& seed =
                    branch->seeds[static_cast<size_t>(RandomInt(static_cast<int32_t>(branch->seeds.size())))];
                first = FindFirstRoomTemplate(seed);
                if (first == nullptr && !warnedSeed) {
                    ReportGenerationError("roomTemplate", __LINE__,
                                          "no room template named \"" + seed +
                                              "\" for a branch seed; a random first room is used");
                    warnedSeed = true;
                }
            }
            if (first == nullptr) first = DrawFirstTemplate(level.depth);
        }
        // Breaking here leaves the level as this attempt's reset left it.
        if (first == nullptr) {
            ReportGenerationError("roomTemplate", __LINE__, "no room template can start a level at this depth");
            break;
        }
        int32_t fx = 0;
        int32_t fy = 0;
        PlaceFirstRoom(level, first, &fx, &fy);
        if (level.depth == 0) {
            // At depth 0 the start is 4 squares right of and below the first room's corner.
            level.startX = fx + 4;
            level.startY = fy + 4;
        }
        // Doors queued by rooms grown inside this loop are processed too; the loop ends when the
        // queue runs out.
        while (gDoorHead < gDoors.size()) {
            const int32_t dx = gDoors[gDoorHead].first;
            const int32_t dy = gDoors[gDoorHead].second;
            int32_t counted = 0;
            bool placed = false;
            // Draws stop at kMaxDrawsPerDoor in all or kCountedDrawsPerDoor counted ones.
            // Templates barred by kind or limit are not counted, but a depth mismatch is.
            for (int32_t draw = 0; draw < kMaxDrawsPerDoor && counted < kCountedDrawsPerDoor && !placed; ++draw) {
                int32_t index = RoomTemplates.empty()
                                    ? -1
                                    : static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(RoomTemplates.size())));
                if (index < 0) break;
                RoomTemplate* t = RoomTemplates[static_cast<size_t>(index)];
                if (t->quest != 0) continue;
                if (t->zoo != 0 && level.hasZoo != 0) continue;
                if (t->digglegod != 0 && level.hasDiggleGodRoom != 0) continue;
                if (t->shop != 0 && level.shopsPlaced >= MaxShopsPerLevel()) continue;
                // A special template is placed at most once per attempt.
                if (t->special != 0 && TemplateCounter(index) != 0) continue;
                ++counted;
                if (!t->AllowsDepth(level.depth)) continue;
                placed = TryPlaceAtDoor(level, t, dx, dy);
            }
            // A door that grows no room is walled off.
            if (!placed) level.GetCell(dx, dy)->type = SquareType::Wall;
            ++gDoorHead;
        }
        accepted = SizeAccepted(level);
    }
    gReport.layoutAccepted = accepted;
    if (!accepted && level.roomCount > 0) {
        ReportGenerationError("levelLayout", __LINE__,
                              "the room templates never reached the acceptance size; the last attempt is kept");
    }
    // The finishing steps run on the last attempt even when it was not accepted.
    FixBadDoors(level);
    FinishRooms(level);
    ApplyDeferredObjectMoves();
    AddLeverCloset(level);
    PlaceLevelStairs(&level);
    ScatterLevelTreasures(&level);
    ScatterLevelExtras(&level);
    EndGenerationScope();
    return accepted;
}

bool GenPortalLevelContent(Level& level, int32_t newWidth, int32_t newHeight, int32_t roomTarget) {
    ResetGenerationReport();
    Level* previous = CurrentLevel;
    // The portal level is the current level for the whole call; the previous one is restored at
    // the end.
    CurrentLevel = &level;
    BeginGenerationScope();
    if (Branches.empty()) {
        ReportGenerationError("branchDB", __LINE__, "no branch records; the portal level keeps its branch");
    } else {
        // A random branch supplies the id and tileset image.
        BranchRecord* branch = Branches[static_cast<size_t>(RandomInt(static_cast<int32_t>(Branches.size())))];
        level.branchId = branch->id;
        level.tilesetImage = branch->GetTilesetImage();
    }
    level.isSideDimension = 1;
    level.SetSize(newWidth, newHeight);
    bool accepted = false;
    RoomRecord* lastRoom = nullptr;
    for (int32_t attempt = 0; attempt < kMaxPortalLayoutAttempts && !accepted; ++attempt) {
        gReport.layoutAttempts = attempt + 1;
        ResetLayout(level);
        RoomTemplate* first = nullptr;
        // The first room must have at least two doors and none of the excluded kinds.
        for (int32_t draw = 0; draw < kMaxFirstRoomDraws && first == nullptr; ++draw) {
            RoomTemplate* t = DrawTemplate();
            if (t != nullptr && t->zoo == 0 && t->shop == 0 && t->special == 0 && t->digglegod == 0 &&
                t->CountTiles(RoomTile::Door) >= 2) {
                first = t;
            }
        }
        if (first == nullptr) {
            ReportGenerationError("roomTemplate", __LINE__, "no room template can start a portal level");
            break;
        }
        int32_t fx = 0;
        int32_t fy = 0;
        PlaceFirstRoom(level, first, &fx, &fy);
        // The start is a floor square of the first room's rectangle, picked by DrawSquareUntil.
        DrawSquareUntil("portal level start", fx, fy, first->width, first->height, &level.startX, &level.startY,
                        [&level](int32_t x, int32_t y) { return level.SquareKind(x, y) == SquareType::Floor; });
        // At most roomTarget doors are processed. Acceptance needs exactly roomTarget rooms, the
        // first room included.
        for (int32_t pass = 0; pass < roomTarget && gDoorHead < gDoors.size(); ++pass) {
            const int32_t dx = gDoors[gDoorHead].first;
            const int32_t dy = gDoors[gDoorHead].second;
            bool placed = false;
            // Excluded templates use up draws here, unlike in the main layout pass.
            for (int32_t draw = 0; draw < kCountedDrawsPerDoor && !placed; ++draw) {
                RoomTemplate* t = DrawTemplate();
                if (t == nullptr || IsPortalExcluded(t)) continue;
                placed = TryPlaceAtDoor(level, t, dx, dy);
            }
            // As in the main pass, an unused door becomes wall.
            if (!placed) level.GetCell(dx, dy)->type = SquareType::Wall;
            ++gDoorHead;
        }
        accepted = level.roomCount == roomTarget;
    }
    gReport.layoutAccepted = accepted;
    if (!accepted && level.roomCount > 0) {
        ReportGenerationError("levelLayout", __LINE__,
                              "the portal level never reached its room target; the last attempt is kept");
    }
    // The portal goes into the most recently recorded room of the kept attempt.
    if (!level.rooms.empty()) lastRoom = level.rooms.back();
    if (lastRoom != nullptr) {
        int32_t px = 0;
        int32_t py = 0;
        // The first 30 draws also want clear floor all around; later ones take any floor.
        if (DrawSquareUntil("portal square", lastRoom->left, lastRoom->top, lastRoom->right - lastRoom->left,
                            lastRoom->bottom - lastRoom->top, &px, &py, [&level](int32_t x, int32_t y, int32_t draw) {
                                return level.SquareKind(x, y) == SquareType::Floor &&
                                       (draw >= 29 || level.IsClearFloor3x3(x, y));
                            })) {
            (new Portal())->PlaceOnLevel(px, py, &level, 0);
        }
    }
    // Portal levels get no lever closet, stairs or extras, only treasures.
    FixBadDoors(level);
    FinishRooms(level);
    ApplyDeferredObjectMoves();
    ScatterLevelTreasures(&level);
    EndGenerationScope();
    CurrentLevel = previous;
    return accepted;
}

bool GenTutorialLevel(Level& level, const char* templateName, int32_t px, int32_t py) {
    ResetGenerationReport();
    // Tutorial rooms keep their drawn position; test rooms are centred.
    return GenSingleRoomLevel(level, templateName, px, py, 988, false);
}

bool GenTestRoomLevel(Level& level, const char* templateName, int32_t px, int32_t py) {
    ResetGenerationReport();
    return GenSingleRoomLevel(level, templateName, px, py, 1081, true);
}

void PlaceStairs(Level& level) {
    // Down stairs get an object only above the last dungeon depth.
    const int32_t last = LastDungeonDepth();
    for (int32_t x = 0; x < level.width; ++x) {
        for (int32_t y = level.height - 2; y >= 1; --y) {
            LevelCell* cell = level.GetCell(x, y);
            if (cell->type == SquareType::StairsUp) {
                // At depth 0 an up-stairs square becomes plain floor; elsewhere it gets a
                // Stairs(1) object and the square above becomes wall.
                if (level.depth == 0) {
                    cell->type = SquareType::Floor;
                } else {
                    (new Stairs(1))->PlaceOnLevel(x, y, &level, 0);
                    level.GetCell(x, y - 1)->type = SquareType::Wall;
                }
            } else if (cell->type == SquareType::StairsDown) {
                if (level.depth < last) (new Stairs(0))->PlaceOnLevel(x, y, &level, 0);
                // The square above a down-stairs square becomes wall even when no stairs object is
                // placed.
                level.GetCell(x, y - 1)->type = SquareType::Wall;
            }
        }
    }
}

// The names apply by spot order to every shop finished afterwards, until replaced.
void ChooseShopGoodsForTests(const std::vector<std::string>& names) { gChosenShopGoods = names; }

const std::vector<std::string>& ChosenShopGoodsForTests() { return gChosenShopGoods; }
