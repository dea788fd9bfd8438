// The real executable, headless: a run that has ended stays ended when the program is told to
// end on its closing screens. A hero beside Lord Zarnoch in a room of a test mod kills him (or
// is killed by him); then the program ends by a termination signal or the window's close
// button while the victory or death is still on screen, and what the run leaves behind is what
// clicking through the closing screens leaves: the high-score line, the leaderboard entry, the
// victory's achievements, and no save that brings the run back.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A hall with the hero's start at (9, 6), Lord Zarnoch on the square west of it and a lever on
// the square east of it. Each pull of the lever casts the room's own judgement on the boss.
// The same hall as a cell: Lord Zarnoch walled in on all eight sides at (8, 6), out of the
// reach and sight of a hero on (10, 6), whose lever at (11, 6) casts the judgement from his own
// square onto him.
const char* const kThroneRooms =
    "<roomdb>\n"
    "  <room name=\"Throne Test\" width=\"17\" height=\"9\">\n"
    "    <flags byname=\"1\" quest=\"1\" minLevel=\"99\" maxLevel=\"99\"/>\n"
    "    <row text=\"#################\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#.......1.2.....#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#################\"/>\n"
    "    <monster at=\"1\" name=\"Lord Zarnoch\"/>\n"
    "    <lever at=\"2\" id=\"judgement\"/>\n"
    "    <script repeat=\"-1\"><condition condition_type=\"activated_changed\" id=\"judgement\"/>"
    "<action on=\"success\" action_type=\"spell\" casts=\"Throne Judgement\" targetat=\"1\"/></script>\n"
    "  </room>\n"
    "  <room name=\"Throne Cell\" width=\"17\" height=\"9\">\n"
    "    <flags byname=\"1\" quest=\"1\" minLevel=\"99\" maxLevel=\"99\"/>\n"
    "    <row text=\"#################\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#...............#\"/>\n"
    "    <row text=\"#......###......#\"/>\n"
    "    <row text=\"#......#1#.2....#\"/>\n"
    "    <row text=\"#......###......#\"/>\n"
    "    <row text=\"#################\"/>\n"
    "    <monster at=\"1\" name=\"Lord Zarnoch\"/>\n"
    "    <lever at=\"2\" id=\"judgement\"/>\n"
    "    <script repeat=\"-1\"><condition condition_type=\"activated_changed\" id=\"judgement\"/>"
    "<action on=\"success\" action_type=\"spell\" casts=\"Throne Judgement\" sourceat=\"1\" targetat=\"1\"/>"
    "</script>\n"
    "  </room>\n"
    "</roomdb>\n";

const char* const kThroneSpells =
    "<spellDB>\n"
    "  <spell name=\"Throne Judgement\" type=\"target\">\n"
    "    <description text=\"The throne room's own judgement.\"/>\n"
    "    <effect conflagratory=\"5000\"/>\n"
    "  </spell>\n"
    "</spellDB>\n";

// A user folder with the throne room's mod enabled, the welcome notices behind us and move
// keys that work what stands in the way (a lever, a monster to strike).
void FurnishUserFolder(const TempDir& user) {
    ASSERT_TRUE(MakeFolders(user.file("mods/throne/mod")));
    WriteWholeFile(user.file("mods/throne/mod/mod.xml"),
                   "<zarnochmod><name text=\"Throne Test\"/><author text=\"Ines\"/>"
                   "<description text=\"A room for tests\"/></zarnochmod>");
    WriteWholeFile(user.file("mods/throne/mod/rooms.xml"), kThroneRooms);
    WriteWholeFile(user.file("mods/throne/mod/spellDB.xml"), kThroneSpells);
    WriteWholeFile(user.file("config.xml"),
                   "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n"
                   "<setting name=\"WASDActive\" value=\"1\"/>\n<mod name=\"Throne Test\"/>\n</config>\n");
}

