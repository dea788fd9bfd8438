#pragma once
// Sprites made in a test: blank frames of a chosen size, shown for chosen times.
#include <cstdint>
#include <vector>

#include "media/sprite.h"

// Gives `sprite` one blank w x h frame (32 bits, no colour key) for each of `delays`, shown for
// that many milliseconds. Whatever frames, outlines and see-through pictures it held are freed
// first; its width and height are left as they were.
void SetBlankFrames(Sprite& sprite, const std::vector<uint16_t>& delays, int32_t w = 8, int32_t h = 8);
