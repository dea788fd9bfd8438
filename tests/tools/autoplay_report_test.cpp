// What autoplay's table sums up over the games it played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/autoplay_report.h"

namespace {

// Each case feeds Median an unsorted list. For an odd count the middle value is taken after
// sorting: {7,3,5} sorts to {3,5,7}, giving 5. For an even count the two middle values are
// averaged: {6,5,4,7,3,8} sorts to {3,4,5,6,7,8}, giving (5+6)/2 = 5.5. An empty list is expected
// to give 0.0 rather than fail.
TEST(AutoplayReport, TheMedianIsTheMiddleResultOrTheMeanOfTheTwoMiddleOnes) {
    struct Case {
        const char* what;
        std::vector<int32_t> values;
        double median;
    };
    const Case cases[] = {
        {"an odd count, unsorted", {7, 3, 5}, 5.0},
        {"an even count: between the two middle results", {6, 5, 4, 7, 3, 8}, 5.5},
        {"an even count whose middle results agree", {2, 4, 4, 9}, 4.0},
        {"one result", {4}, 4.0},
        {"no result", {}, 0.0},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure inside the loop with the case's description, so a failing
        // case can be told apart from the others.
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(autoplay::Median(c.values), c.median);
    }
}

TEST(AutoplayReport, TheTablePrintsTheMediansOfAnEvenCountBetweenTheTwoMiddleResults) {
    // Two games: one dies on depth 2, the other on depth 3; depth 1 took them 100 and 300
    // turns, depth 2 took them 50 and 71.
    const std::vector<autoplay::GameResult> results = {
        autoplay::ParseReport(1, "LEVEL 1 100 30 30 1 2 0 0 0\nLEVEL 2 50 20 30 2 3 0 0 0\nEND death 2 150 4 4 by a Gnawer\n"),
        autoplay::ParseReport(2, "LEVEL 1 300 30 30 1 2 0 0 0\nLEVEL 2 71 20 30 2 3 0 0 0\nLEVEL 3 9 20 30 2 3 0 0 0\n"
                                 "END death 3 380 4 4 by a Gnawer\n"),
    };
    // Capture has to begin before PrintTable writes and end after it, because the table goes to
    // stdout rather than being returned.
    testing::internal::CaptureStdout();
    autoplay::PrintTable(results);
    const std::string out = testing::internal::GetCapturedStdout();
    // The games end on depths 2 and 3, so the median depth is (2+3)/2 = 2.5 and the spread runs
    // from 2 to 3.
    EXPECT_NE(out.find("median depth reached 2.5 (spread 2-3)"), std::string::npos) << out;
    // The padding is matched exactly, so any change to column widths breaks these checks. On depth
    // 1, both games reach it and the median of 100 and 300 turns is 200. On depth 2 it is the
    // median of 50 and 71, which is 60.5.
    EXPECT_NE(out.find("      1 |              2 |          200 |"), std::string::npos) << out;
    EXPECT_NE(out.find("      2 |              2 |         60.5 |"), std::string::npos) << out;
}

// A FIGHT line counts as a fight when the life lost is at least a fifth of the starting life, or
// the fight lasted at least 8 turns. With 130 starting life, 26 lost counts and 25 does not. Eight
// turns count even with nothing lost. A line with too few fields leaves seen false.
TEST(AutoplayReport, AWonGamesFinalFightCountsWhenTheBossTookAFifthOfTheLifeOrItLastedEightTurns) {
    struct Case {
        const char* what;
        const char* report;
        bool seen;
        bool fought;
    };
    const Case cases[] = {
        {"a fifth of the life lost in a short fight", "FIGHT 3 130 26 104 130\nEND victory 10 9000 4 5 812\n", true, true},
        {"less than a fifth in a short fight", "FIGHT 7 130 25 105 130\nEND victory 10 9000 4 5 812\n", true, false},
        {"eight turns with no life lost", "FIGHT 8 143 0 143 143\nEND victory 10 9000 4 5 812\n", true, true},
        {"the boss never near", "END victory 10 9000 4 5 812\n", false, false},
        {"a cut-short line", "FIGHT 9 143\nEND victory 10 9000 4 5 812\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const autoplay::GameResult r = autoplay::ParseReport(1, c.report);
        EXPECT_EQ(r.kind, "victory");
        EXPECT_EQ(r.fight.seen, c.seen);
        EXPECT_EQ(r.fight.Fought(), c.fought);
    }
    // A maximum of 131 that differs from the starting 130 shows that each of the five FIGHT fields
    // lands in its own member.
    const autoplay::GameResult r = autoplay::ParseReport(1, "FIGHT 6 130 40 97 131\nEND victory 10 9000 4 5 812\n");
    EXPECT_EQ(r.fight.turns, 6);
    EXPECT_EQ(r.fight.startHealth, 130);
    EXPECT_EQ(r.fight.lost, 40);
    EXPECT_EQ(r.fight.lowest, 97);
    EXPECT_EQ(r.fight.maxHealth, 131);
}

// Each pass is {turn, life, maximum, boss in sight, fight begins, boss fallen}. Only a log that
// ends with the boss fallen yields seen; otherwise every number stays 0.
TEST(AutoplayReport, TheFinalFightIsMeasuredFromTheBossSeenNearToHisFallTheKillingTurnIncluded) {
    // Made-up passes of a game's last level: {turn, life, maximum, boss in sight, the fight
    // begins (boss near or wounded), boss fallen (the count then includes the killing turn)}.
    struct Case {
        const char* what;
        std::vector<autoplay::BossTurn> log;
        bool seen;
        int32_t turns, startHealth, lost, lowest;
    };
    const Case cases[] = {
        {"blows before the boss came near do not count",
         {{90, 100, 100, false, false, false}, {95, 70, 100, true, false, false}, {100, 60, 100, true, true, false},
          {101, 50, 100, true, true, false}, {102, 50, 100, true, true, true}},
         true, 2, 60, 10, 50},
        {"the killing turn's blow counts, and the turn with it",
         {{100, 100, 100, true, true, false}, {101, 90, 100, true, true, false}, {102, 70, 100, true, false, true}},
         true, 2, 100, 30, 70},
        {"blows taken with the boss out of sight are a minion's",
         {{100, 100, 100, true, true, false}, {101, 80, 100, false, false, false}, {105, 40, 100, false, false, false},
          {106, 40, 100, true, true, false}, {107, 30, 100, true, true, false}, {108, 30, 100, true, false, true}},
         true, 8, 100, 30, 30},
        {"a heal in the fight gives no fallen life back",
         {{100, 100, 100, true, true, false}, {101, 60, 100, true, true, false}, {102, 90, 100, true, true, false},
          {103, 80, 100, true, true, false}, {104, 80, 100, true, false, true}},
         true, 4, 100, 50, 60},
        {"struck down from afar in one turn, never near",
         {{200, 100, 100, true, false, false}, {201, 100, 100, true, false, true}}, true, 1, 100, 0, 100},
        {"the boss never fell", {{100, 100, 100, true, true, false}, {101, 20, 100, true, true, false}}, false, 0, 0, 0, 0},
        {"the boss seen only far off and whole", {{100, 100, 100, true, false, false}}, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh measure is used for each case, because Note accumulates state. Result is read
        // only after every pass has been noted in turn order.
        autoplay::FinalFightMeasure measure;
        for (const autoplay::BossTurn& pass : c.log) measure.Note(pass);
        const autoplay::GameResult::Fight fight = measure.Result();
        EXPECT_EQ(fight.seen, c.seen);
        EXPECT_EQ(fight.turns, c.turns);
        EXPECT_EQ(fight.startHealth, c.startHealth);
        EXPECT_EQ(fight.lost, c.lost);
        EXPECT_EQ(fight.lowest, c.lowest);
        // The maximum is checked only for seen fights, because an unseen fight's fields are
        // expected to stay zero.
        if (c.seen) {
            EXPECT_EQ(fight.maxHealth, 100);
        }
    }
}

// Depth 1 is reached by five games and depth 2 by three. Two of five is below two of three, so
// depth 2 is the deadliest. Only the death at turn 150 falls strictly before turn 200.
TEST(AutoplayReport, TheChecksNameTheDeadliestDepthTheEarlyDeathsAndEachWinsFinalFight) {
    // Depth 1: five games reach it, two die there (one at turn 150, one at turn 200, which is
    // not before it). Depth 2: three reach it, two die there, the deadliest share. Depth 3: a
    // win whose boss never came near; depth 4: a win with its fight.
    const char* const reports[] = {
        "LEVEL 1 100 30 30 1 2 0 0 0\nLEVEL 2 200 20 30 2 3 0 0 0\nEND death 2 300 4 4 by a Gnawer\n",
        "LEVEL 1 100 30 30 1 2 0 0 0\nEND death 1 150 4 4 by a Gnawer\n",
        "LEVEL 1 100 30 30 1 2 0 0 0\nLEVEL 2 200 20 30 2 3 0 0 0\nLEVEL 3 300 20 30 2 3 0 0 0\n"
        "END victory 3 900 4 4 812\n",
        "LEVEL 1 100 30 30 1 2 0 0 0\nEND death 1 200 4 4 by a Gnawer\n",
        "LEVEL 1 100 30 30 1 2 0 0 0\nLEVEL 2 200 20 30 2 3 0 0 0\nEND death 2 320 4 4 by a Gnawer\n",
    };
    std::vector<autoplay::GameResult> results;
    // Seeds count up from 1 in report order, so the third report, the win with no FIGHT line, is
    // the one the output names as seed 3.
    uint32_t seed = 1;
    for (const char* report : reports) results.push_back(autoplay::ParseReport(seed++, report));
    results.push_back(autoplay::ParseReport(9, "FIGHT 8 100 10 90 100\nEND victory 4 990 4 4 900\n"));
    testing::internal::CaptureStdout();
    autoplay::PrintChecks(results);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("deadliest depth: 2 (2 deaths of 3 games reaching it)"), std::string::npos) << out;
    EXPECT_NE(out.find("deaths on depth 1 before turn 200: 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("(a fifth of the hero's life lost, or 8 turns): 1 of 2"), std::string::npos) << out;
    EXPECT_NE(out.find("seed 3: the hero never saw the boss near or wounded"), std::string::npos) << out;
    // The two wins make the "1 of 2": seed 3 has no fight and seed 9 lasted 8 turns. Its loss of
    // 10 out of 100 prints as 10 %.
    EXPECT_NE(out.find("seed 9: 8 turns, 10 of 100 life lost (10 %), lowest 90"), std::string::npos) << out;

    // No deaths at all.
    testing::internal::CaptureStdout();
    // A lone win with no deaths exercises the empty case: the deadliest depth prints as none and
    // the early-death count is 0.
    autoplay::PrintChecks({results[2]});
    const std::string none = testing::internal::GetCapturedStdout();
    EXPECT_NE(none.find("deadliest depth: none (no deaths)"), std::string::npos) << none;
    EXPECT_NE(none.find("deaths on depth 1 before turn 200: 0\n"), std::string::npos) << none;
}

}  // namespace
