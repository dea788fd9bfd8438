// The file helpers the game sessions furnish their user folders with: a file or a folder that
// cannot be made fails the running test with its path and the reason, so that a session never
// goes on to start the game on a half-furnished folder and fail far from the cause.
#include "support/run_game.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SessionFiles, WrittenFilesAndMadeFoldersHoldWhatWasAskedFor) {
    TempDir user;
    ASSERT_TRUE(MakeFolders(user.file("mods/bench/mod")));
    ASSERT_TRUE(MakeFolders(user.file("mods/bench/mod")));  // already there
    WriteWholeFile(user.file("mods/bench/mod/mod.xml"), std::string("<zarnochmod/>\0tail", 18));
    EXPECT_EQ(ReadWholeFile(user.file("mods/bench/mod/mod.xml")), std::string("<zarnochmod/>\0tail", 18));
}

TEST(SessionFiles, AFileOrFolderThatCannotBeMadeFailsTheTestWithItsPath) {
    TempDir user;
    // The failure checks take no local variables: the folder's path goes through a static.
    static std::string folder;
    folder = user.path();
    WriteWholeFile(user.file("plain"), "a file where a folder is wanted");
    EXPECT_NONFATAL_FAILURE(WriteWholeFile(folder + "/missing/config.xml", "<config/>"), "missing/config.xml: ");
    EXPECT_NONFATAL_FAILURE(WriteWholeFile(folder + "/plain/config.xml", "<config/>"), "plain/config.xml: ");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(MakeFolders(folder + "/plain/mods")), "plain/mods could not be made: ");
    EXPECT_FALSE(FileExists(user.file("missing/config.xml")));
}

}  // namespace
