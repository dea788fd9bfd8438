/*
 * Reads item XML files into the shared ItemDefLists tables through a pair of expat start and end
 * callbacks, and frees those tables again. StartElement opens a record on `item`, copying the
 * enclosing record when items nest, then fills the open record from the kind and buff elements
 * that follow. `power` elements become separate records wherever they appear. EndElement hands the
 * open record to CloseItem, which numbers it by its place in `all`, files it into the category
 * lists and reopens the enclosing record. BuildItemLevelTables has to run after the last file so
 * that the level buckets are filled from `all`.
 */
#include "items_fixtures/item_db.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/xml_util.h"
#include "items_fixtures/item.h"
#include "creatures/db_xml.h"
#include "creatures/spell.h"
#include "interface/ui_services.h"
#include "items_fixtures/toolkit_window.h"
#include "platform/vfs.h"

ItemDefListSet ItemDefLists;

namespace {

const char* const kLabel = "itemDB";

// Deletes through the owning lists only. The category lists and level buckets hold the same
// pointers, so deleting through them as well would free records twice. A nested item's copied
// toolkitLayout pointer is not pushed to toolkitLayouts, so each layout is freed once.
void DropItemTables() {
    ItemDefListSet& t = ItemDefLists;
    for (ItemDef* def : t.all) delete def;
    for (ItemPowerRecord* power : t.powers) delete power;
    for (ToolkitLayout* layout : t.toolkitLayouts) delete layout;
    // Assigning a fresh set empties every list, buckets included, so no table is left holding a
    // pointer to a freed record.
    t = ItemDefListSet();
}

// The records live until the process exits. The toolkit windows may be gone by then, so
// this release leaves them alone.
struct ItemTablesRelease {
    ~ItemTablesRelease() { DropItemTables(); }
} ReleaseAtExit;

// Parse state of one file. `open` is the record being filled, and `parents` stacks the records of
// enclosing items so CloseItem can reopen them. db must stay the first member, because the parse
// is handed &st.db and the callbacks cast their user pointer back to ItemParse.
struct ItemParse {
    DbParse db;
    ItemDef* open = nullptr;
    std::vector<ItemDef*> parents;  // records of enclosing `item` elements
};

bool Is(const XML_Char* element, const char* name) {
    return std::strcmp(element, name) == 0;
}

// Attribute readers: names match exactly, numbers read as atoi does.
const char* Attr(const XML_Char** a, const char* name) {
    return FindXmlAttribute(a, name);
}

// These readers leave *out untouched when the attribute is absent, so a default or a value copied
// from an enclosing item survives.
void ReadInt(const XML_Char** a, const char* name, int32_t* out) {
    const char* v = Attr(a, name);
    if (v != nullptr) *out = ParseDecimalInt32(v);
}

void ReadBool(const XML_Char** a, const char* name, bool* out) {
    const char* v = Attr(a, name);
    if (v != nullptr) *out = ParseDecimalInt32(v) != 0;
}

void ReadString(const XML_Char** a, const char* name, std::string* out) {
    const char* v = Attr(a, name);
    if (v != nullptr) *out = v;
}

// An empty name gives null without consulting the spell database.
Spell* LookUpSpell(const std::string& name) {
    return name.empty() ? nullptr : spellDBFindByName(name.c_str());
}

// Every attribute that names a damage type sets that entry; other names set nothing.
void ReadDamageWords(const XML_Char** a, int32_t (&values)[kDamageTypeCount]) {
    // Attributes come as name/value pairs ending in a null name; the loop also stops on a name
    // that has no value.
    for (int i = 0; a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
        const int32_t type = GetDamageTypeIndex(a[i]);
        if (type >= 0) values[type] = ParseDecimalInt32(a[i + 1]);
    }
}

// An id outside 0..count-1, or no id at all (left at -1), changes nothing; a missing amount writes
// 0. Example: id 2 and amount 5 with count 4 set values[2] to 5.
void ReadStatBonus(const XML_Char** a, int32_t* values, int32_t count) {
    int32_t id = -1;
    int32_t amount = 0;
    ReadInt(a, "id", &id);
    ReadInt(a, "amount", &amount);
    if (id >= 0 && id < count) values[id] = amount;
}

struct SlotWord {
    const char* word;
    int32_t slot;
};
const SlotWord kArmourSlotWords[] = {
    {"chest", kArmourChest}, {"shield", kArmourShield}, {"ring", kArmourRing},   {"head", kArmourHead},
    {"neck", kArmourNeck},   {"feet", kArmourFeet},     {"waist", kArmourWaist}, {"hands", kArmourHands},
    {"legs", kArmourLegs},   {"sleeve", kArmourSleeve},
};

// A null or unknown word leaves the slot as it was, which is 0 (chest) for a fresh record.
void ReadArmourSlot(const char* word, int32_t* slot) {
    if (word == nullptr) return;
    for (const SlotWord& w : kArmourSlotWords) {
        if (std::strcmp(word, w.word) == 0) {
            *slot = w.slot;
            return;
        }
    }
}

// Only reports. A missing icon file prints a line and the record is still kept; an empty file name
// is not checked.
void CheckIcon(const ItemDef& def) {
    if (def.iconFile.empty() || VfsExists(def.iconFile)) return;
    std::printf("itemDB: icon file %s of item \"%s\" not found\n", def.iconFile.c_str(), def.name.c_str());
}

// A nested item starts as a copy of the enclosing record, so it inherits the parent's attributes
// and any kind or buff elements read before the child. The parent then goes on the stack.
void OpenItem(ItemParse& st, const XML_Char** a) {
    ItemDef* def = nullptr;
    if (st.open != nullptr) {
        st.parents.push_back(st.open);
        def = new ItemDef(*st.open);
    } else {
        def = new ItemDef();
    }
    // Provisional number only; CloseItem sets the real index when the record is filed.
    def->index = static_cast<int32_t>(ItemDefLists.all.size() + st.parents.size());
    // These five are reset even on a copied record, so a child states its own level, icon frame,
    // stack size and artifact flags or gets the defaults.
    def->generated = false;
    def->artifact = false;
    def->level = 0;
    def->iconNo = 0;
    def->maxStack = 0;
    ReadString(a, "name", &def->name);
    ReadString(a, "overrideClassName", &def->overrideClassName);
    ReadString(a, "iconFile", &def->iconFile);
    ReadInt(a, "maxstack", &def->maxStack);
    ReadInt(a, "iconNo", &def->iconNo);
    ReadBool(a, "alchemical", &def->alchemical);
    ReadBool(a, "craftoutput", &def->craftOutput);
    ReadBool(a, "debug", &def->debug);
    ReadInt(a, "type", &def->itemClass);
    ReadInt(a, "level", &def->level);
    ReadBool(a, "artifact", &def->artifact);
    ReadBool(a, "special", &def->special);
    CheckIcon(*def);
    st.open = def;
}

// Resets the trap fields, also on a copied record, before reading them. Trigger "once" gives 0 and
// "charges" gives 1; mount "floor" gives 0 and "wall" gives 1; any other word gives 2. A facing
// word outside the four keeps the earlier facing.
void ReadTrap(ItemDef* def, const XML_Char** a) {
    def->category = kItemTrap;
    def->trapMount = 2;
    def->trapTrigger = 2;
    def->trapSpellName.clear();
    def->trapCharges = 0;
    const char* trigger = Attr(a, "trigger");
    if (trigger != nullptr) def->trapTrigger = std::strcmp(trigger, "once") == 0 ? 0 : std::strcmp(trigger, "charges") == 0 ? 1 : 2;
    const char* mount = Attr(a, "originMount");
    if (mount != nullptr) def->trapMount = std::strcmp(mount, "floor") == 0 ? 0 : std::strcmp(mount, "wall") == 0 ? 1 : 2;
    const char* facing = Attr(a, "originFacing");
    if (facing != nullptr) {
        const char* const words[] = {"south", "west", "north", "east"};
        for (int32_t i = 0; i < 4; ++i) {
            if (std::strcmp(facing, words[i]) == 0) def->trapFacing = i;
        }
    }
    ReadString(a, "casts", &def->trapSpellName);
    ReadString(a, "origin", &def->trapOrigin);
    ReadInt(a, "charges", &def->trapCharges);
    ReadInt(a, "level", &def->level);
}

// Each toolkit element allocates a new layout, owned by toolkitLayouts, and points the record at
// it.
void ReadToolkit(ItemDef* def, const XML_Char** a) {
    def->category = kItemToolkit;
    ToolkitLayout* t = new ToolkitLayout();
    ReadInt(a, "numslots", &t->numSlots);
    ReadString(a, "tag", &t->tag);
    ReadString(a, "sound", &t->sound);
    ReadString(a, "missing", &t->missing);
    ReadString(a, "present", &t->present);
    ReadString(a, "active", &t->active);
    // Attribute names count slots from 1, so slot1_x1 fills slots[0][0] and slot4_y2 fills
    // slots[3][3].
    for (int32_t s = 0; s < 4; ++s) {
        const std::string p = "slot" + std::to_string(s + 1) + "_";
        ReadInt(a, (p + "x1").c_str(), &t->slots[s][0]);
        ReadInt(a, (p + "x2").c_str(), &t->slots[s][1]);
        ReadInt(a, (p + "y1").c_str(), &t->slots[s][2]);
        ReadInt(a, (p + "y2").c_str(), &t->slots[s][3]);
    }
    ReadInt(a, "output_x1", &t->output[0]);
    ReadInt(a, "output_y1", &t->output[1]);
    ReadInt(a, "output_x2", &t->output[2]);
    ReadInt(a, "output_y2", &t->output[3]);
    ReadString(a, "bg", &t->bg);
    ReadString(a, "craftbutton", &t->craftButton);
    ReadString(a, "recipebutton", &t->recipeButton);
    ReadString(a, "autofillbutton", &t->autofillButton);
    ReadInt(a, "autofillbuttonposx", &t->autofillButtonPos[0]);
    ReadInt(a, "autofillbuttonposy", &t->autofillButtonPos[1]);
    ReadInt(a, "craftbuttonposx", &t->craftButtonPos[0]);
    ReadInt(a, "craftbuttonposy", &t->craftButtonPos[1]);
    ReadInt(a, "closex", &t->closePos[0]);
    ReadInt(a, "closey", &t->closePos[1]);
    ReadInt(a, "recipebuttonposx", &t->recipeButtonPos[0]);
    ReadInt(a, "recipebuttonposy", &t->recipeButtonPos[1]);
    ItemDefLists.toolkitLayouts.push_back(t);
    def->toolkitLayout = t;
}

// Maps a buff element's name to the matching member of the record through a pointer-to-member
// table. Any other element gives null, which lets StartElement fall through to its later tests.
ItemEffectSlot* EffectSlot(ItemDef* def, const XML_Char* el) {
    struct Entry {
        const char* element;
        ItemEffectSlot ItemDef::*slot;
    };
    static const Entry kSlots[] = {
        {"targetHitEffectBuff", &ItemDef::targetHit}, {"playerHitEffectBuff", &ItemDef::playerHit},
        {"targetKillBuff", &ItemDef::targetKill},     {"crossbowShotBuff", &ItemDef::crossbowShot},
        {"thrownBuff", &ItemDef::thrownHook},         {"criticalBuff", &ItemDef::critical},
        {"blockBuff", &ItemDef::block},               {"dodgeBuff", &ItemDef::dodge},
        {"counterBuff", &ItemDef::counter},           {"foodBuff", &ItemDef::food},
        {"boozeBuff", &ItemDef::booze},               {"consumableBuff", &ItemDef::consumable},
    };
    for (const Entry& e : kSlots) {
        if (Is(el, e.element)) return &(def->*e.slot);
    }
    return nullptr;
}

// item and power are handled wherever they appear. Every other element needs an open item record
// and is ignored outside one, and unknown element names are ignored.
void XMLCALL StartElement(void* user, const XML_Char* el, const XML_Char** a) {
    ItemParse& st = *static_cast<ItemParse*>(user);
    if (Is(el, "item")) {
        OpenItem(st, a);
        return;
    }
    if (Is(el, "power")) {
        // Power records are filed straight into powers and are not attached to the open item.
        ItemPowerRecord* power = new ItemPowerRecord();
        ReadString(a, "name", &power->name);
        ReadString(a, "description", &power->description);
        ReadString(a, "spell", &power->spellName);
        power->spell = LookUpSpell(power->spellName);
        ItemDefLists.powers.push_back(power);
        return;
    }
    ItemDef* def = st.open;
    if (def == nullptr) return;
    if (Is(el, "price")) {
        // Reset first, so a price element without an amount gives 0 rather than an inherited
        // price.
        def->price = 0;
        ReadInt(a, "amount", &def->price);
    } else if (Is(el, "weapon")) {
        def->category = kItemWeapon;
        // One pass over the attribute pairs: the four named keys first, then any damage-type name.
        // The hit spell is only named here; CloseItem looks it up.
        for (int i = 0; a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
            const char* n = a[i];
            const char* v = a[i + 1];
            if (Is(n, "level")) def->level = ParseDecimalInt32(v);
            else if (Is(n, "cantargetfloor")) def->canTargetFloor = ParseDecimalInt32(v) != 0;
            else if (Is(n, "thrown")) def->thrown = v;
            else if (Is(n, "hit")) def->hitSpellName = v;
            else if (GetDamageTypeIndex(n) >= 0) def->damage[GetDamageTypeIndex(n)] = ParseDecimalInt32(v);
        }
    } else if (Is(el, "gem")) {
        def->category = kItemGem;
        ReadString(a, "worthless", &def->worthlessName);
    } else if (Is(el, "mushroom")) {
        def->category = kItemMushroom;
    } else if (Is(el, "artifact")) {
        def->artifact = true;
        ReadInt(a, "quality", &def->quality);
    } else if (Is(el, "food")) {
        def->category = kItemFood;
        ReadInt(a, "hp", &def->hp);
        ReadInt(a, "mp", &def->mp);
        ReadBool(a, "meat", &def->meat);
        ReadString(a, "effect", &def->spellName);
        // Food looks its effect up at once; an empty name keeps whatever spell the record already
        // had.
        if (!def->spellName.empty()) def->spell = LookUpSpell(def->spellName);
    } else if (Is(el, "casts") || Is(el, "potion") || Is(el, "wand")) {
        if (Is(el, "potion")) def->category = kItemPotion;
        if (Is(el, "wand")) {
            def->category = kItemWand;
            ReadInt(a, "mincharge", &def->minCharge);
            ReadInt(a, "maxcharge", &def->maxCharge);
            // A save holds a wand's charges within kMaxSavedWandCharges either side of 0: a wand
            // the game makes from its data must be one it can load again.
            for (int32_t* bound : {&def->minCharge, &def->maxCharge}) {
                // Example: maxcharge 200000 becomes 100000 and a line is printed; mincharge -5
                // stays as it is.
                const int32_t kept = std::max(-kMaxSavedWandCharges, std::min(kMaxSavedWandCharges, *bound));
                if (kept == *bound) continue;
                std::printf("itemDB: wand '%s': %s %d is beyond what a save holds; %d is used\n", def->name.c_str(),
                            bound == &def->minCharge ? "mincharge" : "maxcharge", *bound, kept);
                *bound = kept;
            }
        }
        ReadString(a, "spell", &def->spellName);
        // Looked up from spellName as it stands, so a name inherited from an enclosing item
        // resolves again; an empty name gives null.
        def->spell = LookUpSpell(def->spellName);
    } else if (Is(el, "trap")) {
        ReadTrap(def, a);
    } else if (Is(el, "toolkit")) {
        ReadToolkit(def, a);
    } else if (ItemEffectSlot* slot = EffectSlot(def, el)) {
        // percentage is reset to 100 before reading, so each buff element starts from it. The
        // spell comes from the name attribute, and after is read only for the target-hit hook.
        std::string spell;
        ReadString(a, "name", &spell);
        slot->spell = LookUpSpell(spell);
        slot->percentage = 100;
        ReadInt(a, "percentage", &slot->percentage);
        ReadString(a, "taxa", &slot->taxa);
        if (Is(el, "targetHitEffectBuff")) ReadInt(a, "after", &slot->after);
    } else if (Is(el, "armour")) {
        def->category = kItemArmour;
        ReadInt(a, "ac", &def->ac);
        ReadInt(a, "resistbonus", &def->resistBonus);
        ReadInt(a, "dodgebonus", &def->dodgeBonus);
        // Here type is a slot word, unlike the item element's type attribute, which is the item
        // class.
        ReadArmourSlot(Attr(a, "type"), &def->slot);
        ReadInt(a, "level", &def->level);
        ReadInt(a, "randoms", &def->randoms);
    } else if (Is(el, "secondarybuff")) {
        ReadStatBonus(a, def->secondary, kSecondaryStatCount);
    } else if (Is(el, "primarybuff")) {
        ReadStatBonus(a, def->primary, kPrimaryStatCount);
    } else if (Is(el, "resistbuff")) {
        ReadDamageWords(a, def->resist);
    } else if (Is(el, "damagebuff")) {
        ReadDamageWords(a, def->damage);
    } else if (Is(el, "description")) {
        ReadString(a, "text", &def->description);
    }
}

// Numbers the record by its place in all, so index and position agree for ItemDefAt. A nested item
// closes first: in <item A><item B/></item>, B gets index 0 and A gets index 1.
void CloseItem(ItemParse& st) {
    ItemDef* def = st.open;
    ItemDefListSet& t = ItemDefLists;
    def->index = static_cast<int32_t>(t.all.size());
    t.all.push_back(def);
    if (def->alchemical) t.alchemical.push_back(def);
    if (def->category == kItemTrap) t.traps.push_back(def);
    if (def->category == kItemToolkit) t.toolkits.push_back(def);
    switch (def->category) {
        case kItemWeapon:
            // Resolved here, once all of the weapon's attributes and elements have been read.
            if (!def->hitSpellName.empty()) def->hitSpell = LookUpSpell(def->hitSpellName);
            t.weapons.push_back(def);
            // Ammunition also stays in weapons.
            if (def->itemClass == kWeaponAmmunition && !def->special) t.ammunition.push_back(def);
            break;
        case kItemArmour: t.armour.push_back(def); break;
        case kItemPotion: t.potions.push_back(def); break;
        case kItemWand: t.wands.push_back(def); break;
        case kItemFood: t.food.push_back(def); break;
        case kItemGem: t.gems.push_back(def); break;
        case kItemMushroom: t.mushrooms.push_back(def); break;
        case kItemReagent: t.reagents.push_back(def); break;
        default: break;
    }
    // Reopens the enclosing record so its later elements go on filling it.
    if (st.parents.empty()) {
        st.open = nullptr;
    } else {
        st.open = st.parents.back();
        st.parents.pop_back();
    }
}

void XMLCALL EndElement(void* user, const XML_Char* el) {
    ItemParse& st = *static_cast<ItemParse*>(user);
    if (Is(el, "item") && st.open != nullptr) CloseItem(st);
}

// Records still open when a parse stops early are dropped.
void DropOpenRecords(ItemParse& st) {
    // Parents are only stacked while a record is open, so a null open also means an empty stack.
    // These records were never filed in the tables, so they are owned here.
    if (st.open != nullptr) {
        for (ItemDef* parent : st.parents) delete parent;
        delete st.open;
    }
    st.parents.clear();
    st.open = nullptr;
}

}  // namespace

