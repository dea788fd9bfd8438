// The two ends of a game, played by tools/autoplay through the real program (its start-up, play
// loop, turn engine and closing screens): a strong hero on the last level kills the final boss
// and the victory reaches the high-score table, the leaderboard and the achievements; a
// permadeath hero who dies leaves neither its save nor the autosave behind. And a game that does
// not end is reported as a hang.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

std::string AutoplayPath() {
    const std::string exe = VAULTMERE_EXE;
    return exe.substr(0, exe.find_last_of('/') + 1) + "autoplay";
}

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One game of autoplay in the user folder, with the game's event log written there.
GameRun RunAutoplay(const TempDir& user, const std::vector<std::string>& args) {
    std::string cmd = "env VAULTMERE_EVENT_LOG=" + Quote(user.file("events.txt")) + " timeout -s KILL 400 " +
                      Quote(AutoplayPath()) + " --user-dir " + Quote(user.path()) + " --game-timeout 300";
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " </dev/null 2>&1";
    GameRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The game's own log of the run, for failure messages.
std::string GameLog(const TempDir& user, const std::string& seed) {
    const std::string text = ReadWholeFile(user.file("autoplay_seed" + seed + ".log"));
    return text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
}

// The scores of the hiscores.txt entries whose text holds `text`: the file keeps each entry
// as three lines (name, score, text).
std::vector<int> ScoresWithText(const std::string& table, const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<int> scores;
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
        if (lines[i + 2].find(text) != std::string::npos) scores.push_back(std::atoi(lines[i + 1].c_str()));
    }
    return scores;
}

TEST(AutoplaySession, AStrongHeroOnTheLastLevelKillsLordZarnochAndTheVictoryIsRecorded) {
    TempDir user;
    const GameRun run = RunAutoplay(user, {"--seed", "3", "--start-depth", "10", "--hero-level", "40", "--hero-bonus", "200",
                                           "--turn-limit", "4000"});
    ASSERT_EQ(run.exitCode, 0) << run.output << GameLog(user, "3");
    EXPECT_NE(run.output.find("end: victory on depth 10"), std::string::npos) << run.output << GameLog(user, "3");

    // The kill itself, as the game logged it.
    const std::string events = ReadWholeFile(user.file("events.txt"));
    EXPECT_NE(events.find("EVENT: Player killed a Lord Zarnoch"), std::string::npos) << events;

    // The victory screen grants the victory's achievements: a random build on normal difficulty.
    const std::string stats = ReadWholeFile(user.file("store/stats.txt"));
    EXPECT_NE(stats.find("achievement ACHIEVEMENT_KILL_ZARNOCH_MEDIUM\n"), std::string::npos) << stats;
    EXPECT_NE(stats.find("achievement ACHIEVEMENT_RANDOM_SKILLS_BUILD\n"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("ACHIEVEMENT_KILL_ZARNOCH_MEDIUM_PERMADEATH"), std::string::npos) << stats;

    // The high-score table holds the won run with a score above nothing.
    const std::string table = ReadWholeFile(user.file("hiscores.txt"));
    const std::vector<int> scores = ScoresWithText(table, "Vanquished Lord Zarnoch!");
    ASSERT_EQ(scores.size(), 1u) << table;
    EXPECT_GT(scores[0], 0) << table;

    // The same score went to the normal difficulty's board.
    const std::string boards = ReadWholeFile(user.file("store/leaderboards.txt"));
    EXPECT_NE(boards.find(std::to_string(scores[0]) + " Dwarven Moderation\n"), std::string::npos) << boards;
}

TEST(AutoplaySession, APermadeathHeroWhoDiesLeavesNeitherItsSaveNorTheAutosave) {
    TempDir user;
    // A hero of the first level dropped onto the last one.
    const GameRun run = RunAutoplay(user, {"--seed", "2", "--start-depth", "10", "--permadeath", "--save-at-start",
                                           "--turn-limit", "4000"});
    ASSERT_EQ(run.exitCode, 0) << run.output << GameLog(user, "2");
    EXPECT_NE(run.output.find("end: death on depth 10"), std::string::npos) << run.output << GameLog(user, "2");
    // Both saves were there before the death.
    std::vector<std::string> saved;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        const std::string mark = "saved at the start: ";
        const size_t at = line.find(mark);
        if (at != std::string::npos) saved.push_back(line.substr(at + mark.size()));
    }
    ASSERT_EQ(saved.size(), 2u) << run.output;
    EXPECT_EQ(saved[0], "autosave.sav");
    for (const std::string& name : saved) EXPECT_FALSE(FileExists(user.file(name))) << name << " is still there";
    // The death reached the table all the same.
    const std::string table = ReadWholeFile(user.file("hiscores.txt"));
    EXPECT_NE(table.find("Autoplay the"), std::string::npos) << table;
}

