// Eye candy, glints and floating texts, advanced by explicit elapsed times.
#include "media/eye_candy.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/presentation_random.h"
#include "core/random.h"
#include "media/sprite.h"
#include "media/text_fixture.h"

namespace {

// A one-frame sprite of a plain surface (1000 ms) owned by the test.
std::unique_ptr<Sprite> MakeSprite(int w, int h) {
    // The caller keeps the sprite alive for as long as any candy, glint or Bob holds sprite.get();
    // tests that hand one to the sprite table call release() so that the table frees it instead.
    std::unique_ptr<Sprite> sprite(new Sprite());
    sprite->InitFromSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    return sprite;
}

// GameFontTest's SetUp runs first, so floating texts can be rendered; the no-font test calls
// FreeFonts to see what happens without a font.
class EyeCandyTest : public GameFontTest {
protected:
    void SetUp() override {
        GameFontTest::SetUp();
        ClearEyeCandy();
        // AnimationSpeedDivisor is global and a floater's lifetime is divided by it, so every test
        // starts at normal speed.
        AnimationSpeedDivisor = 1;
    }
    void TearDown() override {
        ClearEyeCandy();
        AnimationSpeedDivisor = 1;
        // The glint pool is global and is reset here slot by slot, so no slot keeps a sprite that
        // the ending test frees.
        for (GlintSlot& slot : Glints) {
            slot.active = 0;
            slot.bob.SetSprite(nullptr);
        }
        GameFontTest::TearDown();
    }
};

TEST_F(EyeCandyTest, ARisingIconMovesOnePixelForEveryFull20Ms) {
    auto sprite = MakeSprite(10, 10);
    EyeCandy* a = SpawnEyeCandy(100, 200, sprite.get(), 1, 0);
    ASSERT_NE(a, nullptr);
    // 45 ms holds two full 20 ms steps: y goes from 200 to 198, riseOffset becomes -2, and the 5
    // ms left over stay in riseTimer.
    a->Update(45);
    EXPECT_EQ(a->y, 198);
    EXPECT_EQ(a->riseTimer, 5);
    EXPECT_EQ(a->riseOffset, -2);
    EyeCandy* b = SpawnEyeCandy(100, 200, sprite.get(), 1, 0);
    // The timer has to pass 20, so exactly 20 ms moves nothing and one more millisecond moves one
    // pixel.
    b->Update(20);
    EXPECT_EQ(b->y, 200) << "the timer must pass 20";
    b->Update(1);
    EXPECT_EQ(b->y, 199);
    // With a rise of 0 the position stays put, however much time passes.
    EyeCandy* still = SpawnEyeCandy(100, 200, sprite.get(), 0, 0);
    still->Update(300);
    EXPECT_EQ(still->y, 200) << "not rising";
    // None of the three candies has lived the 1000 ms of its frame yet, so all are still counted.
    EXPECT_EQ(EyeCandyCountForTests(), 3u);
}

TEST_F(EyeCandyTest, AFloaterLivesForItsFrameDividedByTheAnimationSpeed) {
    Bob body;
    body.x = 40;
    body.y = 300;
    for (int divisor : {1, 2, 4}) {
        SCOPED_TRACE(divisor);
        AnimationSpeedDivisor = divisor;
        // Each text adds a shadow at index 0 and a coloured copy at index 1.
        ShowFloatingText(body, "Ouch");
        ASSERT_EQ(EyeCandyCountForTests(), 2u);
        const int32_t startY = EyeCandyAtForTests(1)->y;
        // After t = 1000 / divisor - 1 ms the floater is still alive and has risen (t - 1) / 20
        // pixels, because each step needs more than 20 ms: with divisor 1, 999 ms gives 49 pixels.
        UpdateEyeCandy(static_cast<uint32_t>(1000 / divisor - 1));
        ASSERT_EQ(EyeCandyCountForTests(), 2u);
        EXPECT_EQ(EyeCandyAtForTests(1)->y, startY - (1000 / divisor - 2) / 20) << "one pixel per 20 ms";
        // This millisecond reaches the lifetime, and the shadow and the copy go together.
        UpdateEyeCandy(1);
        EXPECT_EQ(EyeCandyCountForTests(), 0u);
    }
}

TEST_F(EyeCandyTest, DestroyingAnOwnerRemovesItsIconsAtOnce) {
    auto sprite = MakeSprite(8, 8);
    Bob* owner = new Bob();
    Bob other;
    SpawnFollowingEyeCandy(owner, sprite.get(), 1, 0);
    SpawnEyeCandy(5, 5, sprite.get(), 0, 0);
    SpawnFollowingEyeCandy(&other, sprite.get(), 0, 1);
    SpawnFollowingEyeCandy(owner, sprite.get(), 0, 1);
    ASSERT_EQ(EyeCandyCountForTests(), 4u);
    // Deleting the owner removes its two icons at once, with no update needed; the free icon and
    // the one that follows the other Bob keep their order.
    delete owner;
    ASSERT_EQ(EyeCandyCountForTests(), 2u);
    EXPECT_EQ(EyeCandyAtForTests(0)->owner, nullptr);
    EXPECT_EQ(EyeCandyAtForTests(1)->owner, &other);
}

TEST_F(EyeCandyTest, AFollowingIconCentresOverItsOwnerAndFollowsItOnScreen) {
    auto body = MakeSprite(64, 96);
    auto icon = MakeSprite(16, 8);
    Bob owner;
    owner.SetSprite(body.get());
    owner.x = 100;
    owner.y = 50;
    EyeCandy* above = SpawnFollowingEyeCandy(&owner, icon.get(), 1, 0);
    EyeCandy* centred = SpawnFollowingEyeCandy(&owner, icon.get(), 0, 1);
    // The x is the owner's x plus half the body's width minus half the icon's: 100 + 32 - 8.
    EXPECT_EQ(above->x, 100 + 32 - 8);
    EXPECT_EQ(above->y, 50);
    EXPECT_EQ(centred->y, 50 + 48 - 4);
    owner.x = 300;
    // After 45 ms the icon takes the owner's new x and has risen 2 pixels; the centred one drops
    // its centring and falls back to the owner's y.
    UpdateEyeCandy(45);
    EXPECT_EQ(above->x, 300 + 32 - 8);
    EXPECT_EQ(above->y, 48) << "follows, risen by 2";
    EXPECT_EQ(above->visible, 1);
    EXPECT_EQ(centred->y, 50) << "the vertical centring ends at the first update";

    // Off screen it stays where it was.
    owner.x = -500;
    // At x -500 the owner is off screen, so the follower keeps its last x.
    UpdateEyeCandy(10);
    EXPECT_EQ(above->x, 300 + 32 - 8);
}

TEST_F(EyeCandyTest, AnOwnerWithoutASpriteCountsAsZeroWide) {
    auto icon = MakeSprite(16, 8);
    Bob bare;
    bare.x = 200;
    bare.y = 100;
    // Without a sprite the owner counts as 0 x 0, so only the icon's half sizes are taken off: 200
    // - 8 and 100 - 4.
    EyeCandy* candy = SpawnFollowingEyeCandy(&bare, icon.get(), 0, 1);
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->x, 200 - 8);
    EXPECT_EQ(candy->y, 100 - 4);
    UpdateEyeCandy(10);
    EXPECT_EQ(candy->x, 200 - 8);
    EXPECT_EQ(candy->visible, 1);
    DrawEyeCandy();
}

