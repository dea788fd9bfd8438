// A burst of mixed lines (words wider than the ticker, lines as wide as the wrap allows, icons in
// groups) scrolled out, with a clear in the middle of the scroll: the ticker and the log file
// hold every line once, in order, with no empty line, and no frame shows empty top rows while
// lines wait.
#include "media/ticker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "media/screen.h"
#include "media/text.h"
#include "media/ticker_fixture.h"
#include "support/run_game.h"

namespace {

class TickerBurst : public TickerFixture {
protected:
    // Whether some pixel of the top three rows across the ticker shows the dark backing of a line.
    static bool TopRowsShowALine() {
        const Uint32 backing = SDL_MapRGB(ScreenSurface->format, kTickerBacking.r, kTickerBacking.g, kTickerBacking.b);
        for (int y = 0; y < 3; ++y)
            for (int x = kTickerLeft - kTickerBackingPad; x < kTickerRight; ++x) {
                Uint32 px = 0;
                std::memcpy(&px, static_cast<const Uint8*>(ScreenSurface->pixels) + y * ScreenSurface->pitch +
                                     x * ScreenSurface->format->BytesPerPixel,
                            ScreenSurface->format->BytesPerPixel);
                if (px == backing) return true;
            }
        return false;
    }
};

}  // namespace

TEST_F(TickerBurst, ABurstOfMixedLinesReachesTheLogWholeAndScrollsWithoutGaps) {
    TempDir tmp;
    const std::string path = tmp.file("log.txt");
    ASSERT_TRUE(OpenTickerLogFile(path));
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> icon(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xFF0000, 0xFF00, 0xFF, 0), SDL_FreeSurface);
    ASSERT_TRUE(icon != nullptr);
    SDL_FillRect(icon.get(), nullptr, SDL_MapRGB(icon->format, 255, 0, 0));
    int n = 1;
    while (TextWidth(Words(n + 1), TickerFont) <= kTickerWrapWidth) ++n;
    const std::string full = Words(n);  // as wide as a wrapped line may be
    const std::string giant(90, 'M');  // one word wider than the ticker
    ASSERT_GT(TextWidth(giant, TickerFont), kTickerWrapWidth);
    std::vector<std::string> expected;
    for (int round = 0; round < 6; ++round) {
        AddText(full, true);
        expected.push_back(full);
        AddText(giant, true);
        expected.push_back(giant);
        AddText("The imp ", false);
        NonBreakingTickerEntry* group = new NonBreakingTickerEntry;
        group->AddPart(new TextTickerEntry("burns 5", nullptr));
        group->AddPart(new IconTickerEntry(icon.get(), "fire"));
        AddTickerEntry(group);
        AddTickerEntry(new LineBreakTickerEntry);
        expected.push_back("The imp burns 5[fire]");
        AddText(giant + " " + full, true);  // wraps: the giant alone, then the full line
        expected.push_back(giant + " ");
        expected.push_back(full);
    }
    EXPECT_EQ(TickerLinesForTests(), expected);  // every line once, none empty, before any scrolls

    // Scrolled out a pixel a frame: the top rows never stand empty while lines wait. Half way
    // through, the ticker is cleared and one line posted.
    const int half = CountTickerLines() / 2;
    bool cleared = false;
    for (int frame = 0; frame < 3000 && CountTickerLines() > 4; ++frame) {
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 200, 200, 200));
        AdvanceFakeClockForTests(17);
        DrawTicker();
        ASSERT_TRUE(TopRowsShowALine()) << "frame " << frame << ": the top rows stand empty, the top piece at y "
                                        << Ticker.entries.front()->y;
        if (!cleared && CountTickerLines() <= half) {
            ClearTicker();
            AddText("After the clear.", true);
            cleared = true;
        }
    }
    ASSERT_TRUE(cleared) << "the ticker never scrolled half its lines out";
    CloseTickerLogFile();
    expected.push_back("After the clear.");
    std::string want;
    for (const std::string& line : expected) want += line + "\n";
    EXPECT_EQ(ReadWholeFile(path), want);
    EXPECT_EQ(TickerLogForTests(), expected);
    EXPECT_EQ(TickerLinesForTests(), std::vector<std::string>{"After the clear."});
}
