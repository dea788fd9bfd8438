// Recording a session of the real executable and replaying the recording plays the same game.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The line the play loop prints with -debug-flag as the hero leaves the game: the number of
// hero turns and the hero's square ("" when it is missing).
std::string LeavingLine(const std::string& output) {
    const std::string marker = "Leaving the game after ";
    const size_t at = output.find(marker);
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

struct Played {
    GameRun run;
    std::string tickerLog;
};

Played Play(const std::map<std::string, std::string>& extraEnv) {
    TempDir user;
    WriteWholeFile(user.file("config.xml"),
                   "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    std::map<std::string, std::string> env = extraEnv;
    env["VAULTMERE_TICKER_LOG"] = user.file("ticker.txt");
    Played p;
    p.run = RunGame({"-no-initial-config", "-player-random-build", "-debug-flag"}, user.path(), env);
    p.tickerLog = ReadWholeFile(user.file("ticker.txt"));
    return p;
}

TEST(Recording, ARealTimeSessionReplaysFromItsRecordingAsTheSameGame) {
    // Rests, walks by held keys (how far depends on the frame times) and by a click, then
    // leave and quit; played on the real clock as a player would.
    // The seed is fixed so the clicked walk is short enough to end well before the Escape:
    // a walk still under way takes the first Escape as its interruption. On a loaded machine
    // it may still be under way, so the release of a key no command uses (left Shift) stops
    // it first; after a finished walk that release does nothing. The windows of the leave
    // get a second each to open before they are clicked.
    std::ostringstream script;
    script << "seed 1\nwait 300\n";
    for (int i = 0; i < 30; ++i) script << "key space\nwait 20\n";
    script << "keydown right\nwait 1100\nkeyup right\nwait 100\nkeydown up\nwait 1100\nkeyup up\nwait 100\n";
    script << "click 1 200 400\nwait 4000\nkeyup 304\nwait 1000\n";
    script << "key escape\nwait 1000\nclick 1 585 426\nwait 1000\nkey escape\nwait 1000\nclick 1 535 458\n";
    TempDir dir;
    WriteWholeFile(dir.file("script.txt"), script.str());

    Played live = Play({{"VAULTMERE_INPUT_SCRIPT", dir.file("script.txt")},
                        {"VAULTMERE_FRAME_MS", "0"},
                        {"VAULTMERE_INPUT_RECORD", dir.file("recording.txt")}});
    const std::string recording = ReadWholeFile(dir.file("recording.txt"));
    // What the hero was told and the inputs as the game took them tell where a live session
    // that did not leave went astray.
    ASSERT_EQ(live.run.exitCode, 0) << live.run.output << live.tickerLog << recording;
    ASSERT_NE(LeavingLine(live.run.output), "") << live.run.output << live.tickerLog << recording;
    // The live session was played: the thirty rests and the walks took their turns (a session
    // whose input went nowhere would replay as the same nothing).
    EXPECT_GE(std::atoi(LeavingLine(live.run.output).c_str() + std::string("Leaving the game after ").size()), 32)
        << LeavingLine(live.run.output);

    Played replay = Play({{"VAULTMERE_INPUT_SCRIPT", dir.file("recording.txt")}});
    ASSERT_EQ(replay.run.exitCode, 0) << replay.run.output;
    EXPECT_EQ(LeavingLine(replay.run.output), LeavingLine(live.run.output)) << recording;
    EXPECT_EQ(replay.tickerLog, live.tickerLog);
    EXPECT_NE(live.tickerLog.find("Welcome to Vaultmere!"), std::string::npos) << live.tickerLog;
}


std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Replayed on the real clock (VAULTMERE_FRAME_MS=0), a recording turns the frame clock on only
// for its recorded frame times, and those run as fast as the game draws its frames: ahead of
// the real clock, here by the half hour a stall of the recorded session (a machine suspended
// mid-game) put into them. When they have run out after the script, a game without a window
// must get the real clock back from where the frames left it: its idle end then comes 30 s of
// real time later and ends the game, saving. Kept on the frame clock, it would wait for the
// real clock to catch up with the half hour first.
TEST(Recording, ARealClockReplayThatLeavesTheGameRunningEndsByTheIdleEnd) {
    // Five rests on the real clock, recorded; the script then leaves the game, which ends the
    // recording run at once, and those keys are cut off the recording: replayed, it leaves the
    // game in play.
    std::string script = "seed 1\nwait 300\n";
    for (int i = 0; i < 5; ++i) script += "key space\nwait 40\n";
    script += kLeaveGameScript;
    TempDir dir;
    WriteWholeFile(dir.file("script.txt"), script);
    const Played live = Play({{"VAULTMERE_INPUT_SCRIPT", dir.file("script.txt")},
                              {"VAULTMERE_FRAME_MS", "0"},
                              {"VAULTMERE_INPUT_RECORD", dir.file("recording.txt")}});
    ASSERT_EQ(live.run.exitCode, 0) << live.run.output;
    const std::string recording = ReadWholeFile(dir.file("recording.txt"));

    std::vector<std::string> lines = Lines(recording);
    size_t leave = 0;
    while (leave < lines.size() && lines[leave] != "keydown escape") ++leave;
    ASSERT_LT(leave, lines.size()) << recording;
    if (leave > 0 && lines[leave - 1].rfind("wait ", 0) == 0) --leave;
    lines.resize(leave);
    // The stall: three frames of ten minutes after the first rest.
    size_t firstRest = 0;
    while (firstRest < lines.size() && lines[firstRest] != "keyup space") ++firstRest;
    ASSERT_LT(firstRest, lines.size()) << recording;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(firstRest) + 1, "frames 600000x3");
    std::string replayed;
    for (const std::string& line : lines) replayed += line + "\n";
    WriteWholeFile(dir.file("replayed.txt"), replayed);

    TempDir user;
    WriteWholeFile(user.file("config.xml"),
                   "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    const GameRun replay =
        RunGame({"-no-initial-config", "-player-random-build", "-debug-flag"}, user.path(),
                {{"VAULTMERE_INPUT_SCRIPT", dir.file("replayed.txt")}, {"VAULTMERE_FRAME_MS", "0"}}, 200);
    EXPECT_EQ(replay.exitCode, 0) << replay.output << "\n" << replayed;
    EXPECT_NE(replay.output.find("Input script: played to its end"), std::string::npos) << replay.output;
    EXPECT_NE(replay.output.find("gets no other input; ending it"), std::string::npos) << replay.output;
    EXPECT_NE(replay.output.find("Ending on a termination signal"), std::string::npos) << replay.output;
    EXPECT_EQ(replay.output.find("without saving the game"), std::string::npos) << replay.output;
    EXPECT_TRUE(FileExists(user.file("Random Hero.sav")));
}

}  // namespace
