#include "interface/dialogs.h"
#include "interface/cursor.h"

#include "shell/shell_services.h"
#include "core/input_log.h"
#include "media/screen.h"
#include "creatures/player.h"
#include "interface/button.h"
#include "interface/game_frame.h"
#include "interface/hud_draw.h"
#include "media/image.h"
#include "interface/layout.h"
#include "interface/menu_frame.h"
#include "interface/notices.h"
#include "interface/play_screen.h"
#include "media/font.h"
#include "media/sound.h"
#include "media/text.h"
#include "media/alpha_blit.h"

#include <string>

// Shared box picture, null until first read and again after FreeDialogPictures.
SDL_Surface* DialogBoxPicture = nullptr;

namespace {

// The size the dialog lays itself out for when the box picture is missing.
constexpr int kFallbackBoxWidth = 420;
constexpr int kFallbackBoxHeight = 260;
constexpr int kFallbackButtonWidth = 120;
constexpr int kFallbackButtonHeight = 32;

// The four close-cross pictures, read when first drawn and kept for the process.
SDL_Surface* CloseCross[2] = {};
SDL_Surface* CopperCross[2] = {};
// Set before the loads, so a picture that fails to load stays null and is not asked for again each
// frame until FreeDialogPictures clears this.
bool CrossesLoaded = false;

// The box picture, read on first need; null while the data does not hold it (a stand-in box
// is then made for each call, so the real picture is found once the data is there).
SDL_Surface* EnsureDialogBox() {
    if (!DialogBoxPicture) DialogBoxPicture = LoadMenuPicture("ui/dialog_alert.png");
    return DialogBoxPicture;
}

void EnsureCrosses() {
    if (CrossesLoaded) return;
    CrossesLoaded = true;
    CloseCross[0] = LoadMenuPicture("ui/button_xclose0.png", 20, 20);
    CloseCross[1] = LoadMenuPicture("ui/button_xclose1.png", 20, 20);
    CopperCross[0] = LoadMenuPicture("ui/gameplay/xclose_copper0.png", 20, 20);
    CopperCross[1] = LoadMenuPicture("ui/gameplay/xclose_copper1.png", 20, 20);
}

void DrawCross(SDL_Surface* const pictures[2], int32_t x, int32_t y) {
    int mx = 0, my = 0;
    LoggedGetMouseState(&mx, &my);
    // The hover test is inclusive on both edges, covering a 21 by 21 pixel square from (x, y).
    const bool lit = mx >= x && mx <= x + 20 && my >= y && my <= y + 20;
    SDL_Surface* picture = pictures[lit ? 1 : 0];
    // A missing picture or screen simply draws nothing.
    if (!picture || !ScreenSurface) return;
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    BlitPicture(picture, nullptr, ScreenSurface, &at);
}

// The label a stand-in button shows when its art is missing: the part of the base after the
// last "_" ("ui/dialog_but_ok" -> "ok").
std::string FallbackLabel(const char* base) {
    std::string name(base);
    const size_t cut = name.find_last_of('_');
    // A base with no underscore is used whole, e.g. "ui/button" stays "ui/button".
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace

void LoadDialogs() {
    EnsureDialogBox();
}

void FreeDialogPictures() {
    SDL_FreeSurface(DialogBoxPicture);
    DialogBoxPicture = nullptr;
    for (SDL_Surface** pair : {CloseCross, CopperCross}) {
        for (int i = 0; i < 2; ++i) {
            SDL_FreeSurface(pair[i]);
            pair[i] = nullptr;
        }
    }
    // Cleared so the next close button drawn reads the crosses again; the notice pictures are
    // freed with the rest.
    CrossesLoaded = false;
    FreeNoticePictures();
}

SDL_Surface* MakeStandInDialogBox() {
    // A 32-bit surface with RGB masks and no alpha mask, filled with a flat sand colour;
    // ShowDialog holds it in its local AutoSurface for the call.
    SDL_Surface* box = SDL_CreateRGBSurface(SDL_SWSURFACE, kFallbackBoxWidth, kFallbackBoxHeight, 32, 0x00FF0000,
                                            0x0000FF00, 0x000000FF, 0);
    if (box) SDL_FillRect(box, nullptr, SDL_MapRGB(box->format, 214, 196, 150));
    return box;
}

// Returns 0 for the first button, 1 for the second or the only one, and -1 for a miss, with strict
// bounds so edges miss. The row's centre b is half the box height below the screen's centre, less
// the first button's height: with cy = 384, boxHeight = 260 and a 32-pixel button, b = 482.
int32_t DialogButtonAt(int32_t x, int32_t y, bool twoButtons, int32_t boxHeight, int32_t firstButtonHeight) {
    const int32_t cx = Layout.screenWidth / 2;
    const int32_t cy = Layout.screenHeight / 2;
    const int32_t b = cy + boxHeight / 2 - firstButtonHeight;
    if (!(b - kDialogClickHalfHeight < y && y < b + kDialogClickHalfHeight)) return -1;
    if (!twoButtons) {
        return (cx - kDialogSingleHalfWidth < x && x < cx + kDialogSingleHalfWidth) ? 1 : -1;
    }
    if (cx + kDialogFirstLeft < x && x < cx + kDialogFirstRight) return 0;
    if (cx + kDialogSecondLeft < x && x < cx + kDialogSecondRight) return 1;
    return -1;
}

int32_t ShowDialog(const char* text, const char* firstArt, const char* secondArt) {
    if (!firstArt) firstArt = "ui/dialog_but_ok";
    const bool twoButtons = secondArt != nullptr;
    AutoSurface standInBox;
    SDL_Surface* boxPicture = EnsureDialogBox();
    if (!boxPicture) {
        standInBox.Reset(MakeStandInDialogBox());
        boxPicture = standInBox;
    }

    StateButton buttons[2];
    buttons[0].Load(firstArt, FallbackLabel(firstArt).c_str(), kFallbackButtonWidth, kFallbackButtonHeight);
    if (twoButtons) {
        buttons[1].Load(secondArt, FallbackLabel(secondArt).c_str(), kFallbackButtonWidth, kFallbackButtonHeight);
    }

    // The player is put idle with no step offset, so it stands still under the dialog.
    if (CurrentPlayer) {
        CurrentPlayer->SetIdleAnimation();
        CurrentPlayer->offsetX = 0.0f;
        CurrentPlayer->offsetY = 0.0f;
    }
    // The click or key that opened the dialog must not close it, and no held key walks on.
    FlushInput();
    DiscardPendingEvents();

    for (;;) {
        // Recomputed each frame, so a change to Layout's screen size re-centres the box.
        const int32_t cx = Layout.screenWidth / 2;
        const int32_t cy = Layout.screenHeight / 2;
        const int32_t boxW = boxPicture ? boxPicture->w : kFallbackBoxWidth;
        const int32_t boxH = boxPicture ? boxPicture->h : kFallbackBoxHeight;
        const int32_t boxX = cx - boxW / 2;
        const int32_t boxY = cy - boxH / 2;

        // No tooltip of the play screen under the box: it would show round the box's edge.
        TooltipSlotFree = false;
        DrawGameScreen();
        if (boxPicture && ScreenSurface) {
            SDL_Rect at = {static_cast<Sint16>(boxX), static_cast<Sint16>(boxY), 0, 0};
            BlitPicture(boxPicture, nullptr, ScreenSurface, &at);
        }
        // Text is inset 32 pixels at each side, 48 from the top and 64 from the bottom.
        DrawTextWrapped(text, boxX + 32, boxY + 48, boxX + boxW - 32, boxY + boxH - 64, AltMediumFont,
                        kTextBlack, ScreenSurface);
        if (twoButtons) {
            // Two buttons are centred at a quarter and three quarters of the box's width (105 and
            // 315 for a 420-wide box), a single one at its middle.
            buttons[0].rect.x = static_cast<Sint16>(boxX + boxW / 4 - buttons[0].rect.w / 2);
            buttons[1].rect.x = static_cast<Sint16>(boxX + (3 * boxW) / 4 - buttons[1].rect.w / 2);
        } else {
            buttons[0].rect.x = static_cast<Sint16>(boxX + boxW / 2 - buttons[0].rect.w / 2);
        }
        int mx = 0, my = 0;
        const Uint8 mouseButtons = LoggedGetMouseState(&mx, &my);
        for (int i = 0; i < (twoButtons ? 2 : 1); ++i) {
            // Each button's bottom sits 16 pixels above the box's bottom.
            buttons[i].rect.y = static_cast<Sint16>(boxY + boxH - buttons[i].rect.h - 16);
            buttons[i].Draw(ScreenSurface, mx, my, mouseButtons);
        }
        UpdateMouseCursor();
        AdvanceFrame();

        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            // Return answers only a single-button dialog (result 1); keys are ignored when there
            // are two buttons.
            if (!twoButtons && event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_RETURN) return 1;
            if (event.type != SDL_MOUSEBUTTONUP || event.button.button != SDL_BUTTON_LEFT) continue;
            const int32_t hit = DialogButtonAt(event.button.x, event.button.y, twoButtons, boxH, buttons[0].rect.h);
            // The first button plays "key" and the second "click" before the result is returned.
            if (hit == 0) {
                PlaySFX("key");
                return 0;
            }
            if (hit == 1) {
                PlaySFX("click");
                return 1;
            }
        }
    }
}

void DrawCloseButton(int32_t x, int32_t y) {
    // Only the plain cross is recorded for the HUD; the copper one is drawn without a record.
    HudRecord("close cross", x, y);
    EnsureCrosses();
    DrawCross(CloseCross, x, y);
}

void DrawCopperCloseButton(int32_t x, int32_t y) {
    EnsureCrosses();
    DrawCross(CopperCross, x, y);
}

void ShowZooAnnouncement() {
    // Kept for the process; while loading fails it is tried again on each call, and the banner is
    // set to last 2000.
    static SDL_Surface* picture = nullptr;
    if (picture == nullptr) picture = LoadImage("ui/monsterZoo.png");
    ZooBannerImage = picture;
    ZooBannerMs = 2000;
}

namespace {
// Test hook; null unless a test sets it, and GetPlayWindowReplacement returns it as set.
PlayWindowReplacement WindowReplacement = nullptr;
}  // namespace

void SetPlayWindowReplacementForTests(PlayWindowReplacement replacement) { WindowReplacement = replacement; }

PlayWindowReplacement GetPlayWindowReplacement() { return WindowReplacement; }
