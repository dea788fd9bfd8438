/*
 * Once per pass, walks the level's room records in index order and, in each active one, its
 * template's scripts in order. A script runs its success actions when Level::CanRunRoomScript
 * still allows it and every condition holds, and its success count is raised after the actions.
 * After all rooms, the hero's room is stored as previousRoom and the room events are cleared.
 * Entered, Exited and Event conditions compare against that state on the next pass.
 */
#include "levelgen/room_triggers.h"

#include <cstdio>

#include "core/command_state.h"
#include "levelgen/room_action_exec.h"
#include "levelgen/room_condition_eval.h"
#include "levels/level.h"
#include "levels/room_script.h"
#include "levels/room_templates.h"

namespace {

bool Tracing() { return (CmdLine.debugFlags & kDebugRoomScripts) != 0; }

// The conditions in order, stopping at the first that does not hold; true without any.
bool ConditionsHold(const RoomScript& script, int32_t room) {
    for (const auto& condition : script.conditions) {
        // A null condition entry makes the whole script fail for this pass.
        if (!condition || !RoomConditionHolds(*condition, room)) return false;
    }
    return true;
}

void RunSuccessActions(const RoomScript& script, int32_t room) {
    for (const auto& action : script.successActions) {
        if (action) ExecuteRoomAction(*action, room);
    }
}

}  // namespace

void DoRoomTriggerLogic(Level& level) {
    const bool trace = Tracing();
    if (trace) std::printf("roomScript: DoRoomTriggerLogic for level %p\n", static_cast<void*>(&level));
    const int32_t count = static_cast<int32_t>(level.rooms.size());
    for (int32_t r = 0; r < count; ++r) {
        RoomRecord* record = level.rooms[r];
        if (record == nullptr) {
            if (trace) std::printf("roomScript: found NULL roomRecords[%d]\n", r);
            continue;
        }
        if (record->active == 0) continue;
        RoomTemplate* t = record->roomTemplate;
        if (t == nullptr) {
            if (trace) std::printf("roomScript: found a RoomRecord with NULL roomTemplate\n");
            continue;
        }
        // A mismatch only warns; the room's scripts still run under index r.
        if (record->roomId != r) RoomScriptWarning("roomScript: mismatched roomID and RoomRecord ID!");
        const int32_t scripts = static_cast<int32_t>(t->scripts.size());
        for (int32_t s = 0; s < scripts; ++s) {
            RoomScript* script = t->scripts[s].get();
            if (trace) {
                auto found = level.scriptSuccesses.find(std::make_pair(r, s));
                std::printf("roomScript: testing script %d(%p) in room %d (successCount = %d)\n", s,
                            static_cast<void*>(script), r, found != level.scriptSuccesses.end() ? found->second : 0);
            }
            // CanRunRoomScript is checked first, so the conditions of a script that may not fire
            // are not evaluated at all. This includes the exemplar creation of a TypeAt condition.
            if (level.CanRunRoomScript(r, s) && ConditionsHold(*script, r)) {
                RunSuccessActions(*script, r);
                level.IncRoomScriptCount(r, s);
            }
        }
    }
    // Only a room index that has a record names a room; "no room" (255) and levels without
    // records leave -1.
    level.previousRoom = HeroRoomOn(&level);
    level.ClearRoomEvents();
}

void DoRoomTriggerLogic() {
    if (Tracing()) std::printf("DoRoomTriggerLogic\n");
    if (CurrentLevel != nullptr) DoRoomTriggerLogic(*CurrentLevel);
}
