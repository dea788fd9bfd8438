// At the large interface the belt's squares are 64 pixels: an ability's picture (drawn at 32 x 32)
// is shown doubled so that it fills its square on the ability belt and in the active-item box, as
// the Part of the belts asks of the ability's large picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "creatures/ability.h"
#include "creatures/icon_art.h"
#include "creatures/player.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "interface/hud_surfaces.h"
#include "interface/layout.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/skill_item.h"
#include "tests/interface/frame_test_support.h"

namespace {

constexpr Uint8 kRed[3] = {200, 30, 20};

// A 32 x 32 picture in one colour with a transparent column at its right edge (as icons have a
// clear margin), in the 32-bit RGBA format icons are decoded to.
SDL_Surface* RedIcon() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, 32, 32, 32, 0x000000FF, 0x0000FF00,
                                          0x00FF0000, 0xFF000000);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, kRed[0], kRed[1], kRed[2], x == 31 ? 0 : 255);
    SDL_SetAlpha(s, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
    return s;
}

class LargeAbilityIcon : public testing::Test {
protected:
    void SetUp() override {
        Layout.largeInterface = 1;
        UpdateScreenLayout();
        CurrentPlayer = &hero_;
        zap_.name = "Zap";
        zap_.SetIconPictureForTests(RedIcon());
        item_ = new SkillItem(&zap_);
        hero_.abilitySlots[2] = item_;
    }
    void TearDown() override {
        hero_.abilitySlots[2] = nullptr;
        ActiveItem = nullptr;  // the item is freed here, before the guard puts the saved one back
        delete item_;
    }
    // How many pixels of the side x side square at (x, y) show the icon's colour.
    int RedPixels(int x0, int y0, int side) const {
        int n = 0;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) {
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(PixelAt(screen_.surface(), x, y), screen_.surface()->format, &r, &g, &b);
                if (r == kRed[0] && g == kRed[1] && b == kRed[2]) ++n;
            }
        return n;
    }
    static Uint32 PixelAt(SDL_Surface* s, int x, int y) {
        return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    }

    ScopedHudState hudState_;
    GuardedScreen screen_{1280, 720};
    Player hero_;
    AbilityRecord zap_;
    SkillItem* item_ = nullptr;
};

// The square is filled but for the doubled clear column (2 of 64), and nothing spills past it.
TEST_F(LargeAbilityIcon, FillsItsSquareOnTheBeltAndInTheActiveItemBox) {
    constexpr int kSide = 64;
    constexpr int kFilled = (kSide - 2) * kSide;
    ActiveItem = item_;
    DrawBelts();
    const HudPoint slot = BeltSlotOrigin(true, 2);
    EXPECT_EQ(RedPixels(slot.x, slot.y, kSide), kFilled) << "ability belt slot 3";
    EXPECT_EQ(RedPixels(slot.x + kSide, slot.y, 4), 0) << "beside the slot";
    const SDL_Rect box = GetActiveItemRect();
    ASSERT_EQ(box.w, kSide);
    EXPECT_EQ(RedPixels(box.x, box.y, kSide), kFilled) << "active item";
}

TEST(IconAtLeast, DoublesInBlocksUntilTheSquareIsFilledAndKeepsTheClearPixels) {
    SDL_Surface* small = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    const Uint32 key = SDL_MapRGB(small->format, 255, 0, 255);
    Uint32* px = static_cast<Uint32*>(small->pixels);
    const int row = small->pitch / 4;
    px[0] = SDL_MapRGB(small->format, 10, 20, 30);
    px[1] = key;
    px[2] = SDL_MapRGB(small->format, 40, 50, 60);
    px[row] = px[row + 1] = px[row + 2] = SDL_MapRGB(small->format, 70, 80, 90);
    SDL_SetColorKey(small, SDL_SRCCOLORKEY, key);
    SDL_Surface* big = NewIconAtLeast(small, 64);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->w, 96);  // 2 high needs five doublings: 64; 3 wide becomes 96
    EXPECT_EQ(big->h, 64);
    auto rgba = [&](int x, int y) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(big->pixels)[y * (big->pitch / 4) + x], big->format, &r, &g, &b, &a);
        return std::vector<int>{r, g, b, a};
    };
    EXPECT_EQ(rgba(0, 0), (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ(rgba(31, 31), (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ(rgba(32, 0)[3], 0) << "the keyed pixel is clear";
    EXPECT_EQ(rgba(63, 31)[3], 0);
    EXPECT_EQ(rgba(64, 0), (std::vector<int>{40, 50, 60, 255}));
    EXPECT_EQ(rgba(95, 63), (std::vector<int>{70, 80, 90, 255}));
    SDL_Surface* same = NewIconAtLeast(big, 64);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->w, 96) << "a picture large enough is copied as it is";
    SDL_FreeSurface(same);
    SDL_FreeSurface(big);
    SDL_FreeSurface(small);
    EXPECT_EQ(NewIconAtLeast(nullptr, 64), nullptr);
}

}  // namespace
