#pragma once
// The drawing steps the HUD pieces share: blits and texts onto the screen surface that can
// also be written down, so that a test sees what a piece drew where without reading pixels.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Sprite;

// A screen point or an offset.
struct HudPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// One drawing step: what was drawn (a picture's role, or a text in quotes) and where.
struct HudDrawCall {
    std::string what;
    int32_t x = 0;
    int32_t y = 0;
};

// While set, every step below is also appended to the list (null stops recording).
void SetHudDrawRecorderForTests(std::vector<HudDrawCall>* log);
// Writes a step down without drawing anything. The names are copied only while recording,
// so a frame that is not recorded makes nothing for them.
void HudRecord(std::string_view what, int32_t x, int32_t y);
// Writes a text step down: the text in quotes.
void HudRecordText(std::string_view text, int32_t x, int32_t y);

// Blits the whole picture (nothing for a null picture, but the step is written down).
void HudBlit(SDL_Surface* picture, std::string_view what, int32_t x, int32_t y);
// Draws a sprite frame.
void HudSprite(Sprite* sprite, int32_t frame, std::string_view what, int32_t x, int32_t y);
// Texts are drawn with media/text.h and written down with HudRecord as "\"text\"" at the
// anchor the drawing routine was given.

// Darkens the screen inside the area to a quarter of its brightness: the backing that keeps a
// white label readable over whatever map or picture lies under it (a white label on it has a
// contrast of at least 10:1).
void HudShade(const SDL_Rect& area, std::string_view what);
// The backing of a text of w x h pixels drawn at (x, y): a few pixels wider on every side.
SDL_Rect HudTextBacking(int32_t x, int32_t y, int32_t w, int32_t h);
// A label on such a backing (HudTextBacking); the backing is written down as `what`, then the
// text. Nothing is drawn without a font.
void HudBackedText(int32_t x, int32_t y, const std::string& text, SDL_Color colour, TTF_Font* font,
                   std::string_view what);
