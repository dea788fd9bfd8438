// The quick per-pixel-alpha blit against SDL's own: every alpha with every source and target
// value, bit for bit, and SDL's clipping and written-back rectangle.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "media/alpha_blit.h"

namespace {

SDL_Surface* NewRgba(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u);
}

SDL_Surface* New0rgb(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
}

Uint32& At(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

SDL_Surface* NewArgb(int w, int h) {
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
    if (s != nullptr) SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    return s;
}

// A screen-format surface that lives for the whole run (for asking whether a pair is quick).
SDL_Surface* New0rgbKept() {
    static SDL_Surface* screen = New0rgb(4, 4);
    return screen;
}

SDL_Surface* CopyOf(SDL_Surface* s) {
    SDL_Surface* copy = New0rgb(s->w, s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) At(copy, x, y) = At(s, x, y);
    return copy;
}

// The number of pixels, all 32 bits compared, that differ.
int Differences(SDL_Surface* a, SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) n += At(a, x, y) != At(b, x, y);
    return n;
}

// A random part of the picture (or the whole) blitted to a random place of a random target
// (at most maxW x maxH) with a random clip rectangle reaching past every edge, by SDL and by
// BlitPicture: the pixels, the result and the written-back rectangle must be SDL's.
// A target of tw x th random pixels (with bits in the unused byte, as a screen pixel may carry
// after an earlier blend) for SDL's blit, and in *ours a copy of it for ours; half of the time
// both get the same random clip rectangle.
template <typename Next>
SDL_Surface* RandomTargets(int tw, int th, Next& next, SDL_Surface** ours) {
    SDL_Surface* sdl = New0rgb(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) At(sdl, x, y) = static_cast<Uint32>(next()) | ((next() & 1u) << 24);
    *ours = CopyOf(sdl);
    if (next() % 2 == 0) {
        SDL_Rect clip = {static_cast<Sint16>(next() % (tw + 4) - 2), static_cast<Sint16>(next() % (th + 4) - 2),
                         static_cast<Uint16>(next() % (tw + 3)), static_cast<Uint16>(next() % (th + 3))};
        SDL_Rect clipB = clip;
        SDL_SetClipRect(sdl, &clip);
        SDL_SetClipRect(*ours, &clipB);
    }
    return sdl;
}

template <typename Next>
void ExpectSdlsBlit(SDL_Surface* src, int maxW, int maxH, Next& next) {
    const int w = src->w;
    const int h = src->h;
    const int tw = 1 + next() % maxW;
    const int th = 1 + next() % maxH;
    SDL_Surface* ours = nullptr;
    SDL_Surface* sdl = RandomTargets(tw, th, next, &ours);
    const bool part = next() % 2 == 0;
    SDL_Rect from = {static_cast<Sint16>(next() % (w + 6) - 3), static_cast<Sint16>(next() % (h + 6) - 3),
                     static_cast<Uint16>(next() % (w + 6)), static_cast<Uint16>(next() % (h + 6))};
    SDL_Rect fromB = from;
    SDL_Rect atA = {static_cast<Sint16>(next() % (tw + 2 * w) - w), static_cast<Sint16>(next() % (th + 2 * h) - h),
                    0, 0};
    SDL_Rect atB = atA;
    const int a = SDL_BlitSurface(src, part ? &from : nullptr, sdl, &atA);
    const int b = BlitPicture(src, part ? &fromB : nullptr, ours, &atB);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Differences(sdl, ours), 0);
    EXPECT_EQ(atA.x, atB.x);
    EXPECT_EQ(atA.y, atB.y);
    EXPECT_EQ(atA.w, atB.w);
    EXPECT_EQ(atA.h, atB.h);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(ours);
}

class AlphaBlitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0); }
};

TEST_F(AlphaBlitTest, TheUsualPairIsTakenAndOthersAreNot) {
    SDL_Surface* rgba = NewRgba(4, 4);
    SDL_Surface* screen = New0rgb(4, 4);
    SDL_Surface* rgbaTarget = NewRgba(4, 4);
    SDL_Surface* keyed = NewRgba(4, 4);
    SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, 0);
    SDL_Surface* halfAlpha = NewRgba(4, 4);
    SDL_SetAlpha(halfAlpha, SDL_SRCALPHA, 128);
    EXPECT_TRUE(QuickAlphaBlitUsable(rgba, screen));
    EXPECT_FALSE(QuickAlphaBlitUsable(rgba, rgbaTarget));
    EXPECT_FALSE(QuickAlphaBlitUsable(keyed, screen));
    EXPECT_FALSE(QuickAlphaBlitUsable(halfAlpha, screen));
    EXPECT_FALSE(QuickAlphaBlitUsable(screen, screen));
    EXPECT_FALSE(QuickAlphaBlitUsable(nullptr, screen));
    SDL_LockSurface(rgba);
    EXPECT_FALSE(QuickAlphaBlitUsable(rgba, screen));
    SDL_UnlockSurface(rgba);
    for (SDL_Surface* s : {rgba, screen, rgbaTarget, keyed, halfAlpha}) SDL_FreeSurface(s);
}

