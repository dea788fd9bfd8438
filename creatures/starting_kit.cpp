// The starting kit of a new hero and the item-giving operations that tutorials, the debug
// keys and the quick start share.
#include <cstdio>
#include <string>

#include "core/random.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/skill_item.h"
#include "items_fixtures/weapon.h"
#include "levels/play_flags.h"

namespace {

// Weapon types of the definitions: crossbows go to the ammunition slot, throwing weapons
// never to a hand.
constexpr int32_t kCrossbowType = 4;
constexpr int32_t kThrownType = 5;
// Misc kinds.
constexpr int32_t kMiscLockpick = 0;
constexpr int32_t kMiscSpores = 1;

// Into the backpack; an item with no room left is reported and dropped from the game.
void StoreInBackpack(Item* item) {
    // A null item is ignored, so callers can pass a creation that failed. AddItemToInventory
    // reports whether the item was stored; when it was not, the item is owned by nobody else and
    // is deleted here.
    if (item == nullptr) return;
    if (AddItemToInventory(item, 1)) return;
    std::printf("No room for a starting %s\n", item->GetItemName().c_str());
    delete item;
}

// An empty list gives null, which StoreInBackpack ignores; otherwise one definition is picked by
// RandomInt on the list size and made into a new item.
Item* RandomFrom(const std::vector<ItemDef*>& list) {
    if (list.empty()) return nullptr;
    return CreateItem(list[static_cast<size_t>(RandomInt(static_cast<int32_t>(list.size())))]);
}

// The item of a loadout entry whose type is none of weapon, armour and misc.
Item* MakeLoadoutItem(const LoadoutEntry& entry) {
    // A named subtype other than "random" wins over the type. Otherwise the type picks a random
    // definition from its list, and an unknown type gives null, so the entry yields nothing.
    if (!entry.subtype.empty() && entry.subtype != "random") return CreateItemByName(entry.subtype);
    const std::string& kind = entry.type;
    if (kind == "reagent" || kind == "component") return RandomFrom(ItemDefLists.reagents);
    if (kind == "mushroom") return RandomFrom(ItemDefLists.mushrooms);
    if (kind == "potion") return RandomFrom(ItemDefLists.potions);
    if (kind == "wand") return RandomFrom(ItemDefLists.wands);
    if (kind == "bolts") return RandomFrom(ItemDefLists.ammunition);
    if (kind == "trap") return CreateItem(RandomTrapDef());
    return nullptr;
}

// A type leads when its count is at least each of the other two, so ties let several lead. With
// counts {3,3,1}, types 0 and 1 both lead and type 2 does not; a type outside 0..2 never leads.
bool SkillTypeLeads(int32_t type, const int32_t counts[kSkillTypeCount]) {
    const int32_t w = counts[0];
    const int32_t z = counts[1];
    const int32_t r = counts[2];
    switch (type) {
        case 0: return w >= z && w >= r;
        case 1: return z >= w && z >= r;
        case 2: return r >= z && r >= w;
        default: return false;
    }
}

}  // namespace

// The count parameter is unused. A name that makes no armour, or a missing current player, deletes
// whatever was made. Otherwise the slots are tried in the listed order.
void GiveArmourByName(const std::string& definitionName, int32_t) {
    Player* hero = CurrentPlayer;
    Item* made = CreateItemByName(definitionName);
    Armour* piece = dynamic_cast<Armour*>(made);
    if (piece == nullptr || hero == nullptr) {
        delete made;
        return;
    }
    for (int32_t slot : {kSlotFirstHand, kSlotHead, kSlotChest, kSlotFeet, kSlotNeck, kSlotFirstRing, kSlotHands,
                         kSlotLegs, kSlotWaist}) {
        if (!piece->FitsEquipSlot(slot)) continue;
        // Only the first place it fits is tried: a shield never goes to the second hand
        // here, nor a ring to the second ring.
        if (hero->EquippedAt(slot) != nullptr) break;
        // EquippedAt yields an assignable slot, so this places the piece directly, and OnEquip
        // then runs for that slot.
        hero->EquippedAt(slot) = piece;
        piece->OnEquip(slot);
        return;
    }
    // Reached when no listed slot fits, or when the first slot that fits is already taken.
    StoreInBackpack(piece);
}

