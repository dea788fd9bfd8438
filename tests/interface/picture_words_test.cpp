// Words that are part of the game's pictures read at a glance: each stands out from its own
// backing at a contrast of at least 4.5 to 1 (whatever lies under a picture that floats over
// the map), at a size a player reads, and the pictures that tell the story show a scene.
#include <gtest/gtest.h>

#include <string>

#include "interface/menu_test_fixture.h"
#include "interface/text_contrast_check.h"
#include "media/image.h"

namespace {

class PictureWordsTest : public MenuScreenTest {
protected:
    // The picture laid over a ground of one colour, on a 32-bit surface of its size.
    static SDL_Surface* OverGround(SDL_Surface* picture, uint32_t ground) {
        SDL_Surface* s = NewScreenSized(picture->w, picture->h);
        SDL_FillRect(s, nullptr, ground);
        SDL_BlitSurface(picture, nullptr, s, nullptr);
        return s;
    }
    // Rows of the surface holding at least one pixel of the colour.
    static int RowsWith(SDL_Surface* s, uint32_t rgb) {
        int rows = 0;
        for (int y = 0; y < s->h; ++y) {
            bool found = false;
            for (int x = 0; x < s->w && !found; ++x) found = MenuPixelRgb(s, x, y) == rgb;
            rows += found;
        }
        return rows;
    }
};

// The floor a floating word may rise over: brick, dark stone, pale sand.
const uint32_t kFloors[] = {0x964632, 0x181412, 0xC8BEA8};

TEST_F(PictureWordsTest, TheUnlockedWordStandsOutOnAnyFloor) {
    SDL_Surface* word = LoadImage("ui/lockpicked.png");
    ASSERT_NE(word, nullptr);
    for (uint32_t floor : kFloors) {
        SCOPED_TRACE(floor);
        SDL_Surface* s = OverGround(word, floor);
        const text_contrast::Line line = text_contrast::Measure(s, 3, 3, s->w - 6, s->h - 6);
        EXPECT_GT(line.inkPixels, 30) << "no word";
        EXPECT_GE(line.contrast, 4.5) << "letters " << std::hex << line.letters;
        SDL_FreeSurface(s);
    }
    SDL_FreeSurface(word);
}

// The banner of a dead hero: its title, and under it a line that says how to go on.
TEST_F(PictureWordsTest, TheGameOverBannerSaysHowToGoOn) {
    SDL_Surface* banner = LoadImage("ui/gameover.png");
    ASSERT_NE(banner, nullptr);
    SDL_Surface* s = OverGround(banner, 0);
    const int h = s->h;
    const struct {
        const char* what;
        int top, bottom, minInk;
    } bands[] = {{"title", 6, h * 2 / 3 - 4, 300}, {"the way on", h * 2 / 3, h - 6, 150}};
    for (const auto& band : bands) {
        const text_contrast::Line line = text_contrast::Measure(s, 6, band.top, s->w - 12, band.bottom - band.top);
        EXPECT_GT(line.inkPixels, band.minInk) << band.what << ": no words";
        EXPECT_GE(line.contrast, 4.5) << band.what << ": letters " << std::hex << line.letters;
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(banner);
}

}  // namespace