// For each alpha, a 256 x 256 picture holds every pair of source value (x) and target value (y)
// in red, and other pairings in green and blue, so every channel meets every pair.
TEST_F(AlphaBlitTest, EveryAlphaValueAndTargetGivesSdlsPixel) {
    SDL_Surface* src = NewRgba(256, 256);
    SDL_Surface* target = New0rgb(256, 256);
    ASSERT_TRUE(QuickAlphaBlitUsable(src, target));
    int differing = 0;
    for (Uint32 a = 0; a < 256; ++a) {
        for (Uint32 y = 0; y < 256; ++y) {
            for (Uint32 x = 0; x < 256; ++x) {
                At(src, x, y) = x | ((255 - x) << 8) | (y << 16) | (a << 24);
                At(target, x, y) = (y << 16) | (x << 8) | ((x * 7 + y) & 0xFF);
            }
        }
        SDL_Surface* ours = CopyOf(target);
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, target, nullptr), 0);
        ASSERT_EQ(BlitPicture(src, nullptr, ours, nullptr), 0);
        differing += Differences(target, ours);
        SDL_FreeSurface(ours);
    }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(src);
    SDL_FreeSurface(target);
}

// Pictures as the art has them: runs of opaque, clear and part-clear pixels of every length,
// starting anywhere in a row, over targets that hold bits in their unused byte. Each case
// varies the widths and positions so that every run meets every place within a group of four.
// Both kinds of picture are covered: decoded art (R G B A) and rendered text (A R G B).
TEST_F(AlphaBlitTest, MixedRunsOfOpaqueClearAndPartClearPixelsGiveSdlsPixels) {
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (bool argb : {false, true}) {
        SCOPED_TRACE(argb ? "A R G B picture" : "R G B A picture");
        for (int w : {1, 3, 4, 5, 7, 8, 37, 64}) {
            for (int dx : {0, 1, 2, 3}) {
                SDL_Surface* src = argb ? NewArgb(w, 24) : NewRgba(w, 24);
                ASSERT_TRUE(QuickAlphaBlitUsable(src, New0rgbKept()));
                for (int y = 0; y < 24; ++y) {
                    int x = 0;
                    while (x < w) {
                        const int run = 1 + static_cast<int>(next() % 9);
                        const Uint32 kind = next() % 3;
                        for (int k = 0; k < run && x < w; ++k, ++x) {
                            const Uint32 alpha = kind == 0 ? 255u : (kind == 1 ? 0u : next() % 256);
                            At(src, x, y) = (next() & 0xFFFFFFu) | (alpha << 24);
                        }
                    }
                }
                SDL_Surface* sdl = New0rgb(w + 8, 30);
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < w + 8; ++x) At(sdl, x, y) = static_cast<Uint32>(next()) | ((next() & 1u) << 24);
                SDL_Surface* ours = CopyOf(sdl);
                SDL_Rect atA = {static_cast<Sint16>(dx), 3, 0, 0};
                SDL_Rect atB = atA;
                ASSERT_EQ(SDL_BlitSurface(src, nullptr, sdl, &atA), 0);
                ASSERT_EQ(BlitPicture(src, nullptr, ours, &atB), 0);
                EXPECT_EQ(Differences(sdl, ours), 0) << "width " << w << ", at " << dx;
                for (SDL_Surface* s : {src, sdl, ours}) SDL_FreeSurface(s);
            }
        }
    }
}

