#pragma once
// The toolkit windows' records: one per toolkit layout of the item database, in definition
// order. Each keeps the items laid into its slots and its output (owned by the hero and saved
// with it), whether it is open and where it stands on the screen. Only the lutefisk cube's
// window is ever shown (interface/toolkit_window_view.h draws it and reads its clicks); the
// crafting panel stands for the others. What the window's slots and buttons do is here.
#include <cstdint>
#include <string>
#include <vector>

class Item;
class Toolkit;
struct ItemDef;
struct ToolkitLayout;

struct ToolkitWindow {
    std::string kind;  // the layout's tag: a tool word or "lutefisk"
    const ToolkitLayout* layout = nullptr;
    // The made item and the ingredient slots (as many as the layout has).
    Item* output = nullptr;
    std::vector<Item*> slots;
    bool open = false;
    // The window's top-left corner on the screen.
    int32_t x = 0;
    int32_t y = 0;
};

extern std::vector<ToolkitWindow> ToolkitWindows;

// Adds a window for every toolkit layout of the item database that has none yet.
void SyncToolkitWindows();
// The window of a tag, or null.
ToolkitWindow* FindToolkitWindow(const std::string& kind);
// Closes every window and clears the current recipe (a hero is created or loaded).
void CloseToolkitWindows();

// The close box: the window closes and the current recipe is cleared.
void CloseToolkitWindow(ToolkitWindow& window);
// An input slot clicked: with alt held, one item is split off the slot's stack; otherwise
// the slot and the cursor exchange what they hold (an empty slot takes one item of a cursor
// stack, a like stack takes the whole cursor stack). Unpaid goods stay on the cursor.
void ClickToolkitSlot(Item*& slot, bool alt);
// The lutefisk window's output slot: the cube eats what the cursor holds (the cube itself
// casts the paradox), or, with an empty cursor, the lutefisk stack goes into the bag.
void FeedLutefiskCube(ToolkitWindow& window);
// The output slot with an empty cursor: the made item goes into the bag, or with shift into
// the backpack grid (staying put when the grid has no room).
void TakeToolkitOutput(ToolkitWindow& window, bool shift);
// The fill button: the current recipe's inputs come from the pack into the empty slots.
void FillToolkitSlots(ToolkitWindow& window);
// The craft button: the current recipe when the slots hold its inputs, else the recipe of
// the window's tool with the most inputs (the first of equals) that the slots hold.
void CraftInToolkitWindow(ToolkitWindow& window);
// The recipe-book button: the crafting panel opens on the window's tool type.
void OpenRecipeBookOf(const ToolkitWindow& window);

// The first toolkit of that kind on the belt, else in the backpack; null when none.
Toolkit* FindToolkitOfKind(const char* kind);
// True when an item of that definition lies in the backpack or on the belt.
bool InventoryHasItem(const ItemDef* definition);
