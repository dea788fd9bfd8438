#pragma once
// The hue shifts a monster's art may be drawn in. A horde leader, a named monster and every
// monster of a tinted record show their art turned round the colour wheel by a drawn number of
// degrees; the turn must leave the creature standing out from every floor it is placed on, so
// each art set has the shifts that do (those that keep its body at least CIEDE2000 20 from each
// such floor) and a drawn number is spread evenly over them.
#include <cstdint>
#include <string>
#include <vector>

// One run of whole degrees, both ends included.
struct HueRange {
    int16_t first = 0;
    int16_t last = 0;
};

// The largest number a hue draw gives (rand() / 92).
constexpr int32_t kMaxHueDraw = 356;

// The shifts the art set whose front idle picture is `idleDownSprite` may be drawn in; empty
// when every shift from 0 to kMaxHueDraw may.
const std::vector<HueRange>& SafeHueRanges(const std::string& idleDownSprite);

// The shift for the drawn number `draw` (0..kMaxHueDraw): the draw-th of 357 steps spread over
// the safe shifts of the set, in order. With every shift safe it is the draw itself.
int32_t SafeHueShift(const std::string& idleDownSprite, int32_t draw);
// The same over a given list of ranges (empty: every shift).
int32_t SpreadHueDraw(const std::vector<HueRange>& ranges, int32_t draw);
