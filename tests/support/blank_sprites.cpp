/*
 * Replaces a sprite's frames with blank 32-bit surfaces, one for each delay, so that tests can run
 * animations without image files. Old frames, outlines and see-through surfaces are freed first.
 */
#include "support/blank_sprites.h"

#include <SDL.h>

namespace {

// The array pointer is taken by reference and set to null, so a later call finds nothing left to
// free.
void FreeSurfaces(SDL_Surface**& surfaces, uint16_t count) {
    if (surfaces == nullptr) return;
    for (uint16_t i = 0; i < count; ++i) {
        if (surfaces[i] != nullptr) SDL_FreeSurface(surfaces[i]);
    }
    delete[] surfaces;
    surfaces = nullptr;
}

}  // namespace

void SetBlankFrames(Sprite& sprite, const std::vector<uint16_t>& delays, int32_t w, int32_t h) {
    FreeSurfaces(sprite.frames, sprite.frameCount);
    FreeSurfaces(sprite.outlines, sprite.frameCount);
    FreeSurfaces(sprite.seeThrough, sprite.frameCount);
    delete[] sprite.delays;
    const uint16_t count = static_cast<uint16_t>(delays.size());
    // The arrays are zero-initialised with "()", so no slot starts out undefined.
    sprite.frames = new SDL_Surface*[count]();
    sprite.delays = new uint16_t[count]();
    for (uint16_t i = 0; i < count; ++i) {
        // Red, green and blue use the masks 0xFF0000, 0xFF00 and 0xFF, and the alpha mask is 0.
        sprite.frames[i] = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        sprite.delays[i] = delays[i];
    }
    sprite.frameCount = count;
}