// A count above one turns the weapon into a stack of that many. A crossbow type goes to the
// ammunition slot only while the hero has neither a crossbow nor ammunition; it never goes to a
// hand. Any other type except thrown takes the second hand when it is empty. Everything else goes
// to the backpack.
void GiveWeaponByName(const std::string& definitionName, int32_t count) {
    Player* hero = CurrentPlayer;
    Item* made = CreateItemByName(definitionName);
    Weapon* weapon = dynamic_cast<Weapon*>(made);
    if (weapon == nullptr || hero == nullptr) {
        delete made;
        return;
    }
    if (count > 1) {
        weapon->stackable = 1;
        weapon->count = count;
    }
    if (weapon->Kind() == kCrossbowType && hero->crossbow == nullptr && hero->Ammunition() == nullptr) {
        hero->EquippedAt(kSlotAmmunition) = weapon;
        weapon->OnEquip(kSlotAmmunition);
        return;
    }
    if (weapon->Kind() != kThrownType && weapon->Kind() != kCrossbowType && hero->SecondHand() == nullptr) {
        hero->EquippedAt(kSlotSecondHand) = weapon;
        weapon->OnEquip(kSlotSecondHand);
        return;
    }
    StoreInBackpack(weapon);
}

// A stack of more than one, counting the definition's own count when no larger count is given,
// takes the first empty quick slot. Single pieces, and stacks that find the quick slots full, go
// to the backpack.
void GiveAmmoByName(const std::string& definitionName, int32_t count) {
    Player* hero = CurrentPlayer;
    Item* made = CreateItemByName(definitionName);
    Weapon* weapon = dynamic_cast<Weapon*>(made);
    if (weapon == nullptr || hero == nullptr) {
        delete made;
        return;
    }
    if (count > 1) weapon->count = count;
    if (weapon->count > 1) {
        for (Item*& slot : hero->quickSlots) {
            if (slot != nullptr) continue;
            slot = weapon;
            return;
        }
    }
    StoreInBackpack(weapon);
}

// Only a definition found with the armour category takes the armour path. Unknown names and every
// other category go to GiveWeaponByName, which deletes anything that is not a weapon.
void Player::GiveEquipmentByName(const std::string& definitionName) {
    const ItemDef* definition = FindItemDefByName(definitionName);
    if (definition != nullptr && definition->category == kItemArmour) {
        GiveArmourByName(definitionName, 1);
    } else {
        GiveWeaponByName(definitionName, 1);
    }
}

// The quick slots are searched first, then every cell of the inventory grid; a lockpick is a Misc
// of the misc item type whose kind is kMiscLockpick.
bool PlayerHasLockpick() {
    const auto isLockpick = [](Item* item) {
        const Misc* misc = dynamic_cast<const Misc*>(item);
        return misc != nullptr && misc->type == kItemMisc && misc->Kind() == kMiscLockpick;
    };
    if (CurrentPlayer != nullptr) {
        for (Item* item : CurrentPlayer->quickSlots) {
            if (isLockpick(item)) return true;
        }
    }
    for (Item* item : InventoryGrid.cells) {
        if (isLockpick(item)) return true;
    }
    return false;
}

// An ability is added when it has a spell, its polymorph condition holds, and its skill is one of
// the hero's, at exactly one below that skill's level. For example, a skill at level 2 adds its
// level-1 abilities. Each one takes the first empty belt slot and is dropped when none is free.
void AddNewAbilitiesToBelt() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    for (AbilityRecord* ability : AbilityList) {
        if (ability == nullptr || ability->spell == nullptr) continue;
        if (ability->polymorphedOnly && hero->isPolymorphed == 0) continue;
        bool ownSkill = false;
        for (int32_t id : hero->skillIds) ownSkill = ownSkill || (id != kNoSkillId && id == ability->skillId);
        if (!ownSkill || ability->level != hero->GetSkillLevel(ability->skillId) - 1) continue;
        for (Item*& slot : hero->abilitySlots) {
            if (slot != nullptr) continue;
            slot = new SkillItem(ability);
            break;
        }
    }
}

