/*
 * Keeps every registered serializable class and turns a class key read from a save back into a new
 * object. Register stamps each definition with its name, the lookup3 hash of that name and its
 * place in registration order. Saves from kSaveHashedClassKeys on carry the hash as the key; older
 * saves carry an index into the legacy name table, which is then looked up by name. CreateFromSave
 * fails the reader with a message and returns null when the key is unknown, objects nest too deep,
 * creation yields nothing or the reader failed during the read.
 */
#include "core/class_registry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/command_state.h"
#include "core/lookup3.h"
#include "core/save_nesting.h"

Serializable::~Serializable() = default;

namespace {

// A class key in an older save is a position in this table, so an entry must not move or be
// removed without changing what those saves load as.
const char* const kLegacyClassNames[kLegacyClassCount] = {
    "Anvil",          "Armour",        "BBQ",           "Dispenser",     "Bookshelf",
    "Breakable",      "ZarnochStatue", "Blocker",       "Splat",         "Engraving",
    "RingOfProtection", "Chest",       "UberChest",     "Coffin",        "Toolkit",
    "CraftTable",     "Dirt",          "Door",          "EvilChest",     "Food",
    "Fountain",       "Freezer",       "GameObj",       "Gem",           "Hittable",
    "Item",           "Zorkmids",      "Misc",          "Lever",         "LutefiskStatue",
    "Monster",        "Mushroom",      "Pedestal",      "Player",        "Potion",
    "QuestBlocker",   "Reagent",       "Rift",          "Shopkeeper",    "ShopPedestal",
    "SignPost",       "SkillItem",     "Smoke",         "Roots",         "Stairs",
    "Statue",         "Teleporter",    "Trap",          "Wand",          "Weapon",
};

}  // namespace

const char* const kSaveableClassNames[kSaveableClassCount] = {
    "Activatable", "Anvil",      "Armour",       "BBQ",          "Dispenser",      "Bookshelf",
    "Breakable",   "ZarnochStatue", "Blocker",   "Splat",        "Engraving",      "RingOfProtection",
    "Chest",       "UberChest",  "Clock",        "Coffin",       "Toolkit",        "DiggleGod",
    "Dirt",        "Door",       "EvilChest",    "Food",         "Fountain",       "Freezer",
    "GameObj",     "Gem",        "Hittable",     "Item",         "Zorkmids",       "Misc",
    "Lever",       "LutefiskStatue", "Monster",  "Mushroom",     "Pedestal",       "Player",
    "Potion",      "QuestBlocker", "Reagent",    "Rift",         "Shopkeeper",     "ShopPedestal",
    "SignPost",    "SkillItem",  "Smoke",        "Roots",        "Stairs",         "Portal",
    "Statue",      "Teleporter", "Trap",         "Wand",         "Weapon",
};

SerializableDefinition::~SerializableDefinition() = default;

SerializableRegistry& SerializableRegistry::Instance() {
    // Never destroyed: static initialisers of any file may register before this
    // function's first caller, and objects may still be created during exit.
    static SerializableRegistry* registry = new SerializableRegistry();
    return *registry;
}

// Duplicates and hash clashes are only reported; the definition is still appended, so FindByName
// and FindByKey keep returning the earlier one in the list.
SerializableDefinition* SerializableRegistry::Register(SerializableDefinition* definition,
                                                       const char* name) {
    definition->name = name;
    definition->hash = ClassNameHash(definition->name);
    // The ordinal is the number of Register calls before this one, whatever the name.
    definition->ordinal = counter++;
    for (const SerializableDefinition* other : definitions) {
        if (other->name == definition->name) {
            printf("class registry: \"%s\" is registered twice; the first one is used\n", name);
        } else if (other->hash == definition->hash) {
            printf("class registry: \"%s\" and \"%s\" share the class key %08X\n",
                   other->name.c_str(), name, definition->hash);
        }
    }
    definitions.push_back(definition);
    return definition;
}

