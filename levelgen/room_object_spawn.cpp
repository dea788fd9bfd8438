// Spawning the room object records of levels/room_object_records.h: each record builds its
// creature, item or fixture, places it and labels it.
#include "levelgen/room_object_spawn.h"

#include <cstdio>

#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/trap.h"
#include "levelgen/level_content.h"
#include "levels/level.h"
#include "levels/room_object_records.h"

namespace {

// "room '<template>': no <what> named '<name>'". The roll was won, so the answer stays true
// although nothing is made.
bool NothingNamed(const RoomObjectRecord& record, const char* what, const std::string& name) {
    // The message goes straight to printf rather than through RoomScriptWarning.
    std::printf("roomScript: room '%s': no %s named '%s'\n", record.templateName.c_str(), what, name.c_str());
    return true;
}

const ItemDef* FindTrapDef(const std::string& name) {
    // Null entries are skipped, and the first definition whose name matches exactly wins.
    for (const ItemDef* def : ItemDefLists.traps) {
        if (def != nullptr && def->name == name) return def;
    }
    return nullptr;
}

// The fixture of an element type, or null for a type no element has.
GameObj* MakeElement(const RoomElementRecord& record) {
    // Types are compared exactly, so any other spelling or case falls through to null. Each
    // vending type makes a Dispenser with its own number argument.
    const std::string& t = record.type;
    if (t == "bookshelf") {
        Bookshelf* shelf = new Bookshelf();
        // An empty contents string keeps the bookshelf's default recipe name.
        if (!record.contents.empty()) shelf->recipeName = record.contents;
        return shelf;
    }
    if (t == "lever") return new Lever();
    if (t == "lutefiskstatue") return new LutefiskStatue();
    if (t == "portal") return new Portal();
    if (t == "anvil") return new Anvil();
    if (t == "statue") return new Statue();
    if (t == "zarnochstatue") return new ZarnochStatue();
    if (t == "evilchest") return new EvilChest();
    if (t == "freezer") return new Freezer();
    if (t == "bbq") return new BBQ();
    if (t == "fountain") return new Fountain();
    if (t == "digglegod") return new DiggleGod(record.name.c_str());
    if (t == "craftvending") return new Dispenser(4);
    if (t == "foodvending") return new Dispenser(1);
    if (t == "boltvending") return new Dispenser(0);
    if (t == "drinkvending") return new Dispenser(2);
    if (t == "thrownvending") return new Dispenser(3);
    if (t == "dirt") return new Dirt();
    return nullptr;
}

// Places the object, labels it and sets its movable flag; nothing for no object.
void ApplyCommonFields(const RoomObjectRecord& record, GameObj* object, int32_t px, int32_t py, Level* level) {
    // A null object is skipped silently, so a failed creation still leaves its caller answering
    // true.
    if (object == nullptr) return;
    object->PlaceOnLevel(px, py, level, 0);
    object->SetRoomID(record.id);
    // Only the low byte of `can_push` is kept; for example, 0x101 gives movable 1.
    object->movable = record.can_push & 0xFF;
}

// The common fields, then the sight and movement flags the record gives.
void ApplyCustomFields(const CustomRecord& record, GameObj* object, int32_t px, int32_t py, Level* level) {
    ApplyCommonFields(record, object, px, py, level);
    if (object == nullptr) return;
    // The Given flags let a record keep the object's own default. `passable` is inverted into
    // blocksMovement: passable 1 gives 0.
    if (record.visblockGiven != 0) object->blocksSight = record.visblock;
    if (record.passableGiven != 0) object->blocksMovement = record.passable != 0 ? 0 : 1;
}

// The name and tooltip text go into the object (a Blocker, Clock, Engraving or Breakable).
void CopyNameAndDescription(const CustomRecord& record, GameObj* object) {
    // The casts are tried in order, Blocker, then Engraving, then Breakable, and only the first
    // that succeeds receives the fields. An object of none of these classes keeps its own name and
    // description.
    if (Blocker* blocker = dynamic_cast<Blocker*>(object)) {
        blocker->name = record.name;
        blocker->description = record.objectDescription;
    } else if (Engraving* engraving = dynamic_cast<Engraving*>(object)) {
        engraving->name = record.name;
        engraving->description = record.objectDescription;
    } else if (Breakable* breakable = dynamic_cast<Breakable*>(object)) {
        breakable->name = record.name;
        breakable->description = record.objectDescription;
    }
}

bool SpawnCustomBlocker(CustomBlockerRecord& record, int32_t originX, int32_t originY, Level* level) {
    // The picture check comes before the roll, so a record without a picture never reaches
    // RollPercent.
    if (!record.HasPicture()) return false;  // refused, with its diagnostic, when read
    if (!record.RollPercent()) return false;
    const SpriteRecord& png = record.png;
    // A sprite series passes its first frame, frame count and delay, while a single image passes
    // only its file name.
    Blocker* blocker = png.IsSeries()
                           ? new Blocker(level, -1, png.series.c_str(), png.first, png.count, png.delay)
                           : new Blocker(level, -1, png.image.c_str());
    CopyNameAndDescription(record, blocker);
    ApplyCustomFields(record, blocker, originX + record.x, originY + record.y, level);
    // Custom blockers and clocks are added to the level's customBlockers list, but engravings and
    // breakables are not.
    if (level != nullptr) level->customBlockers.push_back(blocker);
    return true;
}

bool SpawnCustomEngraving(CustomEngravingRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.HasPicture()) return false;  // refused, with its diagnostic, when read
    if (!record.RollPercent()) return false;
    const SpriteRecord& png = record.png;
    Engraving* engraving = png.IsSeries()
                               ? new Engraving(level, -1, png.series.c_str(), png.first, png.count, png.delay)
                               : new Engraving(level, -1, png.image.c_str());
    CopyNameAndDescription(record, engraving);
    ApplyCustomFields(record, engraving, originX + record.x, originY + record.y, level);
    return true;
}

