/*
 * Runs the new-game screen for the hero's name and portrait. It builds a backdrop from the sepia
 * menu background, the name and hero panels, both portraits unshaded and their captions, then
 * loops over keys and mouse releases until Done or Return with a name, Back, or quit. Accepted
 * characters are appended to the caller's buffer and Backspace removes the last. An underscore
 * cursor blinks every half second through HeroScreen::DrawName. A click on a portrait writes
 * *female and redraws both squares with the shade over the other. Every redraw first restores its
 * area from the clean background.
 */
#include "interface/choose_hero.h"

#include <cstring>
#include <string>

#include "core/input_log.h"
#include "interface/menu_frame.h"
#include "interface/new_game_common.h"
#include "interface/screens.h"
#include "media/font.h"
#include "media/sound.h"
#include "media/text.h"

namespace {

struct Picture {
    explicit Picture(SDL_Surface* s) : surface(s) {}
    ~Picture() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    SDL_Surface* surface;
};

struct HeroScreen {
    int32_t cx = 0;
    int32_t cy = 0;
    SDL_Surface* male = nullptr;
    SDL_Surface* female = nullptr;
    SDL_Surface* shade = nullptr;
    // Done or Return came with no name: the name box asks for one until a letter is typed.
    bool nameWanted = false;

    // Both portraits from the clean background (which holds them unshaded), then the shade
    // over the one not chosen; drawing over the old pictures would keep the old shade in their
    // transparent corners.
    void DrawPortraits(int32_t chosenFemale) const {
        // The male square is at cx - 113 and the female at cx + 35, each 96 pixels wide, at cy +
        // 111.
        for (int32_t x : {cx - 113, cx + 35}) {
            SDL_Rect area = {static_cast<Sint16>(x), static_cast<Sint16>(cy + 111), 96, 96};
            if (MenuCleanBackground != nullptr && MenuBackground != nullptr) {
                SDL_Rect from = area;
                SDL_Rect to = area;
                SDL_BlitSurface(MenuCleanBackground, &from, MenuBackground, &to);
            }
            QueueMenuRect(area);
        }
        // The shade goes over the portrait not chosen; chosenFemale set shades the male square.
        BlitOnMenu(shade, MenuBackground, chosenFemale != 0 ? cx - 113 : cx + 35, cy + 111);
    }

    void DrawName(const char* name, bool cursorShown) const {
        // The area is restored on every call, so removed letters or a hidden cursor leave nothing
        // behind.
        SDL_Rect area = {static_cast<Sint16>(cx - 152), static_cast<Sint16>(cy - 119), 300, 80};
        if (MenuCleanBackground != nullptr && MenuBackground != nullptr) {
            SDL_Rect from = area;
            SDL_Rect to = area;
            SDL_BlitSurface(MenuCleanBackground, &from, MenuBackground, &to);
        }
        std::string text = name;
        // The cursor is a trailing underscore. IsNameCharacterAccepted rejects '_', so the cursor
        // can never look like part of the name.
        if (cursorShown) text += "_";
        if (!text.empty()) {
            // A long name of wide letters overruns the 300-pixel area in the 32-point font: it
            // is written in the 18-point font instead, level with where the larger would stand.
            TTF_Font* font = LargeFont;
            int32_t top = cy - 99;
            // The medium font is used only once the text is wider than 296 pixels and that font is
            // loaded.
            if (TextWidth(text.c_str(), LargeFont) > area.w - 4 && MediumFont != nullptr) {
                font = MediumFont;
                // Half the height difference centres the smaller text. For example, heights of 40
                // and 22 move the top down by 9.
                top += (TextHeight(text.c_str(), LargeFont) - TextHeight(text.c_str(), MediumFont)) / 2;
            }
            DrawText(cx - 152, top, text, kTextBlack, MenuBackground, font);
        }
        // The warning shows only while the name is empty. Typing a letter clears nameWanted, and
        // the next redraw removes the warning.
        if (nameWanted && name[0] == '\0') {
            const SDL_Color red = {120, 20, 10, 0};
            DrawTextCentered(cx - 2, cy - 62, kNameWantedText, MediumFont, red, MenuBackground);
        }
        QueueMenuRect(area);
    }
};

}  // namespace

// Accepts printable ASCII 32..126 except the listed characters. For example, 'A' and a space are
// accepted, while '/', '.' and '_' are rejected.
bool IsNameCharacterAccepted(uint32_t c) {
    if (c < 32 || c > 126) return false;
    return std::strchr("<>:\"\\/|?*._", static_cast<int>(c)) == nullptr;
}

