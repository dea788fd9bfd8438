// What autoplay's table sums up over the games it played.
#include <gtest/gtest.h>

#include <vector>

#include "tools/autoplay_report.h"

namespace {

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
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(autoplay::Median(c.values), c.median);
    }
}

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
    const autoplay::GameResult r = autoplay::ParseReport(1, "FIGHT 6 130 40 97 131\nEND victory 10 9000 4 5 812\n");
    EXPECT_EQ(r.fight.turns, 6);
    EXPECT_EQ(r.fight.startHealth, 130);
    EXPECT_EQ(r.fight.lost, 40);
    EXPECT_EQ(r.fight.lowest, 97);
    EXPECT_EQ(r.fight.maxHealth, 131);
}

}  // namespace