TEST_F(EyeCandyTest, FloatingTextsMakeAShadowAndAColourCopyThatOwnTheirSprites) {
    Bob body;
    auto sprite = MakeSprite(64, 64);
    body.SetSprite(sprite.get());
    body.x = 300;
    body.y = 200;
    // Seeding with 7 both before and after taking one value lets the test predict the draw
    // ShowFloatingText makes; the text's y offset is 8 times that value divided by 8192.
    PresentationSeed(7);
    const int r = PresentationRand() / 8192;
    PresentationSeed(7);
    ShowFloatingText(body, "Gotcha");
    ASSERT_EQ(EyeCandyCountForTests(), 2u);
    EyeCandy* shadow = EyeCandyAtForTests(0);
    EyeCandy* front = EyeCandyAtForTests(1);
    EXPECT_EQ(shadow->ownsSprite, 1);
    EXPECT_EQ(front->ownsSprite, 1);
    EXPECT_EQ(shadow->rise, 1);
    // The shadow sits one pixel right of the coloured copy and one pixel below it.
    EXPECT_EQ(shadow->x, front->x + 1);
    EXPECT_EQ(shadow->y, front->y + 1);
    EXPECT_EQ(front->x, 300 + 32 - front->FrameWidth() / 2);
    EXPECT_EQ(front->y, 200 + 32 - 8 * r);
    EXPECT_GT(front->FrameWidth(), 0);

    // An empty string adds no candy at all.
    ShowFloatingText(body, "");
    EXPECT_EQ(EyeCandyCountForTests(), 2u) << "empty text shows nothing";
    // The medal is the doubled one of the global images.
    auto medal = MakeSprite(24, 24);
    // The medal is set only for this one call and cleared straight after, so no later test finds a
    // pointer to a freed sprite.
    EyeCandyIcons.experienceMedal = medal.get();
    ShowExperienceFloater(body, -12);
    EyeCandyIcons.experienceMedal = nullptr;
    // The experience floater adds a shadow, a number and a medal; the medal, at index 4, sits its
    // own 24 pixels left of the number.
    EXPECT_EQ(EyeCandyCountForTests(), 5u) << "shadow, number and medal";
    EXPECT_EQ(EyeCandyAtForTests(4)->sprite, medal.get());
    EXPECT_EQ(EyeCandyAtForTests(4)->x, EyeCandyAtForTests(3)->x - 24) << "left of the number";
    EXPECT_EQ(EyeCandyAtForTests(4)->ownsSprite, 0) << "the medal belongs to the global images";
    ClearEyeCandy();
    EXPECT_EQ(EyeCandyCountForTests(), 0u);
}