bool SpawnCustomBreakable(CustomBreakableRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.HasPicture()) return false;  // refused, with its diagnostic, when read
    if (!record.RollPercent()) return false;
    // When no breaking picture is given, the intact picture is used for the breaking stage as
    // well.
    Breakable* breakable = new Breakable(level, &record.png, record.breakingGiven != 0 ? &record.breaking : &record.png,
                                         &record.broken, record.hitsNeededToBreak, record.hitsTaken);
    CopyNameAndDescription(record, breakable);
    ApplyCustomFields(record, breakable, originX + record.x, originY + record.y, level);
    return true;
}

// Never rolls: a clock is always placed.
bool SpawnClock(RoomClockRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.HasPicture()) return false;  // refused, with its diagnostic, when read
    const SpriteRecord& png = record.png;
    Clock* clock = png.IsSeries() ? new Clock(level, -1, png.series.c_str(), png.first, png.count, png.delay,
                                              record.initial, record.remaining, record.started)
                                  : new Clock(level, -1, png.image.c_str(), record.initial, record.remaining,
                                              record.started);
    CopyNameAndDescription(record, clock);
    ApplyCustomFields(record, clock, originX + record.x, originY + record.y, level);
    // When the record gives a remaining time, it is also set through SetValue after the clock has
    // been constructed with it.
    if (record.remainingGiven != 0) {
        std::printf("time remaining was read!\n");
        clock->SetValue(record.remaining);
    }
    if (level != nullptr) level->customBlockers.push_back(clock);
    return true;
}

bool SpawnTrap(RoomTrapRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.RollPercent()) return false;
    const std::string& name = record.name;
    // An empty name draws a random trap definition. An empty name with no definition drawn makes
    // nothing and still answers true, without any report.
    const ItemDef* def = name.empty() ? RandomTrapDef() : FindTrapDef(name);
    if (def == nullptr) {
        if (!name.empty()) return NothingNamed(record, "trap", name);
        return true;
    }
    ApplyCommonFields(record, new Trap(def), originX + record.x, originY + record.y, level);
    return true;
}

