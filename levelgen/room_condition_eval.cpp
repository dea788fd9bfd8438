// The answers of the room conditions: their classes are declared with the level model in
// levels/room_conditions.h; here each kind looks at monsters, levers, clocks and items.
#include "levelgen/room_condition_eval.h"

#include "creatures/monster.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/room_conditions.h"
#include "levels/room_templates.h"

namespace {

// The monster's dead flag, or -1 (warned) when the object is no monster.
int32_t DeadFlagOf(GameObj* object) {
    // Returning -1 makes both IsDead and IsAlive answer false for an object that is not a monster.
    if (object->IsMonster() == 0) {
        RoomScriptWarning("Object is not a monster!\n");
        return -1;
    }
    return static_cast<Monster*>(object)->dead != 0 ? 1 : 0;
}

// The object as a clock, or null (warned).
Clock* ClockOf(GameObj* object) {
    if (!object->IsClock()) {
        RoomScriptWarning("Object (id='%s') is not a clock!\n", object->GetRoomID().c_str());
        return nullptr;
    }
    return static_cast<Clock*>(object);
}

bool IsDead(const IsDeadCondition&, GameObj* object, int32_t) { return DeadFlagOf(object) == 1; }

bool IsAlive(const IsAliveCondition&, GameObj* object, int32_t) { return DeadFlagOf(object) == 0; }

bool IsActivated(const ActivatedCondition& condition, GameObj* object, int32_t) {
    if (!object->IsActivatable()) {
        RoomScriptWarning("Object (id='%s') is not activatable!\n", object->GetRoomID().c_str());
        return false;
    }
    // Any nonzero `activated` asks for the lever to be on, and 0 asks for it to be off.
    return static_cast<Activatable*>(object)->IsActivated() == (condition.activated != 0);
}

bool ActivationChanged(const ActivatedChangedCondition& condition, GameObj* object, int32_t) {
    if (!object->IsActivatable()) {
        RoomScriptWarning("Object is not activatable!\n");
        return false;
    }
    Activatable* a = static_cast<Activatable*>(object);
    if (!a->HasActivationChanged()) return false;
    // A value other than 0 or 1 accepts any change. With activated 2, the answer is true whenever
    // HasActivationChanged is. With 1, the object must also now be activated, and with 0 it must
    // now be deactivated.
    if (condition.activated != 0 && condition.activated != 1) return true;
    return a->IsActivated() == (condition.activated == 1);
}

bool IsAt(const AtCondition& condition, GameObj* object, int32_t room) {
    const RoomRecord* record = CurrentLevel != nullptr ? CurrentLevel->GetRoomRecord(room) : nullptr;
    if (record == nullptr) return false;
    // Only the exact square counts. A room at (10, 4) with condition x 1 and y 2 matches only an
    // object at (11, 6).
    return object->x == record->left + condition.x && object->y == record->top + condition.y;
}

bool HadEvent(const EventCondition& condition, GameObj* object, int32_t room) {
    // DoRoomTriggerLogic clears the room events at the end of each pass, so only events recorded
    // since the previous pass can match.
    return CurrentLevel != nullptr && CurrentLevel->HasRoomEvent(room, object->GetRoomID(), condition.event_type);
}

bool IsStarted(const StartedCondition& condition, GameObj* object, int32_t) {
    Clock* clock = ClockOf(object);
    // `started` 0 inverts the test: the condition is then true while the clock is not running.
    // IsStopped treats `stopped` the same way.
    return clock != nullptr && clock->IsRunning() == (condition.started != 0);
}

bool IsStopped(const StoppedCondition& condition, GameObj* object, int32_t) {
    Clock* clock = ClockOf(object);
    return clock != nullptr && clock->IsStopped() == (condition.stopped != 0);
}

// The answer of an object condition of class C: `test` on the object of the room that carries
// its label, or `notfound` when none does.
template <class C>
bool TestLabelledObject(const RoomCondition& condition, int32_t room,
                        bool (*test)(const C& condition, GameObj* object, int32_t room)) {
    // The cast relies on the kind switch in EvaluateRoomCondition to pair each kind with its own
    // condition class.
    const C& labelled = static_cast<const C&>(condition);
    GameObj* object = CurrentLevel != nullptr ? CurrentLevel->FindObjectByRoomID(room, labelled.id) : nullptr;
    // This is the raw answer; RoomConditionHolds still applies the `not` flag to it.
    if (object == nullptr) return labelled.notfound != 0;
    return test(labelled, object, room);
}

bool HasItemOfKind(TypeAtCondition& condition, int32_t room) {
    // The exemplar item is created on the first evaluation and kept in the condition for later
    // ones. This happens even when the room or the square turns out to be missing. If creation
    // fails, the warning repeats and creation is retried on every evaluation.
    if (condition.exemplar == nullptr) {
        condition.exemplar =
            CreateLootItem(condition.type.c_str(), condition.subtype.c_str(), CurrentLevel, 1, false);
        if (condition.exemplar == nullptr) {
            RoomScriptWarning("TypeAtCondition: couldn't create exemplar item of type = '%s' and subtype = '%s'",
                              condition.type.c_str(), condition.subtype.c_str());
            return false;
        }
    }
    const Item* exemplar = static_cast<const Item*>(condition.exemplar);
    const RoomRecord* record = CurrentLevel != nullptr ? CurrentLevel->GetRoomRecord(room) : nullptr;
    if (record == nullptr) return false;
    const LevelCell* cell = CurrentLevel->GetCell(record->left + condition.x, record->top + condition.y);
    if (cell == nullptr) return false;
    // With subtype "random", any item of the exemplar's type matches. Otherwise both type and
    // subtype must equal the exemplar's.
    const bool anySubtype = condition.subtype == "random";
    for (GameObj* object : cell->contents) {
        if (!object->IsItem()) continue;
        const Item* item = static_cast<const Item*>(object);
        if (item->type != exemplar->type) continue;
        if (anySubtype || item->subtype == exemplar->subtype) return true;
    }
    return false;
}

bool HeroEntered(int32_t room) {
    if (CurrentLevel == nullptr) return false;
    const RoomRecord* record = CurrentLevel->GetRoomRecord(room);
    if (record == nullptr) return false;
    const int32_t hero = HeroRoomOn(CurrentLevel);
    // previousRoom is the hero's room as saved at the end of the last pass. With previousRoom 3
    // and the hero now in room 5, Entered is true for room 5 and Exited is true for room 3, for
    // this one pass only.
    return hero == record->roomId && CurrentLevel->previousRoom != record->roomId;
}

bool HeroExited(int32_t room) {
    if (CurrentLevel == nullptr) return false;
    const RoomRecord* record = CurrentLevel->GetRoomRecord(room);
    if (record == nullptr) return false;
    const int32_t hero = HeroRoomOn(CurrentLevel);
    return CurrentLevel->previousRoom == record->roomId && hero != record->roomId;
}

}  // namespace

