// The fountain, tutorial-complete, quest-offer and shop dialogs.
#include "interface/choice_dialogs.h"

#include <string>

#include "core/input_log.h"
#include "shell/shell_services.h"
#include "core/tweak.h"
#include "creatures/player.h"
#include "interface/button.h"
#include "interface/cursor.h"
#include "interface/game_frame.h"
#include "interface/layout.h"
#include "interface/menu_frame.h"
#include "interface/notices.h"
#include "interface/play_field_cover.h"
#include "items_fixtures/item.h"
#include "items_fixtures/shop_pedestal.h"
#include "media/font.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/text.h"
#include "media/alpha_blit.h"

namespace {

// The width and height handed to each button's Load with its art names. The quest offer's hit
// zones are 92 wide (87..179, 204..296) and 32 high (372..404), which is the same size.
constexpr int32_t kFallbackButtonWidth = 92;
constexpr int32_t kFallbackButtonHeight = 32;

// The state RunChoice reads each frame. The background's size sets the dialog's size, and a null
// background gives a 0 x 0 dialog centred as a point. Only the first buttonCount buttons are
// placed, drawn and offered to the hit test.
struct ChoiceLayout {
    SDL_Surface* background = nullptr;
    StateButton buttons[3];
    int32_t buttonCount = 0;
    // The play screen under the dialog draws no tooltip: one would show round the dialog's edge,
    // under it.
    bool hideTooltips = true;
};

// Frames until a release decides; the last deciding release of a frame's events wins when
// lastWins is set, else the first. A quit request (the window's close button, or the process
// asked to end) closes the dialog at once with `declined`, the answer that changes nothing, as
// the vending window and the reading stands close on it.
template <class Place, class Content, class Decide>
int32_t RunChoice(ChoiceLayout& layout, bool lastWins, int32_t declined, Place place, Content content,
                  Decide decide) {
    // The play screen is redrawn under the dialog every frame. Idling the hero and clearing his
    // offsets shows him standing still instead of frozen mid-step.
    if (CurrentPlayer != nullptr) {
        CurrentPlayer->SetIdleAnimation();
        CurrentPlayer->offsetX = 0.0f;
        CurrentPlayer->offsetY = 0.0f;
    }
    // Both queues are emptied so that the release of the click that opened the dialog cannot
    // answer it.
    FlushInput();
    DiscardPendingEvents();
    // The cover starts empty and is moved every frame to the rectangle the dialog is drawn in.
    PlayFieldWindowCover cover(0, 0, 0, 0);
    for (;;) {
        // This is set every frame, before the play screen is drawn, for as long as hideTooltips
        // holds.
        if (layout.hideTooltips) TooltipSlotFree = false;
        const int32_t w = layout.background != nullptr ? layout.background->w : 0;
        const int32_t h = layout.background != nullptr ? layout.background->h : 0;
        int32_t x = 0;
        int32_t y = 0;
        CentredCorner(w, h, &x, &y);
        cover.Move(x, y, w, h);
        DrawGameScreen();
        if (layout.background != nullptr && ScreenSurface != nullptr) {
            SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
            BlitPicture(layout.background, nullptr, ScreenSurface, &at);
        }
        // Content is drawn after the background and before the buttons, so the buttons always lie
        // on top of it.
        content(x, y, w, h);
        int mx = 0;
        int my = 0;
        // The mouse is read once per frame, and the same position and button state are given to
        // every button's Draw.
        const Uint8 held = LoggedGetMouseState(&mx, &my);
        for (int32_t i = 0; i < layout.buttonCount; ++i) {
            // place sets only the rectangle's position, from this frame's corner. The width and
            // height stay as Load left them, and the shop dialog's place reads them.
            place(i, x, y, w, h, layout.buttons[i].rect);
            layout.buttons[i].Draw(ScreenSurface, mx, my, held);
        }
        UpdateMouseCursor();
        AdvanceFrame();

        // -1 means no release has decided yet. Events are read only after the frame is drawn, so
        // at least one frame is always shown.
        int32_t answer = -1;
        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            // A quit event returns `declined` even if a release earlier in the same frame had
            // already decided under lastWins.
            if (event.type == SDL_QUIT) return declined;
            if (event.type != SDL_MOUSEBUTTONUP) continue;
            // Presses, motion and keys are skipped; only releases reach decide. With lastWins
            // unset, the first deciding release returns at once and leaves later events queued.
            // With it set, the whole queue is drained. For example, releases on button 0 and then
            // button 1 in one frame give 1 in the shop dialog and 0 in the quest offer.
            const int32_t hit = decide(event, x, y, w, h);
            if (hit < 0) continue;
            PlaySFX("click");
            answer = hit;
            if (!lastWins) return answer;
        }
        if (answer >= 0) return answer;
        // This is checked only when no release decided this frame, so a deciding release wins over
        // a termination request that arrives in the same frame.
        if (TerminationRequested()) return declined;
    }
}