int32_t ShowChooseHeroScreen(char* name, int32_t capacity, int32_t* female) {
    // Bad arguments return 0 without showing anything.
    if (name == nullptr || capacity <= 0 || female == nullptr) return 0;
    // Unicode translation is turned on so that key presses carry the typed character in
    // keysym.unicode.
    SDL_EnableUNICODE(1);
    HeroScreen screen;
    screen.cx = MenuScreenWidth() / 2;
    screen.cy = MenuScreenHeight() / 2;
    Picture namePanel(LoadMenuPicture("ui/menus/panel_choosename.png", 480, 160, "Name"));
    Picture heroPanel(LoadMenuPicture("ui/menus/panel_choosehero.png", 480, 220, "Hero"));
    Picture male(LoadMenuPicture("ui/portrait/portrait_100_stare.png", 96, 96, "M"));
    Picture femalePortrait(LoadMenuPicture("ui/portrait/portraitf_100_stare.png", 96, 96, "F"));
    Picture shade(LoadMenuPicture("ui/menus/96x96_shading.png", 96, 96));
    screen.male = male.surface;
    screen.female = femalePortrait.surface;
    screen.shade = shade.surface;

    SDL_Surface* backdrop = DrawMenuBackground("ui/menus/menubg_sepia.png", "ui/menus/title_choosename.png");
    BlitOnMenu(namePanel.surface, backdrop, screen.cx - 240, screen.cy - 178);
    BlitOnMenu(heroPanel.surface, backdrop, screen.cx - 240, screen.cy + 22);
    BlitOnMenu(male.surface, backdrop, screen.cx - 113, screen.cy + 111);
    BlitOnMenu(femalePortrait.surface, backdrop, screen.cx + 35, screen.cy + 111);
    // Each portrait's caption, centred under it on the panel.
    if (backdrop != nullptr) {
        const SDL_Color ink = {70, 45, 20, 0};  // dark brown: readable on the parchment
        DrawTextCentered(screen.cx - 65, screen.cy + kPortraitCaptionTop, kMaleCaption, TickerFont, ink, backdrop);
        DrawTextCentered(screen.cx + 83, screen.cy + kPortraitCaptionTop, kFemaleCaption, TickerFont, ink, backdrop);
        DrawTextCentered(screen.cx, screen.cy - kNameLabelTop, kNameLabel, MediumFont, ink, backdrop);
    }
    const bool ready = SetMenuBackgrounds(backdrop, true);
    if (backdrop != nullptr) SDL_FreeSurface(backdrop);
    if (!ready) return 0;
    SDL_Rect whole = {0, 0, static_cast<Uint16>(MenuScreenWidth()), static_cast<Uint16>(MenuScreenHeight())};
    QueueMenuRect(whole);
    // The backdrop holds both portraits unshaded, so the first shade is drawn here from the
    // caller's *female.
    BlitOnMenu(shade.surface, MenuBackground, *female != 0 ? screen.cx - 113 : screen.cx + 35, screen.cy + 111);
    BackDoneButtons buttons;
    buttons.DrawAtRest();

    // The name kept from an earlier visit stays; it is always zero-terminated.
    name[capacity - 1] = '\0';
    int32_t length = static_cast<int32_t>(std::strlen(name));
    bool cursorShown = false;
    Uint32 cursorSince = LoggedGetTicks();
    screen.DrawName(name, cursorShown);

    int32_t result = -1;
    while (result < 0) {
        PresentMenuFrame();
        int mx = 0;
        int my = 0;
        LoggedGetMouseState(&mx, &my);
        buttons.UpdateHover(mx, my);
        // The cursor toggles once more than 500 ms have passed, and the name area is redrawn each
        // time.
        if (LoggedGetTicks() - cursorSince > 500) {
            cursorShown = !cursorShown;
            cursorSince = LoggedGetTicks();
            screen.DrawName(name, cursorShown);
        }
        SDL_Event event;
        while (result < 0 && LoggedPollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                result = 0;
            } else if (event.type == SDL_KEYDOWN) {
                const uint32_t c = event.key.keysym.unicode;
                const SDLKey key = event.key.keysym.sym;
                // Code points of 32 or more are characters. Values below 32 are treated as keys: 0
                // for keys with no character, and control codes such as Return and Backspace.
                if (c >= 32) {
                    // The whole code point is tested, so no character outside printable
                    // ASCII reaches the name.
                    if (!IsNameCharacterAccepted(c)) continue;
                    PlaySFX("click");
                    // Once the name reaches kHeroNameMaxLength, or the buffer is full, the click
                    // still plays but nothing is added.
                    if (length < kHeroNameMaxLength && length + 1 < capacity) {
                        screen.nameWanted = false;
                        name[length++] = static_cast<char>(c);
                        name[length] = '\0';
                        screen.DrawName(name, cursorShown);
                    }
                } else {
                    // For example, Ctrl+letter gives a control code below 32: it clicks and
                    // changes nothing.
                    if (key >= SDLK_a && key <= SDLK_z) PlaySFX("click");
                    // Return finishes only with a name; with an empty name it shows the warning
                    // instead.
                    if (key == SDLK_RETURN && length > 0) {
                        result = 1;
                    } else if (key == SDLK_RETURN) {
                        screen.nameWanted = true;
                        screen.DrawName(name, cursorShown);
                    } else if (key == SDLK_BACKSPACE && length > 0) {
                        name[--length] = '\0';
                        screen.DrawName(name, cursorShown);
                    }
                }
            } else if (event.type == SDL_MOUSEBUTTONUP) {
                const int32_t x = event.button.x;
                const int32_t y = event.button.y;
                const int32_t cx = screen.cx;
                const int32_t cy = screen.cy;
                // Done follows the same rule as Return.
                if (BackDoneButtons::OnDone(x, y)) {
                    if (length > 0) {
                        result = 1;
                    } else {
                        screen.nameWanted = true;
                        screen.DrawName(name, cursorShown);
                    }
                } else if (BackDoneButtons::OnBack(x, y)) {
                    result = 0;
                } else if (y >= cy + 111 && y <= cy + 207 && x >= cx + 35 && x <= cx + 131) {
                    *female = 1;
                    screen.DrawPortraits(*female);
                } else if (y >= cy + 111 && y <= cy + 207 && x >= cx - 113 && x <= cx - 17) {
                    *female = 0;
                    screen.DrawPortraits(*female);
                }
            }
        }
    }
    // Reached on every exit after the backgrounds were set.
    FreeMenuBackgrounds();
    return result;
}
