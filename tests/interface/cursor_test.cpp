// The pointer: drawn at the mouse position on top of the frame, not while the window has lost
// the focus, and replaced by the held item with its corner mark.
#include <gtest/gtest.h>

#include <memory>

#include "media/screen.h"
#include "core/input_log.h"
#include "creatures/player.h"
#include "interface/cursor.h"
#include "interface/game_frame.h"
#include "interface/layout.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "levels/level_draw.h"
#include "levels/level_test_map.h"
#include "tests/interface/frame_test_support.h"

namespace {

// Each test draws the game screen over a 30 by 30 floor level with the hero at (15, 15), and finds
// the pointer by colour: the pointer is a 16 by 16 sprite of 0x00FAFA, the corner mark an 8 by 8
// sprite of 0xFAFA00.
class CursorScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video_.ok());
        // The global cursor sprites are swapped for the test's own and put back in TearDown, so
        // later tests draw their usual pointer.
        savedCursor_ = CurrentCursor;
        savedCorner_ = CursorCornerSprite;
        UpdateScreenLayout();
        SetLevelDrawArtForTests(nullptr, nullptr);
        pointer_.reset(MakeSolidSprite(16, 16, 0, 250, 250));
        corner_.reset(MakeSolidSprite(8, 8, 250, 250, 0));
        CurrentCursor = pointer_.get();
        CursorCornerSprite = corner_.get();
        level_.reset(new ScopedTestLevel(30, 30, SquareType::Floor));
        Player* hero = new Player();
        hero->PlaceOnLevel(15, 15, level_->get(), 0);
        CurrentPlayer = hero;
        // The pointer moves to (300, 200).
        ASSERT_TRUE(OpenInputScriptText("move 300 200\n"));
        SDL_Event e;
        // Every scripted event is polled here, so the move to (300, 200) is taken in before any
        // test draws.
        while (LoggedPollEvent(&e)) {
        }
    }
    void TearDown() override {
        // The held item is let go before the level and sprites go, so no draw keeps a pointer to
        // them.
        ClearCursorItem();
        level_.reset();
        CurrentCursor = savedCursor_;
        CursorCornerSprite = savedCorner_;
        CursorBob.SetSprite(nullptr);
        // Restored because the first test hides the pointer to stand for a window without focus.
        CursorVisible = true;
        FreeLevelDrawArt();
        ResetInputLogForTests();
    }

    ScopedHudState hudState_;
    ScopedVideo video_;
    GuardedScreen screen_{1280, 720};
    Sprite* savedCursor_ = nullptr;
    Sprite* savedCorner_ = nullptr;
    std::unique_ptr<Sprite> pointer_;
    std::unique_ptr<Sprite> corner_;
    std::unique_ptr<ScopedTestLevel> level_;
};

TEST_F(CursorScreen, ThePointerIsDrawnAtTheMouseUnlessTheWindowLostFocus) {
    DrawGameScreen();
    SDL_Rect box;
    // The pointer's top-left corner sits exactly at the mouse position, and the drawn sprite is
    // the one set in SetUp.
    ASSERT_TRUE(screen_.FindColour(0x00FAFA, &box));
    EXPECT_EQ(box.x, 300);
    EXPECT_EQ(box.y, 200);
    EXPECT_EQ(box.w, 16);
    EXPECT_EQ(CursorBob.sprite, pointer_.get());

    CursorVisible = false;
    DrawGameScreen();
    EXPECT_FALSE(screen_.FindColour(0x00FAFA, &box));
}

TEST_F(CursorScreen, AHeldItemReplacesThePointer) {
    std::unique_ptr<Sprite> itemPicture(MakeSolidSprite(32, 32, 250, 0, 250, 2, 100));
    Item* item = new Item();
    item->bob.SetSprite(itemPicture.get());
    item->bob.frame = 1;
    SetCursorItem(item);
    DrawGameScreen();
    SDL_Rect box;
    EXPECT_FALSE(screen_.FindColour(0x00FAFA, &box)) << "no pointer under a held item";
    // The held item takes the pointer's place, its top-left corner at the mouse, and the corner
    // mark is drawn over that same corner.
    ASSERT_TRUE(screen_.FindColour(0xFA00FA, &box));
    EXPECT_EQ(box.x, 300);
    EXPECT_EQ(box.y, 200);
    ASSERT_TRUE(screen_.FindColour(0xFAFA00, &box)) << "the corner mark";
    EXPECT_EQ(box.x, 300);
    EXPECT_EQ(box.y, 200);
    // Cleared before the delete so the cursor never holds a freed item.
    ClearCursorItem();
    delete item;
}

}  // namespace
