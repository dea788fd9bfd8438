/*
 * Checks that every live item and monster has exactly one holder, and that the non-owning pointers
 * point at live objects. Run first takes snapshots of the live items and monsters. It then walks
 * each level, the hero and the toolkit windows, and each Hold call adds one place string to
 * holders_. Only after all walks are done does it report: objects with two or more places, live
 * objects with no place, and dangling references. The report passes must come after every walk,
 * because they read the finished holders_ map.
 */
#include "items_fixtures/ownership_check.h"

#include "creatures/monster.h"
#include "creatures/player.h"
#include "items_fixtures/breakable.h"
#include "items_fixtures/chest.h"
#include "items_fixtures/dispenser.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/quest.h"
#include "items_fixtures/quest_blocker.h"
#include "items_fixtures/shop_pedestal.h"
#include "items_fixtures/toolkit_window.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/object_queue.h"
#include "levels/room_conditions.h"
#include "levels/room_script.h"
#include "levels/room_templates.h"

#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A 32-byte buffer is enough for the "%p" text of any pointer.
std::string Address(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// A live object by its name and address.
std::string Describe(GameObj* obj) {
    // An empty name becomes "(unnamed)" so the finding line never shows empty quotes.
    std::string name = obj->GetName();
    if (name.empty()) name = "(unnamed)";
    return std::string(obj->IsItem() ? "item \"" : "object \"") + name + "\" (" + Address(obj) + ")";
}

std::string LevelName(const Level* level) {
    // The index is the level's position in GameLevels, found by a linear scan; a level not in that
    // list is named by its address instead.
    for (size_t i = 0; i < GameLevels.size(); ++i) {
        if (GameLevels[i] == level) {
            return "level " + std::to_string(i) + " (depth " + std::to_string(level->depth) + ", branch " +
                   std::to_string(level->branchId) + ")";
        }
    }
    return "an unlisted level (" + Address(level) + ")";
}

std::string At(const GameObj* obj) { return " at (" + std::to_string(obj->x) + ", " + std::to_string(obj->y) + ")"; }

// Each instance walks once: holders_ and walkedCarriers_ keep growing, so a second Run would count
// every place twice. FindOwnershipFaults therefore builds a fresh one for each call.
class OwnershipWalk {
public:
    std::vector<std::string> Run() {
        for (Item* item : LiveItems()) liveItems_.insert(item);
        for (Monster* monster : LiveMonsters()) liveMonsters_.insert(monster);
        for (Level* level : GameLevels) {
            if (level != nullptr) WalkLevel(level);
        }
        WalkHero();
        WalkToolkits();
        ReportHolders();
        ReportUnheld();
        CheckReferences();
        return findings_;
    }

private:
    // Only the address is compared with the snapshots; the pointer is never dereferenced, so a
    // freed object can be tested.
    bool IsLive(const void* pointer) const {
        return liveItems_.count(static_cast<Item*>(const_cast<void*>(pointer))) != 0 ||
               liveMonsters_.count(static_cast<Monster*>(const_cast<void*>(pointer))) != 0;
    }

    // Each call adds one entry, so the same place reached twice counts twice. For example, an
    // object listed twice in a level's object list gets two places and is reported. order_ records
    // only the first sighting, which keeps the report order the same as the walk order.
    void Hold(GameObj* obj, const std::string& place) {
        if (obj == nullptr) return;
        if (IsQueuedForDeletion(obj)) return;
        if (holders_.find(obj) == holders_.end()) order_.push_back(obj);
        holders_[obj].push_back(place);
    }

    void WalkLevel(Level* level) {
        const std::string name = LevelName(level);
        std::unordered_set<GameObj*> listed;
        for (GameObj* obj : level->objects) {
            if (obj == nullptr) continue;
            Hold(obj, "the object list of " + name + At(obj));
            // A repeated list entry has already been recorded as a second place. Its contents are
            // not walked again, so they are not reported as doubled too.
            if (!listed.insert(obj).second) continue;
            WalkContainer(obj, "on " + name + At(obj));
        }
        for (GameObj* obj : level->monsters) {
            // Monster lists are only cross-checked against the object list; they are never counted
            // as a holder.
            if (obj != nullptr && listed.count(obj) == 0 && !IsQueuedForDeletion(obj)) {
                findings_.push_back(Describe(obj) + " is on the monster list of " + name + " but not on its object list");
            }
        }
        // Every object standing on a square is listed by the square's level, once.
        std::unordered_map<GameObj*, int32_t> squaresHolding;
        for (int32_t y = 0; y < level->height; ++y) {
            for (int32_t x = 0; x < level->width; ++x) {
                const LevelCell* cell = level->GetCell(x, y);
                for (GameObj* obj : cell->contents) {
                    if (obj == nullptr || IsQueuedForDeletion(obj)) continue;
                    // The report fires exactly when the count reaches 2, so an object on three
                    // squares gives one line, not two.
                    if (++squaresHolding[obj] == 2) {
                        findings_.push_back(Describe(obj) + " stands on more than one square of " + name);
                    }
                    if (listed.count(obj) == 0) {
                        findings_.push_back(Describe(obj) + " stands on square (" + std::to_string(x) + ", " +
                                            std::to_string(y) + ") of " + name + " but is not on its object list");
                    }
                }
            }
        }
    }

    // What an object on a level keeps inside it.
    void WalkContainer(GameObj* obj, const std::string& where) {
        // Only the first matching kind is walked for each object. A monster's load goes through
        // WalkCarried, with its cycle guard.
        if (auto* pedestal = dynamic_cast<ShopPedestal*>(obj)) {
            Hold(pedestal->stock, "the shop pedestal " + where);
        } else if (auto* chest = dynamic_cast<Chest*>(obj)) {
            Hold(chest->content, "the chest " + where);
        } else if (auto* uber = dynamic_cast<UberChest*>(obj)) {
            Hold(uber->content, "the great chest " + where);
        } else if (auto* breakable = dynamic_cast<Breakable*>(obj)) {
            Hold(breakable->contents, "the breakable " + where);
        } else if (auto* dispenser = dynamic_cast<Dispenser*>(obj)) {
            // Every slot is passed on; Hold ignores empty (null) slots.
            for (int32_t slot = 0; slot < Dispenser::kSlots; ++slot) {
                Hold(dispenser->stock[slot], "slot " + std::to_string(slot) + " of the vending machine " + where);
            }
        } else if (auto* monster = dynamic_cast<Monster*>(obj)) {
            WalkCarried(monster, where);
        }
    }

    // Creatures may carry creatures that carry others, as deep as a save holds them: each
    // carrier is walked once, without recursion, so no chain or loop of carriers can overflow
    // the stack or keep the walk going.
    void WalkCarried(Monster* monster, const std::string& where) {
        std::vector<std::pair<Monster*, std::string>> pending{{monster, where}};
        while (!pending.empty()) {
            auto [carrier, at] = pending.back();
            pending.pop_back();
            // walkedCarriers_ lasts for the whole run. A monster reached both from a level and
            // from a carrier has its load walked once, but each place that holds the monster
            // itself is still recorded.
            if (!walkedCarriers_.insert(carrier).second) continue;
            const std::string place = "what the monster \"" + carrier->GetName() + "\" " + at + " carries";
            for (GameObj* carried : carrier->carriedItems) {
                Hold(carried, place);
                if (auto* inner = dynamic_cast<Monster*>(carried)) pending.emplace_back(inner, "carried by it");
            }
        }
    }

    void WalkHero() {
        // One item may fill several backpack cells: that is one place.
        std::set<Item*> inGrid;
        for (int32_t index = 0; index < kInventoryCells; ++index) {
            Item* item = InventoryGrid.cells[index];
            if (item == nullptr || !inGrid.insert(item).second) continue;
            // The cell index splits into column and row. With ten columns, index 13 would be cell
            // (3, 1).
            Hold(item, "backpack cell (" + std::to_string(index % kInventoryColumns) + ", " +
                           std::to_string(index / kInventoryColumns) + ")");
        }
        // The cursor is checked before the hero test, so it is counted even when there is no
        // current player.
        Hold(GetCursorItem(), "the cursor");
        Player* hero = CurrentPlayer;
        if (hero == nullptr) return;
        // The belt, skill-bar and stashed skill-bar arrays are all walked up to kBeltSlotCount.
        for (int32_t slot = 0; slot < kBeltSlotCount; ++slot) {
            Hold(hero->quickSlots[slot], "belt slot " + std::to_string(slot));
            Hold(hero->abilitySlots[slot], "skill-bar slot " + std::to_string(slot));
            Hold(hero->stashedAbilitySlots[slot], "stashed skill-bar slot " + std::to_string(slot));
        }
        for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
            Hold(hero->EquippedAt(slot), "equipment slot " + std::to_string(slot));
        }
        Hold(hero->reference19, "the hero's further item place");
    }

    void WalkToolkits() {
        for (ToolkitWindow& window : ToolkitWindows) {
            for (size_t slot = 0; slot < window.slots.size(); ++slot) {
                Hold(window.slots[slot], "slot " + std::to_string(slot) + " of the " + window.kind + " toolkit window");
            }
            Hold(window.output, "the output of the " + window.kind + " toolkit window");
        }
    }

    void ReportHolders() {
        for (GameObj* obj : order_) {
            const std::vector<std::string>& places = holders_[obj];
            // An object with a single place is fine. With two, the line reads, for example: item
            // "x" (addr) is held by 2 places: the shop pedestal on level 0 ... at (4, 5); backpack
            // cell (3, 1).
            if (places.size() < 2) continue;
            std::string line = Describe(obj) + " is held by " + std::to_string(places.size()) + " places:";
            for (size_t i = 0; i < places.size(); ++i) line += (i == 0 ? " " : "; ") + places[i];
            findings_.push_back(line);
        }
    }

    // The items the room scripts keep to compare with belong to the scripts.
    void CollectScriptExemplars(std::unordered_set<GameObj*>* owned) const {
        // seen stops a template listed in more than one collection from being walked twice.
        // Because a set is used, an exemplar is inserted once.
        std::set<const RoomTemplate*> seen;
        auto walk = [&](const RoomTemplate* room) {
            if (room == nullptr || !seen.insert(room).second) return;
            for (const std::unique_ptr<RoomScript>& script : room->scripts) {
                if (script == nullptr) continue;
                for (const std::unique_ptr<RoomCondition>& condition : script->conditions) {
                    const auto* typeAt = dynamic_cast<const TypeAtCondition*>(condition.get());
                    if (typeAt != nullptr && typeAt->exemplar != nullptr) owned->insert(typeAt->exemplar);
                }
            }
        };
        for (const RoomTemplate* room : RoomTemplates) walk(room);
        for (const RoomTemplate* room : NamedOnlyRoomTemplates) walk(room);
        for (const auto& entry : RoomTemplateMap) walk(entry.second);
    }

    void ReportUnheld() {
        // Between games nothing may be left.
        std::unordered_set<GameObj*> exemplars;
        CollectScriptExemplars(&exemplars);
        for (Item* item : LiveItems()) {
            // Exemplars belong to the room scripts, so they count as held even though no walk
            // reaches them.
            if (holders_.count(item) != 0 || exemplars.count(item) != 0) continue;
            // An object in the deletion or move queue is between holders, so it is not missed.
            if (IsQueuedForDeletion(item) || HasQueuedMove(item)) continue;
            findings_.push_back(Describe(item) + " is held by no place");
        }
        // With no levels loaded, no place could hold a monster, so only items are checked then.
        if (GameLevels.empty()) return;
        for (Monster* monster : LiveMonsters()) {
            if (holders_.count(monster) != 0) continue;
            if (IsQueuedForDeletion(monster) || HasQueuedMove(monster)) continue;
            findings_.push_back(Describe(monster) + " is held by no place (no level lists it, no monster carries it)");
        }
    }

    bool HeldByHero(const Item* item) const {
        const auto found = holders_.find(const_cast<Item*>(item));
        if (found == holders_.end()) return false;
        for (const std::string& place : found->second) {
            // This works by prefix-matching the place strings written in WalkHero. Renaming one
            // there changes this result. "stashed" matches the stashed skill-bar slots. The cursor
            // and toolkit slots do not count as carried by the hero.
            if (place.rfind("backpack", 0) == 0 || place.rfind("belt", 0) == 0 || place.rfind("equipment", 0) == 0 ||
                place.rfind("skill-bar", 0) == 0 || place.rfind("stashed", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    // The pointers that do not own: each must name a live object, and the hero's active and
    // selected items one the hero carries.
    void CheckReferences() {
        const std::pair<const char*, Item*> heroRefs[] = {{"the active item", ActiveItem},
                                                          {"the selected skill item", SelectedSkillItem}};
        for (const auto& ref : heroRefs) {
            // A null reference or one whose target is queued for deletion is not checked.
            if (ref.second == nullptr || IsQueuedForDeletion(ref.second)) continue;
            // A pointer missing from the live snapshots is reported as deleted, without being
            // dereferenced.
            if (!IsLive(ref.second)) {
                findings_.push_back(std::string(ref.first) + " points at a deleted item (" + Address(ref.second) + ")");
            } else if (!HeldByHero(ref.second)) {
                findings_.push_back(std::string(ref.first) + ", " + Describe(ref.second) +
                                    ", is not in the hero's backpack, belt, equipment or skill bar");
            }
        }
        // This set turns each item's or monster's quest link into a single lookup.
        std::unordered_set<const QuestRecord*> quests(ActiveQuests.begin(), ActiveQuests.end());
        std::unordered_set<const GameObj*> listed;
        for (Level* level : GameLevels) {
            // A shrine must appear in some level's object list. Any level counts, not only the
            // quest's own.
            if (level != nullptr) listed.insert(level->objects.begin(), level->objects.end());
        }
        for (const QuestRecord* quest : ActiveQuests) {
            if (quest == nullptr) continue;
            if (quest->questItem != nullptr && !IsLive(quest->questItem)) {
                findings_.push_back("the quest \"" + quest->name + "\" links a deleted item (" +
                                    Address(quest->questItem) + ")");
            }
            if (quest->shrine != nullptr && listed.count(static_cast<const GameObj*>(quest->shrine)) == 0 &&
                !IsQueuedForDeletion(static_cast<const GameObj*>(quest->shrine))) {
                findings_.push_back("the quest \"" + quest->name + "\" links a shrine (" + Address(quest->shrine) +
                                    ") that no level lists");
            }
        }
        for (Item* item : LiveItems()) {
            if (item->quest != nullptr && quests.count(item->quest) == 0) {
                findings_.push_back(Describe(item) + " links a quest (" + Address(item->quest) +
                                    ") that is not among the active quests");
            }
        }
        for (Monster* monster : LiveMonsters()) {
            if (monster->quest != nullptr && quests.count(monster->quest) == 0) {
                findings_.push_back(Describe(monster) + " links a quest (" + Address(monster->quest) +
                                    ") that is not among the active quests");
            }
        }
    }

    // Snapshots of LiveItems and LiveMonsters, taken at the start of Run.
    std::unordered_set<Item*> liveItems_;
    std::unordered_set<Monster*> liveMonsters_;
    // Each object, mapped to every place description that holds it, in walk order.
    std::unordered_map<GameObj*, std::vector<std::string>> holders_;
    // Objects in first-seen order, so the findings come out in a stable order.
    std::vector<GameObj*> order_;
    // Carriers whose load has already been walked in this run.
    std::unordered_set<Monster*> walkedCarriers_;
    // Every finding, in the order found; Run returns this list.
    std::vector<std::string> findings_;
};

}  // namespace

// A new walk for each call, so no state carries over between checks.
std::vector<std::string> FindOwnershipFaults() { return OwnershipWalk().Run(); }
