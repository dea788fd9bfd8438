#pragma once
// Measures how a line of text stands out from what lies under it on a rendered screen: the
// contrast ratio, as the web's accessibility guidelines define it (4.5 to 1 is their minimum
// for body text), between the letters' colour and the ground of the band they stand in.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "interface/menu_test_fixture.h"

namespace text_contrast {

inline double Luminance(uint32_t rgb) {
    auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin((rgb >> 8) & 0xFF) + 0.0722 * lin(rgb & 0xFF);
}
inline double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Line {
    int inkPixels = 0;      // pixels that stand apart from the ground (ratio 1.5 or more)
    uint32_t letters = 0;   // the commonest colour among them: the letters' fill
    double ground = 0;      // the band's median luminance (letters cover far less than half)
    double contrast = 1;    // letters against ground
};

// The w x h band at (x, y) of the screen holding one line of text.
inline Line Measure(SDL_Surface* s, int x, int y, int w, int h) {
    Line line;
    std::vector<double> lum;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) lum.push_back(Luminance(MenuPixelRgb(s, i, j)));
    std::vector<double> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    line.ground = sorted[sorted.size() / 2];
    std::map<uint32_t, int> colours;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint32_t rgb = MenuPixelRgb(s, i, j);
            if (Ratio(Luminance(rgb), line.ground) < 1.5) continue;
            ++line.inkPixels;
            ++colours[rgb];
        }
    int best = 0;
    for (const auto& entry : colours) {
        if (entry.second > best) {
            best = entry.second;
            line.letters = entry.first;
        }
    }
    if (best > 0) line.contrast = Ratio(Luminance(line.letters), line.ground);
    return line;
}

}  // namespace text_contrast
