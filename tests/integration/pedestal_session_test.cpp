// Selling at a shop pedestal through the executable: a crossbow hero takes the pedestal's goods
// unpaid, makes the bolts in his pack the active item and right-clicks the empty pedestal. The
// sale pays, the bolts leave the pack for the pedestal, and the game is left and saved without
// a crash (goods held by both would be saved twice and deleted twice).
#include <gtest/gtest.h>

#include <string>

#include "support/run_game.h"
#include "tests/integration/crossbow_counter_hero.h"

namespace {

// The hero (crossbow_counter_hero.h) has two stacks of bolts in the pack, and stands below and
// right of the left pedestal (its square at 640 352), which holds an Iron Cudgel: the store
// question's Pick Up, the inventory opened, the first row's second cell (the Broadhead Bolts)
// right-clicked and the inventory closed again.
#define PEDESTAL_SEED "seed 5\n"
std::string TakeTheGoodsAndReadyTheBolts() {
    return PEDESTAL_SEED "wait 400\n"
           "click 1 640 352\nwait 300\n"  // the stocked pedestal: the store question
           "click 1 826 518\nwait 300\n"  // Pick Up: the pedestal is empty
           "key i\nwait 300\n"
           "click 3 827 74\nwait 300\n"  // the bolts become the active item
           "key i\nwait 300\n";
}

// Right-clicks the empty pedestal with the bolts and answers its sale question with Sell.
const char* const kSellTheBolts =
    "click 3 640 352\nwait 300\n"
    "click 1 453 518\nwait 300\n";

struct Session {
    GameRun run;
    std::string leaving;  // the "The hero leaves with" line
};

Session Play(const std::string& script) {
    TempDir user;
    crossbow_counter::FurnishUserFolder(user);
    if (testing::Test::HasFatalFailure()) return {};  // the folder could not be made (said above)
    WriteWholeFile(user.file("script.txt"), script + kLeaveGameScript);
    Session s;
    s.run = RunGame(crossbow_counter::Arguments(), user.path(), {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}});
    const std::string marker = "The hero leaves with ";
    const size_t at = s.run.output.find(marker);
    if (at != std::string::npos) s.leaving = s.run.output.substr(at, s.run.output.find('\n', at) - at);
    return s;
}

int Zorkmids(const std::string& leaving) {
    return std::stoi(leaving.substr(std::string("The hero leaves with ").size()));
}

TEST(PedestalSession, BoltsSoldFromThePackArePaidForAndLeaveIt) {
    const Session kept = Play(TakeTheGoodsAndReadyTheBolts());
    ASSERT_EQ(kept.run.exitCode, 0) << kept.run.output;
    ASSERT_NE(kept.leaving.find(" Broadhead Bolts(30);"), std::string::npos) << kept.leaving;

    const Session sold = Play(TakeTheGoodsAndReadyTheBolts() + kSellTheBolts);
    ASSERT_EQ(sold.run.exitCode, 0) << "left and saved without a crash\n" << sold.run.output;
    ASSERT_NE(sold.leaving, "") << sold.run.output;
    EXPECT_GT(Zorkmids(sold.leaving), Zorkmids(kept.leaving)) << "the sale paid\n" << sold.leaving;
    EXPECT_EQ(sold.leaving.find("Broadhead Bolts"), std::string::npos) << "the bolts left the pack\n" << sold.leaving;
    EXPECT_NE(sold.leaving.find(" Iron Cudgel (unpaid)"), std::string::npos) << sold.leaving;
}

}  // namespace
