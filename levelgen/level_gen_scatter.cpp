// The layout pass after the rooms are finished: stairs, treasures, reagents, breakables, dirt,
// traps, levers, shelves, statues and the long dungeon's portal.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "core/random.h"
#include "core/tweak.h"
#include "creatures/hittable.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/breakable.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/quest_blocker.h"
#include "items_fixtures/quest_statue.h"
#include "items_fixtures/trap.h"
#include "levels/branch_db.h"
#include "levelgen/level_content.h"
#include "levelgen/level_layout.h"
#include "levelgen/square_pickers.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/room_templates.h"

namespace {

bool RoomAllows(const Level& level, int32_t x, int32_t y, int32_t RoomTemplate::*flag) {
    const LevelCell* cell = level.GetCell(x, y);
    if (cell == nullptr) return false;
    const RoomTemplate* t = level.GetRoomTemplate(cell->room);
    return t == nullptr || t->*flag == 0;
}

// Draws C-random squares over the whole level until `fits` holds; false (counted in the
// report) when the bounded draws found none.
template <class Fits>
bool DrawSquare(const char* what, Level& level, int32_t* outX, int32_t* outY, Fits fits) {
    return DrawSquareUntil(what, 0, 0, level.width, level.height, outX, outY, fits);
}

// The square rule of loose reagents, breakables, dirt and traps: passable, not on the last
// row and no wall below.
bool ScatterBase(const Level& level, int32_t x, int32_t y) {
    return level.IsSquarePassable(nullptr, x, y) && y < level.height - 1 &&
           level.SquareKind(x, y + 1) != SquareType::Wall;
}

bool PlainEmptyFloor(const Level& level, int32_t x, int32_t y) {
    const LevelCell* cell = level.GetCell(x, y);
    return cell != nullptr && cell->type == SquareType::Floor && cell->contents.empty();
}

// The rule of levers, shelves, statues and the portal: x = 1 + C(width - 2), y = 1 + C(height - 2)
// with clear 3 x 3 floor, no object, and a room that allows blockers.
bool PlaceOnClearFloor(Level& level, GameObj* obj) {
    int32_t x = 0;
    int32_t y = 0;
    if (DrawSquareUntil("clear floor square", 1, 1, level.width - 2, level.height - 2, &x, &y,
                        [&level](int32_t sx, int32_t sy) {
                            return level.IsClearFloor3x3(sx, sy) && !level.HasObjectAt(sx, sy) &&
                                   RoomAllows(level, sx, sy, &RoomTemplate::noblockers);
                        })) {
        obj->PlaceOnLevel(x, y, &level, 0);
        return true;
    }
    delete obj;
    return false;
}

// A breakable of the branch drawn with the game generator; null (nothing drawn) when the
// branch has none.
Breakable* NewBranchBreakable(Level& level) {
    BranchRecord* branch = level.GetBranchRecord();
    if (branch == nullptr || branch->breakables.empty()) return nullptr;
    int32_t index = static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(branch->breakables.size())));
    return new Breakable(&level, index, 1, 0);
}

bool PlaceBreakable(Level& level, Breakable* breakable) {
    int32_t x = 0;
    int32_t y = 0;
    bool found = DrawSquare("breakable square", level, &x, &y, [&](int32_t cx, int32_t cy) {
        return ScatterBase(level, cx, cy) && RoomAllows(level, cx, cy, &RoomTemplate::notreasure) &&
               PlainEmptyFloor(level, cx, cy);
    });
    if (!found) {
        delete breakable;
        return false;
    }
    breakable->PlaceOnLevel(x, y, &level, 0);
    return true;
}

// A walkable square beside a staircase (its way out).
bool NextToStairs(const Level& level, int32_t x, int32_t y) {
    if (!IsWalkableSquareType(level.SquareKind(x, y))) return false;
    static const int32_t kAround[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : kAround) {
        const int32_t kind = level.SquareKind(x + step[0], y + step[1]);
        if (kind == SquareType::StairsUp || kind == SquareType::StairsDown) return true;
    }
    return false;
}

