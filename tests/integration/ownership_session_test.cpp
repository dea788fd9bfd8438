// Handing an item from the hero to a shop pedestal through the executable, with the ownership
// check on (every session run has it: tests/support/run_game.cpp): a Crossbow Drill hero takes
// the goods off one pedestal, makes the backpack's bolts the active item and right-clicks the
// emptied pedestal, where the store asks whether to sell them. Whatever the answer, the bolts
// have one holder afterwards: sold, they stand on the pedestal and the purse holds their price;
// kept, they stay in the pack and the purse is as it was. The game then saves and quits cleanly.
#include <gtest/gtest.h>

#include <string>

#include "support/run_game.h"
#include "tests/integration/crossbow_counter_hero.h"

namespace {

// The screen point of the square (dx, dy) squares away from the hero.
std::string Square(int dx, int dy) { return std::to_string(704 + 64 * dx) + " " + std::to_string(416 + 64 * dy); }

std::string Line(const std::string& output, const std::string& marker) {
    const size_t at = output.find(marker);
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

int Zorkmids(const std::string& leaving) {
    const std::string head = "The hero leaves with ";
    if (leaving.compare(0, head.size(), head) != 0) return -1;
    return std::stoi(leaving.substr(head.size()));
}

// The hero (crossbow_counter_hero.h) starts below and between the shop's two stocked pedestals
// (the right one, with an Iron Blade, up and to the right); the store's box has its first button
// (Sell) at (453, 518) and its second (Keep It) at (640, 518). The 30 Broadhead Bolts of his kit
// lie in the second backpack cell of the first row.
#define OWNERSHIP_SEED "seed 5\n"
GameRun SellActiveBolts(const TempDir& user, bool sell) {
    crossbow_counter::FurnishUserFolder(user);
    if (testing::Test::HasFatalFailure()) return {};  // the folder could not be made (said above)
    std::string script = OWNERSHIP_SEED "wait 400\n";
    script += "click 1 " + Square(1, -1) + "\nwait 300\n";  // the right pedestal: the store question
    script += "click 1 826 518\nwait 300\n";                 // Pick Up: the pedestal is empty now
    script += "key i\nwait 300\n";
    script += "click 3 826 72\nwait 300\n";  // the bolts become the active item
    script += "key i\nwait 300\n";
    script += "click 3 " + Square(1, -1) + "\nwait 300\n";  // the active bolts on the empty pedestal
    script += std::string(sell ? "click 1 453 518" : "click 1 640 518") + "\nwait 300\n";
    script += "key space\nwait 300\nkey space\nwait 300\n";  // two turns of rest
    script += kLeaveGameScript;
    WriteWholeFile(user.file("script.txt"), script);
    return RunGame(crossbow_counter::Arguments(), user.path(), {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")}});
}

TEST(OwnershipSession, TheActiveBoltsSoldOnAnEmptyPedestalLeaveThePackOrStayInIt) {
    TempDir keptUser;
    const GameRun kept = SellActiveBolts(keptUser, false);
    ASSERT_EQ(kept.exitCode, 0) << kept.output;
    const std::string keptLine = Line(kept.output, "The hero leaves with ");
    ASSERT_NE(keptLine.find("Broadhead Bolts(30)"), std::string::npos) << "kept, the bolts stay in the pack: " << keptLine;

    TempDir soldUser;
    const GameRun sold = SellActiveBolts(soldUser, true);
    EXPECT_EQ(sold.output.find("Ownership check"), std::string::npos) << sold.output;
    ASSERT_EQ(sold.exitCode, 0) << sold.output;
    const std::string soldLine = Line(sold.output, "The hero leaves with ");
    ASSERT_NE(soldLine, "") << sold.output;
    // Sold: out of the pack and paid for (105 zorkmids); never both in the pack and paid.
    EXPECT_EQ(soldLine.find("Broadhead Bolts"), std::string::npos) << soldLine;
    EXPECT_EQ(Zorkmids(soldLine), Zorkmids(keptLine) + 105) << soldLine << "\n" << keptLine;
    EXPECT_FALSE(FileExists(soldUser.file("cookie.txt"))) << "the run ended cleanly";
}

}  // namespace
