// The crafting workshop through the executable. The hero picks up an alchemy kit, two reagents,
// a potion, a wand and some food, opens the crafting panel and crafts, searches the bookshelf,
// grills five steaks on the BBQ, drinks the potion, eats a steak and zaps the wand at a diggle
// until it burns out. Two runs write the same ticker log, equal to the committed one; the
// store counts the mixed potion and the event log the searched shelf. A visit that stops with a
// charge left in the wand is autosaved; the save loads and saves again to the same bytes, the
// loaded wand burns out at its next zap, and read here the save has the craft's ingredients used
// up and the shelf's hidden recipe known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "creatures/player.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "support/golden_files.h"
#include "support/run_game.h"
#include "support/screenshot_compare.h"
#include "tests/integration/in_process_game.h"

namespace {

const char* const kGolden = "tests/integration/golden/workshop_ticker.txt";

// The visit plays in a bench of the test's own mod: the workshop's room, whose wand always holds
// two charges and whose diggle is rooted to its square (a monster of water terrain on dry
// floor takes no step), two squares above the hero, where the zaps reach it on any seed.
// The hero's kit is the visit's own as well: a fixed build (below), and the food and drink
// picked up for the belt are the mod's, never drawn, so no provision of the kit's can be
// of their kind and take them into the pack instead.
const char* const kBenchItems =
    "<itemdb>\n"
    "  <item name=\"Wand of Twin Arcs\" iconFile=\"items/wand_of_arcs.png\" special=\"1\">\n"
    "    <description text=\"A wand charged with a single spell.\"/>\n"
    "    <price amount=\"120\"/>\n"
    "    <wand spell=\"Forked Arc\" mincharge=\"2\" maxcharge=\"2\"/>\n"
    "  </item>\n"
    "  <item name=\"Bench Apple\" iconFile=\"items/apple.png\" level=\"1\" special=\"1\">\n"
    "    <description text=\"Something to eat.\"/>\n"
    "    <price amount=\"9\"/>\n"
    "    <food hp=\"6\" meat=\"0\"/>\n"
    "  </item>\n"
    "  <item name=\"Bench Beer\" iconFile=\"items/small_beer.png\" level=\"1\" special=\"1\">\n"
    "    <description text=\"A drink that restores the spirit, if not the balance.\"/>\n"
    "    <price amount=\"9\"/>\n"
    "    <food hp=\"3\" mp=\"6\"/>\n"
    "  </item>\n"
    "</itemdb>\n";
const char* const kBenchMonsters =
    "<monDB>\n"
    "  <monster name=\"Rooted Diggle\" level=\"0\" special=\"1\" terrain=\"1\">\n"
    "    <stats numFig=\"1\" xpValue=\"12\"/>\n"
    "    <damage crushing=\"1\"/>\n"
    "    <idleSprite right=\"sprites/monsters/sicklydiggle/sicklydiggle_idle_r.spr\" "
    "left=\"sprites/monsters/sicklydiggle/sicklydiggle_idle_l.spr\" "
    "up=\"sprites/monsters/sicklydiggle/sicklydiggle_idle_u.spr\" "
    "down=\"sprites/monsters/sicklydiggle/sicklydiggle_idle_d.spr\"/>"
    "<attackSprite up=\"sprites/monsters/sicklydiggle/sicklydiggle_atk_u.spr\" "
    "right=\"sprites/monsters/sicklydiggle/sicklydiggle_atk_r.spr\" "
    "down=\"sprites/monsters/sicklydiggle/sicklydiggle_atk_d.spr\" "
    "left=\"sprites/monsters/sicklydiggle/sicklydiggle_atk_l.spr\"/>"
    "<hitSprite left=\"sprites/monsters/sicklydiggle/sicklydiggle_hit_l.spr\" "
    "right=\"sprites/monsters/sicklydiggle/sicklydiggle_hit_r.spr\" "
    "up=\"sprites/monsters/sicklydiggle/sicklydiggle_hit_u.spr\" "
    "down=\"sprites/monsters/sicklydiggle/sicklydiggle_hit_d.spr\"/>"
    "<dieSprite name=\"sprites/monsters/sicklydiggle/sicklydiggle_die.spr\"/>\n"
    "  </monster>\n"
    "</monDB>\n";
const char* const kBenchRooms =
    "<roomdb>\n"
    "  <room name=\"Workshop Bench\" width=\"13\" height=\"9\">\n"
    "    <flags byname=\"1\" quest=\"1\" minLevel=\"99\" maxLevel=\"99\"/>\n"
    "    <row text=\"#############\"/>\n"
    "    <row text=\"#...........#\"/>\n"
    "    <row text=\"#.....9.....#\"/>\n"
    "    <row text=\"#....123....#\"/>\n"
    "    <row text=\"#....4.5....#\"/>\n"
    "    <row text=\"#....678....#\"/>\n"
    "    <row text=\"#...........#\"/>\n"
    "    <row text=\"#...........#\"/>\n"
    "    <row text=\"#############\"/>\n"
    "    <loot at=\"1\" type=\"toolkit\" subtype=\"Alchemy Kit\"/>\n"
    "    <loot at=\"2\" type=\"reagent\" subtype=\"Bat Wing\"/>\n"
    "    <loot at=\"2\" type=\"reagent\" subtype=\"Newt Eye\"/>\n"
    "    <loot at=\"3\" type=\"potion\" subtype=\"Potion of Lesser Mending\"/>\n"
    "    <loot at=\"3\" type=\"wand\" subtype=\"Wand of Twin Arcs\"/>\n"
    "    <element at=\"4\" type=\"bookshelf\" contents=\"Potion of Quickened Blood\"/>\n"
    "    <element at=\"5\" type=\"bbq\"/>\n"
    "    <loot at=\"6\" type=\"food\" subtype=\"Bench Apple\"/>\n"
    "    <loot at=\"6\" type=\"food\" subtype=\"Bench Beer\"/>\n"
    "    <loot at=\"7\" type=\"food\" subtype=\"Aged Steak\" amount=\"5\"/>\n"
    "    <monster at=\"9\" name=\"Rooted Diggle\"/>\n"
    "  </room>\n"
    "</roomdb>\n";

// The hero starts on the room's square (6, 4), drawn at (672, 384) to (735, 447) on the
// 1280 x 720 screen; the room's squares around it:
//                    (6, 2) the rooted diggle
//   (5, 3) the kit   (6, 3) bat wing, newt eye   (7, 3) potion, wand
//   (5, 4) shelf     hero                        (7, 4) BBQ
//   (5, 5) apple, beer  (6, 5) five aged steaks
// Shift and a click put an item straight into the pack (potions, wands and food onto the belt
// when there is no stack to join).
#define WORKSHOP_SEED "seed 5\n"
const char* const kPickUp =
    WORKSHOP_SEED "wait 400\n"
    "keydown left_shift\n"
    "click 1 640 352\nwait 200\n"
    "click 1 704 352\nwait 200\nclick 1 704 352\nwait 200\n"
    "click 1 768 352\nwait 200\nclick 1 768 352\nwait 200\n"
    "click 1 640 480\nwait 200\nclick 1 640 480\nwait 200\n"
    "keyup left_shift\nwait 200\n";

// Alt+1 opens the panel on the alchemy tab (it lies at (100, 100)); the top button puts the
// first known recipe in the middle row, the craft button that frames its output (192 x 88 from
// (508, 332)) makes it. Escape closes the panel.
const char* const kCraft =
    "key 1 alt\nwait 300\n"
    "click 1 630 255\nwait 300\n"
    "move 560 430\nwait 100\nscreenshot\n"
    "click 1 690 376\nwait 300\n"
    "key escape\nwait 200\n";

// The same craft with pictures (a screenshot takes no time, so the rest of the visit keeps its
// timing): the play screen just before the panel opens, the panel as it opens, and the panel
// once the top button has moved the first recipe into the middle row.
const std::string kCraftWithPictures = std::string("screenshot\nkey 1 alt\nwait 300\nscreenshot\n") +
                                       (kCraft + std::string(kCraft).find("click 1 630 255"));

// The shelf teaches its recipe in a notice that Return dismisses; the steaks go onto the
// cursor and then onto the grill.
const char* const kShelfAndGrill =
    "click 1 640 416\nwait 500\nkey return\nwait 300\n"
    "click 1 704 480\nwait 200\nclick 1 768 416\nwait 300\n";

// The potion from the pack (the inventory's second cell, the kit's potions), then a grilled
// steak from belt 4: the belt holds the wand, the apple, the beer and the steaks, in the order
// they came.
const char* const kDrinkAndEat =
    "key i\nwait 200\nclick 3 826 72\nwait 400\nkey i\nwait 200\n"
    "key 4 shift\nwait 400\n";

// The wand on belt 1, aimed at the diggle two squares above the hero.
const char* const kZap = "key 1 shift\nwait 100\nclick 3 704 288\nwait 800\n";

// Five minutes of idle frames at a second each: the autosave comes.
const char* const kIdleForTheAutosave = "frames 1000x310\nwait 305000\n";

const char* const kLeaveAndQuit =
    kLeaveGameScript;

struct Visit {
    GameRun run;
    std::string tickerLog;
    std::string events;  // the game's event log
    std::string stats;   // the local store's statistics
};

void ReadRecords(const TempDir& user, Visit* v) {
    v->tickerLog = ReadWholeFile(user.file("ticker.txt"));
    v->events = FileExists(user.file("events.txt")) ? ReadWholeFile(user.file("events.txt")) : std::string();
    v->stats = FileExists(user.file("store/stats.txt")) ? ReadWholeFile(user.file("store/stats.txt")) : std::string();
}

// The hero's build, as the skill screen keeps it (last.txt, the skills' places in the skill
// data), started with "-player-last-build" (a random build's kit changes with the seed):
// Swordplay, Mace Bashing, Fisticuffs, Ember Weaving, Frostcraft, Stormcalling and Knife
// Throwing. The warrior leads, so the kit puts three Potions of Lesser Mending in the pack's
// second cell, where the potion picked up and the one crafted join them; the rest of the kit
// lies in the pack too, and nothing of it on the belt.
const char* const kBenchBuild = "0\n2\n3\n6\n7\n8\n10\n";

// A user folder with the bench's mod enabled, the visit's build kept and the welcome notices
// behind us.
void FurnishUserFolder(const TempDir& user) {
    ASSERT_TRUE(MakeFolders(user.file("mods/bench/mod")));
    WriteWholeFile(user.file("mods/bench/mod/mod.xml"),
                   "<zarnochmod><name text=\"Workshop Bench\"/><author text=\"Ines\"/>"
                   "<description text=\"A room for tests\"/></zarnochmod>");
    WriteWholeFile(user.file("mods/bench/mod/itemDB.xml"), kBenchItems);
    WriteWholeFile(user.file("mods/bench/mod/monDB.xml"), kBenchMonsters);
    WriteWholeFile(user.file("mods/bench/mod/rooms.xml"), kBenchRooms);
    WriteWholeFile(user.file("config.xml"), "<config>\n<setting name=\"completedATutorial\" value=\"1\"/>\n"
                                            "<mod name=\"Workshop Bench\"/>\n</config>\n");
    WriteWholeFile(user.file("last.txt"), kBenchBuild);
}

Visit PlayWorkshop(const TempDir& user, const std::string& script) {
    FurnishUserFolder(user);
    if (testing::Test::HasFatalFailure()) return {};
    WriteWholeFile(user.file("script.txt"), script);
    Visit v;
    v.run = RunGame({"-no-initial-config", "-player-last-build", "-testroom", "Workshop Bench", "-x", "6", "-y", "4"},
                    user.path(),
                    {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                     {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")},
                     {"VAULTMERE_EVENT_LOG", user.file("events.txt")}});
    ReadRecords(user, &v);
    return v;
}

Visit LoadSave(const TempDir& user, const std::string& name, const std::string& script) {
    WriteWholeFile(user.file("script.txt"), script);
    Visit v;
    v.run = RunGame({"-no-initial-config", "-load-filename=" + name}, user.path(),
                    {{"VAULTMERE_INPUT_SCRIPT", user.file("script.txt")},
                     {"VAULTMERE_TICKER_LOG", user.file("ticker.txt")}});
    ReadRecords(user, &v);
    return v;
}

std::string Tail(const std::string& text) { return text.substr(text.size() > 3000 ? text.size() - 3000 : 0); }

void ExpectCleanRun(const GameRun& run) {
    EXPECT_EQ(run.exitCode, 0) << Tail(run.output);
    for (const char* complaint : {"not found", "roomScript:", "Couldn't load", "couldn't"}) {
        EXPECT_EQ(run.output.find(complaint), std::string::npos) << complaint << "\n" << Tail(run.output);
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(WorkshopSession, AWholeVisitWritesTheCommittedTickerLogTwice) {
    const std::string script =
        std::string(kPickUp) + kCraftWithPictures + kShelfAndGrill + kDrinkAndEat + kZap + kZap + kLeaveAndQuit;
    TempDir firstUser;
    const Visit first = PlayWorkshop(firstUser, script);
    ExpectCleanRun(first.run);
    const std::string& log = first.tickerLog;
    // The panel was drawn over the play screen, and its rows moved with the top button. The
    // panel lies at (100, 100); its rows from (212, 160) down, 88 pixels each.
    const std::string before = firstUser.file("bitmap_0.bmp");
    const std::string opened = firstUser.file("bitmap_1.bmp");
    const std::string scrolled = firstUser.file("bitmap_2.bmp");
    EXPECT_GT(ScreenshotChange(before, opened, 100, 100, 640, 480), 0.5) << "the panel is not drawn";
    EXPECT_GT(ScreenshotChange(opened, scrolled, 212, 160, 388, 264), 0.1) << "the rows did not move";
    const size_t grilled = log.find("You grill your steaks on the BBQ.\n");
    const size_t burnt = log.find("The wand burns out!\n");
    ASSERT_NE(grilled, std::string::npos) << log;
    ASSERT_NE(burnt, std::string::npos) << log;
    EXPECT_LT(grilled, burnt);
    EXPECT_EQ(Count(log, "The wand burns out!"), 1u) << log;
    EXPECT_TRUE(MatchesGoldenFile(kGolden, log));
    // The panel made a potion, and the shelf was searched once.
    EXPECT_NE(first.stats.find("stat STAT_POTIONS_MIXED 1\n"), std::string::npos) << first.stats;
    EXPECT_EQ(Count(first.events, "EVENT: Player used bookshelf\n"), 1u) << first.events;

    TempDir secondUser;
    const Visit second = PlayWorkshop(secondUser, script);
    ExpectCleanRun(second.run);
    EXPECT_EQ(second.tickerLog, log);
}

TEST(WorkshopSession, TheAutosaveOfAVisitLoadsAndSavesAgainToTheSameBytes) {
    TempDir user;
    const Visit visit = PlayWorkshop(user, std::string(kPickUp) + kCraft + kShelfAndGrill + kDrinkAndEat + kZap +
                                               kIdleForTheAutosave + kLeaveAndQuit);
    ExpectCleanRun(visit.run);
    ASSERT_NE(visit.tickerLog.find("Game autosaved."), std::string::npos) << visit.tickerLog;
    EXPECT_EQ(visit.tickerLog.find("The wand burns out!"), std::string::npos) << "one charge is left";
    EXPECT_NE(visit.stats.find("stat STAT_POTIONS_MIXED 1\n"), std::string::npos) << visit.stats;
    const std::string saved = ReadWholeFile(user.file("autosave.sav"));
    ASSERT_GT(saved.size(), 16u);
    WriteWholeFile(user.file("workshop.sav"), saved);

    // Loaded, left alone until the next autosave, and quit: the autosave has the same bytes.
    const std::string idle = std::string(WORKSHOP_SEED) + kIdleForTheAutosave + kLeaveAndQuit + kQuitFromMenuScript;
    const Visit loaded = LoadSave(user, "workshop.sav", idle);
    ExpectCleanRun(loaded.run);
    const std::string again = ReadWholeFile(user.file("autosave.sav"));
    EXPECT_TRUE(again == saved) << "the autosave of the loaded game differs from the save it was loaded from";

    WriteWholeFile(user.file("workshop.sav"), again);
    const Visit reloaded = LoadSave(user, "workshop.sav", idle);
    ExpectCleanRun(reloaded.run);
    EXPECT_TRUE(ReadWholeFile(user.file("autosave.sav")) == again)
        << "the autosave of the loaded game differs from the save it was loaded from";

    // The pack, the known recipes and the wand came back: the loaded wand has the one charge
    // left, and burns out at the next zap.
    WriteWholeFile(user.file("workshop.sav"), saved);
    const Visit zapped = LoadSave(user, "workshop.sav", std::string(WORKSHOP_SEED "wait 400\n") + kZap + kLeaveAndQuit +
                                                             kQuitFromMenuScript);
    ExpectCleanRun(zapped.run);
    EXPECT_EQ(Count(zapped.tickerLog, "The wand burns out!"), 1u) << zapped.tickerLog;

    // Read here, the autosave shows the craft and holds the recipe the shelf taught.
    WriteWholeFile(user.file("workshop.sav"), saved);
    InProcessGame game(user.path());
    ASSERT_TRUE(game.loaded());
    // The recipes as the game reads them, before the hero's known ones are read back.
    ClearRecipesForTests();
    ASSERT_TRUE(craftDBLoadTextForTests(ReadWholeFile(VAULTMERE_SOURCE_DIR "/data/game/craftDB.xml"), "craftDB.xml"));
    std::string printed;
    ASSERT_TRUE(game.Load("workshop.sav", &printed)) << TailOf(printed);
    ASSERT_NE(CurrentPlayer, nullptr);
    // The panel's craft used up the bat wing and the newt eye that were picked up (its potion
    // joined the hero's stack of the kind, the wand is the one left with a charge).
    int potions = 0;
    int steaks = 0;
    for (Item** place : CarriedPlaces()) {
        const Item* item = *place;
        if (item == nullptr || item->def == nullptr) continue;
        EXPECT_NE(item->def->name, "Bat Wing") << "not used up by a craft";
        EXPECT_NE(item->def->name, "Newt Eye") << "not used up by a craft";
        if (item->def->name == "Potion of Lesser Mending") potions += item->count;
        if (item->def->name == "Grilled Steak") steaks += item->count;
    }
    // The kit's three, the one picked up and the one crafted, less the one drunk from the pack;
    // five steaks grilled, less the one eaten from the belt.
    EXPECT_EQ(potions, 4);
    EXPECT_EQ(steaks, 4);
    int taught = -1;
    for (size_t i = 0; i < Recipes.size(); ++i) {
        const Recipe& recipe = Recipes[i];
        if (recipe.hidden && !recipe.outputs.empty() && recipe.outputs[0].name == "Potion of Quickened Blood") {
            taught = static_cast<int>(i);
        }
    }
    ASSERT_GE(taught, 0);
    const std::vector<int32_t>& known = CurrentPlayer->knownRecipes[ToolTypeOfTag("alchemy")];
    EXPECT_NE(std::find(known.begin(), known.end(), taught), known.end()) << "the shelf's hidden recipe is known";
    ClearRecipesForTests();
}

}  // namespace
