// The golden files of the pinned results: a value that moved fails with both values and the
// hint to record it, and with VAULTMERE_REGENERATE_GOLDEN the file is written instead, every
// other line in its place.
#include "support/golden_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// One comment line, a plain value and a value holding a space, so a value is checked to run to the
// end of its line.
const char* const kValues = "# comment kept\nalpha 0x01\nbeta two words\n";

TEST(GoldenFiles, ARecordedValuePassesAndAMovedOrMissingOneFailsNamingBoth) {
    // "0" counts as off, so this test only checks and never writes, even when the switch is set
    // for the run.
    ScopedEnv off("VAULTMERE_REGENERATE_GOLDEN", "0");
    TempDir dir;
    WriteWholeFile(dir.file("values.txt"), kValues);
    GoldenValues golden(dir.file("values.txt"));
    EXPECT_TRUE(golden.Matches("alpha", "0x01"));
    EXPECT_TRUE(golden.Matches("beta", "two words"));
    const ::testing::AssertionResult moved = golden.Matches("alpha", "0x02");
    EXPECT_FALSE(moved);
    EXPECT_NE(std::string(moved.message()).find("recorded 0x01, now 0x02"), std::string::npos) << moved.message();
    EXPECT_NE(std::string(moved.message()).find("regenerate_goldens.sh"), std::string::npos) << moved.message();
    // An unknown key fails, and so does the first word of a comment line, since comment lines
    // carry no key.
    EXPECT_FALSE(golden.Matches("gamma", "3"));
    EXPECT_FALSE(golden.Matches("comment", "kept"));
    EXPECT_FALSE(GoldenValues(dir.file("missing.txt")).Matches("alpha", "0x01"));
    // Failed checks leave the file byte for byte as it was.
    EXPECT_EQ(ReadWholeFile(dir.file("values.txt")), kValues);

    WriteWholeFile(dir.file("text.txt"), "one\ntwo\nthree\n");
    EXPECT_TRUE(MatchesGoldenFile(dir.file("text.txt"), "one\ntwo\nthree\n"));
    const ::testing::AssertionResult text = MatchesGoldenFile(dir.file("text.txt"), "one\nTWO\nthree\n");
    EXPECT_FALSE(text);
    EXPECT_NE(std::string(text.message()).find("differs at line 2\nrecorded: two\nnow:      TWO"), std::string::npos)
        << text.message();
    // A missing final line end is enough for a mismatch, and a missing file fails even against
    // empty text.
    EXPECT_FALSE(MatchesGoldenFile(dir.file("text.txt"), "one\ntwo\nthree"));
    EXPECT_FALSE(MatchesGoldenFile(dir.file("missing.txt"), ""));
}

TEST(GoldenFiles, TheSwitchRecordsMovedAndNewValuesKeepingEveryOtherLine) {
    ScopedEnv on("VAULTMERE_REGENERATE_GOLDEN", "1");
    ASSERT_TRUE(RegeneratingGoldens());
    TempDir dir;
    WriteWholeFile(dir.file("values.txt"), kValues);
    // Captures standard output so that anything the regenerating writes print stays out of the
    // test log.
    testing::internal::CaptureStdout();
    {
        GoldenValues golden(dir.file("values.txt"));
        EXPECT_TRUE(golden.Matches("alpha", "0x02"));
        EXPECT_TRUE(golden.Matches("beta", "two words"));
        EXPECT_TRUE(golden.Matches("gamma", "3"));
    }
    // The moved value is rewritten in its place and the new key is appended at the end.
    EXPECT_EQ(ReadWholeFile(dir.file("values.txt")), "# comment kept\nalpha 0x02\nbeta two words\ngamma 3\n");
    // A text file that did not exist yet is created, and the check passes.
    EXPECT_TRUE(MatchesGoldenFile(dir.file("text.txt"), "a new text\n"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadWholeFile(dir.file("text.txt")), "a new text\n");
    {
        ScopedEnv off("VAULTMERE_REGENERATE_GOLDEN", "0");
        EXPECT_FALSE(RegeneratingGoldens());
        // With the switch off again, the written files pass as recorded results.
        EXPECT_TRUE(GoldenValues(dir.file("values.txt")).Matches("alpha", "0x02"));
        EXPECT_TRUE(MatchesGoldenFile(dir.file("text.txt"), "a new text\n"));
    }
}

}  // namespace
