#pragma once
// Building what a room object record (levels/room_object_records.h) describes: a monster, a
// horde, a trap, loot, a fixture, a lever, a clock or a custom object with its own picture.
#include <cstdint>

class Level;
class RoomObjectRecord;

// Rolls the record's percent (no roll at 100 or more; the clock never rolls), builds the
// object, places it at (origin + x, origin + y), labels it with `id` and sets `movable` from
// `can_push` (a horde's monsters get no label and keep their own flag). A custom record
// without its picture makes nothing. A name that matches nothing is reported with the
// template and the name, and still answers true: the roll was won. False when the roll fails
// or nothing was made for want of a picture; true otherwise.
bool SpawnRoomObject(RoomObjectRecord& record, int32_t originX, int32_t originY, Level* level);
