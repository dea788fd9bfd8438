/*
 * Drives the crafting windows, each with toolkit slots and one output item. SyncToolkitWindows
 * keeps one ToolkitWindow per layout in ItemDefLists. The click, feed, fill, craft and take
 * functions move items between the cursor, the carried inventory and a window's slots and output.
 * CraftPanel.current names the chosen recipe shared with the recipe book: filling slots needs it,
 * crafting prefers it, and closing any window clears it. Unpaid shop goods never enter a slot from
 * the cursor or count as an ingredient, and feeding the lutefisk window turns items into lutefisk
 * instead of crafting.
 */
#include "items_fixtures/toolkit_window.h"

#include <algorithm>

#include "creatures/player.h"
#include "creatures/spell.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "levels/object_queue.h"
#include "media/sound.h"
#include "media/ticker.h"
#include "store_platform/stats.h"

std::vector<ToolkitWindow> ToolkitWindows;

namespace {

// A current value of -1, which closing a window sets, or any index past the recipe list gives no
// recipe.
const Recipe* CurrentRecipe() {
    const int32_t index = CraftPanel.current;
    if (index < 0 || static_cast<size_t>(index) >= Recipes.size()) return nullptr;
    return &Recipes[static_cast<size_t>(index)];
}

// The first carried paid item of the definition: backpack cells in order, then the belt.
// Unpaid shop goods are never an ingredient.
Item** CarriedItemOf(const ItemDef* definition) {
    // Returns the place rather than the item; the backpack is searched before the belt.
    for (Item*& cell : InventoryGrid.cells) {
        if (cell != nullptr && cell->def == definition && cell->unpaid == 0) return &cell;
    }
    if (CurrentPlayer != nullptr) {
        for (Item*& slot : CurrentPlayer->quickSlots) {
            if (slot != nullptr && slot->def == definition && slot->unpaid == 0) return &slot;
        }
    }
    return nullptr;
}

// Unpaid goods stay out of every toolkit: what a craft or the cube made of them would be the
// hero's own. True (with a ticker line) when the cursor holds such goods.
bool RefuseUnpaid(const Item* item) {
    if (item == nullptr || item->unpaid == 0) return false;
    AddText("You have to pay for that before you can craft with it.", true);
    return true;
}

// Which slot items a recipe's inputs take (each slot once, matched by definition name);
// false when an input finds none.
bool MatchSlots(const ToolkitWindow& window, const Recipe& recipe, std::vector<size_t>* used) {
    // First fit: each input takes the first free slot holding a paid item of that name, so inputs
    // A, A over slots A, B, A use slots 0 and 2.
    std::vector<bool> taken(window.slots.size(), false);
    used->clear();
    for (int32_t i = 0; i < recipe.inputCount; ++i) {
        bool found = false;
        for (size_t s = 0; s < window.slots.size() && !found; ++s) {
            const Item* item = window.slots[s];
            if (taken[s] || item == nullptr || item->def == nullptr || item->unpaid != 0 ||
                item->def->name != recipe.inputNames[i]) {
                continue;
            }
            taken[s] = true;
            used->push_back(s);
            found = true;
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

void SyncToolkitWindows() {
    for (const ToolkitLayout* layout : ItemDefLists.toolkitLayouts) {
        // A window counts as known if it holds this layout or, with no layout yet, carries the
        // layout's tag; such unlinked windows are then linked to it.
        const bool known = std::any_of(ToolkitWindows.begin(), ToolkitWindows.end(),
                                       [layout](const ToolkitWindow& w) { return w.layout == layout || (w.layout == nullptr && w.kind == layout->tag); });
        if (known) {
            for (ToolkitWindow& w : ToolkitWindows) {
                if (w.layout == nullptr && w.kind == layout->tag) w.layout = layout;
            }
            continue;
        }
        ToolkitWindow window;
        window.kind = layout->tag;
        window.layout = layout;
        // The slot count is the layout's, clamped to the range 0 to kRecipeInputSlots; a layout
        // asking for -2 gets no slots.
        window.slots.assign(static_cast<size_t>(std::max(0, std::min(layout->numSlots, kRecipeInputSlots))), nullptr);
        ToolkitWindows.push_back(window);
    }
}

ToolkitWindow* FindToolkitWindow(const std::string& kind) {
    for (ToolkitWindow& window : ToolkitWindows) {
        if (window.kind == kind) return &window;
    }
    return nullptr;
}

void CloseToolkitWindows() {
    // Clearing the chosen recipe stops FillToolkitSlots and makes crafting search all recipes
    // until one is chosen again.
    for (ToolkitWindow& window : ToolkitWindows) window.open = false;
    CraftPanel.current = -1;
}

void CloseToolkitWindow(ToolkitWindow& window) {
    window.open = false;
    CraftPanel.current = -1;
}

// Alt splits one item off a slot's stack. Otherwise the cursor and slot exchange items through a
// pickup, a single split, a merge or a swap, as the cases below decide.
void ClickToolkitSlot(Item*& slot, bool alt) {
    Item* cursor = GetCursorItem();
    if (alt && slot != nullptr) {
        TakeOneFromStack(&slot);
        return;
    }
    // An empty cursor picks up the slot's item whole.
    if (cursor == nullptr) {
        if (slot == nullptr) return;
        SetCursorItem(slot);
        slot = nullptr;
        return;
    }
    // The unpaid check comes after the pickup case, so goods already in a slot can still be taken
    // out.
    if (RefuseUnpaid(cursor)) return;
    // Dropping a stack of 5 on an empty slot leaves one copy in the slot and 4 on the cursor.
    if (slot == nullptr && cursor->stackable != 0 && cursor->count > 1 && cursor->def != nullptr) {
        Item* one = CreateItem(cursor->def);
        if (one == nullptr) return;
        one->CopyStateFrom(cursor);
        one->count = 1;
        --cursor->count;
        slot = one;
        return;
    }
    // When MergesInto allows it, the whole cursor stack joins the slot's stack and the cursor item
    // is queued for deletion.
    if (MergesInto(slot, cursor)) {
        slot->count += cursor->count;
        ClearCursorItem();
        QueueObjectDeletion(cursor);
        return;
    }
    // Otherwise the items swap; an empty slot simply takes the cursor item.
    Item* held = slot;
    slot = cursor;
    ClearCursorItem();
    if (held != nullptr) SetCursorItem(held);
}

// Turns what the cursor holds into the same number of lutefisk in the output; with an empty cursor
// it moves the output to the bag instead.
void FeedLutefiskCube(ToolkitWindow& window) {
    Item* cursor = GetCursorItem();
    if (cursor == nullptr) {
        // An empty output with an empty cursor does nothing.
        if (window.output == nullptr) return;
        Item* stack = window.output;
        window.output = nullptr;
        PutItemInBag(stack);
        return;
    }
    // Misc items of subtype 3 are ignored and stay on the cursor.
    if (cursor->type == kItemMisc && cursor->subtype == 3) return;
    if (RefuseUnpaid(cursor)) return;
    const bool isCube = cursor->def != nullptr && cursor->def->name == "Horadric Lutefisk Cube";
    // A stack with a count of 0 or less still counts as one.
    const int32_t n = cursor->stackable != 0 ? std::max(1, cursor->count) : 1;
    Item* fishOut = window.output;
    const bool fishStack = fishOut != nullptr && fishOut->def != nullptr && fishOut->def->name == "Lutefisk";
    // A fish stack that would pass what a save holds takes no more.
    if (!isCube && fishStack && !StackHasRoomFor(fishOut, n)) return;
    // Past the checks above, the cursor item is always used up, the cube included.
    QueueObjectDeletion(cursor);
    // Feeding the cube closes the window and casts the paradox on the hero's own square; no fish
    // are made.
    if (isCube) {
        window.open = false;
        Player* hero = CurrentPlayer;
        if (hero != nullptr) {
            CastSpellWithCause(spellDBFindByName("Lutefisk Paradox"), hero->x, hero->y, hero->x, hero->y, hero,
                               "by the Lutefisk Paradox");
        }
        AwardAchievement("ACHIEVEMENT_TIME_CUBE");
        return;
    }
    if (fishStack) {
        fishOut->count += n;
    } else if (window.output == nullptr) {
        Item* fish = CreateItemByName("Lutefisk");
        if (fish != nullptr) {
            fish->stackable = 1;
            fish->count = n;
            window.output = fish;
        }
    }
    PlaySFX("lutefisk");
}

// Taking needs an empty cursor. With shift the item goes straight into the inventory and stays in
// the output if it does not fit; without shift it always goes to the bag.
void TakeToolkitOutput(ToolkitWindow& window, bool shift) {
    Item* made = window.output;
    if (made == nullptr || GetCursorItem() != nullptr) return;
    if (shift) {
        if (AddItemToInventory(made, 0)) window.output = nullptr;
    } else {
        window.output = nullptr;
        PutItemInBag(made);
    }
}

// Fills empty slots from carried items for the chosen recipe, and only in the window of that
// recipe's tool.
void FillToolkitSlots(ToolkitWindow& window) {
    const Recipe* recipe = CurrentRecipe();
    if (recipe == nullptr || recipe->toolTag != window.kind) return;
    // An occupied slot holding anything but the recipe's input for that position stops the whole
    // fill, so the player's own items are never mixed in.
    for (size_t i = 0; i < window.slots.size(); ++i) {
        const ItemDef* wanted = i < kRecipeInputSlots ? recipe->inputDefs[i] : nullptr;
        if (window.slots[i] != nullptr && window.slots[i]->def != wanted) return;
    }
    // Each missing input takes the first carried paid item of its definition; if none is found,
    // the slot stays empty.
    for (size_t i = 0; i < window.slots.size() && static_cast<int32_t>(i) < recipe->inputCount; ++i) {
        if (window.slots[i] != nullptr || recipe->inputDefs[i] == nullptr) continue;
        Item** place = CarriedItemOf(recipe->inputDefs[i]);
        if (place == nullptr) continue;
        Item* found = *place;
        // A single item is moved out of the backpack and belt; from a larger stack, one copy is
        // split off and the stack shrinks by one.
        if (found->stackable == 0 || found->count <= 1) {
            RemoveItemFromGrid(found);
            RemoveItemFromQuickbar(found);
            window.slots[i] = found;
        } else {
            Item* one = CreateItem(found->def);
            if (one == nullptr) continue;
            one->CopyStateFrom(found);
            one->count = 1;
            --found->count;
            window.slots[i] = one;
        }
    }
}

// The chosen recipe wins when the slots satisfy it. Otherwise the window's satisfied recipe with
// the most inputs is used, and the earlier one wins a tie.
void CraftInToolkitWindow(ToolkitWindow& window) {
    const Recipe* chosen = nullptr;
    std::vector<size_t> used;
    const Recipe* current = CurrentRecipe();
    if (current != nullptr && current->toolTag == window.kind && MatchSlots(window, *current, &used)) {
        chosen = current;
    } else {
        std::vector<size_t> candidate;
        for (const Recipe& recipe : Recipes) {
            if (recipe.toolTag != window.kind || !MatchSlots(window, recipe, &candidate)) continue;
            if (chosen == nullptr || recipe.inputCount > chosen->inputCount) {
                chosen = &recipe;
                used = candidate;
            }
        }
    }
    // A full output blocks crafting, and a failed RollRecipeOutput consumes nothing.
    if (chosen == nullptr || window.output != nullptr) return;
    if (!RollRecipeOutput(window, *chosen)) return;
    // Each matched slot gives up one item, and a slot whose count drops below 1 is deleted and
    // emptied.
    for (size_t s : used) {
        Item*& slot = window.slots[s];
        if (--slot->count < 1) {
            delete slot;
            slot = nullptr;
        }
    }
}

// The book opens even for a tag with no tool type, still showing the last tool.
void OpenRecipeBookOf(const ToolkitWindow& window) {
    CraftPanel.open = true;
    const int32_t tool = ToolTypeOfTag(window.kind);
    if (tool >= 0) CraftPanel.tool = tool;
}

// Looks on the belt first and then in the backpack, the reverse of CarriedItemOf's order.
Toolkit* FindToolkitOfKind(const char* kind) {
    if (kind == nullptr) return nullptr;
    auto match = [kind](Item* item) -> Toolkit* {
        Toolkit* kit = dynamic_cast<Toolkit*>(item);
        return kit != nullptr && kit->kind == kind ? kit : nullptr;
    };
    if (CurrentPlayer != nullptr) {
        for (Item* item : CurrentPlayer->quickSlots) {
            if (Toolkit* kit = match(item)) return kit;
        }
    }
    for (Item* item : InventoryGrid.cells) {
        if (Toolkit* kit = match(item)) return kit;
    }
    return nullptr;
}

// Unlike CarriedItemOf, this also counts unpaid items.
bool InventoryHasItem(const ItemDef* definition) {
    if (definition == nullptr) return false;
    for (Item* item : InventoryGrid.cells) {
        if (item != nullptr && item->def == definition) return true;
    }
    if (CurrentPlayer != nullptr) {
        for (Item* item : CurrentPlayer->quickSlots) {
            if (item != nullptr && item->def == definition) return true;
        }
    }
    return false;
}
