/*
 * Reads the actions of room scripts from attribute maps and writes their reference text.
 * CreateRoomAction turns an action_type keyword into the matching action object. Each action
 * declares its attributes on an XMLReadWriter, and the same declarations drive both reading (Read)
 * and the reference (WriteReference). ReadRoomAction first reads only the on and action_type
 * attributes, then builds the action and lets it read the map again with its own declarations.
 * Problems are reported through RoomsXmlWarning.
 */
#include "levels/room_actions.h"

#include <ostream>

#include "levels/room_templates.h"

// The six keywords CreateRoomAction accepts, in the order its branches test them.
const char* const kRoomActionTypes[6] = {"remove", "move", "ticker", "create", "set", "spell"};

// ---- common ----------------------------------------------------------------------------------

RoomAction::~RoomAction() = default;

void RoomAction::Read(RoomAttributeMap map, const RoomReadContext& ctx) {
    // Keeps the element's line and column from the read context.
    line = ctx.line;
    column = ctx.column;
    XMLReadWriter rw(&ctx);
    DeclareProperties(rw);
    rw.Read(&map, true);
}

void RoomAction::WriteReference(std::ostream& out) {
    // Writes the description that CreateRoomAction set, a blank line, then what the declared
    // properties write.
    out << description << "\n\n";
    XMLReadWriter rw;
    // Uses the same declarations as Read, so the reference lists exactly the attributes that are
    // read.
    DeclareProperties(rw);
    rw.WriteReference(out);
}

void ObjectAction::DeclareProperties(XMLReadWriter& rw) {
    DeclareProperty<StringProperty>(rw, "A string label uniquely identifying a game object within the current room.",
                            std::string("id"), &id, 1, nullptr);
}

// ---- move, ticker, create --------------------------------------------------------------------

void MoveObjectAction::DeclareProperties(XMLReadWriter& rw) {
    // The base declares id first, so a move names the object it moves as well as the point.
    ObjectAction::DeclareProperties(rw);
    DeclareProperty<PointProperty>(rw,
                           "the tile X and tile Y to move the game object to.  You may also specify an ``at`` "
                           "location.",
                           std::string(), &x, &y, 1, nullptr);
}

void ShowTickerTextAction::DeclareProperties(XMLReadWriter& rw) {
    // No base declaration: a ticker action takes only text.
    DeclareProperty<StringProperty>(rw, "the text to display in the ticker.", std::string("text"), &text, 1, nullptr);
}

void CreateAction::DeclareProperties(XMLReadWriter& rw) {
    DeclareProperty<StringProperty>(rw,
                            "the type of game object to create.  This should be a tag valid in a ``<room></room>`` "
                            "block in ``rooms.xml``.\n\n"
                            "  All attributes other than ``create_type`` are parsed by the specified tag exactly as "
                            "if they were in a ``<room></room>`` block.",
                            std::string("create_type"), &create_type, 1, nullptr);
}

void CreateAction::Read(RoomAttributeMap map, const RoomReadContext& ctx) {
    line = ctx.line;
    column = ctx.column;
    {
        XMLReadWriter rw(&ctx);
        DeclareProperties(rw);
        rw.Read(&map, false);
    }
    // The record is built from create_type as the tag and the same map. reset replaces any earlier
    // record; on failure, record stays empty after the warning.
    record.reset(ReadRoomObjectRecord(create_type, map, ctx));
    if (!record) RoomsXmlWarning("<action action_type='create'>: couldn't create create_type='%s'", create_type.c_str());
}

// ---- set, spell ---------------------------------------------------------------------------------

