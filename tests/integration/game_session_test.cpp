// Whole games played by the real executable, headless, from an input script on the fake clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "creatures/player.h"
#include "interface/menu_main.h"
#include "support/run_game.h"
#include "support/screenshot_compare.h"
#include "support/ticker_lines.h"
#include "tests/integration/in_process_game.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The button "Quit" of the quit confirmation on a 1280 x 720 screen.
const char* const kConfirmQuit = "click 1 535 458\n";

// Leaves the play screen with Escape, then quits from the main menu.
std::string LeaveAndQuit() {
    return std::string("wait 300\nkey escape\nwait 300\nclick 1 585 426\nwait 300\nkey escape\nwait 300\n") + kConfirmQuit;
}

// The same for a hero made on the creation screens, who plays without permadeath unless its box
// is ticked: "save and quit" is the settings window's first button.
std::string LeaveWithoutPermadeathAndQuit() {
    return std::string("wait 300\nkey escape\nwait 300\nclick 1 433 426\nwait 300\nkey escape\nwait 300\n") + kConfirmQuit;
}

// A user folder whose configuration says the welcome dialogs were shown already.
void WelcomeAlreadyShown(const TempDir& user) {
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
}

// The number in "Leaving the game after N turns" (-1 when the line is missing).
int TurnsReported(const std::string& output) {
    const std::string marker = "Leaving the game after ";
    const size_t at = output.find(marker);
    if (at == std::string::npos) return -1;
    return std::atoi(output.c_str() + at + marker.size());
}

// The hero's square in "Leaving the game after N turns of the hero, at (X, Y)" ("" when the
// line is missing).
std::string FinalSquareReported(const std::string& output) {
    const size_t line = output.find("Leaving the game after ");
    if (line == std::string::npos) return "";
    const size_t at = output.find(", at (", line);
    const size_t end = output.find(')', at);
    if (at == std::string::npos || end == std::string::npos || output.find('\n', line) < end) return "";
    return output.substr(at + 6, end - at - 6);
}

// The two intro pictures of a new game: a Return press passes the first, a click the second.
const std::string kPassIntro = "wait 300\nkeydown return\nwait 100\nkeyup return\nwait 300\nclick 1 640 360\n";

struct Session {
    GameRun run;
    std::string tickerLog;
    std::string lastBuild;  // last.txt
};

