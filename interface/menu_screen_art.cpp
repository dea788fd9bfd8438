/*
 * Rectangle and blit helpers for menu screens, plus the click-to-continue caption. MakeRect clamps
 * sizes for the other helpers.
 */
#include "interface/menu_screen_art.h"

#include "core/input_log.h"
#include "interface/menu_frame.h"
#include "media/font.h"
#include "media/text.h"

void BlitPictureAt(SDL_Surface* picture, SDL_Surface* target, int32_t x, int32_t y) {
    if (picture == nullptr || target == nullptr) return;
    // Zero size: the blit takes the whole picture's size.
    SDL_Rect at = MakeRect(x, y, 0, 0);
    BlitSurface(picture, nullptr, target, &at);
}

SDL_Rect PictureRect(SDL_Surface* picture, int32_t x, int32_t y) {
    return MakeRect(x, y, picture != nullptr ? picture->w : 0, picture != nullptr ? picture->h : 0);
}

// Coordinates are cut to 16 bits. A negative size becomes 0, e.g. w = -5 gives 0.
SDL_Rect MakeRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w < 0 ? 0 : w);
    r.h = static_cast<Uint16>(h < 0 ? 0 : h);
    return r;
}

// For x = 10, w = 20, both 10 and 30 count here; InRectWithoutEdges takes only 11 to 29.
bool InRectWithEdges(const SDL_Rect& r, int32_t x, int32_t y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

bool InRectWithoutEdges(const SDL_Rect& r, int32_t x, int32_t y) {
    return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h;
}

void RestoreCleanRect(const SDL_Rect& r) {
    if (MenuCleanBackground == nullptr || MenuBackground == nullptr) return;
    SDL_Rect src = r;
    SDL_Rect dst = r;
    // The same rectangle serves as source and target, since both backgrounds share the screen's
    // coordinates. Copies keep r from being changed by the blit.
    BlitSurface(MenuCleanBackground, &src, MenuBackground, &dst);
}

const char* const kClickToContinueText = "Click to continue";

int32_t ClickToContinueTop(int32_t screenHeight) {
    // E.g. a 600-high screen puts the caption's top at 560.
    return screenHeight - 40;
}

void DrawClickToContinue(SDL_Surface* target, int32_t centreX, int32_t top, bool onParchment, const char* caption) {
    if (target == nullptr || caption == nullptr) return;
    if (onParchment) {
        const SDL_Color ink = {70, 45, 20, 0};
        DrawTextCentered(centreX, top, caption, MediumFont, ink, target);
        return;
    }
    // A dark plate under gold letters reads on light stone, dark stone and pictures alike.
    const int32_t w = TextWidth(caption, MediumFont) + 24;
    const int32_t h = TextHeight(caption, MediumFont) + 6;
    SDL_Rect edge = MakeRect(centreX - w / 2, top - 3, w, h);
    SDL_FillRect(target, &edge, SDL_MapRGB(target->format, 120, 100, 60));
    SDL_Rect plate = MakeRect(edge.x + 1, edge.y + 1, w - 2, h - 2);
    SDL_FillRect(target, &plate, SDL_MapRGB(target->format, 28, 24, 20));
    DrawTextCentered(centreX, top, caption, MediumFont, kTextGold, target);
}
