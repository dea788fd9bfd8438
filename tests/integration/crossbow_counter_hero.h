#pragma once
// The crossbow hero of the pedestal sale sessions, whose kit is the same on every seed, and the
// goods of the shop counter he stands at.
//
// A random build draws its bolts from every bolt kind, so the hero's skills are kept in
// last.txt (started with "-player-last-build") and his two crossbow skills are a test mod's
// copies of Crossbow Drill and Hawkeye that name their bolts: Ember Weaving, Frostcraft,
// Stormcalling, then the mod's crossbow drill (a Hunting Crossbow, 30 Broadhead Bolts), knife
// throwing, burglary and hawkeye (a second crossbow, 20 Barbed Bolts). The kit fills the pack
// in that order: the Hardtack in the first cell, the Broadhead Bolts in the second, whatever
// provisions the seed draws after them; the first crossbow is readied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "support/run_game.h"

namespace crossbow_counter {

const char* const kSkills =
    "<skillDB>\n"
    "  <skill name=\"Counter Crossbow Drill\" skillname=\"counter crossbow drill\" type=\"rogue\" "
    "description=\"A crossbow and a quiver of broadheads.\">\n"
    "    <art icon=\"skills/skill_crossbow_drill.png\"/>\n"
    "    <loadout type=\"weapon\" subtype=\"Hunting Crossbow\" amount=\"1\" always=\"1\"/>\n"
    "    <loadout type=\"bolts\" subtype=\"Broadhead Bolts\" amount=\"30\" always=\"1\"/>\n"
    "    <loadout type=\"food\" subtype=\"Hardtack\" amount=\"2\" always=\"1\"/>\n"
    "  </skill>\n"
    "  <skill name=\"Counter Knife Throwing\" skillname=\"counter knife throwing\" type=\"rogue\" "
    "description=\"A bandolier of knives.\">\n"
    "    <art icon=\"skills/skill_knife_throwing.png\"/>\n"
    "    <loadout type=\"weapon\" subtype=\"Throwing Knife\" amount=\"10\" always=\"1\"/>\n"
    "    <loadout type=\"food\" subtype=\"Hardtack\" amount=\"2\" always=\"1\"/>\n"
    "  </skill>\n"
    "  <skill name=\"Counter Burglary\" skillname=\"counter burglary\" type=\"rogue\" "
    "description=\"Knives and a lockpick.\">\n"
    "    <art icon=\"skills/skill_burglary.png\"/>\n"
    "    <loadout type=\"weapon\" subtype=\"Throwing Knife\" amount=\"6\" always=\"1\"/>\n"
    "    <loadout type=\"misc\" subtype=\"lockpick\" amount=\"3\" always=\"1\"/>\n"
    "    <loadout type=\"food\" subtype=\"Hardtack\" amount=\"2\" always=\"1\"/>\n"
    "  </skill>\n"
    "  <skill name=\"Counter Hawkeye\" skillname=\"counter hawkeye\" type=\"rogue\" "
    "description=\"A crossbow and a quiver of barbed bolts.\">\n"
    "    <art icon=\"skills/skill_hawkeye.png\"/>\n"
    "    <loadout type=\"weapon\" subtype=\"Hunting Crossbow\" amount=\"1\" always=\"1\"/>\n"
    "    <loadout type=\"bolts\" subtype=\"Barbed Bolts\" amount=\"20\" always=\"1\"/>\n"
    "    <loadout type=\"food\" subtype=\"Hardtack\" amount=\"2\" always=\"1\"/>\n"
    "  </skill>\n"
    "</skillDB>\n";

// The skills' places in the skill data: the shipped three wizard skills, then the mod's four,
// which follow the thirteen shipped skills.
const char* const kBuild = "6\n7\n8\n13\n14\n15\n16\n";

// The counter's two pedestals, left then right ("-testgoods"), whatever the seed draws.
const std::vector<std::string> kGoods = {"-testgoods", "Iron Cudgel;Iron Blade"};

// One file of the user folder; one that cannot be written fails the session with its path
// (the game would otherwise start without the mod or the build and fail far from the cause).
inline void WriteUserFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    ASSERT_FALSE(out.fail()) << path << " could not be written";
}

// A user folder with the mod enabled, the build kept and the welcome notices behind us.
inline void FurnishUserFolder(const TempDir& user) {
    const std::string modFolder = user.file("mods/counter/mod");
    std::error_code error;
    std::filesystem::create_directories(modFolder, error);
    ASSERT_FALSE(error) << "the mod folder " << modFolder << " could not be made: " << error.message();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"mods/counter/mod/mod.xml", "<zarnochmod><name text=\"Crossbow Counter\"/><author text=\"Ines\"/>"
                                     "<description text=\"A crossbow kit for tests\"/></zarnochmod>"},
        {"mods/counter/mod/skillDB.xml", kSkills},
        {"config.xml", "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n"
                       "<mod name=\"Crossbow Counter\"/>\n</config>\n"},
        {"last.txt", kBuild}};
    for (const auto& [name, text] : files) {
        WriteUserFile(user.file(name), text);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// The game's arguments: the fixed build on the shop counter, the hero at (2, 2) below and
// between the two pedestals.
inline std::vector<std::string> Arguments() {
    std::vector<std::string> args = {"-no-initial-config", "-player-last-build", "-debug-flag", "-testroom",
                                     "Shop Test Counter",  "-x",                 "2",           "-y",
                                     "2"};
    args.insert(args.end(), kGoods.begin(), kGoods.end());
    return args;
}

}  // namespace crossbow_counter
