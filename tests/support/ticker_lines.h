#pragma once
// Checks on the lines of a ticker log (the game's VAULTMERE_TICKER_LOG file or TickerLogForTests()).
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lines of a ticker log file, without their line ends.
std::vector<std::string> TickerLinesForTests(const std::string& log);

// True for a line "You have discovered <room>!".
bool IsDiscoveryLine(const std::string& line);

// A game's greeting as the ticker shows it: the hero is placed on his square first, so the
// rooms he sees from it are discovered before the greeting; every line ahead of the first
// greeting is such a discovery, and the greeting shows `times` times in the whole log.
::testing::AssertionResult GreetingComesAfterDiscoveriesOnly(const std::vector<std::string>& lines,
                                                             const std::string& greeting, int times = 1);
::testing::AssertionResult GreetingComesAfterDiscoveriesOnly(const std::string& log, const std::string& greeting,
                                                             int times = 1);