// Plays the script in the user folder given, which keeps the run's saves.
Session PlaySessionIn(const TempDir& user, const std::string& script, const std::vector<std::string>& args) {
    WelcomeAlreadyShown(user);
    WriteWholeFile(user.file("script.txt"), script);
    Session s;
    s.run = RunGame(args, user.path(),
                    {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                     {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")}});
    s.tickerLog = ReadWholeFile(user.file("ticker.txt"));
    s.lastBuild = ReadWholeFile(user.file("last.txt"));
    return s;
}

Session PlaySession(const std::string& script, const std::vector<std::string>& args) {
    TempDir user;
    return PlaySessionIn(user, script, args);
}

// The skill ids of the hero of each save, as the game loads them, in the order of the names.
std::vector<std::set<int32_t>> LoadedHeroSkills(const TempDir& user, const std::vector<std::string>& saves) {
    std::vector<std::set<int32_t>> heroes;
    InProcessGame game(user.path());
    EXPECT_TRUE(game.loaded());
    for (const std::string& name : saves) {
        std::string printed;
        EndCurrentGame();
        const bool loaded = game.Load(name, &printed);
        EXPECT_TRUE(loaded) << name << "\n" << TailOf(printed);
        heroes.emplace_back();
        if (!loaded || CurrentPlayer == nullptr) continue;
        // A loaded hero keeps the seven skills as ids of the skill table; the indices chosen on
        // the creation screens are not saved.
        heroes.back().insert(std::begin(CurrentPlayer->skillIds), std::end(CurrentPlayer->skillIds));
    }
    return heroes;
}

// 200 rests with a frame or two between them, a walk by keys and a walk by a click, in the
// test room "Walk Test Hall" (rooms.xml; the hero starts on its square (12, 9)): an empty hall
// alone on its level, the wandering monsters held off ("-testcalm"), so no monster comes to the resting hero and nothing stands in the walks'
// way, whatever the seed draws.
#define QUIET_HALL_SEED "seed 2\n"
std::string TwoHundredTurns() {
    std::ostringstream script;
    script << QUIET_HALL_SEED "wait 200\n";
    for (int i = 0; i < 200; ++i) script << "key space\nwait 20\n";
    script << "keydown right\nwait 1200\nkeyup right\nwait 100\n";
    script << "keydown up\nwait 1200\nkeyup up\nwait 100\n";
    script << "click 1 200 400\nwait 3000\n";
    return script.str() + LeaveAndQuit();
}

TEST(GameSession, TwoHundredTurnsThenLeaveAndQuitTheSameWayTwice) {
    const std::vector<std::string> args = {"-no-initial-config", "-player-random-build", "-debug-flag",
                                           "-testcalm", "-testroom", "Walk Test Hall", "-x", "12", "-y", "9"};
    const std::string script = TwoHundredTurns();
    Session first = PlaySession(script, args);
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
    EXPECT_FALSE(Contains(first.run.output, "No test room")) << first.run.output;
    EXPECT_GE(TurnsReported(first.run.output), 200) << first.run.output;
    // Every picture, sound and tune the game loads on the way is there.
    EXPECT_FALSE(Contains(first.run.output, "not found")) << first.run.output;
    EXPECT_FALSE(Contains(first.run.output, "Couldn't load")) << first.run.output;
    EXPECT_TRUE(GreetingComesAfterDiscoveriesOnly(first.tickerLog, "Welcome to Vaultmere!"));

    Session second = PlaySession(script, args);
    ASSERT_EQ(second.run.exitCode, 0) << second.run.output;
    EXPECT_EQ(TurnsReported(second.run.output), TurnsReported(first.run.output));
    EXPECT_EQ(second.tickerLog, first.tickerLog);
    // The walks end on the same square.
    const std::string square = FinalSquareReported(first.run.output);
    EXPECT_NE(square, "") << first.run.output;
    EXPECT_EQ(FinalSquareReported(second.run.output), square) << second.run.output;
    // The random build is the hero's seven skills, and last.txt holds exactly them.
    std::istringstream build(first.lastBuild);
    std::vector<int32_t> skills;
    for (int32_t index = 0; build >> index;) skills.push_back(index);
    EXPECT_EQ(skills.size(), 7u) << first.lastBuild;
    EXPECT_TRUE(std::is_sorted(skills.begin(), skills.end())) << first.lastBuild;
    EXPECT_EQ(std::adjacent_find(skills.begin(), skills.end()), skills.end()) << first.lastBuild;
}

TEST(GameSession, NewGameFromTheMenuStartsARandomHeroEveryTime) {
    const MainMenuLayout menu = ComputeMainMenuLayout(1280, 720);
    const std::string newGame = "click 1 " + std::to_string(menu.buttonX + 100) + " " +
                                std::to_string(menu.ButtonTop(0) + 20) + "\n";
    // The creation screens: Done on the difficulty screen, "Random Skills" and Done on the
    // skill screen, a name typed and Done on the hero screen (1280 x 720: the skill screen's
    // corner is (128, 60), Done lies in the top-right corner).
    const std::string creation = "wait 300\nclick 1 1230 30\nwait 300\nclick 1 978 490\nwait 300\n"
                                 "click 1 1230 30\nwait 300\nkey a\nkey n\nkey n\nwait 100\n"
                                 "click 1 1230 30\n" + kPassIntro;
    // Two games in one run: the ticker greets each of them.
    const std::string script = "wait 500\n" + newGame + creation + "wait 500\nkey space\nwait 100\nkey escape\nwait 300\nclick 1 433 426\nwait 500\n" +
                               newGame + creation + "wait 500\nkey space\n" + LeaveWithoutPermadeathAndQuit();
    TempDir user;
    Session s = PlaySessionIn(user, script, {"-no-initial-config", "-debug-flag"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.output;
    EXPECT_EQ(TurnsReported(s.run.output), 1) << s.run.output;
    // Both games were saved, the second beside the first, and their heroes differ in skills:
    // each has seven of its own, and the dice did not draw the same seven twice.
    const std::vector<std::string> saves = SavedGamesIn(user.path());
    ASSERT_EQ(saves, (std::vector<std::string>{"ann.sav", "ann_1.sav"}));
    const std::vector<std::set<int32_t>> heroes = LoadedHeroSkills(user, saves);
    ASSERT_EQ(heroes.size(), 2u);
    for (const std::set<int32_t>& skills : heroes) {
        EXPECT_EQ(skills.size(), 7u);
        EXPECT_EQ(skills.count(kNoSkillId), 0u);
    }
    EXPECT_NE(heroes[0], heroes[1]) << "both games started the same hero";
    // The random build went to last.txt: seven distinct skills in ascending order.
    std::istringstream build(s.lastBuild);
    std::vector<int32_t> skills;
    for (int32_t index = 0; build >> index;) skills.push_back(index);
    EXPECT_EQ(skills.size(), 7u) << s.lastBuild;
    EXPECT_TRUE(std::is_sorted(skills.begin(), skills.end())) << s.lastBuild;
    // Each game greets once; the other lines name the rooms the hero discovers, the first of
    // them from his start square, before the first greeting.
    for (const std::string& line : TickerLinesForTests(s.tickerLog)) {
        if (line != "Welcome to Vaultmere!") {
            EXPECT_TRUE(IsDiscoveryLine(line)) << line;
        }
    }
    EXPECT_TRUE(GreetingComesAfterDiscoveriesOnly(s.tickerLog, "Welcome to Vaultmere!", 2));
}

TEST(GameSession, ANewHeroIsMadeOnTheCreationScreens) {
    const MainMenuLayout menu = ComputeMainMenuLayout(1280, 720);
    std::ostringstream script;
    script << "wait 500\nclick 1 " << menu.buttonX + 100 << " " << menu.ButtonTop(0) + 20 << "\n";
    // Difficulty: "hard" (panel corner (400, 70), row offset 240), then Done.
    script << "wait 300\nclick 1 500 310\nwait 100\nclick 1 1230 30\nwait 300\n";
    // Skills: six cells of the first row, Done (refused: six are not enough), the seventh and
    // an eighth cell (refused: seven are chosen), Done.
    for (int i = 0; i < 6; ++i) script << "click 1 " << 283 + 78 * i << " 100\nwait 50\n";
    script << "click 1 1230 30\nwait 100\n";
    script << "click 1 " << 283 + 78 * 6 << " 100\nwait 50\nclick 1 " << 283 + 78 * 7 << " 100\nwait 50\n";
    script << "click 1 1230 30\nwait 300\n";
    // Hero: "Te.sta" typed (the full stop is refused), the female portrait, Done.
    script << "key t shift\nkey e\nkey 46\nkey s\nkey t\nkey a\nwait 100\nclick 1 723 519\nwait 100\n"
              "click 1 1230 30\n" << kPassIntro;
    script << "wait 500\nkey space\n" << LeaveWithoutPermadeathAndQuit();
    Session s = PlaySession(script.str(), {"-no-initial-config", "-debug-flag"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.output;
    EXPECT_EQ(TurnsReported(s.run.output), 1) << s.run.output;
    EXPECT_FALSE(Contains(s.run.output, "not found")) << s.run.output;
    EXPECT_TRUE(GreetingComesAfterDiscoveriesOnly(s.tickerLog, "Welcome to Vaultmere!"));
    // The seven clicked skills, not the eighth.
    std::istringstream build(s.lastBuild);
    std::vector<int32_t> skills;
    for (int32_t index = 0; build >> index;) skills.push_back(index);
    std::sort(skills.begin(), skills.end());
    EXPECT_EQ(skills, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6})) << s.lastBuild;
}

TEST(GameSession, TheWelcomeDialogsComeOnceAndAreRemembered) {
    TempDir user;
    // Two games of one seed in one user folder. Enter answers each notice, a screenshot (it
    // takes no time) is taken before each Enter and once the game runs: the first game writes
    // bitmap_0 (the first notice), bitmap_1 (the second) and bitmap_2 (the play screen); the
    // second, with nothing to answer, bitmap_3 to bitmap_5, all three the play screen.
    const std::string script = "seed 5\nwait 300\nscreenshot\nkey return\nwait 300\nscreenshot\nkey return\n"
                               "wait 300\nscreenshot\nkey space\n" + LeaveAndQuit();
    WriteWholeFile(user.file("script.txt"), script);
    const auto play = [&user]() {
        return RunGame({"-no-initial-config", "-player-random-build", "-debug-flag"}, user.path(),
                       {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}});
    };
    const auto shot = [&user](int n) { return user.file("bitmap_" + std::to_string(n) + ".bmp"); };
    // The middle of the 1280 x 720 screen, where a notice's box lies.
    const auto notice = [&](int a, int b) { return ScreenshotChange(shot(a), shot(b), 440, 260, 400, 200); };

    const GameRun first = play();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(TurnsReported(first.output), 1) << first.output;
    EXPECT_TRUE(Contains(ReadWholeFile(user.file("config.xml")), "name=\"completedATutorial\" value=\"1\""));
    EXPECT_GT(notice(0, 2), 0.3) << "no notice over the play screen";
    EXPECT_GT(notice(1, 2), 0.3) << "no second notice over the play screen";
    EXPECT_GT(notice(0, 1), 0.02) << "the two notices say the same";

    const GameRun second = play();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(TurnsReported(second.output), 1) << second.output;
    for (int n = 3; n <= 5; ++n) EXPECT_LT(notice(2, n), 0.02) << "a notice in the second game (bitmap_" << n << ")";
}

TEST(GameSession, AQuickStartWithASaveThatCannotBeLoadedFailsWithAMessage) {
    TempDir user;
    WriteWholeFile(user.file("broken.sav"), "this is not a saved game");
    // A named pipe is never opened for reading: nothing would ever write to it.
    ASSERT_EQ(mkfifo(user.file("pipe.sav").c_str(), 0600), 0);
    for (const char* name : {"missing.sav", "broken.sav", "pipe.sav"}) {
        SCOPED_TRACE(name);
        GameRun run = RunGame({"-no-initial-config", std::string("-load-filename=") + name}, user.path(), {}, 60);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Contains(run.output, std::string("Couldn't load filename ") + name)) << run.output;
        EXPECT_FALSE(FileExists(user.file("cookie.txt")));
    }
}

}  // namespace
