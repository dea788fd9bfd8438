#include "levels/object_queue.h"

#include "levels/game_obj.h"
#include "levels/level.h"
#include "levels/level_cell.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <set>
#include <vector>

namespace {

struct PendingMove {
    GameObj* obj;
    int32_t x;
    int32_t y;
    Level* level;
};

std::vector<GameObj*> DeletionQueue;
std::list<PendingMove> MoveQueue;

// The deletion batches and move lists being carried out right now (taken out of their queues
// first, so that objects queued meanwhile wait for the next deletion or move point). An
// object destroyed while they run is blanked out of them, so that nothing reaches it again.
std::vector<std::vector<GameObj*>*> DeletionsUnderWay;
std::vector<std::list<PendingMove>*> MovesUnderWay;

ObjectQueueHooks Hooks;

void TakeOffLevel(GameObj* obj) {
    if (obj->cell) {
        obj->cell->RemoveObject(obj);
        obj->cell = nullptr;
    }
    if (obj->level) {
        obj->level->RemoveObject(obj);
        obj->level = nullptr;
    }
}

// The hero never leaves the game through a bad square: such a move is refused.
bool RefuseHeroOutsideLevel(const GameObj* obj, int32_t x, int32_t y, const Level* level) {
    if (obj == nullptr || level == nullptr || obj != CurrentHero()) return false;
    if (level->IsInside(x, y)) return false;
    std::printf("Refused to move the hero to square %i %i outside the level\n", x, y);
    return true;
}

void ApplyMove(const PendingMove& move) {
    if (!move.obj) return;
    if (move.level) {
        if (RefuseHeroOutsideLevel(move.obj, move.x, move.y, move.level)) return;
        if (!move.level->IsInside(move.x, move.y)) {
            // A square outside the level cannot hold the object: it is dropped at the next
            // deletion point (never here, where the moves are being walked), and its other
            // moves go with it.
            std::printf("Dropped an object queued for square %i %i outside its level\n", move.x, move.y);
            GameObj* obj = move.obj;
            CancelQueuedMoves(obj);
            QueueObjectDeletion(obj);
            return;
        }
        move.obj->PlaceOnLevel(move.x, move.y, move.level, 1);
        return;
    }
    const bool moveHasPosition = move.x != -1 && move.y != -1;
    const bool objectHasPosition = move.obj->x != -1 && move.obj->y != -1;
    if (moveHasPosition || objectHasPosition) TakeOffLevel(move.obj);
}

}  // namespace

bool IsQueuedForDeletion(const GameObj* obj) {
    if (obj == nullptr) return false;
    if (std::find(DeletionQueue.begin(), DeletionQueue.end(), obj) != DeletionQueue.end()) return true;
    for (const std::vector<GameObj*>* batch : DeletionsUnderWay) {
        if (std::find(batch->begin(), batch->end(), obj) != batch->end()) return true;
    }
    return false;
}

void SetObjectQueueHooks(const ObjectQueueHooks& hooks) {
    Hooks = hooks;
}

void DropFromObjectQueues(GameObj* obj) {
    CancelQueuedMoves(obj);
    DeletionQueue.erase(std::remove(DeletionQueue.begin(), DeletionQueue.end(), obj), DeletionQueue.end());
    for (std::vector<GameObj*>* batch : DeletionsUnderWay) {
        std::replace(batch->begin(), batch->end(), obj, static_cast<GameObj*>(nullptr));
    }
}

void QueueObjectDeletion(GameObj* obj) {
    if (!obj) return;
    if (Hooks.deletionQueued != nullptr) Hooks.deletionQueued(obj);
    if (std::find(DeletionQueue.begin(), DeletionQueue.end(), obj) == DeletionQueue.end()) {
        DeletionQueue.push_back(obj);
    }
}

void QueueObjectMove(GameObj* obj, int32_t x, int32_t y, Level* level) {
    if (RefuseHeroOutsideLevel(obj, x, y, level)) return;
    MoveQueue.push_back(PendingMove{obj, x, y, level});
}

void CancelQueuedMoves(GameObj* obj) {
    MoveQueue.remove_if([obj](const PendingMove& move) { return move.obj == obj; });
    for (std::list<PendingMove>* moves : MovesUnderWay) {
        for (PendingMove& move : *moves) {
            if (move.obj == obj) move.obj = nullptr;
        }
    }
}