TEST_F(EyeCandyTest, WithoutTheFontFloatingTextShowsNothing) {
    // With the fonts freed, none of the three text spawners adds a candy.
    FreeFonts();
    Bob body;
    ShowFloatingText(body, "Nothing");
    ShowExperienceFloater(body, 5);
    SpawnRisingNumberText(0, 0, "12", SDL_Color{255, 0, 0, 0});
    EXPECT_EQ(EyeCandyCountForTests(), 0u);
}

TEST_F(EyeCandyTest, TheGlintPoolIgnoresASpawnWhenFullAndReusesTheLowestFreedSlot) {
    auto sprite = MakeSprite(4, 4);
    // Other tests may leave slots active, so the pool is emptied first.
    for (GlintSlot& slot : Glints) slot.active = 0;
    for (int32_t i = 0; i < kGlintSlotCount; ++i) SpawnGlint(i, 1, sprite.get());
    for (int32_t i = 0; i < kGlintSlotCount; ++i) {
        ASSERT_EQ(Glints[i].active, 1);
        EXPECT_EQ(Glints[i].tileX, i);
        EXPECT_GE(Glints[i].offsetX, 0);
        EXPECT_LT(Glints[i].offsetX, 64);
    }
    // The pool is full, so this spawn is dropped and no slot takes tile 99.
    SpawnGlint(99, 99, sprite.get());
    for (int32_t i = 0; i < kGlintSlotCount; ++i) EXPECT_NE(Glints[i].tileX, 99);

    // Once the Bobs are marked finished, UpdateGlints(0) frees slots 3 and 9; the next spawn takes
    // the lowest free slot, 3, and does not loop.
    Glints[3].bob.finished = true;
    Glints[9].bob.finished = true;
    UpdateGlints(0);
    EXPECT_EQ(Glints[3].active, 0);
    EXPECT_EQ(Glints[9].active, 0);
    SpawnGlint(50, 60, sprite.get());
    EXPECT_EQ(Glints[3].active, 1);
    EXPECT_EQ(Glints[3].tileX, 50);
    EXPECT_EQ(Glints[3].tileY, 60);
    EXPECT_FALSE(Glints[3].bob.loop);
    EXPECT_EQ(Glints[9].active, 0);

    // A glint plays once: after its frame it goes.
    UpdateGlints(1000);
    // 1000 ms is the whole length of the single frame, so the glint that plays once is gone.
    EXPECT_EQ(Glints[3].active, 0);
}