// One stair marker: a wall square with walls beside it, wall or rock above, and open floor
// below, with nothing on the three squares; at least 20 squares from the stairs already
// marked (after enough rejections the last candidate is taken).
bool FindStairSquare(Level& level, const std::vector<std::pair<int32_t, int32_t>>& marked,
                     int32_t* outX, int32_t* outY) {
    auto isWallOrRock = [&](int32_t x, int32_t y) {
        int32_t kind = level.SquareKind(x, y);
        return kind == SquareType::Wall || kind == SquareType::Rock;
    };
    int32_t rejections = 0;
    bool haveCandidate = false;
    for (int32_t draw = 0; draw < kMaxStairDraws; ++draw) {
        int32_t x = 1 + static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(level.width - 2)));
        int32_t y = 1 + static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(level.height - 2)));
        if (level.SquareKind(x, y) != SquareType::Wall) continue;
        if (level.SquareKind(x - 1, y) != SquareType::Wall || level.SquareKind(x + 1, y) != SquareType::Wall) continue;
        if (!isWallOrRock(x - 1, y - 1) || !isWallOrRock(x, y - 1) || !isWallOrRock(x + 1, y - 1)) continue;
        if (level.SquareKind(x, y + 1) != SquareType::Floor || level.IsSquareBlocked(x, y + 1, true, true)) continue;
        if (level.HasObjectAt(x, y - 1) || level.HasObjectAt(x, y) || level.HasObjectAt(x, y + 1)) continue;
        *outX = x;
        *outY = y;
        haveCandidate = true;
        bool farEnough = true;
        for (const auto& stair : marked) {
            int32_t ddx = stair.first - x;
            int32_t ddy = stair.second - y;
            if (ddx * ddx + ddy * ddy < 400) farEnough = false;
        }
        if (farEnough || ++rejections >= kStairDistanceRejections) return true;
    }
    if (!haveCandidate) NoteSearchGivenUp("stair square");
    return haveCandidate;
}

}  // namespace

void PlaceLevelStairs(Level* level) {
    const int32_t n = StairsPerLevel();
    const bool last = level->depth >= LastDungeonDepth();
    std::vector<std::pair<int32_t, int32_t>> marked;
    for (int32_t number = 0; number < 2 * n; ++number) {
        const bool up = number < n;
        if (up && level->depth == 0) continue;
        if (!up && last) continue;
        int32_t x = 0;
        int32_t y = 0;
        if (!FindStairSquare(*level, marked, &x, &y)) {
            ReportGenerationError("levelLayout", __LINE__,
                                  up ? "no square can take an up staircase" : "no square can take a down staircase");
            continue;
        }
        LevelCell* cell = level->GetCell(x, y);
        cell->type = up ? SquareType::StairsUp : SquareType::StairsDown;
        cell->stairIndex = static_cast<uint8_t>(number % n);
        marked.emplace_back(x, y);
    }
    PlaceStairs(*level);
    ApplyDeferredObjectMoves();
}

void ScatterLevelTreasures(Level* level) {
    int32_t count = static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(GetTweakInt("maximum additional treasures")))) +
                    GetTweakInt("minimum number of treasures");
    if (QuickGameFlag()) count /= 3;
    for (int32_t i = 0; i < count; ++i) PlaceTreasure(*level, false);
    ApplyDeferredObjectMoves();
}

