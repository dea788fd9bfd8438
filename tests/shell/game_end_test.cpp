// What a game leaves behind when it ends: the pictures of the texts it drew go with it, so that
// a run of many games from the menu does not grow by every game's texts; the level squares kept
// for a next level stay for a load that follows at once and go back to the system before the main
// menu, so the menus' pictures read afresh after a game do not lift the process's peak on top of
// them.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "shell/game_lifecycle.h"
#include "shell/game_end.h"
#include "media/font.h"
#include "media/text.h"
#include "media/text_fixture.h"
#include "platform/page_memory.h"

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

TEST_F(GameEndTest, TheLevelSquaresAreKeptForALoadAndGoBackBeforeTheMenu) {
    ReleaseSparePages();
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = 160 * page;  // a level's squares, about
    void* squares = AllocatePages(bytes);
    ASSERT_NE(squares, nullptr);
    FreePages(squares, bytes);
    // Freed, the block is kept for the next level of its size: still mapped.
    std::vector<unsigned char> residency(160);
    ASSERT_EQ(mincore(squares, bytes, residency.data()), 0) << "the freed block was not kept";
    EndCurrentGame();
    // A load that follows the end at once (the trial of a save named on the command line, then
    // its game) takes the squares back without a fresh page.
    EXPECT_EQ(mincore(squares, bytes, residency.data()), 0) << "the ended game's squares were given back";
    void* again = AllocatePages(bytes);
    EXPECT_EQ(again, squares) << "the next level did not take the kept squares";
    FreePages(again, bytes);
    // The main menu gives them back before it reads its pictures afresh.
    ReleaseLastGameSquares();
    EXPECT_NE(mincore(squares, bytes, residency.data()), 0) << "the squares are still held in the menu";
}

}  // namespace
