/*
 * Shows a dispenser's goods in a window centred over the play screen and turns mouse releases into
 * a purchase or closing. VendingWindowHit maps a point to the close box, a filled cell or nothing.
 * Both the hover tooltip and the clicks use it, so they always agree on what lies under the
 * pointer. ShowVendingWindow loads the dispenser's window picture, then each frame redraws the
 * game screen, the window, the goods with prices, any tooltip and the close button, and handles
 * events. It frees the picture once the window closes.
 */
#include "interface/vending_window.h"
#include "interface/cursor.h"

#include <SDL.h>

#include <string>

#include "core/input_log.h"
#include "interface/ui_services.h"
#include "interface/game_frame.h"
#include "items_fixtures/dispenser.h"
#include "items_fixtures/item.h"
#include "media/font.h"
#include "media/image.h"
#include "media/item_tooltip_box.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "shell/shell_services.h"
#include "media/alpha_blit.h"

namespace {

// The cells lie in four columns and three rows, 72 pixels apart, from (20, 88) of the window.
constexpr int32_t kColumns = 4;
// For example, slot 5 is column 1, row 1, so its cell starts at (bx + 92, by + 160).
constexpr int32_t kCellPitch = 72;
constexpr int32_t kCellSize = 64;
constexpr int32_t kCellsX = 20;
constexpr int32_t kCellsY = 88;
// The close box at the window's top edge.
constexpr int32_t kCloseX = 298;
constexpr int32_t kCloseSize = 20;

int32_t CellX(int32_t slot, int32_t bx) { return bx + kCellPitch * (slot % kColumns) + kCellsX; }
int32_t CellY(int32_t slot, int32_t by) { return by + kCellPitch * (slot / kColumns) + kCellsY; }

}  // namespace

int32_t VendingWindowHit(const Dispenser& machine, int32_t mx, int32_t my, int32_t bx, int32_t by) {
    // The close box is tested before the cells. Its edges are inclusive, so it covers 21 x 21
    // pixels from the window's top edge.
    if (mx >= bx + kCloseX && mx <= bx + kCloseX + kCloseSize && my >= by && my <= by + kCloseSize) return -2;
    // Empty slots are skipped, so a release over an empty cell returns -1 and does nothing.
    for (int32_t i = 0; i < Dispenser::kSlots; ++i) {
        if (machine.stock[i] == nullptr) continue;
        const int32_t cx = CellX(i, bx);
        const int32_t cy = CellY(i, by);
        if (mx >= cx && mx <= cx + kCellSize && my >= cy && my <= cy + kCellSize) return i;
    }
    return -1;
}

void ShowVendingWindow(Dispenser& machine) {
    SDL_Surface* background = LoadImage(machine.WindowPicture());
    FlushInput();
    bool open = true;
    while (open) {
        // The map and the HUD under the window show no tooltips of their own: they would lie
        // under the window. Its goods' tooltip is drawn last, over it.
        TooltipSlotFree = false;
        DrawGameScreen();
        TooltipSlotFree = true;
        const int32_t screenW = ScreenSurface != nullptr ? ScreenSurface->w : 0;
        const int32_t screenH = ScreenSurface != nullptr ? ScreenSurface->h : 0;
        // Without a window picture, its corner falls at the screen centre and the cells are still
        // laid out from there.
        const int32_t bx = screenW / 2 - (background != nullptr ? background->w : 0) / 2;
        const int32_t by = screenH / 2 - (background != nullptr ? background->h : 0) / 2;
        if (background != nullptr && ScreenSurface != nullptr) {
            SDL_Rect at = {static_cast<Sint16>(bx), static_cast<Sint16>(by), 0, 0};
            BlitPicture(background, nullptr, ScreenSurface, &at);
        }
        int32_t mouseX = 0;
        int32_t mouseY = 0;
        LoggedGetMouseState(&mouseX, &mouseY);
        for (int32_t i = 0; i < Dispenser::kSlots; ++i) {
            Item* item = machine.stock[i];
            if (item == nullptr) continue;
            const int32_t cx = CellX(i, bx);
            const int32_t cy = CellY(i, by);
            if (item->iconSprite != nullptr) item->iconSprite->DrawFrame(cx, cy, 0);
            const std::string price = std::to_string(machine.SlotPrice(i));
            // Each price is drawn twice: in black one pixel down and right as a shadow, then in
            // gold.
            DrawTextCentered(cx + 33, cy + 39, price.c_str(), MediumFont, kTextBlack, ScreenSurface);
            DrawTextCentered(cx + 32, cy + 38, price.c_str(), MediumFont, kTextGold, ScreenSurface);
        }
        const int32_t hover = VendingWindowHit(machine, mouseX, mouseY, bx, by);
        // The tooltip is drawn only if nothing drawn earlier this frame took the slot. Drawing it
        // then takes the slot.
        if (hover >= 0 && TooltipSlotFree) {
            const Dispenser::SlotTooltip tip = machine.TooltipOf(hover);
            DrawItemTooltip(tip.title.c_str(), tip.hint.c_str(), tip.category.c_str(), tip.description.c_str(), 0,
                            tip.gameplay.c_str());
            TooltipSlotFree = false;
        }
        DrawCloseButton(bx + kCloseX, by);
        UpdateMouseCursor();
        AdvanceFrame();
        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            if (event.type == SDL_QUIT) open = false;
            if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) open = false;
            // The frame's events are all taken, but once the window is closed (a purchase, the
            // close box, Escape or a quit request) no release buys anything more.
            if (event.type != SDL_MOUSEBUTTONUP || !open) continue;
            const int32_t hit = VendingWindowHit(machine, event.button.x, event.button.y, bx, by);
            if (hit == -2) open = false;
            // Buy must succeed to close the window; a purchase that fails leaves it open for
            // another choice.
            if (hit >= 0 && machine.Buy(hit)) open = false;
        }
        // A termination request ends the window even without an event for it.
        if (TerminationRequested()) open = false;
    }
    if (background != nullptr) SDL_FreeSurface(background);
}
