#pragma once
// A quicker path for the commonest blits of the play screen: a decoded picture with per-pixel
// alpha (bytes R, G, B, A), or a picture of rendered text (A R G B words), onto the 32-bit
// screen without alpha (0RGB). SDL blits those pairs a pixel at a time; this path takes four
// at once where it can. Pictures of 8 bits a pixel with a colour key (sprites, the map's
// shading) are copied through a kept table of their palette, skipping runs of the key.
//
// The result is SDL's own, bit for bit: the first use compares the two on a probe of values
// and alphas, and when they differ (another SDL build) every blit is left to SDL.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

// Blits as SDL_BlitSurface would (the same clipping, the same rectangle written back into
// dstRect, null rectangles meaning the whole picture and position 0, 0) and returns its
// result. Surfaces of other kinds, colour keys on other than 8-bit pictures, surface-wide alpha
// and locked surfaces go to SDL_BlitSurface itself.
int BlitPicture(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);

// Whether the quick path may be taken: the pair is the usual one and the probe agreed.
bool QuickAlphaBlitUsable(const SDL_Surface* src, const SDL_Surface* dst);

// Pixels x0 .. x1 - 1 of row y of a picture.
struct PictureSpan {
    int16_t y;
    int16_t x0;
    int16_t x1;
};

// Blends only the listed spans of a picture whose top-left corner lies at (x, y) of the target,
// each pixel as BlitPicture of the whole picture would leave it; the pixels of no span are left
// as they are. Answers false, drawing nothing, unless the quick path may be taken and the whole
// picture lies inside the target's clip rectangle; spans beyond the picture are skipped.
bool BlendPictureSpans(const SDL_Surface* src, SDL_Surface* dst, int x, int y, const PictureSpan* spans,
                       size_t count);

// A 0RGB picture (of the screen's format) drawn as SDL's run-length coded blit of it with the
// colour key `key` and the surface-wide alpha `alpha` leaves it, with its top-left corner at
// (x, y) of the target, cut to the target's clip rectangle: each pixel that is not the key
// moves the target's red and blue (together) and green alpha / 256 of the way to its own,
// rounding down, and clears the unused byte; key pixels leave the target as it is. Eight
// pixels at a time where the processor can. Answers false, drawing nothing, unless both are
// unlocked 0RGB surfaces and a probe found SDL's blit of that alpha giving the same pixels.
bool BlendKeyedPicture(const SDL_Surface* src, Uint32 key, Uint8 alpha, SDL_Surface* dst, int x, int y);
