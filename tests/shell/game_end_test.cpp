// What a game leaves behind when it ends: the pictures of the texts it drew once go with it, so
// that a run of many games from the menu does not grow by every game's texts, while those of its
// last frames stay for the next game's first frame; the level squares kept for a next level stay
// for a load that follows at once and go back to the system before the main menu, so the menus'
// pictures read afresh after a game do not lift the process's peak on top of them.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/game_lifecycle.h"
#include "shell/game_end.h"
#include "media/font.h"
#include "media/text.h"
#include "media/text_fixture.h"
#include "platform/page_memory.h"

namespace {

using GameEndTest = GameFontTest;

TEST_F(GameEndTest, TheTextsDrawnOnceGoWithTheGameAndTheLastFramesTextsStay) {
    ClearTextCache();
    // A long game: many ticker lines, each drawn once, more than the cache keeps between games.
    for (int i = 0; i < 400; ++i) {
        const std::string line = "You hit the test monster for " + std::to_string(i) + " damage.";
        DrawText(10, 10, line.c_str(), kTextWhite, nullptr, TickerFont);
    }
    // Its last frame: the HUD's labels and numbers.
    const char* const hud[] = {"127", "Level 3", "1", "2", "3"};
    for (const char* text : hud) DrawText(10, 40, text, kTextGold, nullptr, MediumFont);
    ASSERT_GT(TextCacheSizeForTests(), kTextsKeptBetweenGames);
    EndCurrentGame();
    EXPECT_LE(TextCacheSizeForTests(), kTextsKeptBetweenGames) << "every game's texts would stay with the process";
    EXPECT_GE(TextCacheSizeForTests(), 5u) << "the next game's first frame renders every text of the HUD afresh";
    // The next game's first frame finds the HUD's texts; an old ticker line is drawn afresh.
    const size_t kept = TextCacheSizeForTests();
    for (const char* text : hud) DrawText(10, 40, text, kTextGold, nullptr, MediumFont);
    EXPECT_EQ(TextCacheSizeForTests(), kept) << "a text of the last frame was rendered again";
    DrawText(10, 10, "You hit the test monster for 0 damage.", kTextWhite, nullptr, TickerFont);
    EXPECT_EQ(TextCacheSizeForTests(), kept + 1) << "the first ticker line of the game was still kept";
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