bool itemDBLoadText(const std::string& text, const char* file) {
    ItemParse st;
    // Records closed before a parse error stay in the tables; only the ones still open are
    // dropped.
    const bool ok = ParseDatabase(text.data(), text.size(), kLabel, file, StartElement, EndElement, &st.db);
    DropOpenRecords(st);
    return ok;
}

void itemDBLoad(const char* file) {
    ItemParse st;
    // The parse's success flag is not passed on to the caller.
    ParseDatabaseFile(file, kLabel, StartElement, EndElement, &st.db);
    DropOpenRecords(st);
}

// Rebuilt from scratch on each call, from each record's level. Levels outside 0..19 and special
// records go into no bucket. Buckets form the outer loop and records the inner one, so each bucket
// keeps load order.
void BuildItemLevelTables() {
    ItemDefListSet& t = ItemDefLists;
    for (int32_t level = 0; level < kItemLevelBuckets; ++level) {
        t.weaponBuckets[level].clear();
        t.armourBuckets[level].clear();
        for (ItemDef* def : t.all) {
            if (def->level != level || def->special) continue;
            if (def->category == kItemWeapon) t.weaponBuckets[level].push_back(def);
            if (def->category == kItemArmour) t.armourBuckets[level].push_back(def);
        }
    }
}

void ClearItemDB() {
    DropItemTables();
    // The toolkit windows outlive the database (they hold the hero's crafting slots): they let
    // go of the layouts and the pictures those named, and take the layout of their tag again
    // when a database is next read (SyncToolkitWindows).
    FreeToolkitWindowArt();
    for (ToolkitWindow& window : ToolkitWindows) window.layout = nullptr;
}

// A name loaded twice resolves to the earlier record.
ItemDef* FindItemDefByName(const std::string& name) {
    for (ItemDef* def : ItemDefLists.all) {
        if (def->name == name) return def;
    }
    return nullptr;
}

// Works as a look-up by index because CloseItem gives each record its position in all.
ItemDef* ItemDefAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= ItemDefLists.all.size()) return nullptr;
    return ItemDefLists.all[static_cast<size_t>(index)];
}

ItemPowerRecord* FindItemPowerByNameForTests(const std::string& name) {
    for (ItemPowerRecord* power : ItemDefLists.powers) {
        if (power->name == name) return power;
    }
    return nullptr;
}

void ResetGeneratedArtifacts() {
    for (ItemDef* def : ItemDefLists.all) def->generated = false;
}