TEST_F(AlphaBlitTest, ClippingAndTheWrittenBackRectangleAreSdls) {
    struct Case {
        SDL_Rect from;  // w 0: no source rectangle
        SDL_Rect at;
        SDL_Rect clip;  // w 0: the whole target
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {5, 6, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {-7, -3, 0, 0}, {0, 0, 0, 0}},        // off the top-left corner
        {{0, 0, 0, 0}, {40, 30, 0, 0}, {0, 0, 0, 0}},        // off the bottom-right corner
        {{3, 2, 9, 8}, {10, 10, 0, 0}, {0, 0, 0, 0}},        // part of the picture
        {{-4, -2, 12, 9}, {10, 10, 0, 0}, {0, 0, 0, 0}},     // a part starting before the picture
        {{10, 10, 30, 30}, {1, 1, 0, 0}, {0, 0, 0, 0}},      // a part running past it
        {{0, 0, 0, 0}, {5, 6, 0, 0}, {8, 9, 10, 7}},         // a clip rectangle
        {{0, 0, 0, 0}, {100, 100, 0, 0}, {0, 0, 0, 0}},      // nothing left
    };
    for (const Case& c : cases) {
        SDL_Surface* src = NewRgba(20, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) At(src, x, y) = static_cast<Uint32>(x * 13 + y * 7) | (static_cast<Uint32>(x * 12) << 24);
        SDL_Surface* sdl = New0rgb(48, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) At(sdl, x, y) = static_cast<Uint32>((x * 5) << 8 | (y * 6));
        SDL_Surface* ours = CopyOf(sdl);
        if (c.clip.w != 0) {
            SDL_Rect clip = c.clip;
            SDL_SetClipRect(sdl, &clip);
            SDL_SetClipRect(ours, &clip);
        }
        SDL_Rect fromA = c.from, fromB = c.from, atA = c.at, atB = c.at;
        const int a = SDL_BlitSurface(src, c.from.w != 0 ? &fromA : nullptr, sdl, &atA);
        const int b = BlitPicture(src, c.from.w != 0 ? &fromB : nullptr, ours, &atB);
        EXPECT_EQ(a, b);
        EXPECT_EQ(Differences(sdl, ours), 0) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(atA.x, atB.x);
        EXPECT_EQ(atA.y, atB.y);
        EXPECT_EQ(atA.w, atB.w);
        EXPECT_EQ(atA.h, atB.h);
        for (SDL_Surface* s : {src, sdl, ours}) SDL_FreeSurface(s);
    }
}

// Random parts of pictures of both kinds, with rows padded past their pixels, blitted to
// random places of targets with random clip rectangles (reaching past every edge): the
// pixels, the result and the written-back rectangle are SDL's, and nothing outside the
// target's pixels is touched (the sanitizer build watches the padding).
TEST_F(AlphaBlitTest, RandomPartsPlacesAndClipsOfPaddedPicturesGiveSdlsResult) {
    uint32_t seed = 777u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 9);
    };
    for (int round = 0; round < 400; ++round) {
        const bool argb = round % 2 == 1;
        const int w = 1 + next() % 19;
        const int h = 1 + next() % 11;
        const int pad = next() % 3;  // whole pixels past each row
        std::vector<Uint32> pixels(static_cast<size_t>((w + pad) * h));
        for (Uint32& p : pixels) {
            const int kind = next() % 3;
            const Uint32 alpha = kind == 0 ? 255u : (kind == 1 ? 0u : static_cast<Uint32>(next() % 256));
            p = (static_cast<Uint32>(next()) & 0xFFFFFFu) | (alpha << 24);
        }
        SDL_Surface* src = argb ? SDL_CreateRGBSurfaceFrom(pixels.data(), w, h, 32, (w + pad) * 4, 0x00FF0000u,
                                                           0x0000FF00u, 0x000000FFu, 0xFF000000u)
                                : SDL_CreateRGBSurfaceFrom(pixels.data(), w, h, 32, (w + pad) * 4, 0x000000FFu,
                                                           0x0000FF00u, 0x00FF0000u, 0xFF000000u);
        ASSERT_NE(src, nullptr);
        SDL_SetAlpha(src, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        ASSERT_TRUE(QuickAlphaBlitUsable(src, New0rgbKept())) << round;
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSdlsBlit(src, 23, 13, next);
        SDL_FreeSurface(src);
    }
}

