// Outlined text: drawn as one kept picture that looks like the outline copies and the fill
// blitted one by one.
#include "media/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "media/text_fixture.h"

namespace {

using OutlinedTextTest = GameFontTest;

// The outline drawn the plain way: the text in the edge colour at every offset up to the
// width in each direction, row by row, then the text in its own colour on top.
void DrawCopyByCopy(int x, int y, const char* text, SDL_Color colour, SDL_Color edge, int width,
                    SDL_Surface* surface, TTF_Font* font) {
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
            if (dx != 0 || dy != 0) DrawText(x + dx, y + dy, text, edge, surface, font);
    DrawText(x, y, text, colour, surface, font);
}

// How two 32-bit surfaces of one size differ: the largest difference in any channel, the
// pixels differing by more than 1 in some channel, and the pixels differing at all.
struct Difference {
    int largest = 0;
    int beyondOne = 0;
    int pixels = 0;
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    auto pixel = [](SDL_Surface* s, int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    };
    Difference diff;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            Uint8 ar, ag, ab, br, bg, bb;
            SDL_GetRGB(pixel(a, x, y), a->format, &ar, &ag, &ab);
            SDL_GetRGB(pixel(b, x, y), b->format, &br, &bg, &bb);
            int worst = 0;
            for (int d : {ar - br, ag - bg, ab - bb}) worst = std::max(worst, std::abs(d));
            diff.largest = std::max(diff.largest, worst);
            diff.beyondOne += worst > 1 ? 1 : 0;
            diff.pixels += worst > 0 ? 1 : 0;
        }
    return diff;
}

// Within rounding of the copies drawn one by one. A single blit of 8-bit colour and alpha
// cannot follow every staircase several rounding-down blits leave at all 256 levels of the
// target: a few pixels where thin layers pile up (the outline's soft rim) come out 2 off.
void ExpectWithinRounding(SDL_Surface* got, SDL_Surface* want, SDL_Surface* background) {
    const Difference diff = Compare(got, want);
    const Difference inked = Compare(want, background);
    EXPECT_LE(diff.largest, 2);
    EXPECT_LE(diff.beyondOne * 100, inked.pixels) << diff.beyondOne << " of " << inked.pixels << " pixels";
}

struct Background {
    const char* name;
    std::function<void(SDL_Surface*)> paint;
};

void Fill(SDL_Surface* s, Uint8 r, Uint8 g, Uint8 b) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
}

// Red rising left to right, green top to bottom, blue falling: every level of every channel
// lies under some part of the text.
void Gradient(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            SDL_Rect px = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
            SDL_FillRect(s, &px,
                         SDL_MapRGB(s->format, static_cast<Uint8>(x * 255 / (s->w - 1)),
                                    static_cast<Uint8>(y * 255 / (s->h - 1)),
                                    static_cast<Uint8>(255 - (x + y) * 255 / (s->w + s->h - 2))));
        }
}

struct Outline {
    const char* text;
    TTF_Font** font;
    SDL_Color colour;
    SDL_Color edge;
    int width;
};

TEST_F(OutlinedTextTest, OnePictureLooksLikeTheCopiesDrawnOneByOne) {
    const Background backgrounds[] = {
        {"black", [](SDL_Surface* s) { Fill(s, 0, 0, 0); }},
        {"white", [](SDL_Surface* s) { Fill(s, 255, 255, 255); }},
        {"slate", [](SDL_Surface* s) { Fill(s, 40, 80, 120); }},
        {"gradient", Gradient},
    };
    const Outline outlines[] = {
        {"1 2 3 4 5 6 7 8 9 0", &SmallFont, {255, 255, 255, 0}, {0, 0, 0, 0}, 2},  // the belt numbers
        {"Needs 12 / 30", &MediumFont, {247, 218, 118, 0}, {60, 20, 10, 0}, 2},
        {"Mjq@%&", &LargeFont, {30, 200, 90, 0}, {250, 250, 240, 0}, 1},
        {"thin grey", &TickerFont, {128, 128, 128, 0}, {200, 40, 40, 0}, 3},
    };
    for (const Background& bg : backgrounds) {
        for (const Outline& o : outlines) {
            SCOPED_TRACE(std::string(bg.name) + ": " + o.text);
            SDL_Surface* background = NewSurface(420, 90, 32);
            SDL_Surface* got = NewSurface(420, 90, 32);
            SDL_Surface* want = NewSurface(420, 90, 32);
            bg.paint(background);
            bg.paint(want);
            DrawCopyByCopy(9, 11, o.text, o.colour, o.edge, o.width, want, *o.font);
            ASSERT_GT(Compare(want, background).pixels, 100);  // the text left its mark
            for (int round = 0; round < 2; ++round) {  // rendered, then from the cache
                SCOPED_TRACE(round == 0 ? "rendered" : "from the cache");
                bg.paint(got);
                DrawTextOutlined(9, 11, o.text, o.colour, o.edge, o.width, got, *o.font);
                ExpectWithinRounding(got, want, background);
            }
            for (SDL_Surface* s : {background, got, want}) SDL_FreeSurface(s);
        }
    }
}

