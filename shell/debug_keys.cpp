/*
 * Handles the play screen's hidden keys, acting only on key releases. The two animation-speed keys
 * work in every run; every other binding works only when CmdLine.debugFlags is non-zero. Those
 * debug bindings can change depth through the replaceable TrapdoorKeyAction, fill empty backpack
 * cells with MakeRandomItem's draws, reveal the map, or raise the hero's level by LevelKeyStep,
 * capped by LevelKeyGain. They can also save a screenshot, walk the hero to the square under the
 * mouse, or toggle the large and hidden interface.
 */
#include "shell/debug_keys.h"

#include <cstdlib>
#include <vector>

#include "core/command_state.h"
#include "core/input_log.h"
#include "core/key_bindings.h"
#include "core/random.h"
#include "shell/config.h"
#include "shell/game_input.h"
#include "creatures/experience.h"
#include "creatures/player.h"
#include "interface/layout.h"
#include "interface/screen_event_player.h"
#include "interface/screenshot.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/weapon.h"
#include "levels/level.h"
#include "media/bob.h"


// Starts as ChangeDepth; a test can put its own function here to see the trapdoor keys' +1 or -1
// without changing level.
void (*TrapdoorKeyAction)(int32_t delta) = ChangeDepth;

namespace {

// A random entry of a definition list (the C generator), or null for an empty list.
const ItemDef* PickFrom(const std::vector<ItemDef*>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(RandomInt(static_cast<int32_t>(list.size())))];
}

bool Matches(const char* id, const SDL_Event& event) {
    return KeyBindingMatches(id, event.key.keysym);
}

}  // namespace

Item* MakeRandomItem() {
    // Kinds 0 and 1 both draw from the general list, and any value above 6 falls through to
    // armour.
    const int kind = CRand() >> 12;
    const ItemDef* def = nullptr;
    switch (kind) {
        case 0:
        case 1:
            def = PickFrom(ItemDefLists.all);
            return def != nullptr ? CreateItem(def) : nullptr;
        case 2:
            def = PickFrom(ItemDefLists.mushrooms);
            return def != nullptr ? new Mushroom(def) : nullptr;
        case 3:
            def = PickFrom(ItemDefLists.potions);
            return def != nullptr ? new Potion(def) : nullptr;
        case 4:
            def = PickFrom(ItemDefLists.wands);
            return def != nullptr ? new Wand(def) : nullptr;
        case 5:
            def = RandomWeaponDefByLevel(0, 0);
            return def != nullptr ? new Weapon(def) : nullptr;
        case 6:
            def = PickFrom(ItemDefLists.weapons);
            return def != nullptr ? new Weapon(def) : nullptr;
        default:
            def = RandomArmourDefByLevel(0);
            return def != nullptr ? new Armour(def) : nullptr;
    }
}

void DebugFillInventory() {
    for (int32_t cell = 0; cell < kInventoryCells; ++cell) {
        // Occupied cells are skipped; a kind with no definitions gives null, and that cell's draw
        // is simply lost.
        if (InventoryGrid.cells[cell] != nullptr) continue;
        Item* item = MakeRandomItem();
        if (item != nullptr) PutItemInBag(item);
    }
}

int32_t LevelKeyStep() {
    const char* value = std::getenv("VAULTMERE_LEVEL_KEY_STEP");
    if (value == nullptr) return 16;
    char* end = nullptr;
    const long step = std::strtol(value, &end, 10);
    // "12" gives 12, while "0", "100", "7x" or an empty value all keep 16.
    if (end == value || *end != '\0' || step < 1 || step > 99) return 16;
    return static_cast<int32_t>(step);
}

int32_t LevelKeyGain(int32_t level, int32_t step) {
    // With a table size of 50, a hero at level 45 and a step of 16, room is 5, so the gain is 5.
    const int32_t room = kExperienceTableSize - level;
    if (room <= 0 || step <= 0) return 0;
    return step < room ? step : room;
}

bool RunHiddenDebugActions(SDL_Event event) {
    if (event.type != SDL_KEYUP) return false;
    if (Matches(kBindAnimSpeedDouble, event)) {
        // The divisor only takes the values 1, 2, 4 and 8, and these two keys never leave that
        // range.
        if (AnimationSpeedDivisor < 8) AnimationSpeedDivisor *= 2;
        return true;
    }
    if (Matches(kBindAnimSpeedHalve, event)) {
        if (AnimationSpeedDivisor > 1) AnimationSpeedDivisor /= 2;
        return true;
    }
    // Only the speed keys above run without a debug flag.
    if (CmdLine.debugFlags == 0) return false;
    const bool down = Matches(kBindTrapdoorDown, event);
    if (down || Matches(kBindTrapdoorUp, event)) {
        TrapdoorKeyAction(down ? 1 : -1);
        return true;
    }
    // Filling the pack and revealing the map let the tests go on.
    if (Matches(kBindFillInventory, event)) DebugFillInventory();
    // The fill and reveal keys do not return, so the same release still goes on to be tested
    // against the bindings below.
    if (Matches(kBindRevealMap, event) && CurrentLevel != nullptr) CurrentLevel->RevealMap();
    if (Matches(kBindLevelBoost, event)) {
        if (Player* hero = CurrentPlayer) {
            // At the top of the experience table the key adds nothing.
            const int32_t gain = LevelKeyGain(hero->level, LevelKeyStep());
            if (gain > 0) {
                // Adds gain - 1 levels and skill points directly, then makes the single LevelUp
                // call.
                hero->level += gain - 1;
                hero->skillPoints += gain - 1;
                hero->LevelUp();
                // The boost is whole before the next key is read.
                PlayScreenEvents();
            }
        }
        return true;
    }
    if (Matches(kBindScreenshot, event)) {
        SaveScreenshot();
        return true;
    }
    if (Matches(kBindWalkToCursor, event)) {
        // Clears any running step and queued move keys, which also puts the hero back on a whole
        // square before the path walk starts.
        FlushInput();
        int x = 0;
        int y = 0;
        LoggedGetMouseState(&x, &y);
        int32_t sx = 0;
        int32_t sy = 0;
        ScreenToSquare(x, y, &sx, &sy);
        if (CurrentPlayer != nullptr) CurrentPlayer->WalkPathTo(sx, sy);
        return true;
    }
    if (Matches(kBindLargeInterface, event)) {
        // Flips between 0 and 1, and copies the value into use2XUI before the layout is rebuilt.
        Layout.largeInterface = Layout.largeInterface != 0 ? 0 : 1;
        use2XUI = Layout.largeInterface;
        UpdateScreenLayout();
        return true;
    }
    if (Matches(kBindNoInterface, event)) {
        Layout.hideInterface = Layout.hideInterface != 0 ? 0 : 1;
        return true;
    }
    return false;
}
