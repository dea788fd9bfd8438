#pragma once
// Room object records: what a room template puts into a room - a monster, a horde, a trap,
// loot, a fixture, a lever, a clock or a custom object with its own picture. Each record is a
// tag standing directly inside a <room> of "rooms.xml" (or the record a "create" action
// keeps); it reads its attributes through the typed properties it declares. Level generation
// builds its object when the room is placed (SpawnRoomObject, levelgen/room_object_spawn.h,
// which knows the creature and fixture classes).
#include <cstdint>
#include <iosfwd>
#include <string>

#include "levels/room_script_model.h"

// Which record an object is: one kind per class below that can be made.
enum class RoomObjectKind : uint8_t {
    CustomBlocker,
    CustomEngraving,
    CustomBreakable,
    Trap,
    Monster,
    Pedestal,
    Element,
    Loot,
    Horde,
    Lever,
    Clock,
};

class RoomObjectRecord {
protected:
    explicit RoomObjectRecord(RoomObjectKind recordKind) : kind(recordKind) {}

public:
    virtual ~RoomObjectRecord();
    RoomObjectRecord(const RoomObjectRecord&) = delete;
    RoomObjectRecord& operator=(const RoomObjectRecord&) = delete;

    virtual void DeclareProperties(XMLReadWriter& rw);
    // Reads the element's attributes (the map is a copy), strictly.
    virtual void Read(RoomAttributeMap map, const RoomReadContext& ctx);
    virtual void SetDescription(const std::string& text) { description = text; }
    virtual void WriteReference(std::ostream& out);

    // True when the percent roll lets the record spawn (draws only below 100).
    bool RollPercent() const;

    const RoomObjectKind kind;
    std::string tag;         // the element name it was read from
    std::string templateName;  // the room it belongs to ("" for a create action's record)
    int32_t line = 0;
    int32_t column = 0;
    std::string id;
    int32_t x = 0;
    int32_t y = 0;
    int32_t percent = 100;
    int32_t can_push = 1;
    std::string description;
};

// The draw of the percent roll (0..32767); the C generator unless a test sets it.
extern int (*RoomRecordPercentDraw)();

// The fields of records drawn with their own picture.
class CustomRecord : public RoomObjectRecord {
protected:
    explicit CustomRecord(RoomObjectKind recordKind) : RoomObjectRecord(recordKind) {}

public:
    void DeclareProperties(XMLReadWriter& rw) override;
    // True when "png" was given whole (one picture, or all four parts of a series). A record
    // without it is refused when read and makes nothing.
    bool HasPicture() const { return png.IsSeries() || !png.image.empty(); }

    std::string name;
    std::string objectDescription;  // attribute "description"
    uint8_t passable = 0;
    uint8_t passableGiven = 0;
    SpriteRecord png;
    uint8_t visblock = 0;
    uint8_t visblockGiven = 0;
};

class CustomBlockerRecord : public CustomRecord {
public:
    CustomBlockerRecord() : CustomRecord(RoomObjectKind::CustomBlocker) {}
};

class CustomEngravingRecord : public CustomRecord {
public:
    CustomEngravingRecord() : CustomRecord(RoomObjectKind::CustomEngraving) {}
};

class CustomBreakableRecord : public CustomRecord {
public:
    CustomBreakableRecord() : CustomRecord(RoomObjectKind::CustomBreakable) {}
    void DeclareProperties(XMLReadWriter& rw) override;

    SpriteRecord breaking;
    uint8_t breakingGiven = 0;
    SpriteRecord broken;
    int32_t hitsNeededToBreak = 1;
    int32_t hitsTaken = 0;
};

// Never rolls its percent: a clock is always placed.
class RoomClockRecord : public CustomRecord {
public:
    RoomClockRecord() : CustomRecord(RoomObjectKind::Clock) {}
    void DeclareProperties(XMLReadWriter& rw) override;

    int32_t initial = 0;
    int32_t remaining = -1;
    uint8_t remainingGiven = 0;
    uint8_t started = 0;
};

class RoomTrapRecord : public RoomObjectRecord {
public:
    RoomTrapRecord() : RoomObjectRecord(RoomObjectKind::Trap) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string name;
};

class RoomMonsterRecord : public RoomObjectRecord {
public:
    RoomMonsterRecord() : RoomObjectRecord(RoomObjectKind::Monster) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string name;
};

class RoomPedestalRecord : public RoomObjectRecord {
public:
    RoomPedestalRecord() : RoomObjectRecord(RoomObjectKind::Pedestal) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string name;
    std::string text;
};

class RoomElementRecord : public RoomObjectRecord {
public:
    RoomElementRecord() : RoomObjectRecord(RoomObjectKind::Element) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string type;
    std::string name;
    std::string contents;
};

class RoomLootRecord : public RoomObjectRecord {
public:
    RoomLootRecord() : RoomObjectRecord(RoomObjectKind::Loot) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string type;
    std::string subtype = "random";
    int32_t amount = 1;
    uint8_t artifact = 0;
};

class RoomHordeRecord : public RoomObjectRecord {
public:
    RoomHordeRecord() : RoomObjectRecord(RoomObjectKind::Horde) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string name;
    int32_t min = -1;
    int32_t additional = -1;
};

class RoomLeverRecord : public RoomObjectRecord {
public:
    RoomLeverRecord() : RoomObjectRecord(RoomObjectKind::Lever) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    uint8_t activated = 0;
};

// A new record for the tag ("customblocker", "customengraving", "custombreakable", "trap",
// "monster", "pedestal", "element", "loot", "horde", "lever", "clock"), or null.
RoomObjectRecord* CreateRoomObjectRecord(const std::string& tag);
// A new record of the tag read from the attributes, or null for a tag no record has.
RoomObjectRecord* ReadRoomObjectRecord(const std::string& tag, RoomAttributeMap map, const RoomReadContext& ctx);
// The element types an "element" record knows, in table order.
extern const char* const kRoomElementTypes[18];
