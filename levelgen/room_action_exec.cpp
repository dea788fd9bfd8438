// Carrying out the room actions: their classes are declared with the level model in
// levels/room_actions.h; here they move and remove objects, write the ticker, create objects,
// change clocks and cast spells.
#include "levelgen/room_action_exec.h"

#include "creatures/player.h"
#include "creatures/spell.h"
#include "items_fixtures/blockers.h"
#include "levelgen/room_object_spawn.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/room_actions.h"
#include "levels/room_templates.h"
#include "media/sound.h"
#include "media/ticker.h"

// CastSpell below reaches the cast only through this pointer and drops the value it returns.
RoomSpellCast RoomScriptSpellCast = CastSpellWithCause;

namespace {

// Hands the object to QueueObjectDeletion instead of deleting it here; the room index is not used.
void RemoveObject(const RemoveObjectAction&, GameObj* object, int32_t) { QueueObjectDeletion(object); }

// The action's x and y are offsets from the room's top-left corner. For a room at left 10, top 4
// with x 2 and y 3, the object goes to (12, 7). An unknown room index leaves the object where it
// is.
void MoveObject(const MoveObjectAction& action, GameObj* object, int32_t room) {
    const RoomRecord* record = CurrentLevel->GetRoomRecord(room);
    if (record == nullptr) return;
    object->PlaceOnLevel(record->left + action.x, record->top + action.y, CurrentLevel, 1);
}

// 'passable' is checked before the clock test, so any object can be made passable. A value of 0
// makes it block movement and any other value clears the block. Any set type other than passable,
// started or stopped only warns.
void SetObjectProperty(const SetObjectPropertyAction& action, GameObj* object, int32_t) {
    if (action.set_type == "passable") {
        object->blocksMovement = action.value == 0 ? 1 : 0;
        return;
    }
    if (action.set_type != "started" && action.set_type != "stopped") {
        RoomScriptWarning("roomScript: found setType='%s'\n", action.set_type.c_str());
        return;
    }
    if (!object->IsClock()) {
        RoomScriptWarning("Object (id='%s') is not a clock!\n", object->GetRoomID().c_str());
        return;
    }
    Clock* clock = static_cast<Clock*>(object);
    // 'started' starts the clock only for value 1, and 'stopped' starts it only for value 0. So
    // 'stopped' with value 1 calls Stop, and 'started' with value 2 also calls Stop.
    const bool start = action.set_type == "started" ? action.value == 1 : action.value == 0;
    if (start) clock->Start();
    else clock->Stop();
}

// An object action of class A: `act` on the object of the room that carries its label, if any.
template <class A>
void ActOnLabelledObject(const RoomAction& action, int32_t room,
                         void (*act)(const A& action, GameObj* object, int32_t room)) {
    if (CurrentLevel == nullptr) return;
    // The cast relies on the kind switch in ExecuteRoomAction to pair each kind with its own
    // action class.
    const A& labelled = static_cast<const A&>(action);
    GameObj* object = CurrentLevel->FindObjectByRoomID(room, labelled.id);
    if (object != nullptr) act(labelled, object, room);
}

void Create(const CreateAction& action, int32_t room) {
    // The record is spawned with the room's top-left corner as origin, so its own x and y are
    // room-relative. Whether the spawn succeeded is ignored.
    if (!action.record || CurrentLevel == nullptr) return;
    const RoomRecord* r = CurrentLevel->GetRoomRecord(room);
    if (r == nullptr) return;
    SpawnRoomObject(*action.record, r->left, r->top, CurrentLevel);
}

// Without a room record, the offsets count from (0, 0). Without a hero, the hero's square is taken
// as (0, 0).
void CastSpell(const SpellAction& action, int32_t room) {
    if (action.spell == nullptr || CurrentLevel == nullptr) return;
    const RoomRecord* record = CurrentLevel->GetRoomRecord(room);
    const int32_t x0 = record != nullptr ? record->left : 0;
    const int32_t y0 = record != nullptr ? record->top : 0;
    Player* hero = CurrentPlayer;
    // The hero stops as at the end of a walk before the spell goes off.
    if (hero != nullptr) {
        hero->SetIdleAnimation();
        hero->stopWalking = 1;
        hero->bob.UnlinkFromTiles();
    }
    if (!action.spell->sfx.empty()) PlaySFX(action.spell->sfx.c_str());
    const int32_t heroX = hero != nullptr ? hero->x : 0;
    const int32_t heroY = hero != nullptr ? hero->y : 0;
    int32_t sx = heroX, sy = heroY, tx = heroX, ty = heroY;
    // A point falls back to the hero's square only when both coordinates are -1. If just one is
    // -1, it is used as an offset of -1. For example, sourceX 5 and sourceY -1 in a room at (10,
    // 4) give the source (15, 3).
    if (action.sourceX != -1 || action.sourceY != -1) {
        sx = x0 + action.sourceX;
        sy = y0 + action.sourceY;
    }
    if (action.targetX != -1 || action.targetY != -1) {
        tx = x0 + action.targetX;
        ty = y0 + action.targetY;
    }
    RoomScriptSpellCast(action.spell, sx, sy, tx, ty, hero, "by a spell");
}

}  // namespace

// A kind not listed in the switch does nothing.
void ExecuteRoomAction(RoomAction& action, int32_t room) {
    switch (action.kind) {
        case RoomActionKind::RemoveObject: ActOnLabelledObject(action, room, RemoveObject); return;
        case RoomActionKind::MoveObject: ActOnLabelledObject(action, room, MoveObject); return;
        case RoomActionKind::SetObjectProperty: ActOnLabelledObject(action, room, SetObjectProperty); return;
        case RoomActionKind::ShowTickerText:
            AddText(static_cast<const ShowTickerTextAction&>(action).text, true);
            return;
        case RoomActionKind::Create: Create(static_cast<const CreateAction&>(action), room); return;
        case RoomActionKind::Spell: CastSpell(static_cast<const SpellAction&>(action), room); return;
    }
}
