// One seed and one input script make one game, whatever the process's memory looks like and
// however long its frames really take: the real executable plays the same script under three
// memory layouts, and the three saves are the same bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

const std::vector<std::string> kRandomHero = {"-no-initial-config", "-player-random-build", "-debug-flag"};

// A seeded hero clicks a square a few steps away as the script's last command: the walk goes
// on after the script has played out, and the game, left without input (it has no window),
// ends by itself after its idle wait and saves on the way out. The monsters walk the level
// while the hero does.
const char* const kWalkPastTheEnd = "seed 7\nwait 500\nclick 1 535 458\n";

struct Layout {
    const char* name;
    std::map<std::string, std::string> env;  // variables the game never reads
};

// The stack moved by a large environment, the heap's fresh and freed blocks filled with a
// pattern, the heap grown in larger steps.
std::vector<Layout> Layouts() {
    return {
        {"plain", {}},
        {"shifted stack, perturbed heap", {{"VAULTMERE_TEST_PADDING", std::string(5000, 'p')}, {"MALLOC_PERTURB_", "165"}}},
        {"padded heap", {{"VAULTMERE_TEST_PADDING", std::string(700, 'q')}, {"MALLOC_TOP_PAD_", "3145728"}}},
    };
}

TEST(ScriptedRunSave, OneScriptGivesTheSameSaveUnderEveryMemoryLayout) {
    std::string first;
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        TempDir user;
        TempDir store;
        WriteWholeFile(user.file("config.xml"),
                       "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
        WriteWholeFile(user.file("script.txt"), kWalkPastTheEnd);
        std::map<std::string, std::string> env = layout.env;
        env["VAULTMERE_INPUT_SCRIPT"] = user.file("script.txt");
        env["VAULTMERE_STORE_DIR"] = store.path();
        const GameRun run = RunGame(kRandomHero, user.path(), env, 150);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.output.find("gets no other input; ending it"), std::string::npos) << run.output;
        ASSERT_TRUE(FileExists(user.file("Random Hero.sav"))) << run.output;
        const std::string save = ReadWholeFile(user.file("Random Hero.sav"));
        ASSERT_GT(save.size(), 100000u);
        if (first.empty()) {
            first = save;
            continue;
        }
        EXPECT_EQ(save.size(), first.size());
        size_t at = 0;
        while (at < save.size() && at < first.size() && save[at] == first[at]) ++at;
        EXPECT_TRUE(save == first) << "the save differs from the first layout's from byte " << at;
    }
}

}  // namespace
