// The save index of the real executable when it is damaged or gone: it is rebuilt from the
// saves on disk, the damaged one kept aside, no new hero's save lands on an old save's file, and
// no empty index goes over the cloud's while saves are there.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "store_platform/cloud_files.h"
#include "support/run_game.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const kCloudOff =
    "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n<setting name=\"enableSteamCloud\" value=\"0\"/>\n"
    "</config>\n";
const char* const kCloudOn = "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n";

// The file names an index text lists, in order; {"(unreadable)"} when it does not parse.
std::vector<std::string> ListedSaves(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.empty() || line.find_first_not_of("0123456789") != std::string::npos) {
        return {"(unreadable)"};
    }
    std::vector<std::string> names;
    for (int r = std::stoi(line); r > 0; --r) {
        std::string name;
        if (!std::getline(in, name)) return {"(unreadable)"};
        for (int skip = 0; skip < 9; ++skip) {
            if (!std::getline(in, line)) return {"(unreadable)"};
        }
        names.push_back(name);
    }
    return names;
}

// A new hero "Tess" played from the command line and left at once (saved on leaving).
GameRun PlayNewTess(const TempDir& user, const std::string& seed) {
    WriteWholeFile(user.file("script.txt"), "seed " + seed + "\n" + kLeaveGameScript);
    return RunGame({"-no-initial-config", "-player-random-build", "-player-name=Tess"}, user.path(),
                   {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}}, 90);
}

}  // namespace

TEST(SaveIndexSession, ADamagedOrMissingIndexIsRebuiltAndANewHeroKeepsOffTheOldSave) {
    struct Case {
        const char* label;
        bool remove;            // the index is deleted
        std::string damaged;    // or replaced by these bytes
    };
    const Case cases[] = {
        {"twenty bytes of noise", false, std::string("\x9c\x01\xf7Zq\x00\x83\xee\x12\n\xb4\x7f\xc2\x05m\xd9\x1a\x60\x3e\x88", 20)},
        {"a count the records do not fill", false, "3\nTess.sav\nTess the Adventurer\n"},
        {"deleted", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir user;
        WriteWholeFile(user.file("config.xml"), kCloudOff);
        GameRun first = PlayNewTess(user, "5");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        const std::string old = ReadWholeFile(user.file("Tess.sav"));
        ASSERT_EQ(old.compare(0, 4, "ZNCH"), 0) << first.output;
        if (c.remove) {
            ASSERT_EQ(std::remove(user.file("loadsave.dat").c_str()), 0);
        } else {
            WriteWholeFile(user.file("loadsave.dat"), c.damaged);
        }

        GameRun second = PlayNewTess(user, "6");
        ASSERT_EQ(second.exitCode, 0) << second.output;
        EXPECT_TRUE(ReadWholeFile(user.file("Tess.sav")) == old) << "the old save was replaced\n" << second.output;
        EXPECT_EQ(ReadWholeFile(user.file("Tess_1.sav")).compare(0, 4, "ZNCH"), 0) << second.output;
        EXPECT_EQ(ListedSaves(ReadWholeFile(user.file("loadsave.dat"))),
                  (std::vector<std::string>{"Tess_1.sav", "Tess.sav"}));
        if (!c.remove) {
            EXPECT_EQ(ReadWholeFile(user.file("loadsave.dat.bad")), c.damaged) << "the damaged index is not kept";
            EXPECT_TRUE(Contains(second.output, "loadsave.dat.bad")) << second.output;
        }
    }
}

TEST(SaveIndexSession, BothIndexesGoneTheCloudGetsTheRebuiltOneNotAnEmptyOne) {
    TempDir user;
    WriteWholeFile(user.file("config.xml"), kCloudOn);
    GameRun first = PlayNewTess(user, "5");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(FileExists(user.file("store/cloud/loadsave.dat"))) << first.output;
    ASSERT_EQ(std::remove(user.file("loadsave.dat").c_str()), 0);
    ASSERT_EQ(std::remove(user.file("store/cloud/loadsave.dat").c_str()), 0);

    WriteWholeFile(user.file("script.txt"), kQuitFromMenuScript);
    GameRun plain = RunGame({"-no-initial-config"}, user.path(), {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(ListedSaves(ReadWholeFile(user.file("loadsave.dat"))), (std::vector<std::string>{"Tess.sav"}))
        << plain.output;
    std::string cloudIndex;
    uint32_t crc = 0;
    ASSERT_TRUE(DecodeCloudFile(ReadWholeFile(user.file("store/cloud/loadsave.dat")), &cloudIndex, &crc))
        << plain.output;
    EXPECT_EQ(ListedSaves(cloudIndex), (std::vector<std::string>{"Tess.sav"}));
}
