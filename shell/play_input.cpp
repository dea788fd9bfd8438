/*
 * Handles mouse and key input on the play screen: presses, drags and clicks on the inventory
 * window, belt row and minimap, clicks on map squares, toolkit hotkeys, and what happens when the
 * hero steps onto a square. HandlePlayMouseDown records the press and may start a window drag that
 * DragInventoryPanel then follows. Click handlers such as HandleBeltClick, HandleMinimapSizeClick
 * and ActivateSquareObjects each return whether they used the click. HandlePlayerEnteredSquare
 * keeps HeroInShopFlag and the music in step with shop and zoo squares. Screen positions come from
 * the shared Layout, with separate pixel numbers for the large interface.
 */
#include "shell/play_input.h"

#include <vector>

#include "core/command_state.h"
#include "core/input_log.h"
#include "core/key_bindings.h"
#include "core/random.h"
#include "shell/config.h"
#include "shell/game_input.h"
#include "shell/level_change.h"
#include "shell/play_loop.h"
#include "shell/turn_engine.h"
#include "core/text_db.h"
#include "creatures/player.h"
#include "interface/craft_panel.h"
#include "interface/dialogs.h"
#include "interface/hud.h"
#include "interface/hud_surfaces.h"
#include "interface/inventory_window.h"
#include "interface/layout.h"
#include "interface/minimap.h"
#include "interface/play_screen.h"
#include "interface/toolkit_window_view.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_kinds.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "media/music.h"
#include "media/sound.h"
#include "media/ticker.h"

// 1 while the hero stands on a shop square entered while the shopkeepers were calm. The next step
// onto a square that is not a shop decides theft or normal music.
int32_t HeroInShopFlag = 0;
InventoryDragState InventoryDrag;
// Where the last accepted mouse press happened. It is not updated while the ability picker is
// open.
int32_t PressX = 0;
int32_t PressY = 0;

namespace {

// The default size of the bottom bar when its picture is not loaded.
constexpr int32_t kNormalBottomBarHeight = 128;

const char* const kStolenText = "You have stolen merchandise from a shop! You're in trouble now...";

// The hero's square, when there is a hero on the current level.
LevelCell* HeroCell() {
    Player* hero = CurrentPlayer;
    Level* level = CurrentLevel;
    if (hero == nullptr || level == nullptr) return nullptr;
    return level->GetCell(hero->x, hero->y);
}

// Tries Activate on each object of the list the test accepts; true at the first that acts.
template <typename Test>
bool ActivateFirst(const std::vector<GameObj*>& objects, Test test) {
    // Objects are skipped when null or rejected by the test. The turn advances only when an
    // Activate call returns nonzero, and no later object is tried after that.
    for (GameObj* obj : objects) {
        if (obj == nullptr || !test(obj)) continue;
        if (obj->Activate() != 0) {
            AdvanceTurn();
            return true;
        }
    }
    return false;
}

// The minimap picture of the current size, and its size (the background's size when the
// picture is not loaded: 100 pixels per square of size plus a 10-pixel frame).
void MinimapSizeNow(int32_t* w, int32_t* h) {
    MinimapRectSize(w, h);
}

}  // namespace

bool LargeInterface() {
    return Layout.largeInterface != 0;
}

SDL_Surface* InventoryImage() {
    return LargeInterface() ? Layout.inventoryImageLarge : Layout.inventoryImage;
}

void InventoryImageSize(int32_t* w, int32_t* h) {
    InventoryWindowSize(w, h);
}

bool InsideInventoryWindow(int32_t x, int32_t y) {
    int32_t w = 0;
    int32_t h = 0;
    InventoryImageSize(&w, &h);
    return x >= Layout.inventoryX && x < Layout.inventoryX + w && y >= Layout.inventoryY &&
           y < Layout.inventoryY + h;
}