// The Player parameter is unused. CurrentPlayer is pointed at this hero because the Give helpers
// act on CurrentPlayer; it is restored at the end.
void Player::GiveStartingKit(Player*) {
    Player* previous = CurrentPlayer;
    CurrentPlayer = this;
    // 1. Exactly seven chosen skills, each at level 1; an empty slot has no skill and no level.
    std::fill(std::begin(skillIds), std::end(skillIds), kNoSkillId);
    // Every build slot drops to level 0 before the chosen skills fill them from slot 0 upward.
    for (int32_t slot = 0; slot < kBuildSkillCount; ++slot) SetSkillLevel(slot, 0);
    int32_t counts[kSkillTypeCount] = {};
    int32_t filled = 0;
    // SkillDB order decides which chosen skills get the seven slots, and pseudo skill ids never
    // take one.
    for (const SkillRecord& record : SkillDB) {
        if (!record.chosen || IsPseudoSkillId(record.id)) continue;
        if (filled == kBuildSkillCount) {
            std::printf("GiveStartingKit: more than seven skills are chosen; \"%s\" is left out\n",
                        record.name.c_str());
            continue;
        }
        skillIds[filled] = record.id;
        SetSkillLevel(filled, 1);
        ++filled;
        // Only types in 0..kSkillTypeCount-1 are counted, so a skill of another type holds a slot
        // but adds nothing to the counts.
        if (record.type >= 0 && record.type < kSkillTypeCount) ++counts[record.type];
    }
    std::copy(std::begin(counts), std::end(counts), std::begin(skillTypePoints));
    const int32_t w = counts[0];
    const int32_t z = counts[1];
    const int32_t r = counts[2];
    // 2.
    const int32_t bases[kPrimaryStatCount] = {2 * w + z + r,     w + 2 * z + r,     w + z + 2 * r,
                                              2 * w + z + 2 * r, 2 * w + 2 * z + r, w + 2 * z + 2 * r};
    // Each base is the sum of all three counts plus one or two of them again. For w=4, z=2, r=1
    // the bases are {11, 9, 8, 12, 13, 10}.
    std::copy(std::begin(bases), std::end(bases), std::begin(primaryBase));
    // 3. The loadouts of the skills, in slot order.
    bool weaponGiven = false;
    bool torsoGiven = false;
    for (int32_t slot = 0; slot < filled; ++slot) {
        const SkillRecord* record = FindSkillById(skillIds[slot]);
        if (record == nullptr) continue;
        const bool leads = SkillTypeLeads(record->type, counts);
        for (const LoadoutEntry& entry : record->loadout) {
            // An entry not marked always is given only when its skill's type leads, using the
            // counts from all seven skills.
            if (!entry.always && !leads) continue;
            if (entry.type == "weapon") {
                // This extra stack of the given amount goes to the backpack besides the single
                // piece handed out below, so such an entry yields amount plus one pieces.
                if (entry.amount > 1) {
                    Item* extra = CreateItemByName(entry.subtype);
                    if (extra != nullptr) extra->count = entry.amount;
                    StoreInBackpack(extra);
                }
                // Only the first weapon entry across all skills goes through GiveWeaponByName.
                // Later ones go through GiveAmmoByName with a count of 1, which fills a quick slot
                // only when the definition itself stacks above one.
                if (!weaponGiven) {
                    GiveWeaponByName(entry.subtype, 1);
                    weaponGiven = true;
                } else {
                    GiveAmmoByName(entry.subtype, 1);
                }
            } else if (entry.type == "armour") {
                GiveArmourByName(entry.subtype, 1);
                // Records whether any armour entry has left a torso piece on the hero; it decides
                // only the robe below.
                torsoGiven = torsoGiven || Torso() != nullptr;
            } else if (entry.type == "misc") {
                Item* misc = nullptr;
                if (entry.subtype == "lockpick" || entry.subtype == "lockpicks") misc = new Misc(kMiscLockpick);
                if (entry.subtype == "spores") misc = new Misc(kMiscSpores);
                // One piece whatever the entry's amount: only named and random items take it.
                StoreInBackpack(misc);
            } else {
                Item* item = MakeLoadoutItem(entry);
                if (item != nullptr && entry.amount > 1) item->count = entry.amount;
                StoreInBackpack(item);
            }
        }
    }
    // The garment is chosen as follows: when w leads, the cuirass; otherwise, when r>z or w>=z,
    // the shirt; otherwise the robe, and only without a torso. Counts {1,4,2} give the robe, and
    // {1,2,4} give the shirt. The cuirass and shirt are given even over an existing torso piece.
    if (!TutorialFlag) {
        // 5. A torso garment of the leaning; 6. provisions.
        if (w >= z && w >= r) {
            GiveArmourByName("Leather Cuirass", 1);
        } else if (r > z || w >= z) {
            GiveArmourByName("Fine Linen Shirt", 1);
        } else if (!torsoGiven) {
            GiveArmourByName("Robe", 1);
        }
        // Two drinks and two foods, alternating, each dropped if the backpack has no room.
        StoreInBackpack(CreateItem(RandomBoozeDefByLevel()));
        StoreInBackpack(CreateItem(RandomFoodDef()));
        StoreInBackpack(CreateItem(RandomBoozeDefByLevel()));
        StoreInBackpack(CreateItem(RandomFoodDef()));
    }
    // 7.
    RecalculateStats();
    // Health and mana start full at the recalculated values, so the recalculation has to follow
    // the equipping above.
    health = stat[kStatLife];
    mana = stat[kStatMana];
    if (!TutorialFlag) AddNewAbilitiesToBelt();
    // Restores whichever player was current before, which may be null.
    CurrentPlayer = previous;
}
