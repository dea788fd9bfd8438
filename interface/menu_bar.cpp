/*
 * Loads, draws and hit-tests the five menu-bar buttons and acts on their clicks. MenuBarLoad fills
 * the picture table with four states per button. DrawMenuBar draws state 0 (rest), 1 (hover) or 2
 * (hover with the left button held). Drawing and MenuBarIndexAt both place the row through RowTop
 * and RowLeft, so what is drawn and what is clicked move together when the interface is large.
 */
#include "interface/menu_bar.h"

#include <string>

#include "core/input_log.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "interface/dialogs.h"
#include "interface/screens.h"
#include "items_fixtures/inventory.h"
#include "levels/play_flags.h"
#include "levels/tutorial.h"
#include "media/image.h"
#include "media/sound.h"

namespace {

const char* const kButtonNames[kMenuBarButtons] = {"menu", "character", "inventory", "skills",
                                                   "quests"};
constexpr int32_t kButtonWidth = 56;
constexpr int32_t kButtonHeight = 24;

// Indexed [button][state]; null before MenuBarLoad and after FreeMenuBar.
SDL_Surface* pictures[kMenuBarButtons][4] = {};

int32_t RowTop() {
    return BottomBarTop() + (Layout.largeInterface ? 60 : 18);
}

int32_t RowLeft() {
    return Layout.interfaceX + (Layout.largeInterface ? 106 : 0);
}

}  // namespace

void MenuBarLoad() {
    // Freeing first means a second load replaces the surfaces instead of leaking the old ones.
    FreeMenuBar();
    for (int32_t state = 0; state < 4; ++state) {
        for (int32_t i = 0; i < kMenuBarButtons; ++i) {
            const std::string file =
                std::string("ui/minimal/game_button_") + kButtonNames[i] + std::to_string(state) + ".png";
            pictures[i][state] = LoadImage(file.c_str());
        }
    }
}

void FreeMenuBar() {
    for (auto& button : pictures) {
        for (SDL_Surface*& picture : button) {
            SDL_FreeSurface(picture);
            picture = nullptr;
        }
    }
}

HudPoint MenuBarButtonOrigin(int32_t button) {
    HudPoint p;
    p.x = RowLeft() + kButtonWidth * button;
    p.y = RowTop();
    return p;
}

int32_t MenuBarIndexAt(int32_t x, int32_t y) {
    const int32_t top = RowTop();
    if (y < top || y > top + kButtonHeight || x < 0) return -1;
    // With x = RowLeft() + 120: 120 / 56 = 2, the inventory button.
    const int32_t index = (x - RowLeft()) / kButtonWidth;  // truncates toward zero
    if (index < 0 || index >= kMenuBarButtons) return -1;
    return index;
}

void DrawMenuBar() {
    int mx = 0;
    int my = 0;
    const Uint8 buttons = LoggedGetMouseState(&mx, &my);
    for (int32_t i = 0; i < kMenuBarButtons; ++i) {
        const HudPoint p = MenuBarButtonOrigin(i);
        int32_t state = 0;
        // The comparisons are strict, so a pointer on a button's edge draws it at rest even though
        // MenuBarIndexAt counts that edge.
        if (mx > p.x && mx < p.x + kButtonWidth && my > p.y && my < p.y + kButtonHeight) {
            state = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0 ? 2 : 1;
        }
        HudBlit(pictures[i][state], std::string("menu ") + kButtonNames[i] + std::to_string(state), p.x,
                p.y);
    }
}

void CheckMenuBarHover(int32_t x, int32_t y) {
    if (MenuBarIndexAt(x, y) >= 0) MenuBarHover = true;
}

void HandleMenuBarClick(int32_t x, int32_t y) {
    // Hover is cleared on every click, even one that misses the row.
    MenuBarHover = false;
    const int32_t index = MenuBarIndexAt(x, y);
    if (index < 0) return;
    PlaySFX("click");
    switch (index) {
        case 0:
            if (ShowSettingsScreen() == 1) LeaveGameFlag = true;
            break;
        case 1:
            Layout.equipmentOpen = Layout.equipmentOpen != 0 ? 0 : 1;
            if (Layout.equipmentOpen != 0 && TutorialFlag) NotifyTutorial(12, 0);
            break;
        case 2:
            // An item held on the cursor goes into the pack instead of toggling the window; if it
            // cannot be added, it stays on the cursor.
            if (Item* carried = GetCursorItem()) {
                // Into the pack; the window stays as it is.
                if (AddItemToInventory(carried, 0)) ClearCursorItem();
                break;
            }
            Layout.inventoryOpen = Layout.inventoryOpen != 0 ? 0 : 1;
            if (Layout.inventoryOpen != 0 && TutorialFlag) NotifyTutorial(6, 0);
            break;
        case 3:
            ShowSkillTome();
            break;
        default:
            ShowQuestLog();
            break;
    }
}