// Example with a cell size of 36: rx 80 and ry 40 give column 2 and row 1.
bool InventoryCellAt(int32_t x, int32_t y, int32_t* column, int32_t* row) {
    const InventoryCellSquare first = InventoryCellSquareAt(0, 0, LargeInterface());
    const int32_t size = first.size;
    const int32_t rx = x - Layout.inventoryX - first.x;
    const int32_t ry = y - Layout.inventoryY - first.y;
    // A point above or left of the grid must not round toward cell 0.
    if (rx < 0 || ry < 0) return false;
    const int32_t c = rx / size;
    const int32_t r = ry / size;
    if (c >= kInventoryColumns || r >= kInventoryRows) return false;
    *column = c;
    *row = r;
    return true;
}

int32_t NormalBottomBarHeight() {
    // The layout's picture wins over the HUD's. The fixed height is used only when neither is
    // loaded.
    SDL_Surface* bar = Layout.bottomBar != nullptr ? Layout.bottomBar : Hud.bottomBar;
    return bar != nullptr ? bar->h : kNormalBottomBarHeight;
}

int32_t BottomBarTopEdge() {
    return BottomBarTop();
}

void PlayFootstepSound() {
    if (const char* sound = TakeFootstepSound()) PlaySFX(sound);
}

void HandlePlayerEnteredSquare() {
    Player* hero = CurrentPlayer;
    Level* level = CurrentLevel;
    LevelCell* cell = HeroCell();
    if (cell == nullptr) return;
    const int32_t x = hero->x;
    const int32_t y = hero->y;
    hero->currentRoom = cell->room;
    // The flag is set once, on the first zoo square, and holds the current track.
    if (cell->type == SquareType::ZooFloor && !HeroInMonsterZoo) {
        HeroInMonsterZoo = true;
        HeldTrackFlag = true;
    }
    const bool shopSquare = cell->type == SquareType::ShopFloor;
    // Angry shopkeepers get no shop music, and the flag stays 0 so leaving does not count as
    // theft.
    if (shopSquare && HeroInShopFlag == 0 && level->shopkeepersAngry == 0) {
        PlayMusic("tunes/shop-open.ogg", "tunes/shop-repeat.ogg", kMusicCrossFade);
        HeldTrackFlag = true;
        HeroInShopFlag = 1;
    }
    if (!shopSquare) {
        if (HeroInShopFlag == 1) {
            // Leaving with unpaid goods angers the shopkeepers and switches to the thief music.
            // Otherwise the held track is released and the dungeon music resumes.
            if (PlayerHasUnpaidItem()) {
                StopMusic();
                AngerShopkeepers(level);
                ShowDialog(kStolenText, "ui/dialog_but_ok", nullptr);
                PlayMusic("tunes/thief-open.ogg", "tunes/thief-repeat.ogg", kMusicCrossFade);
                HeldTrackFlag = true;
            } else {
                HeldTrackFlag = false;
                RotateDungeonMusic(true);
            }
        }
        HeroInShopFlag = 0;
    }
    // One flavour line per square for the turn's pool; with no lines nothing is drawn.
    const std::vector<std::string>& lines = GetTextDB().randomLines;
    if (!lines.empty()) {
        const int32_t n = static_cast<int32_t>(lines.size());
        const int32_t index = n > 32766 ? 0 : CRand() / (32767 / n + 1);
        AddAmbientMessage(lines[static_cast<size_t>(index)]);
    }
    // Alone on the square (as after most steps): nothing to tell, and no copy to make.
    if (cell->contents.size() == 1 && cell->contents[0] == hero) return;
    // What lies here, in list order, while the hero is still on this square of this level
    // (copied: what an object does when entered may change the square).
    const std::vector<GameObj*> contents = cell->contents.ToVector();
    for (GameObj* obj : contents) {
        // Stops as soon as an object's reaction moves the hero, changes the level or replaces the
        // hero. Later objects are then not told.
        if (CurrentLevel != level || CurrentPlayer != hero || hero->x != x || hero->y != y) break;
        LevelCell* now = level->GetCell(x, y);
        bool stillHere = false;
        // Skips an object that an earlier reaction removed from the square.
        for (GameObj* o : now->contents) stillHere = stillHere || o == obj;
        if (!stillHere || obj == hero) continue;
        obj->PlayerEntered();
    }
}