TEST_F(OutlinedTextTest, ClippedAtTheSurfaceEdgesLikeTheCopies) {
    // The outline reaches past the corners of the surface on every side.
    SDL_Surface* background = NewSurface(60, 14, 32);
    SDL_Surface* got = NewSurface(60, 14, 32);
    SDL_Surface* want = NewSurface(60, 14, 32);
    for (SDL_Surface* s : {background, got, want}) Gradient(s);
    DrawTextOutlined(-4, -3, "Wide edge text", kTextWhite, kTextBlack, 2, got, MediumFont);
    DrawCopyByCopy(-4, -3, "Wide edge text", kTextWhite, kTextBlack, 2, want, MediumFont);
    ExpectWithinRounding(got, want, background);
    for (SDL_Surface* s : {background, got, want}) SDL_FreeSurface(s);
}

TEST_F(OutlinedTextTest, ASecondDrawIsTakenFromTheCacheWithoutRendering) {
    const char* text = "Kept 42";
    const SDL_Color edge = {10, 10, 60, 0};
    ClearTextCache();
    SDL_Surface* first = NewSurface(200, 40, 32);
    DrawTextOutlined(6, 6, text, kTextGold, edge, 2, first, SmallFont);
    EXPECT_EQ(TextCacheSizeForTests(), 1u);  // the outline and the fill are kept as one picture

    // Behind the cache's back the font now underlines: a fresh render would show it.
    TTF_SetFontStyle(SmallFont, TTF_STYLE_UNDERLINE);
    SDL_Surface* second = NewSurface(200, 40, 32);
    DrawTextOutlined(6, 6, text, kTextGold, edge, 2, second, SmallFont);
    EXPECT_TRUE(SamePixelsAs(first, second));
    EXPECT_EQ(TextCacheSizeForTests(), 1u);

    // The check can see a render: without the kept picture the underline comes out.
    ClearTextCache();
    SDL_Surface* fresh = NewSurface(200, 40, 32);
    DrawTextOutlined(6, 6, text, kTextGold, edge, 2, fresh, SmallFont);
    EXPECT_FALSE(SamePixelsAs(first, fresh));
    TTF_SetFontStyle(SmallFont, TTF_STYLE_NORMAL);
    ClearTextCache();
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    SDL_FreeSurface(fresh);
}

TEST_F(OutlinedTextTest, EachColourEdgeAndWidthIsKeptApart) {
    ClearTextCache();
    const SDL_Color red = {200, 0, 0, 0};
    SDL_Surface* s = NewSurface(200, 40, 32);
    DrawTextOutlined(6, 6, "7", kTextWhite, kTextBlack, 2, s, SmallFont);
    DrawTextOutlined(6, 6, "7", kTextWhite, kTextBlack, 1, s, SmallFont);
    DrawTextOutlined(6, 6, "7", kTextWhite, red, 2, s, SmallFont);
    DrawTextOutlined(6, 6, "7", red, kTextBlack, 2, s, SmallFont);
    DrawText(6, 6, "7", kTextWhite, s, SmallFont);  // the plain text is a picture of its own
    EXPECT_EQ(TextCacheSizeForTests(), 5u);
    // Each draws what it would draw from a fresh cache.
    SDL_Surface* got = NewSurface(200, 40, 32);
    SDL_Surface* want = NewSurface(200, 40, 32);
    DrawTextOutlined(6, 6, "7", kTextWhite, red, 2, got, SmallFont);
    ClearTextCache();
    DrawTextOutlined(6, 6, "7", kTextWhite, red, 2, want, SmallFont);
    EXPECT_TRUE(SamePixelsAs(got, want));
    ClearTextCache();
    SDL_FreeSurface(s);
    SDL_FreeSurface(got);
    SDL_FreeSurface(want);
}

TEST_F(OutlinedTextTest, NoWidthDrawsThePlainTextAndNothingDrawsForNoText) {
    SDL_Surface* got = NewSurface(200, 40, 32);
    SDL_Surface* want = NewSurface(200, 40, 32);
    DrawTextOutlined(6, 6, "plain", kTextWhite, kTextBlack, 0, got, MediumFont);
    DrawText(6, 6, "plain", kTextWhite, want, MediumFont);
    EXPECT_TRUE(SamePixelsAs(got, want));
    SDL_Surface* blank = NewSurface(200, 40, 32);
    SDL_Surface* untouched = NewSurface(200, 40, 32);
    DrawTextOutlined(6, 6, "", kTextWhite, kTextBlack, 2, blank, MediumFont);
    DrawTextOutlined(6, 6, nullptr, kTextWhite, kTextBlack, 2, blank, MediumFont);
    DrawTextOutlined(6, 6, "x", kTextWhite, kTextBlack, 2, blank, nullptr);
    EXPECT_TRUE(SamePixelsAs(blank, untouched));
    for (SDL_Surface* s : {got, want, blank, untouched}) SDL_FreeSurface(s);
}

}  // namespace
