// The lock and trap room through the executable: the hero beats the urn to pieces, pulls the
// lever twice, picks and opens the upper door and walks onto the floor trap beyond it. Two runs on the
// fixed clock write the committed ticker log. The game's autosave of the room, its lower door
// locked here, loads again with -load-filename= and autosaves the same bytes, with the opened
// door open and the other door locked and shut.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/game_lifecycle.h"
#include "shell/saved_games.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/toolkit_window.h"
#include "items_fixtures/passages.h"
#include "levels/branch_db.h"
#include "tools/level_gen_check.h"
#include "levels/level.h"
#include "levels/room_templates.h"
#include "media/sprite.h"
#include "support/golden_files.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/integration/in_process_game.h"
#include "tests/levels/save_bytes.h"

namespace {

const char* const kGolden = "tests/integration/golden/lock_and_trap_ticker.txt";
const char* const kLeaveAndQuit =
    kLeaveGameScript;

// One square's step by key.
std::string Step(const char* key) { return std::string("keydown ") + key + "\nwait 60\nkeyup " + key + "\nwait 600\n"; }

// The hero starts at (3, 4) of the room and stays in the middle of the screen, so the square
// beside him in a direction is clicked at the centre square plus one tile.
std::string PlayScript(bool waitForAutosave) {
    std::string s = "seed 1\nwait 300\n";
    for (int i = 0; i < 3; ++i) s += "click 1 704 352\nwait 1200\n";  // the urn, north
    for (int i = 0; i < 2; ++i) s += "click 1 640 416\nwait 800\n";   // the lever, west
    s += Step("up") + Step("up") + Step("right") + Step("right");     // through the urn to (5, 2)
    s += "click 1 768 416\nwait 1200\n";                              // the door, east
    for (int i = 0; i < 4; ++i) s += Step("right");                   // onto the trap at (9, 2)
    s += "wait 1500\n";
    // Fast frames carry the clock past the autosave.
    if (waitForAutosave) s += "frames 1000x320\nwait 310000\n";
    return s + kLeaveAndQuit;
}

struct RoomRun {
    GameRun run;
    std::string tickerLog;
    std::string autosave;
    std::string stats;
};

RoomRun PlayRoom(bool waitForAutosave) {
    TempDir user;
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    WriteWholeFile(user.file("script.txt"), PlayScript(waitForAutosave));
    RoomRun r;
    r.run = RunGame({"-no-initial-config", "-player-random-build", "-testroom", "Lock and Trap Room", "-x", "3", "-y", "4"},
                    user.path(),
                    {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                     {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")}});
    r.tickerLog = ReadWholeFile(user.file("ticker.txt"));
    if (FileExists(user.file("autosave.sav"))) r.autosave = ReadWholeFile(user.file("autosave.sav"));
    r.stats = ReadWholeFile(user.file("store/stats.txt"));
    return r;
}

TEST(FixtureLockRoom, BeatingPullingOpeningAndTheTrapWriteTheCommittedTickerLogTwice) {
    const RoomRun first = PlayRoom(false);
    ASSERT_EQ(first.run.exitCode, 0) << TailOf(first.run.output);
    for (const char* bad : {"not found", "Couldn't", "roomScript:", "ZARNOCH ERROR", "no trap named"}) {
        EXPECT_EQ(first.run.output.find(bad), std::string::npos) << bad << "\n" << TailOf(first.run.output);
    }
    // Three hits, the last one breaks the urn; two pulls.
    const size_t broken = first.tickerLog.find("The urn falls to pieces.\n");
    ASSERT_NE(broken, std::string::npos) << first.tickerLog;
    size_t hits = 0;
    for (size_t at = first.tickerLog.find("The urn rattles.\n"); at != std::string::npos;
         at = first.tickerLog.find("The urn rattles.\n", at + 1)) {
        ++hits;
        EXPECT_LT(at, broken);
    }
    EXPECT_EQ(hits, 3u);
    size_t pulls = 0;
    for (size_t at = first.tickerLog.find("You pull the lever.\nThe lever clanks.\n"); at != std::string::npos;
         at = first.tickerLog.find("You pull the lever.\nThe lever clanks.\n", at + 1)) {
        ++pulls;
        EXPECT_GT(at, broken);
    }
    EXPECT_EQ(pulls, 2u);
    // The hero went through the opened door and sprang the trap.
    EXPECT_NE(first.stats.find("stat STAT_TRAPS_TRIGGERED 1\n"), std::string::npos) << first.stats;
    EXPECT_TRUE(MatchesGoldenFile(kGolden, first.tickerLog));

    const RoomRun second = PlayRoom(false);
    ASSERT_EQ(second.run.exitCode, 0) << TailOf(second.run.output);
    EXPECT_EQ(second.tickerLog, first.tickerLog);
}

// The middle parts of the room's doors, top to bottom.
std::vector<Door*> MiddleDoorParts(Level* level) {
    std::vector<Door*> middles;
    for (int32_t x = 0; x < level->width; ++x) {
        for (int32_t y = 0; y < level->height; ++y) {
            for (GameObj* obj : level->GetCell(x, y)->contents) {
                Door* door = dynamic_cast<Door*>(obj);
                if (door != nullptr && door->part == 1) middles.push_back(door);
            }
        }
    }
    return middles;
}

// Locks and shuts every part of the lower door in the save of that name (a door is made locked
// one time in two, whatever the room says) and saves it under `out`.
void LockTheLowerDoor(const TempDir& user, const std::string& name, const std::string& out) {
    InProcessGame game(user.path());
    ASSERT_TRUE(game.loaded());
    std::string printed;
    ASSERT_TRUE(game.Load(name, &printed)) << TailOf(printed);
    ASSERT_NE(CurrentLevel, nullptr);
    const std::vector<Door*> middles = MiddleDoorParts(CurrentLevel);
    ASSERT_EQ(middles.size(), 2u);
    Door* lower = middles[0]->y > middles[1]->y ? middles[0] : middles[1];
    ASSERT_FALSE(lower->open) << "nobody opened the lower door";
    for (Door* part : {lower->previous, lower, lower->next}) {
        ASSERT_NE(part, nullptr);
        part->locked = 1;
    }
    CurrentLevel->GetCell(lower->x, lower->y)->doorFlags |= 2;
    testing::internal::CaptureStdout();
    const bool saved = SaveGame(out.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(saved);
}

TEST(FixtureLockRoom, TheRoomsAutosaveLoadsWithItsDoorsAsTheyWereAndSavesTheSameBytes) {
    const RoomRun played = PlayRoom(true);
    ASSERT_EQ(played.run.exitCode, 0) << TailOf(played.run.output);
    ASSERT_GT(played.autosave.size(), 16u) << TailOf(played.run.output);

    // The lower door locked in the autosave, whatever the seed made of it.
    TempDir user;
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n</config>\n");
    WriteWholeFile(user.file("played.sav"), played.autosave);
    LockTheLowerDoor(user, "played.sav", "locked.sav");
    if (HasFatalFailure()) return;
    const std::string locked = ReadWholeFile(user.file("locked.sav"));

    // A load and a save give the same bytes, from the game's own save of it on (a save written
    // here differs from the game's in its header).
    const std::string own = LoadAndAutosave(user, "room.sav", locked, kLeaveAndQuit + std::string(kQuitFromMenuScript));
    ASSERT_GT(own.size(), 16u);
    const std::string once = LoadAndAutosave(user, "room.sav", own, kLeaveAndQuit + std::string(kQuitFromMenuScript));
    EXPECT_EQ(FirstByteDifference(std::vector<uint8_t>(once.begin(), once.end()),
                                  std::vector<uint8_t>(own.begin(), own.end())),
              "");
    const std::string twice = LoadAndAutosave(user, "room.sav", once, kLeaveAndQuit + std::string(kQuitFromMenuScript));
    EXPECT_EQ(FirstByteDifference(std::vector<uint8_t>(twice.begin(), twice.end()),
                                  std::vector<uint8_t>(once.begin(), once.end())),
              "");
    WriteWholeFile(user.file("room.sav"), once);

    InProcessGame game(user.path());
    ASSERT_TRUE(game.loaded());
    std::string printed;
    ASSERT_TRUE(game.Load("room.sav", &printed)) << TailOf(printed);
    ASSERT_NE(CurrentLevel, nullptr);
    const std::vector<Door*> middles = MiddleDoorParts(CurrentLevel);
    ASSERT_EQ(middles.size(), 2u);
    Door* upper = middles[0]->y < middles[1]->y ? middles[0] : middles[1];
    Door* lower = upper == middles[0] ? middles[1] : middles[0];
    // The door the hero opened: all three parts open, the square's open bit set.
    for (Door* part : {upper->previous, upper, upper->next}) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->open);
        EXPECT_EQ(part->blocksMovement, 0);
    }
    EXPECT_NE(CurrentLevel->GetCell(upper->x, upper->y)->doorFlags & 4, 0);
    EXPECT_EQ(upper->locked, 0);
    // The other door, locked in the save, comes back locked and shut.
    for (Door* part : {lower->previous, lower, lower->next}) {
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(part->open);
        EXPECT_EQ(part->locked, 1);
        EXPECT_EQ(part->kicks, 0);
    }
    EXPECT_EQ(CurrentLevel->GetCell(lower->x, lower->y)->doorFlags & 6, 2);

}

}  // namespace