void ActivateSquareObjects(int32_t x, int32_t y) {
    // A click while a step is in progress, or while moves are queued, only cancels the queued
    // moves.
    if (StepFlags[0] || StepFlags[1] || StepFlags[2] || StepFlags[3] || !MoveKeyQueue.empty()) {
        MoveKeyQueue.clear();
        return;
    }
    Player* hero = CurrentPlayer;
    Level* level = CurrentLevel;
    if (hero == nullptr || level == nullptr) return;
    LevelCell* cell = level->GetCell(x, y);
    if (cell != nullptr) {
        const std::vector<GameObj*> contents = cell->contents.ToVector();
        // Priority: blocking objects that are not doors or levers, then non-blocking ones, then
        // doors and levers. Within each group, list order decides. The copy protects the loop when
        // Activate changes the square.
        if (ActivateFirst(contents, [](GameObj* o) { return o->blocksMovement != 0 && o->IsDoorOrLever() == 0; })) return;
        if (ActivateFirst(contents, [](GameObj* o) { return o->blocksMovement == 0 && o->IsDoorOrLever() == 0; })) return;
        if (ActivateFirst(contents, [](GameObj* o) { return o->IsDoorOrLever() != 0; })) return;
    }
    if (x == hero->x && y == hero->y) return;
    // A click on the hero's own square with nothing to activate does nothing. Any other square
    // starts a walk unless click-to-move is disabled.
    if (DisableClickToMove == 0) hero->WalkPathTo(x, y);
}

bool InsideBeltRow(int32_t x, int32_t y) {
    const bool large = LargeInterface();
    const int32_t top = BottomBarTop() + (large ? 104 : 56);
    const int32_t left = Layout.interfaceX + (large ? 133 : 134);
    const int32_t slotSize = large ? 68 : 36;
    const int32_t width = large ? 612 : 324;
    // Edges are included. The numbers are pixel offsets from the bottom bar's top and the
    // interface's left edge.
    return x >= left && x <= left + width && y >= top && y <= top + slotSize;
}

bool HandleBeltClick(int32_t x, int32_t y) {
    Player* hero = CurrentPlayer;
    if (!InsideBeltRow(x, y)) return false;
    const bool large = LargeInterface();
    // Example: a click at the right edge of the large row gives 612 / 68 = 9. Slot 9 is past slot
    // 8, so the click is used but nothing happens. The small row gives 324 / 36 = 9 in the same
    // way.
    const int32_t slot = (x - Layout.interfaceX - (large ? 133 : 134)) / (large ? 68 : 36);
    if (slot > 8 || hero == nullptr) return true;
    Item*& place = hero->quickSlots[slot];
    // Alt-click splits one item off a stack when the slot holds one. If splitting fails, the
    // normal handling below goes on.
    if ((LoggedGetModState() & KMOD_ALT) != 0 && place != nullptr) {
        if (TakeOneFromStack(&place)) return true;
    }
    Item* cursor = GetCursorItem();
    if (cursor != nullptr) {
        // With an item on the cursor, a click fills an empty slot, merges into a matching stack
        // (the cursor item is then deleted) or swaps the two items.
        if (place == nullptr) {
            place = cursor;
            PlaySFX(cursor->pickUpSound.c_str());
            ClearCursorItem();
        } else if (MergesInto(place, cursor)) {
            place->count += cursor->count;
            PlaySFX(place->dropSound.c_str());
            ClearCursorItem();
            QueueObjectDeletion(cursor);
        } else {
            Item* old = place;
            place = cursor;
            PlaySFX(old->dropSound.c_str());
            SetCursorItem(old);
            if (SelectedSkillItem == old) SelectedSkillItem = nullptr;
        }
        InventoryChanged = true;
        return true;
    }
    if (place == nullptr) return true;
    Item* item = place;
    place = nullptr;
    if (SelectedSkillItem == item) SelectedSkillItem = nullptr;
    InventoryChanged = true;
    // With an empty cursor the slot is emptied. Shift sends the item to the backpack, or to the
    // floor under the hero when the backpack takes none; otherwise the item goes onto the cursor.
    if ((LoggedGetModState() & KMOD_SHIFT) == 0) {
        SetCursorItem(item);
        PlaySFX(item->pickUpSound.c_str());
    } else if (AddItemToInventory(item, 1)) {
        PlaySFX(item->pickUpSound.c_str());
    } else {
        // Dropping plays the item's put-down sound.
        DropItemToFloor(item, hero->x, hero->y);
    }
    return true;
}