// A permadeath hero of normal difficulty and a random build, on the throne room's start (or
// further east along its row: out of the boss's reach while a game is only saved).
std::vector<std::string> ThroneArgs(const std::string& name, int x = 9, const std::string& room = "Throne Test") {
    return {"-no-initial-config", "-player-random-build", "-player-name=" + name, "-testroom", room,
            "-x",                 std::to_string(x),      "-y",                   "6"};
}

const char* const kClick = "click 1 640 360\nwait 300\n";

// The hero pulls the lever and Lord Zarnoch falls. The level the kill brings is announced
// (Enter) and the skill tome opened (Escape closes it); one click ends the boss's fall, and
// the victory picture shows and waits for the next click. The hero plays in the cell, where
// the walled-in boss can strike no blow and cast nothing at it before the lever is pulled.
const char* const kKillTheBoss =
    "seed 5\nwait 300\nkeydown right\nwait 300\nkey return\nwait 300\nkey escape\nwait 300\n"
    "click 1 640 360\nwait 300\n";

// The hero strikes Lord Zarnoch with the left arrow, never released (the release of a key or
// button by a dead hero opens the death screen), until he has killed it: it lies dead on the
// play screen.
std::string DieToTheBoss() {
    std::string script = "seed 5\nwait 300\n";
    for (int i = 0; i < 30; ++i) script += "keydown left\nwait 200\n";
    return script;
}

// The hero's last blow taken, as the game reports it.
bool HeroHasDied(const std::string& output) {
    return Contains(output, "Remaining HP: 0/") || Contains(output, "Remaining HP: -");
}

