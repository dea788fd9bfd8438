// The difficulty screen's marks: each of the three options shows a box whether it is on
// (ticked, in green) or off (empty), and every mark of the panel, the difficulty tick among them, is
// drawn at one size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "interface/choose_difficulty.h"
#include "media/image.h"
#include "tests/interface/menu_test_fixture.h"

namespace {

class DifficultyMarks : public MenuScreenTest {};

struct Extent {
    int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
    int green = 0;  // pixels of the tick's green
    int Width() const { return x1 < 0 ? 0 : x1 - x0 + 1; }
    int Height() const { return y1 < 0 ? 0 : y1 - y0 + 1; }
};

// What is drawn round (cx, cy) on a panel of plain parchment: the box of the pixels that are
// no longer parchment, within 40 pixels of the point.
Extent DrawnAround(SDL_Surface* panel, uint32_t parchment, int cx, int cy) {
    Extent e;
    for (int y = std::max(0, cy - 40); y < std::min(panel->h, cy + 40); ++y)
        for (int x = std::max(0, cx - 40); x < std::min(panel->w, cx + 40); ++x) {
            const uint32_t rgb = MenuPixelRgb(panel, x, y);
            if (rgb == parchment) continue;
            e.x0 = std::min(e.x0, x);
            e.y0 = std::min(e.y0, y);
            e.x1 = std::max(e.x1, x);
            e.y1 = std::max(e.y1, y);
            const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF);
            const int b = int(rgb & 0xFF);
            if (g > 160 && r < 140 && b < 140) ++e.green;
        }
    return e;
}

TEST_F(DifficultyMarks, EveryOptionShowsABoxOnOrOffAndAllMarksShareOneSize) {
    SDL_Surface* cross = LoadImage("ui/menus/difficulty_x.png");
    SDL_Surface* smallCross = LoadImage("ui/menus/difficulty_x_small.png");
    ASSERT_NE(cross, nullptr);
    ASSERT_NE(smallCross, nullptr);
    SDL_Surface* panel = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 580, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    const uint32_t parchment = 0xC8B48Cu;
    // The centres of the marks: the difficulty cross on "normal" (54 by 54 from (85, 142)) and
    // the option crosses (28 by 28 from (82, 313), (82, 407) and (61, 503)).
    const struct {
        const char* name;
        int cx, cy;
    } marks[] = {{"normal", 85 + 27, 142 + 27},
                 {"permadeath", 82 + 14, 313 + 14},
                 {"quick game", 82 + 14, 407 + 14},
                 {"expansion", 61 + 14, 503 + 14}};
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "options on" : "options off");
        SDL_FillRect(panel, nullptr, SDL_MapRGB(panel->format, 0xC8, 0xB4, 0x8C));
        const bool options[3] = {on, on, on};
        DrawDifficultyMarks(panel, 0, 0, 1, options, cross, smallCross);
        const Extent difficulty = DrawnAround(panel, parchment, marks[0].cx, marks[0].cy);
        ASSERT_GT(difficulty.Width(), 0);
        EXPECT_EQ(difficulty.Width(), cross->w);
        for (const auto& mark : marks) {
            SCOPED_TRACE(mark.name);
            const Extent e = DrawnAround(panel, parchment, mark.cx, mark.cy);
            ASSERT_GT(e.Width(), 0) << "no box drawn";
            EXPECT_EQ(e.Width(), difficulty.Width());
            EXPECT_EQ(e.Height(), difficulty.Height());
            // Centred where the mark stands.
            EXPECT_LE(std::abs((e.x0 + e.x1) / 2 - mark.cx), 1);
            EXPECT_LE(std::abs((e.y0 + e.y1) / 2 - mark.cy), 1);
            if (mark.cx != marks[0].cx || mark.cy != marks[0].cy) {
                if (on) {
                    EXPECT_GT(e.green, 20) << "an option that is on is ticked";
                } else {
                    EXPECT_EQ(e.green, 0) << "an option that is off shows an empty box";
                }
            }
        }
    }
    SDL_FreeSurface(panel);
    SDL_FreeSurface(smallCross);
    SDL_FreeSurface(cross);
}

}  // namespace
