/*
 * Wraps the HUD's blits, sprite draws, shading and backed text so that each call first reports a
 * name and position to an optional test recorder, then draws to the screen surface if both the
 * picture and the screen exist. HudShade darkens a clipped rectangle in place by working on pixel
 * bits directly, and HudBackedText puts such a shade behind a line of text.
 */
#include "interface/hud_draw.h"

#include <algorithm>

#include "media/alpha_blit.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/text.h"

namespace {
// Set only by SetHudDrawRecorderForTests; while null, nothing is recorded.
std::vector<HudDrawCall>* recorder = nullptr;
}  // namespace

void SetHudDrawRecorderForTests(std::vector<HudDrawCall>* log) {
    recorder = log;
}

void HudRecord(std::string_view what, int32_t x, int32_t y) {
    if (recorder != nullptr) recorder->push_back({std::string(what), x, y});
}

void HudRecordText(std::string_view text, int32_t x, int32_t y) {
    // Text is logged in quotes, so a test can tell drawn strings from piece names.
    if (recorder != nullptr) recorder->push_back({"\"" + std::string(text) + "\"", x, y});
}

void HudBlit(SDL_Surface* picture, std::string_view what, int32_t x, int32_t y) {
    HudRecord(what, x, y);
    if (picture == nullptr || ScreenSurface == nullptr) return;
    // The width and height of the destination rectangle are ignored by the blit; only the corner
    // matters.
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    BlitPicture(picture, nullptr, ScreenSurface, &at);
}

void HudSprite(Sprite* sprite, int32_t frame, std::string_view what, int32_t x, int32_t y) {
    HudRecord(what, x, y);
    if (sprite == nullptr || ScreenSurface == nullptr) return;
    sprite->DrawFrame(x, y, frame);
}

void HudShade(const SDL_Rect& area, std::string_view what) {
    HudRecord(what, area.x, area.y);
    SDL_Surface* screen = ScreenSurface;
    // The piece is still recorded before this early return, for an empty area or no screen.
    if (screen == nullptr || area.w == 0 || area.h == 0) return;
    const int32_t left = std::max<int32_t>(area.x, 0);
    const int32_t top = std::max<int32_t>(area.y, 0);
    const int32_t right = std::min<int32_t>(area.x + area.w, screen->w);
    const int32_t bottom = std::min<int32_t>(area.y + area.h, screen->h);
    const int bytes = screen->format->BytesPerPixel;
    // The area is clipped to the screen, and only 16- and 32-bit pixels are handled.
    if (left >= right || top >= bottom || (bytes != 2 && bytes != 4)) return;
    // A quarter of each channel: every colour field shifted down two bits within itself, which
    // is what reading the colour, dividing it by four and mapping it back gives in both
    // formats, without the two format conversions per pixel.
    const SDL_PixelFormat* format = screen->format;
    // Example: a red mask of 0xFF0000 keeps 0x3F0000, which drops the bits that spill down from
    // the field above after the shift, so a channel of 200 becomes 50.
    const Uint32 keep = ((format->Rmask >> 2) & format->Rmask) | ((format->Gmask >> 2) & format->Gmask) |
                        ((format->Bmask >> 2) & format->Bmask);
    const Uint32 alpha = format->Amask;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* row = static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(y) * screen->pitch;
        if (bytes == 4) {
            Uint32* pixels = reinterpret_cast<Uint32*>(row);
            // The alpha mask is ORed back in full, so shaded pixels end up opaque.
            for (int32_t x = left; x < right; ++x) pixels[x] = ((pixels[x] >> 2) & keep) | alpha;
        } else {
            Uint16* pixels = reinterpret_cast<Uint16*>(row);
            for (int32_t x = left; x < right; ++x) {
                pixels[x] = static_cast<Uint16>(((static_cast<Uint32>(pixels[x]) >> 2) & keep) | alpha);
            }
        }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

SDL_Rect HudTextBacking(int32_t x, int32_t y, int32_t w, int32_t h) {
    constexpr int32_t kPad = 3;
    // Example: 40×12 text at (100, 50) gives {97, 48, 46, 15}. A height of 0 or less gives a
    // zero-height rectangle, which HudShade then skips.
    return SDL_Rect{static_cast<Sint16>(x - kPad), static_cast<Sint16>(y - kPad / 2 - 1),
                    static_cast<Uint16>(w + 2 * kPad), static_cast<Uint16>(h > 0 ? h + kPad : 0)};
}

void HudBackedText(int32_t x, int32_t y, const std::string& text, SDL_Color colour, TTF_Font* font,
                   std::string_view what) {
    const int32_t w = font != nullptr ? TextWidth(text, font) : 0;
    const int32_t h = font != nullptr ? TextHeight(text, font) : 0;
    // The shade is drawn before the text, so the text stays bright over the darkened backing.
    // Without a font, the size is 0 and no shade is drawn.
    HudShade(HudTextBacking(x, y, w, h), what);
    HudRecordText(text, x, y);
    DrawText(x, y, text, colour, nullptr, font);
}