namespace {

int32_t MinimapSizeIndex() {
    // Sizes outside 0 to 3 are treated as 0.
    return Layout.minimapSize >= 0 && Layout.minimapSize < 4 ? Layout.minimapSize : 0;
}

}  // namespace

bool InsideMinimap(int32_t x, int32_t y) {
    // With the interface hidden the map is not drawn, and its square takes no click.
    if (Layout.hideInterface != 0) return false;
    int32_t w = 0;
    int32_t h = 0;
    MinimapSizeNow(&w, &h);
    const int32_t W = Layout.screenWidth;
    // The enlarge and shrink buttons count as inside even when they lie outside the map's square.
    if (MinimapEnlargeHover(x, y, MinimapSizeIndex(), W) || MinimapShrinkHover(x, y, MinimapSizeIndex(), W)) {
        return true;
    }
    if (!(x >= W - w && x <= W && y >= 0 && y <= h)) return false;
    // The largest map is see-through: a creature the hero sees under it takes the click.
    return !MinimapShowsCreatureAt(x, y);
}

bool HandleMinimapSizeClick(int32_t x, int32_t y) {
    const int32_t screenW = Layout.screenWidth;
    int32_t w = 0;
    int32_t h = 0;
    MinimapSizeNow(&w, &h);
    if (!InsideMinimap(x, y)) return false;
    if (MinimapEnlargeHover(x, y, MinimapSizeIndex(), screenW)) {
        if (Layout.minimapSize < 3) ++Layout.minimapSize;
        MinimapSize = Layout.minimapSize;
        return true;
    }
    if (MinimapShrinkHover(x, y, MinimapSizeIndex(), screenW)) {
        if (Layout.minimapSize > 0) --Layout.minimapSize;
        MinimapSize = Layout.minimapSize;
        return true;
    }
    Player* hero = CurrentPlayer;
    Level* level = CurrentLevel;
    // Outside debug mode, or without a hero or level, a click on the map is simply used up.
    if (CmdLine.debugFlags == 0 || hero == nullptr || level == nullptr) return true;
    const int32_t left = screenW - w;
    if (x < left + 5 || x > screenW - 5 || y < 5 || y > h - 5) return true;
    // Debug teleport: each square is minimapSize + 1 pixels wide inside a 5-pixel frame. With size
    // 1, x = left + 15 gives square (15 - 5) / 2 = 5. The shop flag is cleared so the jump is not
    // counted as leaving a shop.
    const int32_t cellSize = Layout.minimapSize + 1;
    const int32_t sx = (x - left - 5) / cellSize;
    const int32_t sy = (y - 5) / cellSize;
    if (level->IsInside(sx, sy) && level->IsSquarePassable(hero, sx, sy, false, false)) {
        HeroInShopFlag = 0;
        hero->PlaceOnLevel(sx, sy, level, 1);
    }
    return true;
}

