#pragma once
// Room scripts firing every turn: the success counters of the level decide whether a script
// may still fire (Level::CanRunRoomScript), its conditions whether it fires now
// (levels/room_script.h; evaluated by levelgen/room_condition_eval.h, the actions carried out
// by levelgen/room_action_exec.h).
class Level;

// Runs every script of every active placed room of the level once, then remembers the hero's
// room and forgets this turn's room events.
void DoRoomTriggerLogic(Level& level);
// Runs the room scripts of the current level once (nothing without one); called once per turn.
void DoRoomTriggerLogic();