bool EvaluateRoomCondition(RoomCondition& condition, int32_t room) {
    switch (condition.kind) {
        case RoomConditionKind::IsDead: return TestLabelledObject(condition, room, IsDead);
        case RoomConditionKind::IsAlive: return TestLabelledObject(condition, room, IsAlive);
        case RoomConditionKind::Activated: return TestLabelledObject(condition, room, IsActivated);
        case RoomConditionKind::ActivatedChanged: return TestLabelledObject(condition, room, ActivationChanged);
        case RoomConditionKind::At: return TestLabelledObject(condition, room, IsAt);
        case RoomConditionKind::Event: return TestLabelledObject(condition, room, HadEvent);
        case RoomConditionKind::Started: return TestLabelledObject(condition, room, IsStarted);
        case RoomConditionKind::Stopped: return TestLabelledObject(condition, room, IsStopped);
        case RoomConditionKind::TypeAt: return HasItemOfKind(static_cast<TypeAtCondition&>(condition), room);
        case RoomConditionKind::Entered: return HeroEntered(room);
        case RoomConditionKind::Exited: return HeroExited(room);
    }
    // Reached only for a kind outside the switch, which always answers false.
    return false;
}

bool RoomConditionHolds(RoomCondition& condition, int32_t room) {
    // For example, an object condition with `notfound` 1 and `not` 1 whose object is missing
    // answers false.
    return EvaluateRoomCondition(condition, room) != (condition.notFlag != 0);
}