const SerializableDefinition* SerializableRegistry::FindByName(const std::string& name) const {
    for (const SerializableDefinition* definition : definitions) {
        if (definition->name == name) return definition;
    }
    return nullptr;
}

// Hashed saves compare the key with each definition's hash; older saves use the key as a legacy
// index, e.g. key 2 gives "BBQ", which is then found by name.
const SerializableDefinition* SerializableRegistry::FindByKey(uint32_t key,
                                                              const SaveVersion& version) const {
    if (version.AtLeast(kSaveHashedClassKeys)) {
        for (const SerializableDefinition* definition : definitions) {
            if (definition->hash == key) return definition;
        }
        return nullptr;
    }
    const char* legacyName = LegacyClassName(key);
    // A key of kLegacyClassCount or more, or a legacy name that no class registered, gives null.
    if (legacyName == nullptr) return nullptr;
    return FindByName(legacyName);
}

Serializable* SerializableRegistry::CreateFromSave(uint32_t key, SaveReader& in) {
    if (in.Failed()) return nullptr;
    const SerializableDefinition* found = FindByKey(key, in.version);
    if (found == nullptr) {
        char message[160];
        // The legacy name appears in the message only when the key was an index into the old
        // table.
        const char* legacyName = in.version.AtLeast(kSaveHashedClassKeys) ? nullptr : LegacyClassName(key);
        if (legacyName != nullptr) {
            snprintf(message, sizeof(message), "class key %u (\"%s\") names no registered class",
                     key, legacyName);
        } else {
            snprintf(message, sizeof(message), "unknown class key %08X", key);
        }
        in.Fail(message);
        return nullptr;
    }
    // How many objects are being read one inside another just now, whatever the stream: it is
    // the depth of the reader's stack.
    static int32_t nesting = 0;
    // The bound is checked before the depth is raised, so a creation at depth
    // kMaxSavedObjectNesting fails while one at the depth just below it still proceeds.
    if (nesting >= kMaxSavedObjectNesting) {
        // Every object that holds others reads them through here: one bound for creatures
        // carrying creatures, containers holding containers and whatever else nests.
        in.Fail("objects are nested more than " + std::to_string(kMaxSavedObjectNesting) +
                " deep (a " + found->name + " inside the innermost)");
        return nullptr;
    }
    if ((CmdLine.debugFlags & kDebugLoads) != 0) printf("creating a %s\n", found->name.c_str());
    // Create is not const: registered definitions are owned by the registry.
    ++nesting;
    Serializable* created = const_cast<SerializableDefinition*>(found)->Create(in);
    --nesting;
    // A null result from Create is reported as a lack of memory.
    if (created == nullptr) {
        in.Fail("out of memory creating a " + found->name);
        return nullptr;
    }
    if (in.Failed()) {
        // A block cut short: no half-read object leaves the loader.
        delete created;
        return nullptr;
    }
    return created;
}

// The key is hashlittle over the name's bytes with seed 0; changing either changes the keys that
// existing saves hold.
uint32_t ClassNameHash(const std::string& name) {
    return hashlittle(name.data(), name.size(), 0);
}

uint32_t GetRegisteredClassHash(const std::string& name) {
    const SerializableDefinition* found = SerializableRegistry::Instance().FindByName(name);
    // 0xFFFFFFFF stands for a name that no class registered.
    return found != nullptr ? found->hash : 0xFFFFFFFFu;
}

int32_t GetRegisteredClassIndex(const std::string& name) {
    const SerializableDefinition* found = SerializableRegistry::Instance().FindByName(name);
    // -1 for a name that no class registered.
    return found != nullptr ? static_cast<int32_t>(found->ordinal) : -1;
}

const char* LegacyClassName(uint32_t key) {
    return key < kLegacyClassCount ? kLegacyClassNames[key] : nullptr;
}
