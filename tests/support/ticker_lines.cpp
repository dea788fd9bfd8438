/*
 * Splits a ticker log into lines and checks where a greeting falls among them. The string overload
 * of GreetingComesAfterDiscoveriesOnly splits the log with TickerLinesForTests, runs the line
 * check and appends the whole log to any failure. The line check counts every greeting and fails
 * on the first non-discovery line before the first greeting.
 */
#include "support/ticker_lines.h"

#include <sstream>

std::vector<std::string> TickerLinesForTests(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool IsDiscoveryLine(const std::string& line) {
    const std::string head = "You have discovered ";
    // The size check needs at least one character between the prefix and the '!', so "You have
    // discovered !" is not a discovery.
    return line.size() > head.size() + 1 && line.compare(0, head.size(), head) == 0 && line.back() == '!';
}

::testing::AssertionResult GreetingComesAfterDiscoveriesOnly(const std::vector<std::string>& lines,
                                                             const std::string& greeting, int times) {
    int seen = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == greeting) {
            ++seen;
        } else if (seen == 0 && !IsDiscoveryLine(lines[i])) {
            return ::testing::AssertionFailure() << "line " << i + 1 << " \"" << lines[i]
                                                 << "\" comes before the greeting";
        }
    }
    if (seen != times) {
        return ::testing::AssertionFailure() << "the greeting shows " << seen << " times, not " << times;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GreetingComesAfterDiscoveriesOnly(const std::string& log, const std::string& greeting,
                                                             int times) {
    ::testing::AssertionResult result = GreetingComesAfterDiscoveriesOnly(TickerLinesForTests(log), greeting, times);
    if (!result) result << "\n" << log;
    return result;
}
