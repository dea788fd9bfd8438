// The dark backing under HUD texts: every pixel of the area keeps a quarter of each colour
// channel, exactly as reading the colour, dividing it by four and mapping it back would, in
// every screen format the game draws to, and nothing outside the area changes.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

#include "interface/hud_draw.h"
#include "media/screen.h"

namespace {

// TearDown puts the screen pointer back and frees any surface still held, so an ASSERT that leaves
// the format loop early neither leaks the surface nor leaves ScreenSurface pointing at it.
class HudShadeTest : public testing::Test {
protected:
    void TearDown() override {
        ScreenSurface = saved_;
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }
    // Captured when the fixture is built, before the test body points ScreenSurface at its own
    // surface.
    SDL_Surface* saved_ = ScreenSurface;
    SDL_Surface* surface_ = nullptr;
};

// Rows are found through pitch, the stored bytes per row, which can exceed width times pixel size;
// 4-byte formats are read as 32-bit and every other depth as 16-bit, and only 16 and 32 bits are
// used here.
Uint32 ReadPixel(const SDL_Surface* s, int32_t x, int32_t y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    if (s->format->BytesPerPixel == 4) return reinterpret_cast<const Uint32*>(row)[x];
    return reinterpret_cast<const Uint16*>(row)[x];
}

void WritePixel(SDL_Surface* s, int32_t x, int32_t y, Uint32 value) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    if (s->format->BytesPerPixel == 4) {
        reinterpret_cast<Uint32*>(row)[x] = value;
    } else {
        // In the 16-bit formats only the low 16 bits of the value are stored.
        reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(value);
    }
}

TEST_F(HudShadeTest, TheBackingKeepsAQuarterOfEachChannelInEveryScreenFormat) {
    struct Format {
        const char* name;
        int bits;
        Uint32 r, g, b, a;
    };
    // A zero alpha mask gives a surface with no alpha channel; only the ARGB entry has one.
    const Format formats[] = {
        {"32-bit xRGB", 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0},
        {"32-bit xBGR", 32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0},
        {"32-bit ARGB", 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u},
        {"16-bit 565", 16, 0xF800u, 0x07E0u, 0x001Fu, 0},
        {"16-bit 555", 16, 0x7C00u, 0x03E0u, 0x001Fu, 0},
    };
    constexpr int32_t kW = 256;
    constexpr int32_t kH = 64;
    const SDL_Rect area = {10, 5, 200, 50};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        surface_ = SDL_CreateRGBSurface(SDL_SWSURFACE, kW, kH, f.bits, f.r, f.g, f.b, f.a);
        ASSERT_NE(surface_, nullptr);
        // Every 16-bit value appears; 32-bit screens get a seeded spread of colours with the
        // channel extremes among them.
        uint32_t seed = 7;
        // A linear congruential step with a fixed seed, so every run fills the same colours; the
        // shift drops the low 8 bits of the state.
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        std::vector<Uint32> before;
        for (int32_t y = 0; y < kH; ++y) {
            for (int32_t x = 0; x < kW; ++x) {
                Uint32 value = 0;
                if (f.bits == 16) {
                    // The pixel index y * 256 + x runs from 0 to 16383, so times four each pixel
                    // gets its own block of four values plus a random offset, for example (1, 0)
                    // gets one of 4 to 7.
                    value = static_cast<Uint32>(y * kW + x) * 4u + (next() & 3u);
                    value &= 0xFFFFu;
                } else {
                    value = (next() << 9) ^ next() ^ static_cast<Uint32>(x);
                    // Columns 11 and 12 lie inside the shaded area (x 10 to 209), so the all-ones
                    // and all-zero pixels are shaded on rows 5 to 54.
                    if (x == 11) value = 0xFFFFFFFFu;
                    if (x == 12) value = 0;
                }
                WritePixel(surface_, x, y, value);
                // The reference is the value read back after writing, so the comparison uses
                // exactly what the surface holds.
                before.push_back(ReadPixel(surface_, x, y));
            }
        }
        ScreenSurface = surface_;
        // HudShade draws onto ScreenSurface, which is why the test surface is installed just
        // before the call.
        HudShade(area, "backing");
        int32_t wrong = 0;
        for (int32_t y = 0; y < kH; ++y) {
            for (int32_t x = 0; x < kW; ++x) {
                const Uint32 old = before[static_cast<size_t>(y * kW + x)];
                Uint32 expected = old;
                // The area is half-open: x from 10 to 209 and y from 5 to 54.
                const bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                if (inside) {
                    Uint8 r = 0;
                    Uint8 g = 0;
                    Uint8 b = 0;
                    // The expected colour goes through SDL's own unpacking and packing for this
                    // format, so the test follows SDL's channel expansion; in 32-bit xRGB a red of
                    // 0xFF becomes 255 / 4 = 63, that is 0x3F.
                    SDL_GetRGB(old, surface_->format, &r, &g, &b);
                    expected = SDL_MapRGB(surface_->format, static_cast<Uint8>(r / 4), static_cast<Uint8>(g / 4),
                                          static_cast<Uint8>(b / 4));
                }
                // Every mismatch is counted, but only the first three are reported, so a wholly
                // wrong format does not flood the output.
                if (ReadPixel(surface_, x, y) != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") was 0x" << std::hex << old << ", is 0x"
                                  << ReadPixel(surface_, x, y) << ", expected 0x" << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        ScreenSurface = saved_;
        SDL_FreeSurface(surface_);
        // Nulling the pointer keeps TearDown from freeing this surface a second time.
        surface_ = nullptr;
    }
}

}  // namespace
