// The real executable, headless: a spell-casting monster finds the resting hero, announces its
// spell in the ticker and hurts him with it, the same way in every run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/run_game.h"

namespace {

// The Mud Newt of the test room "Caster Test Burrow" (rooms.xml), the spitting caster of the
// first depth, four squares from the hero beyond water it does not cross and alone with him on
// the level: what generation places elsewhere never meets him, and "-testcalm" holds off the
// wandering monsters, so none comes to the resting hero either; new monsters, items or rooms leave this
// session alone. The newt can only spit at him, so he falls to its spells, never to its bite.
// The hero is the default build (the first seven skills), whatever skills are added later.
#define CASTER_SEED "seed 36\n"
TickerRun RestNearTheCaster(int rests) {
    TempDir user;
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    WriteWholeFile(user.file("last.txt"), "0\n1\n2\n3\n4\n5\n6\n");
    // Rests, answering every notice (a level gained) with Return, then leaves the game (the
    // epitaph and high scores of a hero who died included) and quits.
    std::ostringstream script;
    script << CASTER_SEED "wait 200\n";
    for (int i = 0; i < rests; ++i) script << "key space\nwait 20\nkey return\nwait 20\n";
    script << kLeaveGameScript << "wait 300\nkey escape\nwait 300\nclick 1 535 458\n";
    WriteWholeFile(user.file("script.txt"), script.str());
    TickerRun r;
    // -debug-flag prints the hero's state as the game is left ("Leaving the game after ...").
    r.run = RunGame({"-no-initial-config", "-player-last-build", "-debug-flag", "-testcalm", "-testroom", "Caster Test Burrow", "-x",
                     "2", "-y", "2"},
                    user.path(),
                    {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                     {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")}});
    r.tickerLog = ReadWholeFile(user.file("ticker.txt"));
    return r;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(CasterSession, ACasterAnnouncesItsSpellAndHurtsTheRestingHeroTheSameWayEveryRun) {
    const TickerRun first = RestNearTheCaster(400);
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
    EXPECT_EQ(first.run.output.find("No test room"), std::string::npos) << first.run.output;
    const int casts = Count(first.tickerLog, "The Mud Newt spits bile at you!\n");
    EXPECT_GE(casts, 2) << first.tickerLog;
    // Each spit lands its 4 toxic and 2 acidic points on the unprotected hero, or half of them
    // when he resists it (a roll against his magic resistance, which some seeds' draws win);
    // nothing else hurts him.
    const int whole = Count(first.run.output, "Player takes 6 damage!");
    EXPECT_GE(whole, 1) << first.run.output;
    EXPECT_EQ(whole + Count(first.run.output, "Player takes 3 damage!"), casts) << first.run.output;
    EXPECT_EQ(Count(first.run.output, "Player takes "), casts) << first.run.output;
    EXPECT_EQ(Count(first.tickerLog, "does no damage"), 0) << first.tickerLog;
    EXPECT_NE(first.run.output.find("Leaving the game after "), std::string::npos) << first.run.output;

    const TickerRun second = RestNearTheCaster(400);
    ASSERT_EQ(second.run.exitCode, 0) << second.run.output;
    EXPECT_EQ(second.tickerLog, first.tickerLog);
}

}  // namespace