// Both ends are excluded: Between(360, 360, 392) is false, so a release on a zone's edge row or
// column misses.
bool Between(int32_t v, int32_t low, int32_t high) { return low < v && v < high; }

// The button gets its art name and the part after the last underscore: "ui/fountain_dontdrink"
// gives "dontdrink", a name with no underscore is passed twice, and null becomes "". The temporary
// from substr lives until the call returns.
void LoadButton(StateButton& button, const char* base) {
    const std::string name = base != nullptr ? base : "";
    const size_t cut = name.find_last_of('_');
    button.Load(name.c_str(), cut == std::string::npos ? name.c_str() : name.substr(cut + 1).c_str(),
                kFallbackButtonWidth, kFallbackButtonHeight);
}

// The fountain and tutorial-complete pair: the question as a heading across the top of the
// background, in a colour that stands out from it, buttons at (17, 360) and (237, 360); a
// release of any button strictly inside (17..177 or 237..397, 360..392) answers 0 or 1.
int32_t RunTwoWayPicture(int32_t backgroundIndex, const char* heading, SDL_Color ink, const char* leftArt,
                         const char* rightArt) {
    ChoiceLayout layout;
    layout.background = NoticePictureOf(backgroundIndex);
    layout.buttonCount = 2;
    LoadButton(layout.buttons[0], leftArt);
    LoadButton(layout.buttons[1], rightArt);
    // Closed unanswered: not drinking, back to the menu.
    return RunChoice(
        layout, false, 0,
        [](int32_t i, int32_t x, int32_t y, int32_t, int32_t, SDL_Rect& rect) {
            // The buttons stand 17 and 237 pixels right of the corner. The hit zones in decide are
            // fixed at 160 wide whatever size the art loads at.
            rect.x = static_cast<Sint16>(x + (i == 0 ? 17 : 237));
            rect.y = static_cast<Sint16>(y + 360);
        },
        [heading, ink](int32_t x, int32_t y, int32_t w, int32_t) {
            DrawTextWrappedCentered(heading, x + 24, y + 40, x + w - 24, y + 120, MediumFont, ink, ScreenSurface);
        },
        [](const SDL_Event& e, int32_t x, int32_t y, int32_t, int32_t) {
            const int32_t mx = e.button.x;
            const int32_t my = e.button.y;
            // The row is tested first, so a release inside a column but above or below the buttons
            // is ignored.
            if (!Between(my, y + 360, y + 392)) return -1;
            if (Between(mx, x + 17, x + 177)) return 0;
            if (Between(mx, x + 237, x + 397)) return 1;
            return -1;
        });
}

}  // namespace

// The left button (don't drink) answers 0 and the right one (drink) answers 1, which is also the 0
// returned on quit.
int32_t ShowFountainDrinkDialog() {
    // Gold on the fountain's deep blue; dark brown on the tutorial's light parchment.
    return RunTwoWayPicture(kPictureFountainDrink, "Drink from the fountain?", kTextGold, "ui/fountain_dontdrink",
                            "ui/fountain_drink");
}

int32_t ShowTutorialCompleteDialog() {
    return RunTwoWayPicture(kPictureTutorialComplete, "Tutorial complete!", SDL_Color{70, 45, 20, 0},
                            "ui/tutorial/back_to_menu",
                            "ui/tutorial/next_tutorial");
}

// Null art names fall back to the accept and decline arts. The first button answers 0 and the
// second 1, which is the answer a quit gives.
int32_t ShowQuestOfferDialog(const char* text, const char* firstArt, const char* secondArt) {
    ChoiceLayout layout;
    layout.background = NoticePictureOf(kPictureQuestOffer);
    layout.buttonCount = 2;
    LoadButton(layout.buttons[0], firstArt != nullptr ? firstArt : "ui/dialog_gbut_accept");
    LoadButton(layout.buttons[1], secondArt != nullptr ? secondArt : "ui/dialog_gbut_decline");
    // Closed unanswered: declined.
    return RunChoice(
        layout, false, 1,
        [](int32_t i, int32_t x, int32_t y, int32_t, int32_t, SDL_Rect& rect) {
            // These sit at 87 and 204 right of the corner and 372 down, inside the 92 x 32 zones
            // that decide tests.
            rect.x = static_cast<Sint16>(x + (i == 0 ? 87 : 204));
            rect.y = static_cast<Sint16>(y + 372);
        },
        [text](int32_t x, int32_t y, int32_t, int32_t) {
            DrawTextWrapped(text, x + 20, y + 196, x + 364, y + 364, AltMediumFont, kTextBlack, ScreenSurface);
        },
        [](const SDL_Event& e, int32_t x, int32_t y, int32_t, int32_t) {
            const int32_t mx = e.button.x;
            const int32_t my = e.button.y;
            if (!Between(my, y + 372, y + 404)) return -1;
            if (Between(mx, x + 87, x + 179)) return 0;
            if (Between(mx, x + 204, x + 296)) return 1;
            return -1;
        });
}

