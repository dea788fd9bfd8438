// Lines monsters say in one frame never overlap: a taken place pushes a line up.
#include "media/speech_lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/eye_candy.h"
#include "media/screen.h"
#include "media/ticker.h"
#include "media/sprite.h"

namespace {

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class SpeechLinesTest : public testing::Test {
protected:
    void SetUp() override {
        ClearSpeechLines();
        ClearEyeCandy();
    }
    void TearDown() override {
        ClearSpeechLines();
        ClearEyeCandy();
    }
};

TEST_F(SpeechLinesTest, LinesOfOneFrameNeverOverlap) {
    struct Want {
        int cx, y, w, h;
    };
    // Monsters side by side and one above another, as in a crowded room: 64-pixel squares,
    // lines wider than a square.
    const std::vector<Want> wants = {{100, 200, 120, 22}, {164, 200, 140, 22}, {228, 200, 90, 22},
                                     {164, 136, 160, 22}, {164, 180, 60, 22},  {600, 200, 100, 22}};
    std::vector<SDL_Rect> placed;
    for (const Want& w : wants) placed.push_back(PlaceSpeechLine(w.cx, w.y, w.w, w.h));
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].w, wants[i].w);
        EXPECT_EQ(placed[i].h, wants[i].h);
        EXPECT_EQ(placed[i].x, wants[i].cx - wants[i].w / 2) << "lines move only up";
        EXPECT_LE(placed[i].y, wants[i].y);
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(placed[i], placed[j])) << i << " and " << j;
    }
    // The first line and the lone line far away keep their places.
    EXPECT_EQ(placed[0].y, 200);
    EXPECT_EQ(placed[5].y, 200);
    // The second is pushed just above the first.
    EXPECT_EQ(placed[1].y, 200 - 22 - 2);
}

TEST_F(SpeechLinesTest, ANewFrameStartsWithEveryPlaceFree) {
    EXPECT_EQ(PlaceSpeechLine(100, 50, 80, 20).y, 50);
    EXPECT_EQ(PlaceSpeechLine(100, 50, 80, 20).y, 28);
    ClearSpeechLines();
    EXPECT_EQ(PlaceSpeechLine(100, 50, 80, 20).y, 50);
}

// A taunt and the numbers rising over the same creature, frame by frame for the numbers' whole
// life: whether the taunt was there first or the numbers were, nothing covers anything.
TEST_F(SpeechLinesTest, ATauntAndRisingNumbersNeverCoverEachOther) {
    const auto makeNumber = []() {
        Sprite* sprite = new Sprite();
        sprite->InitFromSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 40, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
        return sprite;
    };
    for (const int numbersAtFrame : {0, 10}) {
        SCOPED_TRACE(numbersAtFrame);
        ClearEyeCandy();
        // A creature whose top-left is (300, 260); its taunt is wanted 24 pixels over its head,
        // the numbers start over its middle and rise 50 pixels a second.
        for (int frame = 0; frame < 70; ++frame) {
            if (frame == numbersAtFrame) {
                for (const int x : {330, 340}) {
                    int32_t nx = x, ny = 300;
                    Sprite* sprite = makeNumber();
                    PlaceRisingPicture(&nx, &ny, sprite->width, sprite->height);
                    ASSERT_NE(SpawnEyeCandy(nx, ny, sprite, 1, 1), nullptr);
                }
            }
            ClearSpeechLines();
            const SDL_Rect taunt = PlaceSpeechLine(364, 260 - 24, 150, 22);
            EXPECT_EQ(taunt.x, 364 - 75) << "a taunt moves only up";
            for (size_t i = 0; i < EyeCandyCountForTests(); ++i) {
                const EyeCandy* e = EyeCandyAtForTests(i);
                const SDL_Rect number = {static_cast<Sint16>(e->x), static_cast<Sint16>(e->y), 24, 40};
                EXPECT_FALSE(Overlap(taunt, number)) << "frame " << frame << " number " << i;
                for (size_t j = 0; j < i; ++j) {
                    const EyeCandy* o = EyeCandyAtForTests(j);
                    EXPECT_FALSE(BoxesOverlap(ScreenBox{e->x, e->y, 24, 40}, ScreenBox{o->x, o->y, 24, 40}))
                        << "frame " << frame;
                }
            }
            UpdateEyeCandy(20);
        }
        EXPECT_EQ(EyeCandyCountForTests(), 0u) << "numbers last one second";
        ClearSpeechLines();
        EXPECT_EQ(PlaceSpeechLine(364, 236, 150, 22).y, 236) << "with the numbers gone the taunt returns to its place";
    }
}

// By the screen's edges: numbers that make room for each other stay wholly on the screen, and a
// taunt near the top is never pushed under the ticker's strip, where it could not be read.
TEST_F(SpeechLinesTest, NumbersAndTauntsByTheScreensEdgesStayInSight) {
    SDL_Surface* const saved = ScreenSurface;
    ScreenSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(ScreenSurface, nullptr);
    const auto spawnNumber = [](int32_t x, int32_t y) {
        Sprite* sprite = new Sprite();
        sprite->InitFromSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 40, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
        PlaceRisingPicture(&x, &y, sprite->width, sprite->height);
        EXPECT_NE(SpawnEyeCandy(x, y, sprite, 1, 1), nullptr);
    };
    struct Spot {
        const char* where;
        int32_t x, y;
    };
    const Spot spots[] = {{"right edge", 1250, 300}, {"left edge", 0, 300}, {"bottom edge", 600, 680}, {"top", 600, 0}};
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.where);
        ClearEyeCandy();
        for (int i = 0; i < 4; ++i) spawnNumber(spot.x, spot.y);
        ASSERT_EQ(EyeCandyCountForTests(), 4u);
        for (size_t i = 0; i < EyeCandyCountForTests(); ++i) {
            const EyeCandy* e = EyeCandyAtForTests(i);
            EXPECT_TRUE(e->x >= 0 && e->y >= 0 && e->x + 24 <= 1280 && e->y + 40 <= 720)
                << "number " << i << " at " << e->x << "," << e->y << " is off the screen";
            for (size_t j = 0; j < i; ++j) {
                const EyeCandy* o = EyeCandyAtForTests(j);
                EXPECT_FALSE(BoxesOverlap(ScreenBox{e->x, e->y, 24, 40}, ScreenBox{o->x, o->y, 24, 40})) << i << " covers " << j;
            }
        }
    }

    // A creature whose picture's top is at y 64: its taunt is wanted at y 40, a number rises
    // from y 72 over its head.
    ClearEyeCandy();
    spawnNumber(352, 72);
    ClearSpeechLines();
    const SDL_Rect taunt = PlaceSpeechLine(364, 40, 150, 22);
    EXPECT_GE(taunt.y, TickerStripHeight(720)) << "the taunt went under the ticker's strip";
    ClearEyeCandy();
    SDL_FreeSurface(ScreenSurface);
    ScreenSurface = saved;
}

}  // namespace