// Spans of pictures of both kinds placed inside the target: each span's pixels are SDL's blit
// of that one-row part, every other pixel is left; a picture reaching out of the clip
// rectangle, or a pair without the quick path, draws nothing and answers false.
TEST_F(AlphaBlitTest, SpansOfAPictureGiveSdlsPixelsAndLeaveTheRest) {
    uint32_t seed = 4242u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 9);
    };
    for (int round = 0; round < 200; ++round) {
        const bool argb = round % 2 == 1;
        const int w = 1 + next() % 21;
        const int h = 1 + next() % 9;
        SDL_Surface* src = argb ? NewArgb(w, h) : NewRgba(w, h);
        ASSERT_NE(src, nullptr);
        SDL_SetAlpha(src, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int kind = next() % 3;
                const Uint32 alpha = kind == 0 ? 255u : (kind == 1 ? 0u : static_cast<Uint32>(next() % 256));
                At(src, x, y) = (static_cast<Uint32>(next()) & 0xFFFFFFu) | (alpha << 24);
            }
        }
        const int tw = w + 1 + next() % 9;
        const int th = h + 1 + next() % 5;
        SDL_Surface* sdl = New0rgb(tw, th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) At(sdl, x, y) = static_cast<Uint32>(next()) | ((next() & 1u) << 24);
        SDL_Surface* ours = CopyOf(sdl);
        const int px = next() % (tw - w + 1);
        const int py = next() % (th - h + 1);
        // Spans in any order, some empty, some reaching past the picture's sides or rows.
        std::vector<PictureSpan> spans;
        std::vector<std::vector<bool>> taken(static_cast<size_t>(h), std::vector<bool>(static_cast<size_t>(w)));
        for (int n = next() % 8; n > 0; --n) {
            PictureSpan span;
            span.y = static_cast<int16_t>(next() % (h + 2) - 1);
            span.x0 = static_cast<int16_t>(next() % (w + 4) - 2);
            span.x1 = static_cast<int16_t>(span.x0 + next() % (w + 3));
            // Spans do not overlap (a pixel blended twice is not a blit of the picture).
            bool overlaps = false;
            for (int x = span.x0; x < span.x1 && span.y >= 0 && span.y < h; ++x) {
                if (x >= 0 && x < w && taken[static_cast<size_t>(span.y)][static_cast<size_t>(x)]) overlaps = true;
            }
            if (overlaps) continue;
            spans.push_back(span);
            if (span.y < 0 || span.y >= h) continue;
            for (int x = std::max<int>(span.x0, 0); x < std::min<int>(span.x1, w); ++x) {
                taken[static_cast<size_t>(span.y)][static_cast<size_t>(x)] = true;
                SDL_Rect from = {static_cast<Sint16>(x), span.y, 1, 1};
                SDL_Rect at = {static_cast<Sint16>(px + x), static_cast<Sint16>(py + span.y), 0, 0};
                SDL_BlitSurface(src, &from, sdl, &at);
            }
        }
        EXPECT_TRUE(BlendPictureSpans(src, ours, px, py, spans.data(), spans.size())) << "round " << round;
        EXPECT_EQ(Differences(sdl, ours), 0) << "round " << round;
        // One pixel of the picture outside the clip rectangle: nothing drawn.
        SDL_Rect clip = {static_cast<Sint16>(px + 1), static_cast<Sint16>(py), static_cast<Uint16>(tw),
                         static_cast<Uint16>(th)};
        SDL_SetClipRect(ours, &clip);
        SDL_Surface* before = CopyOf(ours);
        EXPECT_FALSE(BlendPictureSpans(src, ours, px, py, spans.data(), spans.size())) << "round " << round;
        EXPECT_EQ(Differences(before, ours), 0) << "round " << round;
        for (SDL_Surface* s : {src, sdl, ours, before}) SDL_FreeSurface(s);
    }
    // A picture of another kind (8 bits a pixel) is not taken.
    SDL_Surface* paletted = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 8, 0, 0, 0, 0);
    SDL_Surface* target = New0rgb(8, 8);
    const PictureSpan span = {0, 0, 4};
    EXPECT_FALSE(BlendPictureSpans(paletted, target, 0, 0, &span, 1));
    SDL_FreeSurface(paletted);
    SDL_FreeSurface(target);
}

