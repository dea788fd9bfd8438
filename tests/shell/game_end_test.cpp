// What a game leaves behind when it ends: the pictures of the texts it drew go with it, so that
// a run of many games from the menu does not grow by every game's texts.
#include <gtest/gtest.h>

#include "shell/game_lifecycle.h"
#include "media/font.h"
#include "media/text.h"
#include "media/text_fixture.h"

namespace {

using GameEndTest = GameFontTest;

TEST_F(GameEndTest, TheTextPicturesAGameDrewGoWithIt) {
    ClearTextCache();
    // A ticker line and a number of the play screen, each kept for drawing again.
    DrawText(10, 10, "You have discovered the Hall of Tests!", kTextWhite, nullptr, TickerFont);
    DrawText(10, 40, "127", kTextGold, nullptr, MediumFont);
    ASSERT_EQ(TextCacheSize(), 2u);
    EndCurrentGame();
    EXPECT_EQ(TextCacheSize(), 0u) << "the next game would start with the pictures of this one's texts";
    // Drawing again after the game renders afresh and keeps it for the next frames.
    DrawText(10, 10, "You have discovered the Hall of Tests!", kTextWhite, nullptr, TickerFont);
    EXPECT_EQ(TextCacheSize(), 1u);
}

}  // namespace
