#pragma once
// Room conditions: the <condition> elements of a room script. A script fires when all of its
// conditions hold for the room it belongs to; a condition holds when its answer differs from
// its `not` flag. Each class declares its attributes as typed properties (levels/room_script_model.h),
// which both read the element and write its entry of the -docs reference.
//
// The classes hold what a condition says and read it; level generation evaluates them
// (levelgen/room_condition_eval.h), since the answers look at monsters, clocks and items.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "levels/room_script_model.h"

class GameObj;

// Which condition an object is: one kind per class below.
enum class RoomConditionKind : uint8_t {
    IsDead,
    IsAlive,
    Activated,
    ActivatedChanged,
    At,
    Event,
    TypeAt,
    Entered,
    Exited,
    Started,
    Stopped,
};

class RoomCondition {
protected:
    explicit RoomCondition(RoomConditionKind conditionKind) : kind(conditionKind) {}

public:
    virtual ~RoomCondition();
    RoomCondition(const RoomCondition&) = delete;
    RoomCondition& operator=(const RoomCondition&) = delete;

    // Reads the attributes (a copy of the element's map) strictly through the declarations.
    virtual void Read(RoomAttributeMap map, const RoomReadContext& ctx);
    virtual void DeclareProperties(XMLReadWriter& rw);
    virtual void SetDescription(const std::string& text) { description = text; }
    // The description, an empty line, then each property's reference entry.
    virtual void WriteReference(std::ostream& out);

    const RoomConditionKind kind;
    std::string keyword;  // the condition_type it was made for
    int32_t line = 0;
    int32_t column = 0;
    uint8_t notFlag = 0;  // attribute "not"
    std::string description;
};

// A condition about the object that carries a room-script label in the room.
class ObjectCondition : public RoomCondition {
protected:
    explicit ObjectCondition(RoomConditionKind conditionKind) : RoomCondition(conditionKind) {}

public:
    void DeclareProperties(XMLReadWriter& rw) override;

    uint8_t notfound = 1;  // the answer when no object carries the label
    std::string id;
};

class IsDeadCondition : public ObjectCondition {
public:
    IsDeadCondition() : ObjectCondition(RoomConditionKind::IsDead) {}
};

class IsAliveCondition : public ObjectCondition {
public:
    IsAliveCondition() : ObjectCondition(RoomConditionKind::IsAlive) {}
};

class ActivatedCondition : public ObjectCondition {
public:
    ActivatedCondition() : ObjectCondition(RoomConditionKind::Activated) { notfound = 0; }
    void DeclareProperties(XMLReadWriter& rw) override;
    uint8_t activated = 1;
};

class ActivatedChangedCondition : public ObjectCondition {
public:
    ActivatedChangedCondition() : ObjectCondition(RoomConditionKind::ActivatedChanged) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    int32_t activated = -1;  // 0 or 1: only a change to that state; anything else: any change
};

class AtCondition : public ObjectCondition {
public:
    AtCondition() : ObjectCondition(RoomConditionKind::At) { notfound = 0; }
    void DeclareProperties(XMLReadWriter& rw) override;
    int32_t x = 0;
    int32_t y = 0;
};

class EventCondition : public ObjectCondition {
public:
    EventCondition() : ObjectCondition(RoomConditionKind::Event) { notfound = 0; }
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string event_type;
};

class TypeAtCondition : public RoomCondition {
public:
    TypeAtCondition() : RoomCondition(RoomConditionKind::TypeAt) {}
    ~TypeAtCondition() override;
    void DeclareProperties(XMLReadWriter& rw) override;

    int32_t x = 0;
    int32_t y = 0;
    std::string type;
    std::string subtype = "random";
    GameObj* exemplar = nullptr;  // owned, an item; made on the first evaluation
};

class EnteredCondition : public RoomCondition {
public:
    EnteredCondition() : RoomCondition(RoomConditionKind::Entered) {}
};

class ExitedCondition : public RoomCondition {
public:
    ExitedCondition() : RoomCondition(RoomConditionKind::Exited) {}
};

class StartedCondition : public ObjectCondition {
public:
    StartedCondition() : ObjectCondition(RoomConditionKind::Started) { notfound = 0; }
    void DeclareProperties(XMLReadWriter& rw) override;
    uint8_t started = 1;
};

class StoppedCondition : public ObjectCondition {
public:
    StoppedCondition() : ObjectCondition(RoomConditionKind::Stopped) { notfound = 0; }
    void DeclareProperties(XMLReadWriter& rw) override;
    uint8_t stopped = 1;
};

// The condition keywords in reference order.
extern const char* const kRoomConditionTypes[11];

// A new condition for the keyword with its description, or null for an unknown keyword.
RoomCondition* CreateRoomCondition(const std::string& keyword);
// A new condition from a <condition> element (its condition_type and the rest), or null
// (reported) for an unknown type.
RoomCondition* ReadRoomCondition(RoomAttributeMap map, const RoomReadContext& ctx);

class Level;
// The hero's room on the level (the room ID of the record of the hero's square), or -1 when
// the hero stands in no room, is not there, or the room index has no record.
int32_t HeroRoomOn(const Level* level);