bool SpawnRoomMonster(RoomMonsterRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.RollPercent()) return false;
    const int32_t px = originX + record.x;
    const int32_t py = originY + record.y;
    Monster* monster = nullptr;
    // A named monster is looked up by its display name. An empty name calls SpawnMonster at the
    // square, and with a null level no monster is made, yet the answer is still true.
    if (!record.name.empty()) {
        MonsterRecord* monsterRecord = monDBFindByDisplayName(record.name.c_str());
        if (monsterRecord == nullptr) return NothingNamed(record, "monster", record.name);
        monster = new Monster(monsterRecord);
    } else if (level != nullptr) {
        monster = SpawnMonster(*level, px, py, false, true, false);
    }
    ApplyCommonFields(record, monster, px, py, level);
    return true;
}

bool SpawnPedestal(RoomPedestalRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.RollPercent()) return false;
    Pedestal* pedestal = new Pedestal();
    // The pedestal shows the record's name as its title and its text as its text.
    pedestal->title = record.name;
    pedestal->text = record.text;
    ApplyCommonFields(record, pedestal, originX + record.x, originY + record.y, level);
    return true;
}

bool SpawnElement(RoomElementRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.RollPercent()) return false;
    GameObj* fixture = MakeElement(record);
    // An element type that MakeElement does not know is reported and still answers true.
    if (fixture == nullptr) return NothingNamed(record, "element type", record.type);
    ApplyCommonFields(record, fixture, originX + record.x, originY + record.y, level);
    return true;
}

bool SpawnLoot(RoomLootRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.RollPercent()) return false;
    // If CreateLootItem returns null, ApplyCommonFields skips it and nothing is placed.
    Item* item =
        CreateLootItem(record.type.c_str(), record.subtype.c_str(), level, record.amount, record.artifact != 0);
    ApplyCommonFields(record, item, originX + record.x, originY + record.y, level);
    return true;
}

// The horde's monsters get no label and keep their own movable flag.
bool SpawnRoomHorde(RoomHordeRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.RollPercent()) return false;
    // With a null level no horde is made, but the won roll still answers true.
    if (level != nullptr) {
        SpawnHorde(*level, originX + record.x, originY + record.y, nullptr,
                   record.name.empty() ? nullptr : record.name.c_str(), record.min, record.additional);
    }
    return true;
}

bool SpawnLever(RoomLeverRecord& record, int32_t originX, int32_t originY, Level* level) {
    if (!record.RollPercent()) return false;
    Lever* lever = new Lever();
    // The activation state is set before the lever is placed on the level.
    lever->SetActivated(record.activated != 0);
    std::printf("activated: %d\n", lever->IsActivated() ? 1 : 0);
    ApplyCommonFields(record, lever, originX + record.x, originY + record.y, level);
    return true;
}

}  // namespace

// The casts rely on each record's kind matching its record class. A kind outside the switch
// answers false.
bool SpawnRoomObject(RoomObjectRecord& record, int32_t originX, int32_t originY, Level* level) {
    switch (record.kind) {
        case RoomObjectKind::CustomBlocker:
            return SpawnCustomBlocker(static_cast<CustomBlockerRecord&>(record), originX, originY, level);
        case RoomObjectKind::CustomEngraving:
            return SpawnCustomEngraving(static_cast<CustomEngravingRecord&>(record), originX, originY, level);
        case RoomObjectKind::CustomBreakable:
            return SpawnCustomBreakable(static_cast<CustomBreakableRecord&>(record), originX, originY, level);
        case RoomObjectKind::Trap: return SpawnTrap(static_cast<RoomTrapRecord&>(record), originX, originY, level);
        case RoomObjectKind::Monster:
            return SpawnRoomMonster(static_cast<RoomMonsterRecord&>(record), originX, originY, level);
        case RoomObjectKind::Pedestal:
            return SpawnPedestal(static_cast<RoomPedestalRecord&>(record), originX, originY, level);
        case RoomObjectKind::Element:
            return SpawnElement(static_cast<RoomElementRecord&>(record), originX, originY, level);
        case RoomObjectKind::Loot: return SpawnLoot(static_cast<RoomLootRecord&>(record), originX, originY, level);
        case RoomObjectKind::Horde:
            return SpawnRoomHorde(static_cast<RoomHordeRecord&>(record), originX, originY, level);
        case RoomObjectKind::Lever: return SpawnLever(static_cast<RoomLeverRecord&>(record), originX, originY, level);
        case RoomObjectKind::Clock: return SpawnClock(static_cast<RoomClockRecord&>(record), originX, originY, level);
    }
    return false;
}
