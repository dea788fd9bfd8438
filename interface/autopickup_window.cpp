// The auto-pickup window.
#include "interface/autopickup_window.h"
#include "interface/cursor.h"

#include <SDL.h>

#include <string>

#include "core/input_log.h"
#include "core/play_settings.h"
#include "shell/shell_services.h"
#include "interface/dialogs.h"
#include "interface/game_frame.h"
#include "interface/layout.h"
#include "interface/menu_frame.h"
#include "interface/window_art.h"
#include "media/image.h"
#include "media/sound.h"
#include "media/surface.h"

namespace {

// The panel size goes to DrawPanelOverGame, which reports back the panel's top-left corner;
// kCrossX is the close cross's left edge within the panel.
constexpr int32_t kPanelWidth = 478;
constexpr int32_t kPanelHeight = 216;
constexpr int32_t kCrossX = 456;

// Indexed like AutoLootSwitches: two rows of six 72-pixel squares with no gaps, at y 50 and 122.
const AutoPickupCategory Categories[kAutoPickupCategories] = {
    {"ui/gameplay/config_armour", 23, 50},  {"ui/gameplay/config_bolts", 95, 50},
    {"ui/gameplay/config_booze", 167, 50},  {"ui/gameplay/config_components", 239, 50},
    {"ui/gameplay/config_food", 311, 50},   {"ui/gameplay/config_fungus", 383, 50},
    {"ui/gameplay/config_potions", 23, 122}, {"ui/gameplay/config_thrown", 95, 122},
    {"ui/gameplay/config_tools", 167, 122}, {"ui/gameplay/config_wands", 239, 122},
    {"ui/gameplay/config_weapons", 311, 122}, {"ui/gameplay/config_lockpicks", 383, 122},
};

// Loaded on the first opening and kept: [category][off, on].
SDL_Surface* CategoryPictures[kAutoPickupCategories][2] = {};
bool CategoryPicturesLoaded = false;

// Loads each category's off and on pictures once; later calls return at once until
// FreeAutoPickupArtForTests clears the flag.
void LoadCategoryPictures() {
    if (CategoryPicturesLoaded) return;
    for (int32_t i = 0; i < kAutoPickupCategories; ++i) {
        for (int32_t on = 0; on < 2; ++on) {
            const std::string name = std::string(Categories[i].artBase) + std::to_string(on) + ".png";
            CategoryPictures[i][on] = LoadImage(name.c_str());
        }
    }
    CategoryPicturesLoaded = true;
}

}  // namespace

// Example: rx 95, ry 50 gives 1, bolts, because armour's square ends just before 95; rx 10 gives
// -1.
int32_t AutoPickupCategoryAt(int32_t rx, int32_t ry) {
    for (int32_t i = 0; i < kAutoPickupCategories; ++i) {
        const AutoPickupCategory& c = Categories[i];
        if (rx >= c.x && rx < c.x + kAutoPickupSquare && ry >= c.y && ry < c.y + kAutoPickupSquare) return i;
    }
    return -1;
}

// Clearing the flag makes the next opening load the pictures again.
void FreeAutoPickupArtForTests() {
    for (auto& pair : CategoryPictures) {
        for (SDL_Surface*& picture : pair) {
            if (picture != nullptr) SDL_FreeSurface(picture);
            picture = nullptr;
        }
    }
    CategoryPicturesLoaded = false;
}

void ShowAutoPickupScreen() {
    // The background, unlike the category pictures, is loaded on every opening.
    AutoSurface panel(LoadImage("ui/gameplay/config_autopickup_bg.png"));
    LoadCategoryPictures();
    SDL_EnableUNICODE(1);
    // Input from before the window opened is dropped, so it cannot toggle a category or close the
    // window.
    FlushInput();
    DiscardPendingEvents();
    for (;;) {
        // Toggles made so far stay in AutoLootSwitches when the window closes this way.
        if (MenuBarHover) return;
        int32_t x = 0;
        int32_t y = 0;
        // The panel is redrawn every frame; x and y turn click positions into panel coordinates
        // below.
        DrawPanelOverGame(panel, kPanelWidth, kPanelHeight, &x, &y);
        for (int32_t i = 0; i < kAutoPickupCategories; ++i) {
            // Any nonzero switch shows the on picture.
            DrawPicture(CategoryPictures[i][AutoLootSwitches[i] != 0 ? 1 : 0], x + Categories[i].x, y + Categories[i].y);
        }
        DrawCloseButton(x + kCrossX, y);
        UpdateMouseCursor();
        AdvanceFrame();

        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) return;
            if (event.type != SDL_MOUSEBUTTONUP) continue;
            const int32_t rx = event.button.x - x;
            const int32_t ry = event.button.y - y;
            // The cross's edges do not count: rx 456 or 478 misses it, as does ry 0.
            if (rx > kCrossX && rx < kCrossX + 22 && ry > 0 && ry < 22) {
                PlaySFX("click");
                return;
            }
            const int32_t hit = AutoPickupCategoryAt(rx, ry);
            // Each button release inside a square flips it, stored as 0 or 1.
            if (hit >= 0) AutoLootSwitches[hit] = AutoLootSwitches[hit] != 0 ? 0 : 1;
        }
    }
}