void ScatterLevelExtras(Level* level) {
    const bool quick = QuickGameFlag();
    Level& lv = *level;

    // Reagents.
    int32_t reagents = GetTweakInt("number of reagents per level");
    if (quick) reagents /= 3;
    for (int32_t i = 0; i < reagents; ++i) {
        const ItemDef* def = RandomReagentDef();
        Item* item = CreateItemFromDef(def);
        if (item == nullptr) break;  // no reagent definitions
        item->reagent = 1;
        if (MTOneChanceIn(5)) {
            Breakable* breakable = NewBranchBreakable(lv);
            if (breakable != nullptr) {
                breakable->contents = item;
                PlaceBreakable(lv, breakable);
                continue;
            }
        }
        int32_t x = 0;
        int32_t y = 0;
        bool found = DrawSquare("reagent square", lv, &x, &y, [&](int32_t cx, int32_t cy) {
            return ScatterBase(lv, cx, cy) && lv.SquareKind(cx, cy) != SquareType::ShopFloor &&
                   RoomAllows(lv, cx, cy, &RoomTemplate::notreasure);
        });
        if (found) item->PlaceOnLevel(x, y, &lv, 0);
        else delete item;
    }

    // Breakables, a quarter of them holding something to eat, drink or throw.
    int32_t breakables = 10 + static_cast<int32_t>(MTRandomInt(20));
    if (quick) breakables /= 4;
    for (int32_t i = 0; i < breakables; ++i) {
        Breakable* breakable = NewBranchBreakable(lv);
        if (breakable == nullptr) break;  // the branch has none
        if (MTOneChanceIn(4)) breakable->contents = RollConsumableLoot();
        PlaceBreakable(lv, breakable);
    }

    // Dirt.
    int32_t dirt = static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(lv.depth + 5)));
    for (int32_t i = 0; i < dirt; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        if (DrawSquare("dirt square", lv, &x, &y, [&](int32_t cx, int32_t cy) {
                return ScatterBase(lv, cx, cy) && PlainEmptyFloor(lv, cx, cy) &&
                       RoomAllows(lv, cx, cy, &RoomTemplate::notreasure);
            })) {
            (new Dirt())->PlaceOnLevel(x, y, &lv, 0);
        }
    }

    // Traps.
    int32_t traps = RandomInt(lv.depth + 3) + GetTweakInt("num traps per level");
    if (quick) traps /= 4;
    for (int32_t i = 0; i < traps; ++i) {
        const ItemDef* def = RandomTrapDef();
        if (def == nullptr) break;  // no trap definitions
        int32_t x = 0;
        int32_t y = 0;
        if (DrawSquare("trap square", lv, &x, &y, [&](int32_t cx, int32_t cy) {
                return ScatterBase(lv, cx, cy) && !lv.HasObjectAt(cx, cy) &&
                       lv.SquareKind(cx, cy) != SquareType::ShopFloor &&
                       RoomAllows(lv, cx, cy, &RoomTemplate::notraps);
            })) {
            auto* trap = new Trap(def);
            trap->PlaceOnLevel(x, y, &lv, 0);
            ApplyDeferredObjectMoves();
            // The origin of a floor-mounted trap (mount 0) bars its square: a trap whose origin
            // lands on the way out of a staircase is taken off again, origin and all.
            if (!trap->removed && trap->Mount() == 0 && NextToStairs(lv, trap->originX, trap->originY)) {
                trap->PlaceOnLevel(0, 0, nullptr, 0);
                delete trap;
            }
        }
    }

    // Levers.
    int32_t levers = CRand() / 8192;
    for (int32_t i = 0; i < levers; ++i) {
        Lever* lever = new Lever();
        lever->kind = MTOneChanceIn(2) ? 0 : 2;  // a trap lever or a plain switch
        PlaceOnClearFloor(lv, lever);
    }

    // Shelves and statues.
    int32_t shelves = GetTweakInt("num shelves per level");
    if (quick) shelves /= 2;
    for (int32_t i = 0; i < shelves; ++i) PlaceOnClearFloor(lv, new Bookshelf());
    for (int32_t i = 0, n = GetTweakInt("num quest statues"); i < n; ++i) PlaceOnClearFloor(lv, new Statue());
    for (int32_t i = 0, n = GetTweakInt("num lutefisk statues"); i < n; ++i) PlaceOnClearFloor(lv, new LutefiskStatue());
    for (int32_t i = 0, n = GetTweakInt("zarnoch statues per level"); i < n; ++i) PlaceOnClearFloor(lv, new ZarnochStatue());

    // The long dungeon's portal.
    if (MTOneChanceIn(5) && ExtendedContentFlag()) PlaceOnClearFloor(lv, new Portal());
    ApplyDeferredObjectMoves();
}

bool IsWalkableGround(const Level& level, int32_t x, int32_t y) {
    const LevelCell* cell = level.GetCell(x, y);
    if (cell == nullptr) return false;
    if (level.leverWalls.count({x, y}) != 0) return true;  // a lever opens it
    return IsWalkableSquareType(cell->type) && !cell->HasFlag(SquareFlag::Blocked);
}

