/*
 * A picture button with three states: 0 idle, 1 under the pointer, 2 pressed. Load fetches one
 * picture per state and sizes rect from the idle one. StateAt picks the state from the pointer and
 * mouse buttons, and Draw blits that state's picture at rect. A state without a picture falls back
 * to the idle one.
 */
#include "interface/button.h"

#include <string>

#include "core/input_log.h"
#include "interface/menu_frame.h"
#include "media/alpha_blit.h"

void StateButton::Load(const char* base, const char* label, int32_t fallbackWidth, int32_t fallbackHeight) {
    for (int s = 0; s < 3; ++s) {
        const std::string name = std::string(base) + std::to_string(s) + ".png";
        states_[s].Reset(LoadMenuPicture(name.c_str(), fallbackWidth, fallbackHeight, label));
    }
    // The size comes from the idle picture, or from the fallback size when it did not load.
    rect.w = static_cast<Uint16>(states_[0] ? states_[0]->w : fallbackWidth);
    rect.h = static_cast<Uint16>(states_[0] ? states_[0]->h : fallbackHeight);
}

bool StateButton::Contains(int32_t mx, int32_t my) const {
    // Edges are inclusive, so the button answers over rect.w + 1 pixels across.
    return mx >= rect.x && mx <= rect.x + rect.w && my >= rect.y && my <= rect.y + rect.h;
}

int32_t StateButton::StateAt(int32_t mx, int32_t my, Uint8 mouseButtons) const {
    if (!Contains(mx, my)) return 0;
    // Pressed only while the left button is held with the pointer inside.
    return (mouseButtons & SDL_BUTTON(SDL_BUTTON_LEFT)) ? 2 : 1;
}

SDL_Surface* StateButton::Picture(int32_t state) const {
    // An out-of-range state is drawn as idle.
    if (state < 0 || state > 2) state = 0;
    return states_[state] ? states_[state].get() : states_[0].get();
}

void StateButton::Draw(SDL_Surface* target, int32_t mx, int32_t my, Uint8 mouseButtons) const {
    SDL_Surface* picture = Picture(StateAt(mx, my, mouseButtons));
    if (!picture || !target) return;
    SDL_Rect at = rect;
    BlitPicture(picture, nullptr, target, &at);
}
