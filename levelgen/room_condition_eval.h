#pragma once
// The answers of the room conditions (levels/room_conditions.h) for a room of the current
// level: each kind looks at the hero's room, the object carrying its label (a monster, a lever,
// a clock, any object) or the items on a square.
#include <cstdint>

class RoomCondition;

// The raw answer for the room (an index into the current level's room records). An object
// condition whose label no object of the room carries answers its `notfound`; one that finds
// an object of the wrong kind answers false, warned.
bool EvaluateRoomCondition(RoomCondition& condition, int32_t room);
// True when the condition holds: its answer differs from its `not` flag.
bool RoomConditionHolds(RoomCondition& condition, int32_t room);