bool HasFixedBlocker(const Level& level, int32_t x, int32_t y) {
    const LevelCell* cell = level.GetCell(x, y);
    if (cell == nullptr) return false;
    for (GameObj* obj : cell->contents) {
        if (obj->blocksMovement == 0 || obj->passable != 0 || obj->IsDoorOrLever() != 0) continue;
        if (dynamic_cast<Hittable*>(obj) != nullptr || dynamic_cast<Breakable*>(obj) != nullptr || obj->IsItem()) continue;
        return true;
    }
    return false;
}

namespace {

const int32_t kSideSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// What the level must keep: the quest shrine, and the quest and Zarnoch statues the tweaks
// ask for.
bool LevelNeeds(GameObj* obj) {
    return dynamic_cast<QuestBlocker*>(obj) != nullptr || dynamic_cast<Statue*>(obj) != nullptr ||
           dynamic_cast<ZarnochStatue*>(obj) != nullptr;
}

// A fixture on (x, y) shuts nothing when (x, y) is bare floor and its eight neighbours are open
// ground: a way through it goes round by them.
bool ShutsNothingAt(const Level& level, int32_t x, int32_t y) {
    if (level.SquareKind(x, y) != SquareType::Floor || level.HasObjectAt(x, y) || IsQueuedMoveTarget(&level, x, y)) {
        return false;
    }
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if ((dx != 0 || dy != 0) && (!IsWalkableGround(level, x + dx, y + dy) || HasFixedBlocker(level, x + dx, y + dy))) {
                return false;
            }
        }
    }
    return true;
}

// Queues `obj` to the nearest square of its ground where it shuts nothing; false when there
// is none.
bool MoveWhereItShutsNothing(Level& level, GameObj* obj, int32_t x, int32_t y) {
    const std::vector<int32_t> ground = LabelFloorParts(level, false);
    const int32_t own = ground[static_cast<size_t>(x + y * level.width)];
    int32_t bestX = -1;
    int32_t bestY = -1;
    int64_t best = 0;
    for (int32_t cy = 0; cy < level.height; ++cy) {
        for (int32_t cx = 0; cx < level.width; ++cx) {
            if (ground[static_cast<size_t>(cx + cy * level.width)] != own) continue;
            const int64_t distance = static_cast<int64_t>(cx - x) * (cx - x) + static_cast<int64_t>(cy - y) * (cy - y);
            if ((bestX >= 0 && distance >= best) || !ShutsNothingAt(level, cx, cy)) continue;
            bestX = cx;
            bestY = cy;
            best = distance;
        }
    }
    if (bestX < 0) return false;
    QueueObjectMove(obj, bestX, bestY, &level);
    return true;
}

// Takes off what bars square (x, y) for good; a floor trap's origin goes with its trap, a
// chest with the levers that open it. What the level needs moves out of the way instead.
void TakeOffFixedBlockers(Level& level, int32_t x, int32_t y) {
    std::vector<GameObj*> barring;
    for (GameObj* obj : level.GetCell(x, y)->contents) {
        if (obj->blocksMovement == 0 || obj->passable != 0 || obj->IsDoorOrLever() != 0) continue;
        if (dynamic_cast<Hittable*>(obj) != nullptr || dynamic_cast<Breakable*>(obj) != nullptr || obj->IsItem()) continue;
        barring.push_back(obj);
    }
    for (GameObj* obj : barring) {
        if (LevelNeeds(obj) && MoveWhereItShutsNothing(level, obj, x, y)) continue;
        Trap* owner = nullptr;
        if (dynamic_cast<Blocker*>(obj) != nullptr) {
            for (GameObj* other : level.objects) {
                auto* trap = dynamic_cast<Trap*>(other);
                if (trap != nullptr && !trap->removed && trap->Mount() != 2 && trap->originX == x && trap->originY == y) owner = trap;
            }
        }
        if (owner != nullptr) {
            owner->PlaceOnLevel(0, 0, nullptr, 0);  // takes an origin off the square too
            QueueObjectDeletion(owner);
        }
        // The fixture itself goes in every case: with the origins of several traps on one
        // square, the trap taken off may have taken off another origin than this one.
        QueueObjectDeletion(obj);
        // A chest lever would open nothing once its chest is gone.
        for (GameObj* other : level.objects) {
            auto* lever = dynamic_cast<Lever*>(other);
            if (obj->IsUberChest() != 0 && lever != nullptr && lever->kind == 3 && lever->targetX == x && lever->targetY == y) {
                QueueObjectDeletion(lever);
            }
        }
    }
    ApplyDeferredObjectMoves();
}

}  // namespace