// Three buttons mean buying. For example, a value of 150 with a scaler of 0.5 gives 75.
int32_t StoreDialogPrice(int32_t value, bool threeButtons) {
    return ScaledPrice(value, GetTweakFloat(threeButtons ? "store buy price scaler" : "store sell price scaler"));
}

int32_t ShowStoreDialog(Item* item, const char* firstArt, const char* secondArt, const char* thirdArt) {
    PlaySFX("turnpage");
    ChoiceLayout layout;
    layout.background = NoticePictureOf(kPictureStoreBox);
    layout.hideTooltips = true;
    // Passing a third art both adds a button and switches the price to the buy scaler.
    layout.buttonCount = thirdArt != nullptr ? 3 : 2;
    LoadButton(layout.buttons[0], firstArt);
    LoadButton(layout.buttons[1], secondArt);
    if (thirdArt != nullptr) LoadButton(layout.buttons[2], thirdArt);
    // With no item, the icon gets null, the price is 0 and the heading reads " (0 zorkmids)".
    const int32_t price = item != nullptr ? StoreDialogPrice(item->GetValue(), thirdArt != nullptr) : 0;
    const std::string name = item != nullptr ? item->GetName() : std::string();
    const std::string description = item != nullptr ? item->GetDescription() : std::string();
    const std::string heading = name + " (" + std::to_string(price) + " zorkmids)";
    // The first button's height, read once after loading; decide uses it to place the band of rows
    // that can be clicked.
    const int32_t firstHeight = layout.buttons[0].rect.h;
    // The lambdas capture these by reference, which holds because layout outlives RunChoice.
    StateButton* buttons = layout.buttons;
    const int32_t count = layout.buttonCount;
    // Closed unanswered: the second button, not selling or not buying.
    return RunChoice(
        layout, true, 1,
        [](int32_t i, int32_t x, int32_t y, int32_t w, int32_t h, SDL_Rect& rect) {
            // Button i is centred at (2i+1)/6 of the width. With w = 420 the centres are at 70,
            // 210 and 350, so two buttons take the left and middle places. Each button's bottom
            // stands 16 pixels above the dialog's bottom.
            const int32_t centre = ((2 * i + 1) * w) / 6;
            rect.x = static_cast<Sint16>(x + centre - rect.w / 2);
            rect.y = static_cast<Sint16>(y + h - rect.h - 16);
        },
        [&](int32_t x, int32_t y, int32_t w, int32_t h) {
            DrawItemIcon(item, x + 32, y + 32);
            DrawTextWrapped(heading.c_str(), x + 100, y + 40, x + w - 32, y + h - 64, AltMediumFont, kTextBlack,
                            ScreenSurface);
            if (!description.empty()) {
                DrawTextWrapped(description.c_str(), x + 32, y + 100, x + w - 32, y + h - 64, AltMediumFont,
                                kTextBlack, ScreenSurface);
            }
        },
        [&](const SDL_Event& e, int32_t, int32_t, int32_t, int32_t h) {
            if (e.button.button != SDL_BUTTON_LEFT) return -1;
            const int32_t my = e.button.y;
            // The band is taken from half the screen height, not from the dialog's corner. If the
            // dialog is centred vertically, place puts a button of height hb at top cy + h/2 - hb
            // - 16, and row - 16..row + 16 then spans that top to 32 below it, ends excluded.
            const int32_t cy = Layout.screenHeight / 2;
            const int32_t row = cy + h / 2 - firstHeight;
            if (!Between(my, row - 16, row + 16)) return -1;
            // The first button whose rectangle holds the release wins.
            for (int32_t i = 0; i < count; ++i) {
                if (buttons[i].Contains(e.button.x, my)) return i;
            }
            return -1;
        });
}
