// The real executable, headless: a hero set down inside a small monster zoo discovers it at
// once, and the zoo's sleepers wake and go for him while he rests.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Seed 3 puts a sleeper on the pen's other square, beside the hero; twelve rests follow.
TickerRun RestInTheZooPen() {
    TempDir user;
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    std::string script = "seed 3\nwait 300\n";
    for (int i = 0; i < 12; ++i) script += "key space\nwait 40\n";
    script += kLeaveGameScript;
    WriteWholeFile(user.file("script.txt"), script);
    TickerRun r;
    r.run = RunGame({"-no-initial-config", "-player-random-build", "-debug-flag", "-testroom", "Zoo Test Pen", "-x", "1",
                     "-y", "1"},
                    user.path(),
                    {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                     {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")}});
    r.tickerLog = ReadWholeFile(user.file("ticker.txt"));
    return r;
}

TEST(ZooSession, TheSleepersOfADiscoveredZooWakeAndStrikeTheHero) {
    const TickerRun r = RestInTheZooPen();
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    EXPECT_NE(r.tickerLog.find("You gaze in upon what appears to be a menagerie"), std::string::npos) << r.tickerLog;
    // A melee blow of the zoo's creature: its verb line with the breakdown, and the damage taken.
    const std::regex meleeLine("(The [A-Za-z ]+|Something) [a-z]+ you! \\(([^)\n]*)\\)");
    EXPECT_TRUE(std::regex_search(r.tickerLog, meleeLine)) << r.tickerLog;
    EXPECT_NE(r.run.output.find("Player takes "), std::string::npos) << r.run.output;
}

}  // namespace
