/*
 * Keeps the list of toolkit windows, each holding its own pictures and slot items, and carries out
 * their crafting actions. SyncToolkitWindows adds a window for each layout not yet matched;
 * LayOutWindows places them once and DrawToolkitWindows draws the open lutefisk window. A press
 * goes to BeginToolkitWindowDrag, motion to DragToolkitWindow, and a release to
 * ClickToolkitWindowsAt, which ends a drag or passes the click to ClickToolkitWindow and from
 * there to the slot, output, fill, recipe or craft handling. CraftPanel.current names the selected
 * recipe that fill and craft read, and closing windows resets it to -1.
 */
#include "interface/toolkit_windows.h"

#include <algorithm>

#include "core/input_log.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/ui_services.h"
#include "media/ticker.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "levels/object_queue.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/font.h"
#include "media/text.h"
#include "platform/platform.h"
#include "store_platform/stats.h"

// SyncToolkitWindows appends to this vector, so a pointer from FindToolkitWindow can move when an
// append reallocates it.
std::vector<ToolkitWindow> ToolkitWindows;
// Set by a press on the lutefisk title strip, cleared by a press elsewhere or by the next release
// in ClickToolkitWindowsAt.
bool ToolkitWindowDragging = false;

namespace {

// Size of a window without a loaded background, giving it a 256 x 256 place and hit area.
constexpr int32_t kDefaultWindowSize = 256;
// Side of the close box from layout.closePos; both edges count, so the box spans 25 pixels each
// way.
constexpr int32_t kCloseBoxSize = 24;
// Screen point of the drag's start or last move.
int32_t dragLastX = 0;
int32_t dragLastY = 0;

// Both edges are inclusive.
bool InBox(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// Slot boxes of a layout are kept as x1, x2, y1, y2.
bool InSlot(const ToolkitLayout& layout, int32_t slot, int32_t x, int32_t y) {
    const int32_t* box = layout.slots[slot];
    return InBox(x, y, box[0], box[2], box[1], box[3]);
}

bool InOutput(const ToolkitLayout& layout, int32_t x, int32_t y) {
    // The output box is stored x1, y1, x2, y2, unlike slot boxes.
    return InBox(x, y, layout.output[0], layout.output[1], layout.output[2], layout.output[3]);
}

SDL_Surface* LoadPicture(const std::string& name) {
    // Null for an empty name or one WarnIfArtMissing rejects; sizes and button boxes then fall
    // back to defaults.
    if (name.empty() || !WarnIfArtMissing(name.c_str())) return nullptr;
    const std::string file = GetResourceFilename(name.c_str());
    return LoadImage(file.c_str());
}

// artLoaded is set before the layout check, so a window without a layout, or a picture that
// failed, is not tried again until FreeToolkitWindowArt clears the flag.
void LoadWindowArt(ToolkitWindow& window) {
    if (window.artLoaded) return;
    window.artLoaded = true;
    if (window.layout == nullptr) return;
    const ToolkitLayout& layout = *window.layout;
    window.background = LoadPicture(layout.bg);
    if (!layout.craftButton.empty()) {
        // Button pictures add the state index and .png to the layout's name, so "cb" loads
        // cb0.png, cb1.png and cb2.png.
        for (int32_t i = 0; i < 3; ++i) window.craftButton[i] = LoadPicture(layout.craftButton + std::to_string(i) + ".png");
    }
    for (int32_t i = 0; i < 2; ++i) {
        if (!layout.recipeButton.empty()) window.recipeButton[i] = LoadPicture(layout.recipeButton + std::to_string(i) + ".png");
        if (!layout.autofillButton.empty()) window.fillButton[i] = LoadPicture(layout.autofillButton + std::to_string(i) + ".png");
    }
}

// A button's box at its offset: the picture's size, or 64 x 32 without one.
bool OnButton(SDL_Surface* picture, const int32_t at[2], int32_t x, int32_t y) {
    const int32_t w = picture != nullptr ? picture->w : 64;
    const int32_t h = picture != nullptr ? picture->h : 32;
    return InBox(x, y, at[0], at[1], at[0] + w, at[1] + h);
}

// CraftPanel.current of -1, which closing sets, or any index past the list gives null.
const Recipe* CurrentRecipe() {
    const int32_t index = CraftPanel.current;
    if (index < 0 || static_cast<size_t>(index) >= Recipes.size()) return nullptr;
    return &Recipes[static_cast<size_t>(index)];
}

// The first carried paid item of the definition: backpack cells in order, then the belt.
// Unpaid shop goods are never an ingredient.
Item** CarriedItemOf(const ItemDef* definition) {
    // The address of the cell or belt slot is returned, so the caller knows where the item lies as
    // well as which it is.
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

// The fill button: the current recipe's inputs come from the pack into the empty slots.
void FillSlots(ToolkitWindow& window) {
    // Acts only when the current recipe belongs to this window's tool. The first loop gives up
    // when a filled slot holds anything but that position's input, and slots past
    // kRecipeInputSlots want nothing, so filling never mixes with other items. Example: inputs A
    // and B with slots holding A and nothing leaves slot 0 alone and puts one B in slot 1.
    const Recipe* recipe = CurrentRecipe();
    if (recipe == nullptr || recipe->toolTag != window.kind) return;
    for (size_t i = 0; i < window.slots.size(); ++i) {
        const ItemDef* wanted = i < kRecipeInputSlots ? recipe->inputDefs[i] : nullptr;
        if (window.slots[i] != nullptr && window.slots[i]->def != wanted) return;
    }
    for (size_t i = 0; i < window.slots.size() && static_cast<int32_t>(i) < recipe->inputCount; ++i) {
        if (window.slots[i] != nullptr || recipe->inputDefs[i] == nullptr) continue;
        Item** place = CarriedItemOf(recipe->inputDefs[i]);
        if (place == nullptr) continue;
        Item* found = *place;
        // A single item or a stack of one moves whole and is taken off the grid and belt; a bigger
        // stack gives a copy of count 1 and keeps the rest, so 5 carried herbs leave 4 carried and
        // 1 in the slot.
        if (found->stackable == 0 || found->count <= 1) {
            RemoveItemFromGrid(found);
            RemoveItemFromQuickbar(found);
            window.slots[i] = found;
        } else {
            Item* one = CreateItem(found->def);
            // When the copy cannot be made the slot stays empty and the carried stack is
            // untouched.
            if (one == nullptr) continue;
            one->CopyStateFrom(found);
            one->count = 1;
            --found->count;
            window.slots[i] = one;
        }
    }
}

// Which slot items a recipe's inputs take (each slot once, matched by definition name);
// false when an input finds none.
bool MatchSlots(const ToolkitWindow& window, const Recipe& recipe, std::vector<size_t>* used) {
    // Each input takes the first untaken slot whose definition has the same name, so one slot
    // never serves two inputs, and unpaid items never match. Inputs Herb, Herb against slots Herb,
    // Stone, Herb give used = 0, 2.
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

// The craft button: the current recipe when the slots hold its inputs, else the recipe of the
// window's tool with the most inputs (the first of equals) that the slots hold.
void CraftInWindow(ToolkitWindow& window) {
    // Nothing is made while the output holds an item. RollRecipeOutput decides whether the craft
    // happens, and only then does each used slot lose one; a slot reaching 0 is deleted and
    // emptied. With used = 0, 2 and counts 3 and 1, slot 0 keeps 2 and slot 2 is emptied.
    const Recipe* chosen = nullptr;
    std::vector<size_t> used;
    const Recipe* current = CurrentRecipe();
    if (current != nullptr && current->toolTag == window.kind && MatchSlots(window, *current, &used)) {
        chosen = current;
    } else {
        std::vector<size_t> candidate;
        for (const Recipe& recipe : Recipes) {
            if (recipe.toolTag != window.kind || !MatchSlots(window, recipe, &candidate)) continue;
            // Strictly more inputs keeps the first of equals; used is copied only when a recipe
            // wins, since MatchSlots rewrites candidate on every try.
            if (chosen == nullptr || recipe.inputCount > chosen->inputCount) {
                chosen = &recipe;
                used = candidate;
            }
        }
    }
    if (chosen == nullptr || window.output != nullptr) return;
    if (!RollRecipeOutput(window, *chosen)) return;
    for (size_t s : used) {
        Item*& slot = window.slots[s];
        if (--slot->count < 1) {
            delete slot;
            slot = nullptr;
        }
    }
}

SDL_Surface* IconFrame(const Item* item) {
    // Null when the item has no icon sprite or frames.
    if (item == nullptr || item->iconSprite == nullptr || item->iconSprite->frameCount == 0) return nullptr;
    int32_t frame = item->bob.frame;
    // A frame outside the sprite's range falls back to frame 0.
    if (frame < 0 || frame >= item->iconSprite->frameCount) frame = 0;
    item->iconSprite->Resolve();
    return item->iconSprite->frames[frame];
}

void LayOutWindows() {
    // Runs once until FreeToolkitWindowArt clears windowsLaidOut, loading every window's pictures
    // for its size. The lutefisk window is centred; the others go in rows of three. On 1280 x 720
    // with 256 x 256 windows the first row sits at x 192, 448, 704 and y 104, the next at x 128, y
    // 360.
    if (CraftPanel.windowsLaidOut) return;
    CraftPanel.windowsLaidOut = true;
    const int32_t screenW = ScreenSurface != nullptr ? ScreenSurface->w : 1280;
    const int32_t screenH = ScreenSurface != nullptr ? ScreenSurface->h : 720;
    int32_t x = -1;
    int32_t y = 0;
    int32_t inRow = 0;
    for (ToolkitWindow& window : ToolkitWindows) {
        LoadWindowArt(window);
        const int32_t w = window.Width();
        const int32_t h = window.Height();
        // A 256 x 256 lutefisk window on 1280 x 720 goes to (512, 232) and takes no row place.
        if (window.kind == "lutefisk") {
            window.x = screenW / 2 - w / 2;
            window.y = screenH / 2 - h / 2;
            continue;
        }
        // The first row window sets the start from its own height.
        if (x < 0) {
            x = screenW / 2 - 448;
            y = screenH / 2 - h;
        }
        window.x = x;
        window.y = y;
        x += w;
        if (++inRow == 3) {
            inRow = 0;
            x = screenW / 2 - 2 * w;
            y += h;
        }
    }
}

// The lutefisk output slot: the cube eats what the cursor holds.
void FeedLutefiskCube(ToolkitWindow& window) {
    // With an empty cursor a click moves the output stack into the bag. With an item the cube eats
    // it: the Horadric Lutefisk Cube closes the window and casts a spell at the hero, while any
    // other item becomes Lutefisk, one per item in a stackable stack and one for anything else. A
    // stack of 4 adds 4 to a fish stack in the output or, with an empty output, makes a new stack
    // of 4.
    Item* cursor = GetCursorItem();
    if (cursor == nullptr) {
        // An empty output with an empty cursor does nothing.
        if (window.output == nullptr) return;
        Item* stack = window.output;
        window.output = nullptr;
        PutItemInBag(stack);
        return;
    }
    // A misc item of subtype 3 stays on the cursor and nothing is eaten.
    if (cursor->type == kItemMisc && cursor->subtype == 3) return;
    if (RefuseUnpaid(cursor)) return;
    const bool isCube = cursor->def != nullptr && cursor->def->name == "Horadric Lutefisk Cube";
    const int32_t n = cursor->stackable != 0 ? std::max(1, cursor->count) : 1;
    Item* fishOut = window.output;
    const bool fishStack = fishOut != nullptr && fishOut->def != nullptr && fishOut->def->name == "Lutefisk";
    // A fish stack that would pass what a save holds takes no more.
    if (!isCube && fishStack && !StackHasRoomFor(fishOut, n)) return;
    // The eaten item is queued for deletion rather than freed at once.
    QueueObjectDeletion(cursor);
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

// Alt with a filled slot takes one from the slot's stack before the cursor is even looked at. With
// an empty cursor the slot's item moves to the cursor. A stackable cursor stack over one put on an
// empty slot leaves a copy of one there, so 5 potions become 1 in the slot and 4 on the cursor.
void ClickInputSlot(Item*& slot) {
    Item* cursor = GetCursorItem();
    const bool alt = (LoggedGetModState() & KMOD_ALT) != 0;
    if (alt && slot != nullptr) {
        TakeOneFromStack(&slot);
        return;
    }
    if (cursor == nullptr) {
        if (slot == nullptr) return;
        SetCursorItem(slot);
        slot = nullptr;
        return;
    }
    if (RefuseUnpaid(cursor)) return;
    if (slot == nullptr && cursor->stackable != 0 && cursor->count > 1 && cursor->def != nullptr) {
        Item* one = CreateItem(cursor->def);
        if (one == nullptr) return;
        one->CopyStateFrom(cursor);
        one->count = 1;
        --cursor->count;
        slot = one;
        return;
    }
    // The cursor is cleared before its merged item is queued for deletion, so it no longer refers
    // to that item.
    if (MergesInto(slot, cursor)) {
        slot->count += cursor->count;
        ClearCursorItem();
        QueueObjectDeletion(cursor);
        return;
    }
    // Otherwise the two swap: the slot takes the cursor item and any former slot item goes to the
    // cursor.
    Item* held = slot;
    slot = cursor;
    ClearCursorItem();
    if (held != nullptr) SetCursorItem(held);
}

}  // namespace

// Both come from the loaded background, 256 without one or before LoadWindowArt.
int32_t ToolkitWindow::Width() const { return background != nullptr ? background->w : kDefaultWindowSize; }
int32_t ToolkitWindow::Height() const { return background != nullptr ? background->h : kDefaultWindowSize; }

// Pointers are nulled and artLoaded cleared so LoadWindowArt loads again; clearing windowsLaidOut
// makes the next draw place the windows again.
void FreeToolkitWindowArt() {
    for (ToolkitWindow& window : ToolkitWindows) {
        SDL_FreeSurface(window.background);
        window.background = nullptr;
        for (SDL_Surface*& picture : window.craftButton) {
            SDL_FreeSurface(picture);
            picture = nullptr;
        }
        for (SDL_Surface*& picture : window.recipeButton) {
            SDL_FreeSurface(picture);
            picture = nullptr;
        }
        for (SDL_Surface*& picture : window.fillButton) {
            SDL_FreeSurface(picture);
            picture = nullptr;
        }
        window.artLoaded = false;
    }
    CraftPanel.windowsLaidOut = false;
}

// A layout counts as known when a window already points at it or a window of its tag has none yet,
// and every such layoutless window adopts it. Any other layout gets a new window whose slot count
// is numSlots held between 0 and kRecipeInputSlots, so numSlots -2 gives no slots.
void SyncToolkitWindows() {
    for (const ToolkitLayout* layout : ItemDefLists.toolkitLayouts) {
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
        window.slots.assign(static_cast<size_t>(std::max(0, std::min(layout->numSlots, kRecipeInputSlots))), nullptr);
        ToolkitWindows.push_back(window);
    }
}

// The first window of that kind, or null when none has it.
ToolkitWindow* FindToolkitWindow(const std::string& kind) {
    for (ToolkitWindow& window : ToolkitWindows) {
        if (window.kind == kind) return &window;
    }
    return nullptr;
}

// Clearing the selection leaves fill and craft without a current recipe until one is picked again.
void CloseToolkitWindows() {
    for (ToolkitWindow& window : ToolkitWindows) window.open = false;
    CraftPanel.current = -1;
}

// Every window is placed first; only open lutefisk windows with a layout are drawn, each part at a
// layout offset from the window's corner.
void DrawToolkitWindows(int32_t mouseX, int32_t mouseY) {
    LayOutWindows();
    for (ToolkitWindow& window : ToolkitWindows) {
        if (!window.open || window.kind != "lutefisk" || window.layout == nullptr) continue;
        LoadWindowArt(window);
        const ToolkitLayout& layout = *window.layout;
        const int32_t x = window.x;
        const int32_t y = window.y;
        CraftBlit(layout.bg.c_str(), window.background, x, y);
        const bool overCraft = OnButton(window.craftButton[0], layout.craftButtonPos, mouseX - x, mouseY - y);
        const bool overFill = OnButton(window.fillButton[0], layout.autofillButtonPos, mouseX - x, mouseY - y);
        const bool overRecipe = OnButton(window.recipeButton[0], layout.recipeButtonPos, mouseX - x, mouseY - y);
        // Index 1 is drawn while the pointer is over the resting picture's box.
        CraftBlit("craft button", window.craftButton[overCraft ? 1 : 0], x + layout.craftButtonPos[0], y + layout.craftButtonPos[1]);
        CraftBlit("fill button", window.fillButton[overFill ? 1 : 0], x + layout.autofillButtonPos[0],
                  y + layout.autofillButtonPos[1]);
        CraftBlit("recipe button", window.recipeButton[overRecipe ? 1 : 0], x + layout.recipeButtonPos[0],
                  y + layout.recipeButtonPos[1]);
        for (size_t s = 0; s < window.slots.size(); ++s) {
            Item* item = window.slots[s];
            if (item == nullptr) continue;
            const int32_t* box = layout.slots[s];
            // Slot boxes are x1, x2, y1, y2: the icon sits at (x1, y1) and its count 16 pixels in
            // from (x2, y2).
            CraftBlit("slot item", IconFrame(item), x + box[0], y + box[2]);
            if (item->count > 0 && ScreenSurface != nullptr) {
                DrawText(x + box[1] - 16, y + box[3] - 16, std::to_string(item->count).c_str(), kTextWhite, ScreenSurface, TickerFont);
            }
        }
        if (window.output != nullptr) {
            // The output's count is placed from output[2] and output[3], its right and bottom
            // edges.
            CraftBlit("output item", IconFrame(window.output), x + layout.output[0], y + layout.output[1]);
            if (window.output->count > 0 && ScreenSurface != nullptr) {
                DrawText(x + layout.output[2] - 16, y + layout.output[3] - 16, std::to_string(window.output->count).c_str(),
                         kTextWhite, ScreenSurface, TickerFont);
            }
        }
        CraftBlit("close", nullptr, x + layout.closePos[0], y + layout.closePos[1]);
        DrawCloseButton(x + layout.closePos[0], y + layout.closePos[1]);
    }
}

// The strip runs from the window's left edge to 20 short of its right and covers the top 20
// pixels, both inclusive; for a 256-wide window at (512, 232) that is x 512 to 748 and y 232 to
// 252.
bool BeginToolkitWindowDrag(int32_t x, int32_t y) {
    for (ToolkitWindow& window : ToolkitWindows) {
        if (!window.open || window.kind != "lutefisk") continue;
        if (x >= window.x && x <= window.x + window.Width() - 20 && y >= window.y && y <= window.y + 20) {
            dragLastX = x;
            dragLastY = y;
            ToolkitWindowDragging = true;
            return true;
        }
    }
    ToolkitWindowDragging = false;
    return false;
}

// Only the first open lutefisk window moves; a move from (700, 240) to (710, 235) shifts it by
// +10, -5, and the last point is updated even when nothing moved.
void DragToolkitWindow(int32_t x, int32_t y) {
    if (!ToolkitWindowDragging) return;
    for (ToolkitWindow& window : ToolkitWindows) {
        if (!window.open || window.kind != "lutefisk") continue;
        window.x += x - dragLastX;
        window.y += y - dragLastY;
        break;
    }
    dragLastX = x;
    dragLastY = y;
}

// Reads the pointer itself and drops the answer of ClickToolkitWindowsAt, for callers that do not
// need to know whether the click was taken.
void ClickToolkitWindows() {
    int mx = 0;
    int my = 0;
    LoggedGetMouseState(&mx, &my);
    ClickToolkitWindowsAt(mx, my);
}

// A release that ends a drag is taken without reaching any window. Windows are tried from the
// back, so a later one gets the click first, in coordinates relative to its corner.
bool ClickToolkitWindowsAt(int32_t x, int32_t y) {
    if (ToolkitWindowDragging) {
        ToolkitWindowDragging = false;
        return true;
    }
    for (auto it = ToolkitWindows.rbegin(); it != ToolkitWindows.rend(); ++it) {
        if (!it->open || it->kind != "lutefisk") continue;
        if (ClickToolkitWindow(*it, x - it->x, y - it->y)) return true;
    }
    return false;
}

bool ClickToolkitWindow(ToolkitWindow& window, int32_t x, int32_t y) {
    // Bounds are half-open, so a 256-wide window takes x 0 to 255.
    if (window.layout == nullptr || x < 0 || y < 0 || x >= window.Width() || y >= window.Height()) return false;
    const ToolkitLayout& layout = *window.layout;
    if (InBox(x, y, layout.closePos[0], layout.closePos[1], layout.closePos[0] + kCloseBoxSize,
              layout.closePos[1] + kCloseBoxSize)) {
        // Closing also clears the selected recipe.
        window.open = false;
        CraftPanel.current = -1;
        return true;
    }
    // On the lutefisk window the output is the cube's mouth, so this comes before the
    // output-taking test below.
    if (window.kind == "lutefisk" && InOutput(layout, x, y)) {
        FeedLutefiskCube(window);
        return true;
    }
    for (size_t s = 0; s < window.slots.size(); ++s) {
        if (InSlot(layout, static_cast<int32_t>(s), x, y)) {
            ClickInputSlot(window.slots[s]);
            return true;
        }
    }
    // Taking the output needs an empty cursor. With Shift the output empties only if
    // AddItemToInventory succeeds; without it the item goes to the bag.
    if (InOutput(layout, x, y) && GetCursorItem() == nullptr && window.output != nullptr) {
        const bool shift = (LoggedGetModState() & KMOD_SHIFT) != 0;
        Item* made = window.output;
        if (shift) {
            if (AddItemToInventory(made, 0)) window.output = nullptr;
        } else {
            window.output = nullptr;
            PutItemInBag(made);
        }
        return true;
    }
    if (OnButton(window.fillButton[0], layout.autofillButtonPos, x, y)) {
        FillSlots(window);
        return true;
    }
    if (OnButton(window.recipeButton[0], layout.recipeButtonPos, x, y)) {
        // Opens the crafting panel on this window's tool; a ToolTypeOfTag answer below 0 leaves
        // the panel's tool as it was.
        CraftPanel.open = true;
        const int32_t tool = ToolTypeOfTag(window.kind);
        if (tool >= 0) CraftPanel.tool = tool;
        return true;
    }
    if (window.kind != "lutefisk" && OnButton(window.craftButton[0], layout.craftButtonPos, x, y)) {
        CraftInWindow(window);
        return true;
    }
    // Any other point inside the window is still taken, so clicks do not pass through it.
    return true;
}

// Belt slots are searched before the backpack, the reverse of CarriedItemOf; dynamic_cast yields
// null for empty cells and non-toolkit items.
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

// Unlike CarriedItemOf, unpaid items count here; a null definition answers false.
bool InventoryHasItemOfDef(const ItemDef* definition) {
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
