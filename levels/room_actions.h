#pragma once
// Room actions: the <action> elements of a room script, executed in order when the script
// fires. Each class declares its attributes as typed properties (levels/room_script_model.h),
// which both read the element and write its entry of the -docs reference.
//
// The classes hold what an action says and read it; level generation carries them out
// (levelgen/room_action_exec.h), since they cast spells, create objects and start clocks.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "levels/room_object_records.h"
#include "levels/room_script_model.h"

class Spell;

// Which action an object is: one kind per class below.
enum class RoomActionKind : uint8_t {
    RemoveObject,
    MoveObject,
    ShowTickerText,
    Create,
    SetObjectProperty,
    Spell,
};

class RoomAction {
protected:
    explicit RoomAction(RoomActionKind actionKind) : kind(actionKind) {}

public:
    virtual ~RoomAction();
    RoomAction(const RoomAction&) = delete;
    RoomAction& operator=(const RoomAction&) = delete;

    // Reads the attributes (a copy of the element's map) strictly through the declarations.
    virtual void Read(RoomAttributeMap map, const RoomReadContext& ctx);
    virtual void DeclareProperties(XMLReadWriter& rw) = 0;
    virtual void SetDescription(const std::string& text) { description = text; }
    // The description, an empty line, then each property's reference entry.
    virtual void WriteReference(std::ostream& out);

    const RoomActionKind kind;
    std::string keyword;  // the action_type it was made for
    std::string on;       // "success" or "failure" as written
    int32_t line = 0;
    int32_t column = 0;
    std::string description;
};

// An action on the object that carries a room-script label in the room; nothing happens
// when no object carries it.
class ObjectAction : public RoomAction {
protected:
    explicit ObjectAction(RoomActionKind actionKind) : RoomAction(actionKind) {}

public:
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string id;
};

class RemoveObjectAction : public ObjectAction {
public:
    RemoveObjectAction() : ObjectAction(RoomActionKind::RemoveObject) {}
};

class MoveObjectAction : public ObjectAction {
public:
    MoveObjectAction() : ObjectAction(RoomActionKind::MoveObject) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    int32_t x = 0;
    int32_t y = 0;
};

class SetObjectPropertyAction : public ObjectAction {
public:
    SetObjectPropertyAction() : ObjectAction(RoomActionKind::SetObjectProperty) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string set_type;
    int32_t value = 0;
};

class ShowTickerTextAction : public RoomAction {
public:
    ShowTickerTextAction() : RoomAction(RoomActionKind::ShowTickerText) {}
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string text;
};

class CreateAction : public RoomAction {
public:
    CreateAction() : RoomAction(RoomActionKind::Create) {}
    // Reads create_type, then lets a record of that tag read everything else strictly.
    void Read(RoomAttributeMap map, const RoomReadContext& ctx) override;
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string create_type;
    std::unique_ptr<RoomObjectRecord> record;  // null when the tag is not a record tag
};

class SpellAction : public RoomAction {
public:
    SpellAction() : RoomAction(RoomActionKind::Spell) {}
    // The common read, then the spell looked up by name (RoomScriptSpellLookup; warned when
    // unknown).
    void Read(RoomAttributeMap map, const RoomReadContext& ctx) override;
    void DeclareProperties(XMLReadWriter& rw) override;
    std::string casts;
    Spell* spell = nullptr;  // the spell table's record, or null
    int32_t sourceX = -1;    // -1: not given
    int32_t sourceY = -1;
    int32_t targetX = -1;
    int32_t targetY = -1;
};

// The action keywords in reference order.
extern const char* const kRoomActionTypes[6];

// A new action for the keyword with its description, or null for an unknown keyword.
RoomAction* CreateRoomAction(const std::string& keyword);
// A new action from an <action> element (its on, action_type and the rest), or null
// (reported) for an unknown type.
RoomAction* ReadRoomAction(RoomAttributeMap map, const RoomReadContext& ctx);