namespace {

// What the floor passes read of every square, each square read once: open ground, and ground
// barred for good by a fixture.
struct FloorMasks {
    std::vector<uint8_t> walkable;
    std::vector<uint8_t> fixed;
};

FloorMasks ReadFloor(const Level& level) {
    const size_t count = static_cast<size_t>(level.width) * static_cast<size_t>(level.height);
    FloorMasks masks;
    masks.walkable.assign(count, 0);
    masks.fixed.assign(count, 0);
    if (level.squares.size() < count) return masks;
    // Whether a square kind is walkable is asked once per kind.
    int8_t walkableKind[256];
    std::fill(std::begin(walkableKind), std::end(walkableKind), int8_t{-1});
    for (size_t at = 0; at < count; ++at) {
        const LevelCell& cell = level.squares[at];
        int8_t& known = walkableKind[cell.type];
        if (known < 0) known = IsWalkableSquareType(cell.type) ? 1 : 0;
        masks.walkable[at] = known != 0 && !cell.HasFlag(SquareFlag::Blocked) ? 1 : 0;
    }
    for (const auto& wall : level.leverWalls) {  // a lever opens it
        if (level.IsInside(wall.first, wall.second)) masks.walkable[static_cast<size_t>(wall.first + wall.second * level.width)] = 1;
    }
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            const size_t at = static_cast<size_t>(x + y * level.width);
            if (!level.squares[at].contents.empty()) masks.fixed[at] = HasFixedBlocker(level, x, y) ? 1 : 0;
        }
    }
    return masks;
}

// Pieces of open floor joined side by side, numbered from 1 in the order their first square
// comes in a row-by-row scan; 0 where the floor is not open. One pass gives each open square
// the mark of its open neighbour to the left or above (a new mark when it has neither) and
// notes where two marks meet; a second numbers the pieces. A piece's smallest mark is the one
// its first square got, so numbering the smallest marks in order numbers the pieces in scan order.
std::vector<int32_t> LabelParts(const Level& level, const FloorMasks& masks, bool aroundFixtures) {
    const int32_t w = level.width;
    const int32_t h = level.height;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<int32_t> part(count, 0);
    if (masks.walkable.size() < count) return part;
    std::vector<int32_t> same(1, 0);  // mark -> a smaller or equal mark of the same piece
    auto lowest = [&](int32_t mark) {
        while (same[static_cast<size_t>(mark)] != mark) {
            same[static_cast<size_t>(mark)] = same[static_cast<size_t>(same[static_cast<size_t>(mark)])];
            mark = same[static_cast<size_t>(mark)];
        }
        return mark;
    };
    const uint8_t* walkable = masks.walkable.data();
    const uint8_t* fixed = masks.fixed.data();
    for (int32_t y = 0; y < h; ++y) {
        int32_t* row = part.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        const int32_t* above = y > 0 ? row - w : nullptr;
        const size_t first = static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int32_t x = 0; x < w; ++x) {
            if (walkable[first + static_cast<size_t>(x)] == 0 || (aroundFixtures && fixed[first + static_cast<size_t>(x)] != 0)) {
                continue;
            }
            const int32_t left = x > 0 ? row[x - 1] : 0;
            const int32_t up = above != nullptr ? above[x] : 0;
            if (left == 0 && up == 0) {
                const int32_t mark = static_cast<int32_t>(same.size());
                same.push_back(mark);
                row[x] = mark;
            } else if (left == 0 || up == 0 || left == up) {
                row[x] = left != 0 ? left : up;
            } else {
                const int32_t a = lowest(left);
                const int32_t b = lowest(up);
                if (a < b) same[static_cast<size_t>(b)] = a;
                if (b < a) same[static_cast<size_t>(a)] = b;
                row[x] = left;
            }
        }
    }
    std::vector<int32_t> number(same.size(), 0);
    int32_t parts = 0;
    for (size_t mark = 1; mark < same.size(); ++mark) {
        const int32_t low = lowest(static_cast<int32_t>(mark));
        number[mark] = static_cast<size_t>(low) == mark ? ++parts : number[static_cast<size_t>(low)];
    }
    for (int32_t& at : part) at = number[static_cast<size_t>(at)];
    return part;
}

}  // namespace