TEST_F(EyeCandyTest, GlintsDrawOnlyInsideTheCameraView) {
    auto sprite = MakeSprite(4, 4);
    for (GlintSlot& slot : Glints) slot.active = 0;
    SpawnGlint(12, 7, sprite.get());
    SpawnGlint(2, 7, sprite.get());
    Glints[0].offsetX = 5;
    Glints[0].offsetY = 6;
    Glints[1].bob.x = -77;
    // Tile 12 lies two tiles past 10, so x = 2 * 64 + 5 - 3; y likewise gives 2 * 64 + 6 - 4. Tile
    // 2 lies left of the camera and is not placed.
    DrawGlints(10, 5, 3, 4, 64, 64);
    EXPECT_EQ(Glints[0].bob.x, 2 * 64 + 5 - 3);
    EXPECT_EQ(Glints[0].bob.y, 2 * 64 + 6 - 4);
    EXPECT_EQ(Glints[1].bob.x, -77) << "left of the camera: not placed";
}

// The glint art belongs to the sprite table: once the table destroys it (a level change, the
// end of a game, a second game started in the same run), no glint may go on showing it.
TEST_F(EyeCandyTest, GlintsLetGoOfTheArtTheSpriteTableDestroyed) {
    // The table takes each released sprite, and LoadGlints then picks up the "glints" art as
    // GlintSprite.
    for (const char* name : {"glints", "zalgo", "raindrop"}) ASSERT_TRUE(SpriteMgr_Add(name, MakeSprite(4, 4).release()));
    LoadGlints();
    Sprite* const oldSparkle = GlintSprite;
    ASSERT_EQ(oldSparkle, SpriteMgr_Find("glints"));
    // A null sprite spawns with the sparkle art, while the second glint plays ZalgoSprite.
    SpawnGlint(3, 4, nullptr);
    SpawnGlint(5, 6, ZalgoSprite);
    ASSERT_EQ(GlintCount(), 2u);

    SpriteMgr_FreeAll();
    EXPECT_EQ(GlintCount(), 0u) << "the glints playing the destroyed art stop";
    // With the table empty, a spawn asking for the sparkle art gets no sprite.
    SpawnGlint(7, 8, nullptr);
    EXPECT_EQ(Glints[0].bob.sprite, nullptr) << "no sparkle art is left to show";
    for (const GlintSlot& slot : Glints) EXPECT_NE(slot.bob.sprite, oldSparkle);

    // New sparkle art in the table is found again.
    Sprite* const newSparkle = MakeSprite(4, 4).release();
    ASSERT_TRUE(SpriteMgr_Add("glints", newSparkle));
    // LoadGlints has to run again before the new sparkle art in the table is used.
    LoadGlints();
    SpawnGlint(9, 9, nullptr);
    EXPECT_EQ(Glints[0].bob.sprite, newSparkle);
    // Updating and drawing with the new art must run without trouble, and freeing the table stops
    // the glint again.
    UpdateGlints(1);
    DrawGlints(0, 0, 0, 0, 64, 64);
    SpriteMgr_FreeAll();
    EXPECT_EQ(GlintCount(), 0u);
}

}  // namespace