void HandlePlayMouseDown(int32_t x, int32_t y, bool right) {
    if (Layout.abilityPickerOpen != 0) return;
    PressX = x;
    PressY = y;
    Player* hero = CurrentPlayer;
    if (hero == nullptr || hero->health <= 0) return;
    // A right press with an ability selected starts aiming and highlights the target squares. It
    // does not stop the drag checks below.
    if (right && SelectedAbility != nullptr) {
        AimingAbility = true;
        if (CurrentLevel != nullptr) CurrentLevel->ClearHighlights();
        MarkAbilityTargetSquares(x, y);
    }
    // A press on the title strip of the crafting panel, else of the lutefisk window, drags that
    // window (the panel lies over the window) and nothing else.
    if (BeginCraftPanelDrag(x, y) != 0 || BeginToolkitWindowDrag(x, y)) return;
    if (Layout.inventoryOpen == 0 || !InsideInventoryWindow(x, y)) return;
    const int32_t rx = x - Layout.inventoryX;
    const int32_t ry = y - Layout.inventoryY;
    const bool large = LargeInterface();
    const int32_t gridX = large ? 45 : 26;
    const int32_t gridY = large ? 69 : 37;
    const int32_t gridW = large ? 528 : 272;
    const int32_t gridH = large ? 396 : 204;
    // Presses on the item grid leave items to the click handlers; only the frame starts a drag.
    if (rx >= gridX && rx < gridX + gridW && ry >= gridY && ry < gridY + gridH) return;
    SDL_Surface* image = InventoryImage();
    // Without the picture the whole window is solid.
    if (image != nullptr && IsColorKeyPixel(image, rx, ry)) return;
    InventoryDrag.dragging = true;
    InventoryDrag.lastX = x;
    InventoryDrag.lastY = y;
}

// Moves the window by the mouse movement since the last call. Only the top edge is clamped, so the
// window can go off the other edges.
void DragInventoryPanel(int32_t x, int32_t y) {
    if (!InventoryDrag.dragging) return;
    Layout.inventoryX += x - InventoryDrag.lastX;
    Layout.inventoryY += y - InventoryDrag.lastY;
    InventoryDrag.lastX = x;
    InventoryDrag.lastY = y;
    if (Layout.inventoryY < 0) Layout.inventoryY = 0;
}

bool IsColorKeyPixel(SDL_Surface* surface, int32_t x, int32_t y) {
    if (surface == nullptr || surface->format == nullptr) return false;
    if ((surface->flags & SDL_SRCCOLORKEY) == 0) return false;
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return false;
    const bool lock = SDL_MUSTLOCK(surface);
    // A surface that needs locking but cannot be locked counts as not transparent.
    if (lock && SDL_LockSurface(surface) != 0) return false;
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    // Only the pixel's own bytes are read, never past the end of the buffer.
    switch (bpp) {
        case 1: value = p[0]; break;
        case 2: value = *reinterpret_cast<const Uint16*>(p); break;
        case 3:
            if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
                value = static_cast<Uint32>(p[0]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[2];
            } else {
                value = p[0] | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16;
            }
            break;
        case 4: value = *reinterpret_cast<const Uint32*>(p); break;
        default: break;
    }
    if (lock) SDL_UnlockSurface(surface);
    // Pixel sizes other than 1 to 4 bytes never match the key.
    return bpp >= 1 && bpp <= 4 && value == surface->format->colorkey;
}

bool HandleToolkitHotkey(const SDL_Event& event) {
    if (event.type != SDL_KEYUP) return false;
    bool matched = false;
    // A copy: using a toolkit opens or closes its window.
    std::vector<std::string> kinds;
    std::vector<bool> open;
    for (const ToolkitWindow& window : ToolkitWindows) {
        kinds.push_back(window.kind);
        open.push_back(window.open);
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        KeyBinding* binding = GetKeyBinding(kinds[i]);
        if (binding == nullptr || !binding->Matches(event.key.keysym)) continue;
        // Counts as handled even when the toolkit is not carried, so the key goes no further.
        matched = true;
        Toolkit* kit = FindToolkitOfKind(kinds[i].c_str());
        if (kit == nullptr) {
            AddText("You aren't carrying that toolkit!\n", true);
            continue;
        }
        AddText(std::string("You ") + (open[i] ? "put away" : "take out") + " the " + kit->GetItemName() + ".\n", true);
        kit->Use();
    }
    return matched;
}

// Drains every pending event through the logged poll; they are all dropped.
void DiscardEvents() {
    SDL_Event event;
    while (LoggedPollEvent(&event)) {
    }
}