std::vector<int32_t> LabelFloorParts(const Level& level, bool aroundFixtures) {
    return LabelParts(level, ReadFloor(level), aroundFixtures);
}

void OpenFloorCutByFixtures(Level& level) {
    // What is still on its way onto the level (the quest shrine) stands there first.
    ApplyDeferredObjectMoves();
    // Each round takes the fixtures off one square that borders a piece of floor smaller than
    // the largest piece of its ground, until the pieces of every ground meet.
    for (int32_t round = 0; round < 1000; ++round) {
        const FloorMasks masks = ReadFloor(level);
        // Nothing barred for good: every piece is its whole ground.
        if (std::find(masks.fixed.begin(), masks.fixed.end(), 1) == masks.fixed.end()) return;
        const std::vector<int32_t> ground = LabelParts(level, masks, false);
        const std::vector<int32_t> pieces = LabelParts(level, masks, true);
        const int32_t pieceCount = pieces.empty() ? 0 : *std::max_element(pieces.begin(), pieces.end());
        std::vector<int32_t> pieceSize(static_cast<size_t>(pieceCount) + 1, 0);
        std::vector<int32_t> pieceGround(static_cast<size_t>(pieceCount) + 1, 0);
        int32_t groundCount = 0;
        for (size_t at = 0; at < pieces.size(); ++at) {
            if (pieces[at] == 0) continue;
            ++pieceSize[static_cast<size_t>(pieces[at])];
            pieceGround[static_cast<size_t>(pieces[at])] = ground[at];
            groundCount = std::max(groundCount, ground[at]);
        }
        std::vector<int32_t> largest(static_cast<size_t>(groundCount) + 1, 0);  // ground -> its largest piece
        for (int32_t piece = 1; piece <= pieceCount; ++piece) {
            if (pieceSize[static_cast<size_t>(piece)] == 0) continue;
            int32_t& best = largest[static_cast<size_t>(pieceGround[static_cast<size_t>(piece)])];
            if (best == 0 || pieceSize[static_cast<size_t>(piece)] > pieceSize[static_cast<size_t>(best)]) best = piece;
        }
        // The square to open this round: first one whose fixtures part two pieces of floor,
        // else one beside a smaller piece (a passage shut by several fixtures in a row); what
        // the level needs moves only when nothing else would open the floor.
        int32_t chosen = -1;
        int32_t chosenRank = 3;
        for (int32_t y = 0; y < level.height && chosenRank > 0; ++y) {
            for (int32_t x = 0; x < level.width && chosenRank > 0; ++x) {
                const size_t here = static_cast<size_t>(x + y * level.width);
                if (masks.fixed[here] == 0 || masks.walkable[here] == 0) continue;
                bool besideSmaller = false;
                int32_t firstPiece = 0;
                bool parts = false;
                for (const auto& step : kSideSteps) {
                    const int32_t nx = x + step[0];
                    const int32_t ny = y + step[1];
                    if (!level.IsInside(nx, ny)) continue;
                    const int32_t piece = pieces[static_cast<size_t>(nx + ny * level.width)];
                    if (piece == 0) continue;
                    const int32_t pieceOf = pieceGround[static_cast<size_t>(piece)];
                    besideSmaller = besideSmaller || largest[static_cast<size_t>(pieceOf)] != piece;
                    if (firstPiece == 0) firstPiece = piece;
                    parts = parts || (piece != firstPiece && pieceOf == pieceGround[static_cast<size_t>(firstPiece)]);
                }
                if (!besideSmaller) continue;
                bool needed = false;
                for (GameObj* obj : level.GetCell(x, y)->contents) needed = needed || LevelNeeds(obj);
                const int32_t rank = parts ? 0 : needed ? 2 : 1;
                if (rank < chosenRank) {
                    chosen = x + y * level.width;
                    chosenRank = rank;
                }
            }
        }
        if (chosen < 0) return;
        const int32_t x = chosen % level.width;
        const int32_t y = chosen / level.width;
        TakeOffFixedBlockers(level, x, y);
        if (HasFixedBlocker(level, x, y)) return;  // nothing would leave: no second round
    }
}
