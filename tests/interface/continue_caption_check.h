#pragma once
// Checks that a screen waiting for a click says so: a caption in a band of the screen, drawn
// over what the screen's picture shows there and standing out from it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "interface/menu_test_fixture.h"

namespace continue_caption {

// Relative luminance of an 0xRRGGBB colour, and the contrast ratio of two luminances, as the
// web's accessibility guidelines define them (4.5 to 1 is their minimum for body text).
inline double Luminance(uint32_t rgb) {
    auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin((rgb >> 8) & 0xFF) + 0.0722 * lin(rgb & 0xFF);
}
inline double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Band {
    int differing = 0;     // pixels that differ from the bare picture
    double contrast = 1;   // strongest contrast of a pixel against the band's median ground
};

// The w x h band at (x, y) of the shot, against the same band of the bare picture.
inline Band Measure(SDL_Surface* shot, SDL_Surface* bare, int x, int y, int w, int h) {
    Band band;
    band.differing = CountDifferentPixels(shot, x, y, bare, x, y, w, h);
    std::vector<double> lum;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) lum.push_back(Luminance(MenuPixelRgb(shot, i, j)));
    std::vector<double> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double ground = sorted[sorted.size() / 2];
    for (double v : lum) band.contrast = std::max(band.contrast, Contrast(v, ground));
    return band;
}

// Copies of the screen, one per "screenshot" line of an input script.
inline std::vector<SDL_Surface*>& Shots() {
    static std::vector<SDL_Surface*> shots;
    return shots;
}
inline void TakeShot() {
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, ScreenSurface->w, ScreenSurface->h, 32, 0xFF0000,
                                             0xFF00, 0xFF, 0);
    SDL_BlitSurface(ScreenSurface, nullptr, copy, nullptr);
    Shots().push_back(copy);
}
inline void FreeShots() {
    for (SDL_Surface* s : Shots()) SDL_FreeSurface(s);
    Shots().clear();
}

}  // namespace continue_caption