namespace {

bool HasPendingMove(const GameObj* obj) {
    for (const PendingMove& move : MoveQueue) {
        if (move.obj == obj) return true;
    }
    for (const std::list<PendingMove>* moves : MovesUnderWay) {
        for (const PendingMove& move : *moves) {
            if (move.obj == obj) return true;
        }
    }
    return false;
}

}  // namespace

bool HasQueuedMove(const GameObj* obj) { return obj != nullptr && HasPendingMove(obj); }

void DropQueuedMovesTo(const Level* level) {
    if (level == nullptr) return;
    std::vector<GameObj*> headedThere;
    auto drop = [level, &headedThere](PendingMove& move) {
        if (move.obj == nullptr || move.level != level) return false;
        headedThere.push_back(move.obj);
        return true;
    };
    MoveQueue.remove_if(drop);
    for (std::list<PendingMove>* moves : MovesUnderWay) {
        for (PendingMove& move : *moves) {
            if (drop(move)) move.obj = nullptr;
        }
    }
    std::sort(headedThere.begin(), headedThere.end());
    headedThere.erase(std::unique(headedThere.begin(), headedThere.end()), headedThere.end());
    for (GameObj* obj : headedThere) {
        if (obj->level == nullptr && !HasPendingMove(obj)) delete obj;
    }
}

void ClearQueuedMoves() {
    // An object on its way onto a level that is on none yet (a new splat, a dropped coin)
    // belongs to nobody but the queue: it goes with it.
    std::set<GameObj*> orphans;
    for (const PendingMove& move : MoveQueue) {
        if (move.obj != nullptr && move.level != nullptr && move.obj->level == nullptr) orphans.insert(move.obj);
    }
    for (const PendingMove& move : MoveQueue) {
        if (move.level == nullptr) orphans.erase(move.obj);  // also taken off: somebody holds it
    }
    MoveQueue.clear();
    for (GameObj* obj : orphans) delete obj;
}

void DeleteQueuedObjects() {
    std::vector<GameObj*> doomed;
    doomed.swap(DeletionQueue);
    DeletionsUnderWay.push_back(&doomed);
    for (size_t i = 0; i < doomed.size(); ++i) {
        GameObj* obj = doomed[i];
        if (obj == nullptr) continue;  // already destroyed by an object before it
        doomed[i] = nullptr;
        CancelQueuedMoves(obj);
        if (obj->cell) obj->cell->RemoveObject(obj);
        if (CurrentLevel) CurrentLevel->RemoveObject(obj);
        if (obj->level && obj->level != CurrentLevel) obj->level->RemoveObject(obj);
        if (Hooks.forgetReferences != nullptr) Hooks.forgetReferences(obj);
        delete obj;
    }
    DeletionsUnderWay.pop_back();
}

void ApplyQueuedMoves() {
    // Moves may queue further moves (placing an object can trigger its neighbours); those
    // wait for the next application.
    std::list<PendingMove> moves;
    moves.swap(MoveQueue);
    MovesUnderWay.push_back(&moves);
    for (const PendingMove& move : moves) ApplyMove(move);
    MovesUnderWay.pop_back();
}

void ApplyDeferredObjectMoves() {
    DeleteQueuedObjects();
    ApplyQueuedMoves();
}

size_t QueuedDeletionCountForTests() {
    return DeletionQueue.size();
}

bool IsQueuedMoveTarget(const Level* level, int32_t x, int32_t y) {
    for (const PendingMove& move : MoveQueue) {
        if (move.obj && move.level == level && move.x == x && move.y == y) return true;
    }
    return false;
}

bool IsQueuedMoveTarget(const Level* level, int32_t x, int32_t y, uint32_t classKey) {
    for (const PendingMove& move : MoveQueue) {
        if (move.obj && move.level == level && move.x == x && move.y == y && move.obj->GetClassHash() == classKey) {
            return true;
        }
    }
    return false;
}

bool IsQueuedMoveTargetOf(const Level* level, int32_t x, int32_t y, bool (*accept)(const GameObj*)) {
    for (const PendingMove& move : MoveQueue) {
        if (move.obj && move.level == level && move.x == x && move.y == y && accept(move.obj)) return true;
    }
    return false;
}

size_t QueuedMoveCount() {
    return MoveQueue.size();
}