void SetObjectPropertyAction::DeclareProperties(XMLReadWriter& rw) {
    // Declares id first through the base, then the property name and its value.
    ObjectAction::DeclareProperties(rw);
    DeclareProperty<StringProperty>(rw,
                            "the property to set.  Currently,\n\n"
                            "    * ``passable`` (for ``customblocker`` game objects)\n"
                            "    * ``started`` (for ``clock`` game objects)\n"
                            "    * ``stopped`` (for ``clock`` game objects)\n\n"
                            "  are supported.",
                            std::string("set_type"), &set_type, 1, nullptr);
    DeclareProperty<IntProperty>(rw,
                         "the value to set the property to.  Currently, all values are either ``0`` (for "
                         "``false``) or ``1`` (for ``true``).",
                         std::string("value"), &value, 1, nullptr);
}

void SpellAction::DeclareProperties(XMLReadWriter& rw) {
    DeclareProperty<StringProperty>(rw,
                            "the spell name to be cast, as it appears in ``spellDB.xml``.  Example: "
                            "``casts=\"Weak Firebolt\".``",
                            std::string("casts"), &casts, 1, nullptr);
    DeclareProperty<PointProperty>(rw,
                           "the source position of the spell.  If not specified, defaults to player's tile X and "
                           "tile Y.",
                           std::string("source"), &sourceX, &sourceY, 0, nullptr);
    DeclareProperty<PointProperty>(rw,
                           "the target position of the spell.  If not specified, defaults to player's tile X and "
                           "tile Y.",
                           std::string("target"), &targetX, &targetY, 0, nullptr);
}

void SpellAction::Read(RoomAttributeMap map, const RoomReadContext& ctx) {
    // The base read comes first so that casts is filled before the lookup.
    RoomAction::Read(map, ctx);
    // With no lookup installed, the spell is null and the same warning is given as for an unknown
    // name.
    const RoomSpellLookup lookup = RoomScriptSpellLookup();
    spell = lookup != nullptr ? lookup(casts.c_str()) : nullptr;
    if (spell == nullptr) RoomsXmlWarning("couldn't find casts='%s'", casts.c_str());
}

// ---- factory -----------------------------------------------------------------------------------

RoomAction* CreateRoomAction(const std::string& keyword) {
    RoomAction* a = nullptr;
    const char* text = nullptr;
    // Unknown keywords give null without allocating; the caller owns what is returned.
    if (keyword == "remove") {
        a = new RemoveObjectAction();
        text = "Remove a game object from the game entirely.";
    } else if (keyword == "move") {
        a = new MoveObjectAction();
        text = "Move a game object to a new tile of the level.";
    } else if (keyword == "ticker") {
        a = new ShowTickerTextAction();
        text = "Display text in the ticker.";
    } else if (keyword == "create") {
        a = new CreateAction();
        text = "Create a brand new game object at a certain tile.";
    } else if (keyword == "set") {
        a = new SetObjectPropertyAction();
        text = "Set a property on an existing game object.";
    } else if (keyword == "spell") {
        a = new SpellAction();
        text = "Cast a spell.";
    } else {
        return nullptr;
    }
    // Each action keeps its keyword and a one-line description for WriteReference.
    a->keyword = keyword;
    a->SetDescription(text);
    return a;
}

RoomAction* ReadRoomAction(RoomAttributeMap map, const RoomReadContext& ctx) {
    std::string on, type;
    {
        // Only on and action_type are declared here; the scoped reader is gone before the action
        // reads the map.
        XMLReadWriter head(&ctx);
        head.AddProperty(new StringProperty("on", &on, 1, nullptr));
        head.AddProperty(new StringProperty("action_type", &type, 1, nullptr));
        head.Read(&map, false);
    }
    // A bad on is reported but kept: the action is still built and carries it.
    if (on != "success" && on != "failure") RoomsXmlWarning("Bad on='%s'\n", on.c_str());
    RoomAction* action = CreateRoomAction(type);
    if (action == nullptr) {
        RoomsXmlWarning("Bad action_type='%s'", type.c_str());
        return nullptr;
    }
    action->on = on;
    // The action reads the same map again with its own declarations.
    action->Read(map, ctx);
    return action;
}
