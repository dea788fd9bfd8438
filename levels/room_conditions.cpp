/*
 * Turns <condition> elements into condition objects and writes their reference text.
 * ReadRoomCondition first reads only condition_type, CreateRoomCondition builds the matching class
 * and sets its keyword and description, and then the object's Read feeds the attributes through
 * the properties that DeclareProperties registers. WriteReference uses those same declarations
 * with a writer that has no read context, so the reference text and the reader stay in step. Each
 * subclass calls its base's DeclareProperties before its own, so "not" is declared first, then id
 * and notfound, then the class's own attributes.
 */
#include "levels/room_conditions.h"

#include <ostream>

#include "levels/game_obj.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/room_templates.h"

// These are the same eleven keywords, in the same order, that CreateRoomCondition tests, so a new
// condition needs an entry here and a branch there.
const char* const kRoomConditionTypes[11] = {
    "isdead", "isalive", "activated", "activated_changed", "at", "event",
    "type_at", "entered", "exited", "started", "stopped",
};

// ---- common ----------------------------------------------------------------------------------

RoomCondition::~RoomCondition() = default;

// The position comes from the context before the properties are declared, so the object records
// where it was read from.
void RoomCondition::Read(RoomAttributeMap map, const RoomReadContext& ctx) {
    line = ctx.line;
    column = ctx.column;
    XMLReadWriter rw(&ctx);
    DeclareProperties(rw);
    // The read here is strict; the head reader in ReadRoomCondition passes false.
    rw.Read(&map, true);
}

void RoomCondition::DeclareProperties(XMLReadWriter& rw) {
    DeclareProperty<BoolProperty>(rw,
                          "set to ``1`` to take the boolean not of this condition (default is ``0``).\n\n"
                          "  For example, ``<isdead id=\"monster\" not=\"1\" />`` is equivalent to "
                          "``<isalive id=\"monster\" />``.",
                          std::string("not"), &notFlag, 0, nullptr);
}

// The writer has no context and reads nothing; it only gathers the declarations for their
// reference entries.
void RoomCondition::WriteReference(std::ostream& out) {
    out << description << "\n\n";
    XMLReadWriter rw;
    DeclareProperties(rw);
    rw.WriteReference(out);
}

void ObjectCondition::DeclareProperties(XMLReadWriter& rw) {
    RoomCondition::DeclareProperties(rw);
    DeclareProperty<StringProperty>(rw, "A string label uniquely identifying a game object within the current room.",
                            std::string("id"), &id, 1, nullptr);
    // The help text uses notfound's current value, which each constructor has already set.
    // IsDeadCondition and IsAliveCondition keep 1 and show notfound="1"; ActivatedCondition,
    // AtCondition, EventCondition, StartedCondition and StoppedCondition set 0 and show
    // notfound="0".
    const std::string text = "what to return if there is no game object with label ``id``.\n\n"
                             "  The default is ``notfound=\"" + std::to_string(notfound) + "\"``.";
    DeclareProperty<BoolProperty>(rw, text.c_str(), std::string("notfound"), &notfound, 0, nullptr);
}

// ---- per class declarations --------------------------------------------------------------------

void ActivatedCondition::DeclareProperties(XMLReadWriter& rw) {
    ObjectCondition::DeclareProperties(rw);
    DeclareProperty<BoolProperty>(rw,
                          "the activation state to compare the ``lever``'s current activation state to -- ``1`` "
                          "for *activated*, ``0`` for *de-activated*.",
                          std::string("activated"), &activated, 0, nullptr);
}

void ActivatedChangedCondition::DeclareProperties(XMLReadWriter& rw) {
    ObjectCondition::DeclareProperties(rw);
    // This is an IntProperty, unlike ActivatedCondition's BoolProperty. Its default of -1 means
    // any change of state counts, and 0 or 1 means only a change to that state.
    DeclareProperty<IntProperty>(rw,
                         "the activation state to compare the ``lever``'s new activation state to -- ``1`` for "
                         "*activated*, ``0`` for *de-activated*.",
                         std::string("activated"), &activated, 0, nullptr);
}

void AtCondition::DeclareProperties(XMLReadWriter& rw) {
    ObjectCondition::DeclareProperties(rw);
    // The empty name and two targets make one declaration fill both x and y.
    DeclareProperty<PointProperty>(rw,
                           "the tile X and tile Y to compare the game object's tile X and tile Y to.  You may also "
                           "specify an ``at`` location.",
                           std::string(), &x, &y, 1, nullptr);
}

void EventCondition::DeclareProperties(XMLReadWriter& rw) {
    ObjectCondition::DeclareProperties(rw);
    DeclareProperty<StringProperty>(rw,
                            "the triggered event.  Currently,\n\n"
                            "    * ``hit`` (for ``custombreakable`` game objects)\n"
                            "    * ``broken`` (for ``custombreakable`` game objects)\n\n"
                            "  are supported.",
                            std::string("event_type"), &event_type, 1, nullptr);
}

// The exemplar belongs to the condition, so it is deleted with it; it stays null if the condition
// was never evaluated.
TypeAtCondition::~TypeAtCondition() { delete exemplar; }

