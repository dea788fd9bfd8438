#pragma once
// The queues through which objects are deleted or moved between levels at fixed points of
// the turn, never in place, since the level's object list is being walked while objects
// act. Level building places its objects through the same move queue. The turn engine
// carries the queues out.
#include <cstddef>
#include <cstdint>

class GameObj;
class Level;

// Queues the object for deletion at the next deletion point (once, whatever the count).
void QueueObjectDeletion(GameObj* obj);
// Queues a move of the object to (x, y) of the level; a null level takes it off its level.
// A move of the hero to a square outside the level is refused with a diagnostic; any other
// object whose move comes for such a square is queued for deletion, its other moves dropped.
void QueueObjectMove(GameObj* obj, int32_t x, int32_t y, Level* level);
// Drops every pending move of the object.
void CancelQueuedMoves(GameObj* obj);
void ClearQueuedMoves();
// Carries out the queued deletions now.
void DeleteQueuedObjects();
// Carries out every pending move now; moves queued meanwhile wait for the next time.
void ApplyQueuedMoves();
// Queued deletions, then every pending move.
void ApplyDeferredObjectMoves();
// Drops every pending move onto a level that is being destroyed, the moves being carried out
// included. An object such a move was to bring onto the level that stands on no level and has
// no other move pending is destroyed with it (nobody else holds it); any other object stays
// where it is.
void DropQueuedMovesTo(const Level* level);
// Takes an object that is being destroyed out of both queues and out of the deletions and
// moves under way, so that nothing reaches it again (the turn engine's destroy hook).
void DropFromObjectQueues(GameObj* obj);
// For tests and the level teardown.
size_t QueuedDeletionCountForTests();
// True while the object waits in the deletion queue, or in a deletion batch under way.
bool IsQueuedForDeletion(const GameObj* obj);
// True while a move of the object is pending or under way.
bool HasQueuedMove(const GameObj* obj);
size_t QueuedMoveCount();
// True when a pending move will put an object on square (x, y) of the level.
bool IsQueuedMoveTarget(const Level* level, int32_t x, int32_t y);
// True when a pending move will put an object of that class key on square (x, y) of the level.
bool IsQueuedMoveTarget(const Level* level, int32_t x, int32_t y, uint32_t classKey);
// True when a pending move will put an object that `accept` takes on square (x, y) of the level.
bool IsQueuedMoveTargetOf(const Level* level, int32_t x, int32_t y, bool (*accept)(const GameObj*));

// What the layers above the level model do for the queues. The turn engine sets them before
// the program's main runs (InstallTurnEngineHooks); an unset entry does nothing.
struct ObjectQueueHooks {
    // An object was queued for deletion: the pointer lets go of it when it carries it.
    void (*deletionQueued)(GameObj* obj) = nullptr;
    // An object is about to be deleted: whatever outlives a turn forgets it.
    void (*forgetReferences)(GameObj* obj) = nullptr;
};
void SetObjectQueueHooks(const ObjectQueueHooks& hooks);
