// The real executable, headless: a hero made on the command line has its own save name from
// the first turn, so that "Save and continue" in the settings window saves it at once, under a
// name that no other save of the index uses.
#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One record of another hero's save in the index, with that save's file.
const char* const kOtherHerosIndex =
    "1\nTess.sav\nTess the Adventurer\non Floor 3 of The Dungeon\n1\n2\n3\n4\n5\n6\n7\n";
const char* const kOtherHerosSave = "another hero's save";

struct SaveCase {
    const char* label;
    bool indexHasTess;        // another hero's "Tess.sav" is already in the index
    const char* expectedName;  // the file "Save and continue" writes
};

TEST(CommandLineHeroSave, SaveAndContinueSavesAtOnceUnderANameOfItsOwn) {
    const SaveCase cases[] = {
        {"a fresh user folder", false, "Tess.sav"},
        {"the name taken by another hero", true, "Tess_1.sav"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir user;
        // The cloud is off: the other hero's made-up save would otherwise be set aside at start-up
        // as one that does not load, and the notice saying so would take the script's input.
        WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n"
                                                "<setting name=\"enableSteamCloud\" value=\"0\"/>\n</config>\n");
        if (c.indexHasTess) {
            WriteWholeFile(user.file("loadsave.dat"), kOtherHerosIndex);
            WriteWholeFile(user.file("Tess.sav"), kOtherHerosSave);
        }
        // Escape opens the settings window; its second button saves and continues (the hero
        // plays without permadeath). Then the game waits with the hero in play.
        WriteWholeFile(user.file("script.txt"), "wait 300\nkey escape\nwait 300\nclick 1 585 426\nwait 100000000\n");
        const std::string saved = user.file(c.expectedName);
        SignalledRun run = RunGameAndSignal(
            {"-no-initial-config", "-player-random-build", "-player-permadeath=0", "-player-name=Tess"}, user.path(),
            {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}},
            [&](const std::string&) { return FileExists(saved); }, SIGTERM, 60);
        EXPECT_TRUE(run.signalSent) << "no save came from Save and continue\n" << run.output;
        EXPECT_FALSE(Contains(run.output, "refusing the save name")) << run.output;
        EXPECT_FALSE(Contains(run.output, "could not be saved")) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The index lists the hero's save; another hero's save is left as it was.
        EXPECT_TRUE(Contains(ReadWholeFile(user.file("loadsave.dat")), std::string(c.expectedName) + "\nTess the "))
            << ReadWholeFile(user.file("loadsave.dat"));
        if (c.indexHasTess) {
            EXPECT_EQ(ReadWholeFile(user.file("Tess.sav")), kOtherHerosSave);
            EXPECT_TRUE(Contains(ReadWholeFile(user.file("loadsave.dat")), "Tess.sav\nTess the Adventurer\non Floor 3"));
        }
    }
}

}  // namespace