// 8-bit pictures with a colour key, with padded rows, random palettes (changed between
// blits of the same picture) and the key anywhere, blitted in random parts to random places
// and clips: pixels, result and written-back rectangle are SDL's.
TEST_F(AlphaBlitTest, KeyedEightBitPicturesGiveSdlsResult) {
    uint32_t seed = 31337u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 9);
    };
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + next() % 40;
        const int h = 1 + next() % 9;
        SDL_Surface* src = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
        ASSERT_NE(src, nullptr);
        const Uint8 key = static_cast<Uint8>(next());
        SDL_SetColorKey(src, SDL_SRCCOLORKEY, key);
        for (int y = 0; y < h; ++y) {
            Uint8* row = static_cast<Uint8*>(src->pixels) + y * src->pitch;
            // Runs of the key long enough to be skipped whole, and single pixels among them.
            for (int x = 0; x < w; ++x) row[x] = (x / 16 + round) % 3 == 0 || next() % 4 == 0 ? key : Uint8(next());
        }
        for (int blit = 0; blit < 2; ++blit) {
            SDL_Color colours[256];
            for (SDL_Color& c : colours) c = {Uint8(next()), Uint8(next()), Uint8(next()), 0};
            SDL_SetColors(src, colours, 0, 256);
            SCOPED_TRACE("round " + std::to_string(round) + " blit " + std::to_string(blit));
            ExpectSdlsBlit(src, 50, 13, next);
        }
        SDL_FreeSurface(src);
    }
}

// A 0RGB picture with a colour key and a surface-wide alpha, run-length coded by SDL, blitted
// by SDL and blended by BlendKeyedPicture over the same random target (bits in its unused
// byte), at random places reaching past every edge and through random clip rectangles: the
// pixels must be SDL's, every alpha but the half one that SDL takes another way.
TEST_F(AlphaBlitTest, KeyedPicturesWithASurfaceAlphaGiveSdlsRunCodedBlit) {
    uint32_t seed = 4242u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 9);
    };
    int blended = 0;
    for (int alpha : {1, 2, 64, 127, 129, 150, 200, 254}) {
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE("alpha " + std::to_string(alpha) + " round " + std::to_string(round));
            const int w = 1 + next() % 45;
            const int h = 1 + next() % 9;
            SDL_Surface* coded = New0rgb(w, h);
            ASSERT_NE(coded, nullptr);
            const Uint32 key = static_cast<Uint32>(next()) & 0xFFFFFFu;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Runs of the key, single key pixels among colours, and the extremes.
                    const int pick = next() % 8;
                    At(coded, x, y) = (x / 9 + round) % 3 == 0 || pick == 0 ? key
                                      : pick == 1                          ? 0xFFFFFFu
                                      : pick == 2                          ? 0u
                                                                           : static_cast<Uint32>(next()) & 0xFFFFFFu;
                }
            }
            SDL_Surface* plain = CopyOf(coded);
            SDL_SetColorKey(coded, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
            SDL_SetAlpha(coded, SDL_SRCALPHA | SDL_RLEACCEL, static_cast<Uint8>(alpha));
            const int tw = 1 + next() % 60;
            const int th = 1 + next() % 14;
            SDL_Surface* ours = nullptr;
            SDL_Surface* sdl = RandomTargets(tw, th, next, &ours);
            const int x = next() % (tw + 2 * w) - w;
            const int y = next() % (th + 2 * h) - h;
            SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
            ASSERT_EQ(SDL_BlitSurface(coded, nullptr, sdl, &at), 0);
            ASSERT_TRUE(BlendKeyedPicture(plain, key, static_cast<Uint8>(alpha), ours, x, y));
            ++blended;
            EXPECT_EQ(Differences(sdl, ours), 0);
            for (SDL_Surface* s : {coded, plain, sdl, ours}) SDL_FreeSurface(s);
        }
    }
    EXPECT_EQ(blended, 8 * 40);
}

// What the blend does not take is left to the caller, with the target untouched: another
// format of picture or target, and a locked target.
TEST_F(AlphaBlitTest, KeyedSurfaceAlphaBlendRefusesOtherFormatsAndDrawsNothing) {
    SDL_Surface* target = New0rgb(8, 8);
    SDL_Surface* picture = New0rgb(4, 4);
    SDL_Surface* argb = NewArgb(4, 4);
    SDL_Surface* rgba = NewRgba(8, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) At(picture, x, y) = At(argb, x, y) = 0x00A0B0C0u;
    SDL_Surface* before = CopyOf(target);
    EXPECT_FALSE(BlendKeyedPicture(argb, 0, 150, target, 0, 0));
    EXPECT_FALSE(BlendKeyedPicture(picture, 0, 150, rgba, 0, 0));
    EXPECT_EQ(Differences(target, before), 0);
    EXPECT_TRUE(BlendKeyedPicture(picture, 0, 150, target, 2, 2));
    EXPECT_NE(Differences(target, before), 0);
    for (SDL_Surface* s : {target, picture, argb, rgba, before}) SDL_FreeSurface(s);
}

}  // namespace