// The three lines of each high-score entry: name, score, text.
struct Entry {
    std::string name;
    int score = 0;
    std::string text;
};
std::vector<Entry> HighScores(const TempDir& user) {
    std::vector<std::string> lines;
    std::istringstream in(ReadWholeFile(user.file("hiscores.txt")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<Entry> entries;
    for (size_t i = 0; i + 2 < lines.size(); i += 3) entries.push_back({lines[i], std::atoi(lines[i + 1].c_str()), lines[i + 2]});
    return entries;
}

// The ways a run's end can be left: clicked through, the program told to end (SIGTERM), or
// killed (SIGKILL) on the closing screen or as the high-score table it has just written goes
// to the cloud, then started again.
enum class Ending { ClickThrough, Signal, CloseButton, KilledAsTheScoreIsWritten, Killed };

struct EndCase {
    const char* label;
    Ending ending;
    std::string afterEnd;  // the script once the end has come: clicks through, a close, or a wait
};

std::string Clicks(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += kClick;
    return script;
}

// Escape on the title menu, then "Quit".
const char* const kFromTitleToQuit = "wait 300\nkey escape\nwait 300\nclick 1 535 458\n";
// The script's end that leaves the game waiting.
const char* const kWait = "wait 100000000\n";

GameRun PlayToTheEnd(const TempDir& user, const std::vector<std::string>& args, const std::string& script,
                     Ending ending, const std::function<bool(const std::string& output)>& endShows) {
    WriteWholeFile(user.file("script.txt"), script);
    const std::map<std::string, std::string> env = {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                                                    {"VAULTMERE_STORE_DIR", user.file("store")}};
    if (ending == Ending::KilledAsTheScoreIsWritten) {
        EXPECT_TRUE(MakeFolders(user.file("store")));
        WriteWholeFile(user.file("store/faults.txt"), "die-before-upload hiscores.txt\n");
        const GameRun killed = RunGame(args, user.path(), env, 60);
        std::remove(user.file("store/faults.txt").c_str());
        EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << "not killed as the score was written\n" << killed.output;
        WriteWholeFile(user.file("script.txt"), kFromTitleToQuit);
        GameRun restart = RunGame({"-no-initial-config"}, user.path(), env, 60);
        restart.output = killed.output + "\n--- started again ---\n" + restart.output;
        return restart;
    }
    if (ending == Ending::Killed) {
        const SignalledRun killed = RunGameAndSignal(args, user.path(), env, endShows, SIGKILL, 60);
        EXPECT_TRUE(killed.signalSent) << killed.output;
        EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
        WriteWholeFile(user.file("script.txt"), kFromTitleToQuit);
        GameRun restart = RunGame({"-no-initial-config"}, user.path(), env, 60);
        restart.output = killed.output + "\n--- started again ---\n" + restart.output;
        return restart;
    }
    if (ending != Ending::Signal) return RunGame(args, user.path(), env, 60);
    SignalledRun run = RunGameAndSignal(args, user.path(), env, endShows, SIGTERM, 60);
    EXPECT_TRUE(run.signalSent) << run.output;
    return run;
}

// The script's end that photographs the closing screen showing (its first picture appears in
// the user folder), then leaves the game waiting there.
const std::string kPhotographAndWait = std::string("wait 300\nscreenshot\n") + kWait;

// The leaderboard file after the run: its one line for the run's score. A program killed
// while its post to the store is still on the way may leave the board without it, but never a
// line cut short nor a second one.
void ExpectBoards(const std::string& boards, int score, Ending ending, const std::string& output) {
    const std::string line = std::to_string(score) + " Dwarven Moderation + Permadeath\n";
    if (ending == Ending::KilledAsTheScoreIsWritten) {
        EXPECT_TRUE(boards.empty() || boards == line) << boards << "\n" << output;
    } else {
        EXPECT_EQ(boards, line) << output;
    }
}

TEST(RunEndSession, AWonRunIsRecordedAsTheClickThroughRecordsItHoweverTheProgramEnds) {
    const EndCase cases[] = {
        // The victory picture, four pages and the high-score table, each ended by a click;
        // then Quit on the title menu.
        {"clicked through", Ending::ClickThrough, Clicks(6) + kFromTitleToQuit},
        {"SIGTERM on the victory picture", Ending::Signal, kPhotographAndWait},
        {"SIGKILL on the victory picture", Ending::Killed, kPhotographAndWait},
        {"SIGKILL on the second page", Ending::Killed, Clicks(2) + kPhotographAndWait},
        {"closed on the victory picture", Ending::CloseButton, std::string("quit\n") + kWait},
        {"closed on the third page", Ending::CloseButton, Clicks(3) + "quit\n" + kWait},
        {"closed on the high-score table", Ending::CloseButton, Clicks(5) + "quit\n" + kWait},
        {"killed as the high score is written", Ending::KilledAsTheScoreIsWritten, Clicks(6) + kWait},
    };
    std::vector<Entry> reference;
    std::string referenceBoards;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir user;
        FurnishUserFolder(user);
        if (testing::Test::HasFatalFailure()) return;
        const std::string stats = user.file("store/stats.txt");
        // The signal comes once the closing screen has been photographed.
        const GameRun run = PlayToTheEnd(user, ThroneArgs("Tess", 10, "Throne Cell"), kKillTheBoss + c.afterEnd, c.ending,
                                         [&](const std::string&) { return FileExists(user.file("bitmap_0.bmp")); });
        EXPECT_EQ(run.exitCode, 0) << run.output;

        // One high-score line for the won run.
        const std::vector<Entry> table = HighScores(user);
        ASSERT_EQ(table.size(), 1u) << ReadWholeFile(user.file("hiscores.txt")) << run.output;
        EXPECT_EQ(table[0].name, "Tess the Adventurer");
        EXPECT_EQ(table[0].text, "Vanquished Lord Zarnoch!");
        EXPECT_GT(table[0].score, 0);
        // The same score on the board of normal difficulty with permadeath, posted once.
        const std::string boards = ReadWholeFile(user.file("store/leaderboards.txt"));
        ExpectBoards(boards, table[0].score, c.ending, run.output);
        // The victory's achievements: the random build, and normal difficulty with permadeath.
        const std::string achieved = ReadWholeFile(stats);
        for (const char* name : {"ACHIEVEMENT_RANDOM_SKILLS_BUILD", "ACHIEVEMENT_KILL_ZARNOCH_MEDIUM",
                                 "ACHIEVEMENT_KILL_ZARNOCH_MEDIUM_PERMADEATH"}) {
            EXPECT_TRUE(Contains(achieved, std::string("achievement ") + name + "\n")) << name << "\n" << achieved;
        }
        // No save of the won run: it would hold the last level without its boss.
        EXPECT_TRUE(SavedGamesIn(user.path()).empty()) << run.output;
        EXPECT_FALSE(FileExists(user.file("autosave.sav")));

        // The same seed plays the same run: every ending records what the click-through does.
        if (c.ending == Ending::ClickThrough) {
            reference = table;
            referenceBoards = boards;
        } else if (!reference.empty()) {
            EXPECT_EQ(table[0].score, reference[0].score);
            if (c.ending != Ending::KilledAsTheScoreIsWritten) {
                EXPECT_EQ(boards, referenceBoards);
            }
        }
    }
}

TEST(RunEndSession, ADeathIsRecordedAndItsSavesGoHoweverTheProgramEnds) {
    const EndCase cases[] = {
        // A click opens the epitaph, a click ends it, a click ends the high-score table.
        {"clicked through", Ending::ClickThrough, Clicks(3) + kFromTitleToQuit},
        {"SIGTERM with the dead hero on the play screen", Ending::Signal, kWait},
        {"closed with the dead hero on the play screen", Ending::CloseButton, std::string("quit\n") + kWait},
        {"closed on the epitaph", Ending::CloseButton, Clicks(1) + "quit\n" + kWait},
        {"killed as the high score is written", Ending::KilledAsTheScoreIsWritten, Clicks(3) + kWait},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir user;
        FurnishUserFolder(user);
        if (testing::Test::HasFatalFailure()) return;
        // A permadeath hero saved and left at once (the settings window's second button saves
        // and quits), then loaded again: its save is on disk.
        WriteWholeFile(user.file("save.txt"),
                       std::string("wait 300\nkey escape\nwait 300\nclick 1 585 426\n") + kFromTitleToQuit);
        const GameRun saving = RunGame(ThroneArgs("Tess", 14), user.path(),
                                       {{"VAULTMERE_INPUT_SCRIPT", user.file("save.txt")},
                                        {"VAULTMERE_STORE_DIR", user.file("store")}},
                                       60);
        ASSERT_EQ(saving.exitCode, 0) << saving.output;
        ASSERT_EQ(SavedGamesIn(user.path()), std::vector<std::string>{"Tess.sav"}) << saving.output;

        const GameRun run = PlayToTheEnd(user, {"-no-initial-config", "-load-filename=Tess.sav"},
                                         DieToTheBoss() + c.afterEnd, c.ending, HeroHasDied);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(HeroHasDied(run.output)) << "the hero did not die\n" << run.output;

        const std::vector<Entry> table = HighScores(user);
        ASSERT_EQ(table.size(), 1u) << ReadWholeFile(user.file("hiscores.txt")) << run.output;
        EXPECT_EQ(table[0].name, "Tess the Adventurer");
        EXPECT_EQ(table[0].text, "by Lord Zarnoch");
        // The cause names him as the achievement for a death at his hands reads it.
        EXPECT_TRUE(Contains(ReadWholeFile(user.file("store/stats.txt")), "achievement ACHIEVEMENT_ITS_MY_DUNGEON\n"))
            << run.output;
        const std::string boards = ReadWholeFile(user.file("store/leaderboards.txt"));
        ExpectBoards(boards, table[0].score, c.ending, run.output);
        // The permadeath hero's save went with it: loading it again would undo the death.
        EXPECT_TRUE(SavedGamesIn(user.path()).empty()) << run.output;
        EXPECT_FALSE(FileExists(user.file("autosave.sav")));
    }
}

}  // namespace
