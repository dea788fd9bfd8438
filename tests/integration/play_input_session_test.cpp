// The play screen's input in the real executable: a key step on the fixed frame clock, the
// window keys before the settings, and a recorded session of walking, fighting, picking up and
// casting that replays as the same game.
#include <gtest/gtest.h>

#include "support/run_game.h"
#include "support/screenshot_compare.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kLeaveAndQuit = kLeaveGameScript;

struct Played {
    GameRun run;
    std::string tickerLog;
};

const std::vector<std::string> kRandomHero = {"-no-initial-config", "-player-random-build", "-debug-flag"};

// Plays the script in the user folder given, which keeps what the run wrote (its screenshots).
Played PlayIn(const TempDir& user, const std::string& script, std::map<std::string, std::string> env,
              const std::string& recordTo = "", const std::vector<std::string>& args = kRandomHero) {
    WriteWholeFile(user.file("config.xml"),
                   "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    // The last build, for the heroes that ask for it: the first seven skills.
    WriteWholeFile(user.file("last.txt"), "0\n1\n2\n3\n4\n5\n6\n");
    WriteWholeFile(user.file("script.txt"), script);
    env["VAULTMERE_INPUT_SCRIPT"] = user.file("script.txt");
    env["VAULTMERE_TICKER_LOG"] = user.file("ticker.txt");
    if (!recordTo.empty()) env["VAULTMERE_INPUT_RECORD"] = recordTo;
    Played p;
    p.run = RunGame(args, user.path(), env);
    p.tickerLog = ReadWholeFile(user.file("ticker.txt"));
    return p;
}

Played Play(const std::string& script, std::map<std::string, std::string> env, const std::string& recordTo = "",
            const std::vector<std::string>& args = kRandomHero) {
    TempDir user;
    return PlayIn(user, script, std::move(env), recordTo, args);
}

std::string LeavingLine(const std::string& output) {
    const std::string marker = "Leaving the game after ";
    const size_t at = output.find(marker);
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

int Turns(const std::string& output) {
    const std::string line = LeavingLine(output);
    return line.empty() ? -1 : std::atoi(line.c_str() + 23);
}

// The hero's final square "x, y" of the leaving line.
std::pair<int, int> FinalSquare(const std::string& output) {
    const std::string line = LeavingLine(output);
    const size_t at = line.find(", at (");
    if (at == std::string::npos) return {-1, -1};
    return {std::atoi(line.c_str() + at + 6), std::atoi(line.c_str() + line.find(", ", at + 6) + 2)};
}

TEST(PlayInputSession, ADPressOnThirtyMillisecondFramesWalksOneSquareWithOneTurn) {
    const std::map<std::string, std::string> env = {{"VAULTMERE_FRAME_MS", "30"}};
    // A room with nobody in it and open floor east of the hero's start, whatever the seed.
    std::vector<std::string> args = kRandomHero;
    for (const char* arg : {"-testroom", "Tutorial Chamber: Levers", "-x", "1", "-y", "1"}) args.push_back(arg);
    Played still = Play(std::string("seed 1\nwait 300\n") + kLeaveAndQuit, env, "", args);
    ASSERT_EQ(still.run.exitCode, 0) << still.run.output;
    ASSERT_EQ(Turns(still.run.output), 0) << still.run.output;
    // The key is let go long before the square is done: the step finishes all the same.
    Played stepped =
        Play(std::string("seed 1\nwait 300\nkeydown d\nwait 60\nkeyup d\nwait 600\n") + kLeaveAndQuit, env, "", args);
    ASSERT_EQ(stepped.run.exitCode, 0) << stepped.run.output;
    EXPECT_EQ(Turns(stepped.run.output), 1) << stepped.run.output;
    const auto start = FinalSquare(still.run.output);
    const auto end = FinalSquare(stepped.run.output);
    EXPECT_EQ(end.first, start.first + 1);
    EXPECT_EQ(end.second, start.second);
}

TEST(PlayInputSession, EscapeClosesTheOpenWindowsBeforeItLeavesTheGame) {
    // Inventory and equipment open; two Escapes close them and the game goes on (the rest
    // counts), the third leaves. A screenshot after each key (it takes no game time) shows
    // which windows are open: bitmap_0 none, 1 the inventory, 2 both, 3 the equipment, 4 none.
    const std::string script = std::string("seed 1\nwait 300\nscreenshot\nkey i\nwait 50\nscreenshot\n") +
                               "key c\nwait 50\nscreenshot\nkey escape\nwait 50\nscreenshot\n" +
                               "key escape\nwait 50\nscreenshot\nkey space\nwait 100\n" + kLeaveAndQuit;
    TempDir user;
    Played p = PlayIn(user, script, {{"VAULTMERE_FRAME_MS", "30"}});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    EXPECT_EQ(Turns(p.run.output), 1) << p.run.output;
    const auto shot = [&user](int n) { return user.file("bitmap_" + std::to_string(n) + ".bmp"); };
    // Each window's corner on the 1280 x 720 screen, and a box inside it clear of the other.
    const auto inventory = [&](int a, int b) { return ScreenshotChange(shot(a), shot(b), 760, 30, 280, 200); };
    const auto equipment = [&](int a, int b) { return ScreenshotChange(shot(a), shot(b), 110, 110, 280, 200); };
    EXPECT_GT(inventory(0, 1), 0.5) << "i did not open the inventory";
    EXPECT_LT(equipment(0, 1), 0.02) << "i opened the equipment too";
    EXPECT_GT(equipment(1, 2), 0.5) << "c did not open the equipment";
    EXPECT_LT(inventory(1, 2), 0.02) << "c changed the inventory";
    EXPECT_LT(inventory(0, 3), 0.02) << "the first Escape did not close the inventory";
    EXPECT_LT(equipment(2, 3), 0.02) << "the first Escape closed the equipment too";
    EXPECT_LT(equipment(0, 4), 0.02) << "the second Escape did not close the equipment";
    EXPECT_LT(ScreenshotChange(shot(0), shot(4)), 0.02) << "the play screen did not come back";
}

// A hero of the first seven skills (the Rusty Blade in hand, the axe's Cleaving Blow on ability
// key 1) in the Tinker's Workshop on seed 5, next to the Sickly Diggle east of (9, 7): a strike
// with the blade, the blow cast at the diggle, a walk up and west beside the steaks and a
// shift-click that picks them up.
TEST(PlayInputSession, ARecordedSessionOfWalkingFightingPickingUpAndCastingReplaysTheSame) {
    const std::vector<std::string> args = {"-no-initial-config", "-player-last-build", "-debug-flag", "-testroom",
                                           "Tinker's Workshop", "-x", "9", "-y", "7"};
    const auto step = [](const char* arrow) {
        return std::string("keydown ") + arrow + "\nwait 100\nkeyup " + arrow + "\nwait 300\n";
    };
    std::ostringstream script;
    script << "seed 5\nwait 300\n";
    script << "click 1 768 416\nwait 400\n";
    // Select the first ability, aim it with the right button held, cast on release.
    script << "key 1\nwait 50\nbuttondown 3 768 416\nmove 770 420\nwait 50\nbuttonup 3 770 420\nwait 500\n";
    script << step("up") << step("left") << step("left");
    script << "keydown left_shift\nclick 1 640 352\nwait 300\nkeyup left_shift\nwait 200\n";
    script << kLeaveAndQuit;
    TempDir dir;
    Played live = Play(script.str(), {{"VAULTMERE_FRAME_MS", "30"}}, dir.file("recording.txt"), args);
    ASSERT_EQ(live.run.exitCode, 0) << live.run.output;
    // A strike: the blade's line and its breakdown, 6 slashing and the stance's 2 piercing.
    const size_t strike = live.tickerLog.find("You slash the Sickly Diggle! ([icon] 6 slashing, [icon] 2 piercing)\n");
    EXPECT_NE(strike, std::string::npos) << live.tickerLog;
    EXPECT_NE(live.run.output.find("Monster takes 8 damage by the player"), std::string::npos) << live.run.output;
    // A cast: Cleaving Blow's 8 slashing and 2 crushing, with no blade line of its own, fell the diggle.
    const size_t cast = live.run.output.find("Monster takes 10 damage by the player");
    EXPECT_NE(cast, std::string::npos) << live.run.output;
    EXPECT_GT(cast, live.run.output.find("Monster takes 8 damage by the player")) << live.run.output;
    EXPECT_EQ(live.tickerLog.find("You slash", strike + 1), std::string::npos) << live.tickerLog;
    EXPECT_NE(live.tickerLog.find("The Sickly Diggle collapses"), std::string::npos) << live.tickerLog;
    // A pick-up: the five steaks leave with the hero, who took six turns (strike, cast, three
    // steps, pick-up).
    EXPECT_EQ(Turns(live.run.output), 6) << live.run.output;
    const size_t leaves = live.run.output.find("The hero leaves with ");
    ASSERT_NE(leaves, std::string::npos) << live.run.output;
    const std::string carrying = live.run.output.substr(leaves);
    EXPECT_NE(carrying.substr(0, carrying.find('\n')).find("; Aged Steak(5)"), std::string::npos) << carrying;

    const std::string recording = ReadWholeFile(dir.file("recording.txt"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Played replay = Play(recording, {}, "", args);
        ASSERT_EQ(replay.run.exitCode, 0) << replay.run.output;
        EXPECT_EQ(LeavingLine(replay.run.output), LeavingLine(live.run.output));
        EXPECT_EQ(replay.tickerLog, live.tickerLog);
    }
}

TEST(PlayInputSession, AGameLeftWaitingAfterItsScriptEndsByItselfAndKeepsItsSave) {
    // The level boost opens the level-up notice and then the skill tome; the script's leave
    // keys go to those, so the game is still running when the script has played out. With no
    // window nothing else can answer: the game must end on its own, saving, long before the
    // harness would kill it.
    const std::string script = std::string("seed 1\nwait 300\nkey l\nwait 500\nclick 1 640 352\nwait 800\n") +
                               kLeaveAndQuit;
    TempDir user;
    WriteWholeFile(user.file("config.xml"),
                   "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    WriteWholeFile(user.file("script.txt"), script);
    const GameRun run = RunGame(kRandomHero, user.path(),
                                {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}, {"VAULTMERE_FRAME_MS", "30"}}, 100);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("character has leveled"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Input script: played to its end"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("gets no other input; ending it"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Ending on a termination signal"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("without saving the game"), std::string::npos) << run.output;
    EXPECT_TRUE(FileExists(user.file("Random Hero.sav")));
}

}  // namespace