void TypeAtCondition::DeclareProperties(XMLReadWriter& rw) {
    // This calls RoomCondition, not ObjectCondition, because type_at checks a tile rather than a
    // labelled object, so it has no id or notfound. Only "not", the point, type and subtype
    // (default "random") are declared.
    RoomCondition::DeclareProperties(rw);
    DeclareProperty<PointProperty>(rw,
                           "the tile X and tile Y to test if it contains the specified ``type`` of game object.  "
                           "You may also specify an ``at`` location.",
                           std::string(), &x, &y, 1, nullptr);
    DeclareProperty<StringProperty>(rw, "the ``type`` of object to search for (a valid ``loot`` ``type``).",
                            std::string("type"), &type, 1, nullptr);
    DeclareProperty<StringProperty>(rw, "the ``subtype`` of object to test for (a valid ``loot`` ``subtype``).",
                            std::string("subtype"), &subtype, 0, nullptr);
}

void StartedCondition::DeclareProperties(XMLReadWriter& rw) {
    ObjectCondition::DeclareProperties(rw);
    DeclareProperty<BoolProperty>(rw,
                          "the started state to compare the ``clock``'s current started state to -- ``1`` for "
                          "*started* (the default), ``0`` for *stopped*.\n\n"
                          "  For example, ``<started id=\"clock\" />`` checks if ``clock`` is started, and "
                          "``<started id=\"clock\" started=\"0\" />`` checks if ``clock`` has ``started=\"0\"``, "
                          "meaning that it is stopped.",
                          std::string("started"), &started, 0, nullptr);
}

void StoppedCondition::DeclareProperties(XMLReadWriter& rw) {
    ObjectCondition::DeclareProperties(rw);
    DeclareProperty<BoolProperty>(rw,
                          "the stopped state to compare the ``clock``'s current stopped state to -- ``1`` for "
                          "*stopped* (the default), ``0`` for *started*.\n\n"
                          "  For example, ``<stopped id=\"clock\" />`` checks if ``clock`` is stopped, and "
                          "``<stopped id=\"clock\" stopped=\"0\" />`` checks if ``clock`` has ``stopped=\"0\"``, "
                          "meaning that it is started.",
                          std::string("stopped"), &stopped, 0, nullptr);
}

// ---- the hero's room ---------------------------------------------------------------------------

int32_t HeroRoomOn(const Level* level) {
    GameObj* hero = CurrentHero();
    // Each missing link gives -1: no hero, no level, no cell at the hero's square, or no record
    // for the cell's room index. For example, a hero on a cell whose room has a record with roomId
    // 4 gives 4.
    if (hero == nullptr || level == nullptr) return -1;
    const LevelCell* cell = level->GetCell(hero->x, hero->y);
    if (cell == nullptr) return -1;
    const RoomRecord* record = level->GetRoomRecord(cell->room);
    return record != nullptr ? record->roomId : -1;
}

// ---- factory -----------------------------------------------------------------------------------

RoomCondition* CreateRoomCondition(const std::string& keyword) {
    // EnteredCondition and ExitedCondition declare nothing beyond "not", because their answers
    // depend only on the hero's movement between rooms.
    RoomCondition* c = nullptr;
    const char* text = nullptr;
    if (keyword == "isdead") {
        c = new IsDeadCondition();
        text = "True if the specified ``monster`` is dead.";
    } else if (keyword == "isalive") {
        c = new IsAliveCondition();
        text = "True if the specified ``monster`` is alive.";
    } else if (keyword == "activated") {
        c = new ActivatedCondition();
        text = "True if the specified ``lever`` has activation state equal to ``activated``.";
    } else if (keyword == "activated_changed") {
        c = new ActivatedChangedCondition();
        text = "True if the specified ``lever`` had its activation state changed to ``activated`` this game tick.";
    } else if (keyword == "at") {
        c = new AtCondition();
        text = "True if the specified game object has the given tile X and tile Y.";
    } else if (keyword == "event") {
        c = new EventCondition();
        text = "True if the specified event was triggered by the specified game object this game tick.";
    } else if (keyword == "type_at") {
        c = new TypeAtCondition();
        text = "True if the given tile X and tile Y contains an object of the specified type.";
    } else if (keyword == "entered") {
        c = new EnteredCondition();
        text = "True if the player entered this room this game tick.";
    } else if (keyword == "exited") {
        c = new ExitedCondition();
        text = "True if the player exited this room this game tick.";
    } else if (keyword == "started") {
        c = new StartedCondition();
        text = "True if the specified ``clock`` has started state equal to ``started``.";
    } else if (keyword == "stopped") {
        c = new StoppedCondition();
        text = "True if the specified ``clock`` has stopped state equal to ``stopped``.";
    } else {
        // An unknown keyword returns null before anything is allocated, so no half-built object
        // escapes.
        return nullptr;
    }
    // The keyword and description are set after the switch, so every branch gets them the same
    // way.
    c->keyword = keyword;
    c->SetDescription(text);
    return c;
}

RoomCondition* ReadRoomCondition(RoomAttributeMap map, const RoomReadContext& ctx) {
    std::string type;
    {
        XMLReadWriter head(&ctx);
        head.AddProperty(new StringProperty("condition_type", &type, 1, nullptr));
        head.Read(&map, false);
    }
    RoomCondition* cond = CreateRoomCondition(type);
    if (cond == nullptr) {
        // Only this warning reports the bad type; the caller gets null and must skip the element.
        RoomsXmlWarning("Bad condition_type='%s'", type.c_str());
        return nullptr;
    }
    // The map is passed by value, so the condition reads its own copy of the element's attributes.
    // The caller takes ownership of the returned object.
    cond->Read(map, ctx);
    return cond;
}
