#pragma once
// Carrying out the room actions (levels/room_actions.h) in a room of the current level: taking
// away, moving and changing the object that carries a label, ticker lines, new objects made from
// room object records, and spells.
#include <cstdint>

class Hittable;
class RoomAction;
class Spell;

// Runs the action for the room (an index into the current level's room records). Only the
// ticker line comes without a current level; an object action does nothing when no object of
// the room carries its label.
void ExecuteRoomAction(RoomAction& action, int32_t room);

// What the room scripts' spell action calls to carry out its cast; a test may replace it to
// record the cast. Defaults to CastSpellWithCause.
using RoomSpellCast = int32_t (*)(Spell* spell, int32_t casterX, int32_t casterY, int32_t targetX,
                                  int32_t targetY, Hittable* caster, const char* cause);
extern RoomSpellCast RoomScriptSpellCast;
