// The shared pictures of the play screen.
#include "shell/global_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "creatures/status_overlays.h"
#include "interface/hud_surfaces.h"
#include "interface/layout.h"
#include "interface/game_frame.h"
#include "items_fixtures/item.h"
#include "media/display_settings.h"
#include "media/eye_candy.h"
#include "media/sprite.h"
#include "media/tooltip.h"

namespace {

// LoadGlobalImages points state every picture shares at what it loaded: the overlays drawn
// over creatures, the experience medal, the tooltip's level pips and the
// holders themselves. Here the art may be missing, so those are placeholders; a later test in
// the same process that paints a creature asleep would show one. The fixture puts all of it
// back as it was (what was loaded stays reachable, as it does in a game, until exit).
class GlobalImagesTest : public testing::Test {
protected:
    void SetUp() override {
        savedColourBlind_ = enableColourBlind;
        savedIcons_ = EyeCandyIcons;
        for (size_t i = 0; i < kOverlays; ++i) savedOverlays_[i] = Overlay(i).sprite;
    }
    void TearDown() override {
        enableColourBlind = savedColourBlind_;
        EyeCandyIcons = savedIcons_;
        SetTooltipLevelPips(nullptr, nullptr);
        for (size_t i = 0; i < kOverlays; ++i) {
            Bob& bob = Overlay(i);
            bob.locked = false;
            bob.SetSprite(savedOverlays_[i]);
            if (savedOverlays_[i] == nullptr) UnregisterSharedBob(&bob);
        }
        static unsigned char loaded[sizeof(GlobalImageSet)];
        std::memcpy(static_cast<void*>(loaded), static_cast<const void*>(&GlobalImages), sizeof loaded);
        GlobalImages.~GlobalImageSet();
        new (&GlobalImages) GlobalImageSet();
    }

private:
    static constexpr size_t kOverlays = 10;
    static Bob& Overlay(size_t i) {
        StatusOverlayBobs& o = StatusOverlays;
        Bob* all[kOverlays] = {&o.daze,      &o.burning, &o.bleeding,     &o.sleep,    &o.hearts,
                               &o.questMark, &o.oil,     &o.waterWalking, &o.heroGlow, &o.walkDestination};
        return *all[i];
    }
    int32_t savedColourBlind_ = 0;
    EyeCandyArt savedIcons_;
    Sprite* savedOverlays_[kOverlays] = {};
};

TEST_F(GlobalImagesTest, EveryHolderIsFilledAndTheOverlaysPointAtTheirSprites) {
    enableColourBlind = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LoadGlobalImages();  // the art may be missing here: placeholders, never null surfaces
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    const GlobalImageSet& g = GlobalImages;
    for (SDL_Surface* surface : {g.inventory, g.inventory2x, g.dither32, g.gameOver, g.recipesBackground}) {
        EXPECT_NE(surface, nullptr);
    }
    for (Sprite* numeral : g.numerals) EXPECT_NE(numeral, nullptr);
    EXPECT_EQ(StatusOverlays.sleep.sprite, g.sleep);
    EXPECT_EQ(StatusOverlays.daze.sprite, g.daze);
    EXPECT_EQ(StatusOverlays.burning.sprite, g.burning);
    EXPECT_EQ(StatusOverlays.hearts.sprite, g.hearts);
    EXPECT_EQ(StatusOverlays.questMark.sprite, g.questExclaim);
    EXPECT_EQ(StatusOverlays.heroGlow.sprite, g.heroGlow);
    // The experience floater shows the doubled medal.
    EXPECT_NE(g.xpMedal, nullptr);
    EXPECT_EQ(EyeCandyIcons.experienceMedal, g.xpMedal);
    // The guide arrow follows the colour-blind setting of start-up only.
    EXPECT_EQ(g.guideArrow.sprite, g.helpfulArrowColourBlind);
    enableColourBlind = 0;
    EXPECT_EQ(g.guideArrow.sprite, g.helpfulArrowColourBlind);
}

// A picture the HUD already holds is the one the shared set holds too, never a second copy of
// the same pixels; the HUD's picture keeps the blending it is drawn with.
TEST_F(GlobalImagesTest, PicturesTheHudHoldsAreSharedNotLoadedTwice) {
    SDL_Surface** holders[] = {&Layout.inventoryImage, &Layout.inventoryImageLarge, &Hud.quickbarSelect64,
                               &Hud.dither32,          &Hud.digits[7],              &Hud.inventorySort2x[2],
                               &Hud.inventoryQuickSell[1]};
    constexpr size_t kHolders = sizeof(holders) / sizeof(holders[0]);
    SDL_Surface* saved[kHolders] = {};
    SDL_Surface* standIns[kHolders] = {};
    for (size_t i = 0; i < kHolders; ++i) {
        saved[i] = *holders[i];
        standIns[i] = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        ASSERT_NE(standIns[i], nullptr);
        *holders[i] = standIns[i];
    }
    const Uint32 inventoryFlags = standIns[0]->flags;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LoadGlobalImages();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    const GlobalImageSet& g = GlobalImages;
    const SDL_Surface* const shared[kHolders] = {g.inventory, g.inventory2x,       g.quickbarSelect64,
                                                 g.dither32,  g.digits[7],        g.inventorySort2x[2],
                                                 g.inventoryQuickSell[1]};
    for (size_t i = 0; i < kHolders; ++i) EXPECT_EQ(shared[i], standIns[i]) << "holder " << i;
    EXPECT_EQ(standIns[0]->flags, inventoryFlags) << "the inventory window's background keeps its blending";
    EXPECT_NE(g.dither64, nullptr) << "a picture the HUD does not hold is loaded (or stood in for)";
    for (size_t i = 0; i < kHolders; ++i) {
        *holders[i] = saved[i];
        SDL_FreeSurface(standIns[i]);
    }
}

}  // namespace
