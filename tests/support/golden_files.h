#pragma once
// Pinned results kept as text files of the source tree (a whole text, or one "key value" line per
// case), which the tests compare with what the game makes now. Run with
// VAULTMERE_REGENERATE_GOLDEN=1 (scripts/regenerate_goldens.sh runs every such test so), a test
// writes what it made into its file instead and passes; the diff of the files is then what to
// review and commit. docs/content.md lists the tests and what changes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// True when VAULTMERE_REGENERATE_GOLDEN is set to anything but "" or "0".
bool RegeneratingGoldens();

// `actual` against the whole of the file `relative` (a path under the source tree, or an
// absolute one); a mismatch
// names the first line that differs. While regenerating, writes `actual` to the file.
::testing::AssertionResult MatchesGoldenFile(const std::string& relative, const std::string& actual);

// "0x" and sixteen hexadecimal digits: how the checksums are written.
std::string GoldenHex(uint64_t value);

// A file of "key value" lines (lines starting with '#' are comments, kept as they are). Each
// case checks its value by its key; while regenerating, a changed or new value is written back
// at once, every other line kept in its place.
class GoldenValues {
public:
    explicit GoldenValues(std::string relative);
    ::testing::AssertionResult Matches(const std::string& key, const std::string& value);

private:
    void Write() const;

    std::string relative_;
    std::vector<std::pair<std::string, std::string>> lines_;  // key (empty for a comment), value or text
    bool readable_ = false;
};
