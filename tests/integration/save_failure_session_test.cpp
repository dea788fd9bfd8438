// Save and quit on a disk that takes no more: the real executable tells the player why, keeps
// the game open and lets the player try again, go back to the game or quit without saving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "creatures/player.h"
#include "items_fixtures/passages.h"
#include "levels/level.h"
#include "support/run_game.h"
#include "tests/integration/in_process_game.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A game folder whose executable runs with every file it writes limited to `bytes`: a save
// fails as on a full disk while the small user files still fit.
void MakeFullDiskGameFolder(const TempDir& game, long bytes) {
    LinkGameFolder(game.path());
    std::remove(game.file("vaultmere").c_str());
    WriteWholeFile(game.file("vaultmere"), "#!/bin/sh\nexec prlimit --fsize=" + std::to_string(bytes) + " -- '" +
                                               std::string(VAULTMERE_GAME_ROOT) + "/vaultmere' \"$@\"\n");
    chmod(game.file("vaultmere").c_str(), 0755);
}

TEST(SaveFailureSession, SaveAndQuitOnAFullDiskKeepsTheGameOpenWithADialog) {
    if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "prlimit is not installed";
    TempDir game, user;
    MakeFullDiskGameFolder(game, 64 * 1024);
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    // The dialog's buttons at 1280 x 720: yea at (535, 458), nay at (700, 458). Save and quit;
    // "Try again?" nay; "Quit without saving?" nay: back in the game. Save and quit again; try
    // again (yea), which fails too; nay; quit without saving (yea); then quit the title menu.
    const char* const kScript =
        "seed 4\nwait 500\nkey escape\nwait 300\nclick 1 585 426\n"
        "wait 300\nclick 1 700 458\nwait 300\nclick 1 700 458\n"
        "wait 300\nkey escape\nwait 300\nclick 1 585 426\n"
        "wait 300\nclick 1 535 458\nwait 300\nclick 1 700 458\nwait 300\nclick 1 535 458\n"
        "wait 300\nkey escape\nwait 300\nclick 1 535 458\n";
    WriteWholeFile(user.file("script.txt"), kScript);
    GameRun run = RunGame({"-no-initial-config", "-player-random-build", "-player-name=Tess"}, user.path(),
                          {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}}, 120, game.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Three saves were tried (the first leave, the retry, the second leave) and each failed
    // with its reason; only the player's last choice left the game, unsaved.
    EXPECT_EQ(Count(run.output, "SaveGame: Tess.sav not saved ("), 3u) << run.output;
    EXPECT_EQ(Count(run.output, "Vaultmere: the game could not be saved: cannot "), 3u) << run.output;
    EXPECT_EQ(Count(run.output, "File too large"), 6u) << run.output;
    EXPECT_EQ(Count(run.output, "Vaultmere: leaving the game without saving it"), 1u) << run.output;
    EXPECT_FALSE(FileExists(user.file("Tess.sav")));
    EXPECT_FALSE(FileExists(user.file("Tess.sav.tmp")));
    EXPECT_FALSE(FileExists(user.file("cookie.txt")));
}

// Two floors of 64 x 64 joined by a staircase: on floor 1 its way down at (9, 8), on floor 2
// its way up at (9, 8), each with a wall north of it; Tess, a permadeath hero, stands on floor
// 1 just south of the way down. Saved under `name`; the size of the save in bytes.
size_t SaveHeroBelowAStaircase(const std::string& userDir, const std::string& name) {
    InProcessGame game(userDir);
    EXPECT_TRUE(game.loaded());
    Level* floors[2] = {new Level(0, 0), new Level(0, 1)};
    for (int i = 0; i < 2; ++i) {
        Level* level = floors[i];
        level->SetSize(64, 64);
        for (int y = 1; y < 63; ++y)
            for (int x = 1; x < 63; ++x) level->GetCell(x, y)->type = SquareType::Floor;
        level->GetCell(9, 7)->type = SquareType::Wall;
        LevelCell* stairs = level->GetCell(9, 8);
        stairs->type = i == 0 ? SquareType::StairsDown : SquareType::StairsUp;
        stairs->stairIndex = 0;
        (new Stairs(i == 0 ? 0 : 1))->PlaceOnLevel(9, 8, level, 0);
        GameLevels.push_back(level);
    }
    CurrentLevel = floors[0];
    Player* hero = new Player();
    hero->name = "Tess";
    hero->saveName = name;
    hero->permadeath = 1;
    for (int i = 0; i < 7; ++i) hero->skillIds[i] = i;
    CurrentPlayer = hero;
    hero->PlaceOnLevel(9, 9, floors[0], 0);
    hero->RecalculateStats();
    testing::internal::CaptureStdout();
    const bool saved = SaveGame(name.c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(saved);
    return ReadWholeFile(userDir + "/" + name).size();
}

// On a full disk every staircase's autosave fails, and the player is told each time.
TEST(SaveFailureSession, EveryStaircaseAutosaveOnAFullDiskSaysItFailed) {
    if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "prlimit is not installed";
    TempDir game, user;
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    const size_t saveSize = SaveHeroBelowAStaircase(user.path(), "Tess.sav");
    // Every file the game writes is held below the save's size: the small user files fit.
    ASSERT_GT(saveSize, 24u * 1024) << "the save must not fit under the limit";
    MakeFullDiskGameFolder(game, 16 * 1024);
    // Up onto the way down (floor 2), down off the way up and up onto it (floor 1), down and
    // up again (floor 2): three staircases. Then save and quit, which fails too: no retry,
    // quit without saving, and quit the title menu.
    const char* const kScript =
        "wait 500\nkey up\nwait 800\nkey down\nwait 500\nkey up\nwait 800\nkey down\nwait 500\nkey up\n"
        "wait 800\nkey escape\nwait 300\nclick 1 585 426\nwait 300\nclick 1 700 458\nwait 300\nclick 1 535 458\n"
        "wait 300\nkey escape\nwait 300\nclick 1 535 458\n";
    WriteWholeFile(user.file("script.txt"), kScript);
    GameRun run = RunGame({"-no-initial-config", "-load-filename=Tess.sav"}, user.path(),
                          {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                           {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")}},
                          120, game.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Three staircases taken (the timed autosave is five minutes away), each one's autosave
    // failed, and the ticker said so each time.
    EXPECT_EQ(Count(run.output, "SaveGame: autosave.sav not saved ("), 3u) << run.output;
    EXPECT_EQ(Count(ReadWholeFile(user.file("ticker.txt")), "Autosave failed!\n"), 3u)
        << ReadWholeFile(user.file("ticker.txt"));
    EXPECT_FALSE(FileExists(user.file("autosave.sav")));
    EXPECT_FALSE(FileExists(user.file("autosave.sav.tmp")));
}

}  // namespace
