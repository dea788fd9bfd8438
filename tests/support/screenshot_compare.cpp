/*
 * Measures how many pixels differ between two BMP screenshots, over a box or over the whole
 * picture. Both public overloads go through Compare, which loads the files with SDL, checks them
 * with Readable, sets the box to the full size in the whole case, checks the box and only then
 * counts with Change. Both surfaces are freed on every path, and NaN is returned wherever a
 * failure was reported.
 */
#include "support/screenshot_compare.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// A pixel counts as changed when any of its bytes differ, and rows are stepped by pitch; e.g. 5
// changed pixels in a 10 x 10 box give 0.05.
double Change(SDL_Surface* a, SDL_Surface* b, int x, int y, int w, int h) {
    const int bpp = a->format->BytesPerPixel;
    long changed = 0;
    for (int row = y; row < y + h; ++row) {
        const Uint8* pa = static_cast<const Uint8*>(a->pixels) + row * a->pitch + x * bpp;
        const Uint8* pb = static_cast<const Uint8*>(b->pixels) + row * b->pitch + x * bpp;
        for (int col = 0; col < w; ++col) {
            changed += std::memcmp(pa + col * bpp, pb + col * bpp, static_cast<size_t>(bpp)) != 0 ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (static_cast<double>(w) * h);
}

// Both pictures read, of one size and format, or null and a failure.
bool Readable(SDL_Surface* a, SDL_Surface* b, const std::string& firstFile, const std::string& secondFile) {
    if (a == nullptr || b == nullptr) {
        ADD_FAILURE() << "cannot read " << (a == nullptr ? firstFile : secondFile);
        return false;
    }
    // Only the sizes and bytes per pixel are compared, which is what lines the rows up for the
    // byte-wise count.
    if (a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel) {
        ADD_FAILURE() << firstFile << " and " << secondFile << " differ in size or format";
        return false;
    }
    return true;
}

double Compare(const std::string& firstFile, const std::string& secondFile, bool whole, int x, int y, int w, int h) {
    SDL_Surface* a = SDL_LoadBMP(firstFile.c_str());
    SDL_Surface* b = SDL_LoadBMP(secondFile.c_str());
    double share = std::numeric_limits<double>::quiet_NaN();
    if (Readable(a, b, firstFile, secondFile)) {
        if (whole) {
            x = 0;
            y = 0;
            w = a->w;
            h = a->h;
        }
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > a->w || y + h > a->h) {
            ADD_FAILURE() << "the box (" << x << ", " << y << ", " << w << ", " << h << ") leaves the "
                          << a->w << " x " << a->h << " picture";
        } else {
            share = Change(a, b, x, y, w, h);
        }
    }
    if (a != nullptr) SDL_FreeSurface(a);
    if (b != nullptr) SDL_FreeSurface(b);
    return share;
}

}  // namespace

double ScreenshotChange(const std::string& firstFile, const std::string& secondFile, int x, int y, int w, int h) {
    return Compare(firstFile, secondFile, false, x, y, w, h);
}

double ScreenshotChange(const std::string& firstFile, const std::string& secondFile) {
    return Compare(firstFile, secondFile, true, 0, 0, 0, 0);
}