// --hero-level L starts the hero at level L, with a skill point for each level gained.
TEST(AutoplaySession, TheHeroLevelAskedIsTheLevelTheHeroPlaysAt) {
    for (int level : {3, 12}) {
        SCOPED_TRACE(level);
        TempDir user;
        const GameRun run = RunAutoplay(user, {"--seed", "1", "--hero-level", std::to_string(level), "--turn-limit", "1"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        char expected[32];
        std::snprintf(expected, sizeof expected, "  level %2d  kills", level);
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    }
}

// A game stopped at its turn limit leaves as the player's save and quit does: the hero's save
// is written (so the memory the game used includes the save), and the title menu is left.
TEST(AutoplaySession, AGameStoppedAtItsTurnLimitIsSavedAsAtQuit) {
    TempDir user;
    const GameRun run = RunAutoplay(user, {"--seed", "1", "--turn-limit", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output << GameLog(user, "1");
    EXPECT_NE(run.output.find("turns: turn limit"), std::string::npos) << run.output;
    std::vector<std::string> saves;
    if (DIR* dir = opendir(user.path().c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0 && name != "autosave.sav") {
                saves.push_back(name);
            }
        }
        closedir(dir);
    }
    ASSERT_EQ(saves.size(), 1u) << GameLog(user, "1");
    EXPECT_EQ(ReadWholeFile(user.file(saves[0])).substr(0, 4), "ZNCH");
    // The save index lists it, as after the settings window's save and quit.
    EXPECT_NE(ReadWholeFile(user.file("loadsave.dat")).find(saves[0]), std::string::npos);
}

// A number option given something that is no whole number is a bad command line (exit code 2
// and the usage), never read as 0 and played on: "--hero-level abc" must not start a game at
// the hero's first level as if nothing had been asked.
TEST(AutoplaySession, ANumberOptionThatIsNoNumberIsABadCommandLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--hero-level", "abc"},
        {"--hero-level", "12x"},
        {"--turn-limit", "many"},
        {"--start-depth", "deep"},
        {"--hero-bonus", ""},
    };
    for (const std::vector<std::string>& bad : cases) {
        SCOPED_TRACE(bad[0] + " '" + bad[1] + "'");
        TempDir user;
        std::vector<std::string> args = {"--seed", "1", "--turn-limit", "1"};
        args.insert(args.end(), bad.begin(), bad.end());
        const GameRun run = RunAutoplay(user, args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("usage: autoplay"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("end: "), std::string::npos) << run.output;
    }
}

// A game that does not end is stopped and reported as a hang: by its processor time, which a
// busy machine does not use up, or by the wall clock, which catches a game that waits. Neither
// game below can play its hundred thousand turns within the limit.
TEST(AutoplaySession, AGameThatDoesNotEndIsStoppedByItsProcessorTimeOrTheWallClock) {
    struct Case {
        std::vector<std::string> limits;
        const char* reported;
    };
    const Case cases[] = {
        {{"--game-timeout", "1"}, "end: hang: no end within 1 s of processor time"},
        {{"--game-timeout", "300", "--game-wall-timeout", "2"}, "end: hang: no end within 2 s of wall clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        TempDir user;
        std::vector<std::string> args = {"--seed", "1", "--turn-limit", "100000"};
        args.insert(args.end(), c.limits.begin(), c.limits.end());
        const GameRun run = RunAutoplay(user, args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.reported), std::string::npos) << run.output;
    }
}

}  // namespace
