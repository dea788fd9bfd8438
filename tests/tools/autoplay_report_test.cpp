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

}  // namespace
