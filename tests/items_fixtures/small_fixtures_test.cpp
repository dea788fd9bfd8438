// The small fixtures with forced rolls: fountains, fridges, chests of evil, dirt, rifts,
// teleporters, stairs and portals.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/event_log.h"
#include "core/random.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/spell_clouds.h"
#include "items_fixtures/weapon.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"
#include "media/ticker.h"

namespace {

// Tests the small fixtures: fountains, mini-fridges, chests of evil, dirt, rifts, teleporters,
// stairs and portals. Random rolls are forced by choosing Mersenne-Twister seeds, and side effects
// are observed through recorders. SetUp saves CurrentPlayer and FountainDialogs, installs
// AnswerDrink and RecordText, places a hero at (3,2), and clears the ticker log and the cursor
// item. TearDown flushes deferred deletions and moves and frees the inventory before restoring
// those globals. Spell casts are seen by pointing SpellCallRecorder at a local log only around the
// call under test. Level changes are captured by replacing PassageTravelActions.
int32_t gDrinkAnswer = 1;
std::vector<std::string> gShownTexts;
// Returns gDrinkAnswer as the drink prompt's answer. In the fountain cases, 1 drinks and 0
// declines.
int32_t AnswerDrink() { return gDrinkAnswer; }
// Keeps each shown text, with null kept as an empty string.
void RecordText(const char* text) { gShownTexts.push_back(text != nullptr ? text : ""); }

class SmallFixtures : public ::testing::Test {
protected:
    void SetUp() override {
        savedHero_ = CurrentPlayer;
        savedDialogs_ = FountainDialogs;
        FountainDialogs = {AnswerDrink, RecordText};
        gDrinkAnswer = 1;
        gShownTexts.clear();
        hero_ = new Player();
        hero_->PlaceOnLevel(3, 2, level_.get(), 0);
        CurrentPlayer = hero_;
        ClearTickerLogForTests();
        ClearCursorItem();
    }
    void TearDown() override {
        DeleteQueuedObjects();
        ApplyDeferredObjectMoves();
        for (Item*& cell : InventoryGrid.cells) {
            if (cell == nullptr) continue;
            RemoveItemFromGrid(cell);
            delete cell;
        }
        ClearCursorItem();
        FountainDialogs = savedDialogs_;
        ClearSpellTable();
        ClearItemDB();
        CurrentPlayer = savedHero_;
    }
    // A failed load records a fatal failure, but it returns only from this helper, not from the
    // calling test.
    static void LoadSpells(const std::string& xml) {
        ClearSpellTable();
        ASSERT_TRUE(spellDBLoadFromText(xml.data(), xml.size(), "test spells"));
    }
    static void LoadOurItems() {
        std::ifstream file(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/itemDB.xml");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(itemDBLoadText(text.str(), "itemDB.xml"));
    }
    // Returns the pointer with its own type, so tests can reach fixture-specific fields without a
    // cast.
    template <class T>
    T* Place(T* obj, int32_t x, int32_t y) {
        obj->PlaceOnLevel(x, y, level_.get(), 0);
        return obj;
    }

    // The '>' at (1,4) is the stairs square. The stair test uses it for its index, and a
    // teleporter refuses to land on it.
    ScopedTestLevel level_{{"#######", "#.....#", "#.....#", "#.....#", "#>....#", "#######"}};
    Player* hero_ = nullptr;
    Player* savedHero_ = nullptr;
    FountainDialogSet savedDialogs_{};
};

// The fountain stands at (3,3). Dry returns 0 and casts nothing. A hero at (4,1) is not an
// orthogonal neighbour and gets 0. Declining returns 1 but leaves it wet. Drinking returns 1,
// makes it dry, and casts Sip once from the fountain's square onto the hero, with the hero as
// caster.
TEST_F(SmallFixtures, FountainsGiveOneDrinkToAnOrthogonalNeighbourWhoAccepts) {
    LoadSpells(
        "<spellDB><spell name=\"Sip\"/><fountain name=\"Sip\" text=\"Cold water.\"/></spellDB>");
    struct Case {
        const char* what;
        int32_t heroX, heroY;
        int32_t dry;
        int32_t answer;
        int32_t result;
        int32_t dryAfter;
        size_t casts;
    };
    const Case cases[] = {
        {"dry", 3, 2, 1, 1, 0, 1, 0},
        {"diagonal", 4, 1, 0, 1, 0, 0, 0},
        {"declined", 3, 2, 0, 0, 1, 0, 0},
        {"drunk", 3, 2, 0, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Fountain* fountain = Place(new Fountain(), 3, 3);
        fountain->dry = c.dry;
        hero_->PlaceOnLevel(c.heroX, c.heroY, level_.get(), 0);
        gDrinkAnswer = c.answer;
        gShownTexts.clear();
        // The recorder points at this log only during Activate, so no other cast is counted.
        SpellCallLog calls;
        SpellCallRecorder = &calls;
        EXPECT_EQ(fountain->Activate(), c.result) << c.what;
        SpellCallRecorder = nullptr;
        EXPECT_EQ(fountain->dry, c.dryAfter) << c.what;
        ASSERT_EQ(calls.casts.size(), c.casts) << c.what;
        if (c.casts == 1) {
            EXPECT_EQ(gShownTexts, std::vector<std::string>({"Cold water."}));
            EXPECT_EQ(calls.casts[0].spell, spellDBFindByName("Sip"));
            EXPECT_EQ(calls.casts[0].casterX, 3);
            EXPECT_EQ(calls.casts[0].casterY, 3);
            EXPECT_EQ(calls.casts[0].targetX, c.heroX);
            EXPECT_EQ(calls.casts[0].targetY, c.heroY);
            EXPECT_EQ(calls.casts[0].caster, hero_);
            for (const SpellEffectsCall& e : calls.effects) EXPECT_EQ(e.cause, "by ignoring the boil water advisory");
            EXPECT_EQ(fountain->GetName(), "Empty Fountain");
        }
        // Each case gets a fresh fountain, so dryness never carries over.
        fountain->Destroy();
        DeleteQueuedObjects();
    }
}

// With an empty spell table there is no fountain entry. Activation still returns 1 and makes it
// dry, with no text and no cast. Anything it prints to stdout is captured.
TEST_F(SmallFixtures, AFountainWithAnEmptyListGoesDryShowingAndCastingNothing) {
    ClearSpellTable();
    Fountain* fountain = Place(new Fountain(), 3, 3);
    SpellCallLog calls;
    SpellCallRecorder = &calls;
    testing::internal::CaptureStdout();
    EXPECT_EQ(fountain->Activate(), 1);
    testing::internal::GetCapturedStdout();
    SpellCallRecorder = nullptr;
    EXPECT_EQ(fountain->dry, 1);
    EXPECT_TRUE(gShownTexts.empty());
    EXPECT_TRUE(calls.casts.empty());
}

// Seeds below 50 are scanned until one gives a winning first one-in-two roll and one gives a
// losing one.
TEST_F(SmallFixtures, TheFridgeFindsAPotionOnlyOnALuckyFirstRaid) {
    LoadOurItems();
    Freezer* fridge = Place(new Freezer(), 3, 3);
    // Find a seed whose first one-in-two roll succeeds, and one where it fails.
    uint32_t lucky = 0, unlucky = 0;
    for (uint32_t seed = 1; seed < 50 && (lucky == 0 || unlucky == 0); ++seed) {
        MTSeed(seed);
        (MTOneChanceIn(2) ? lucky : unlucky) = seed;
    }
    ASSERT_NE(lucky, 0u);
    ASSERT_NE(unlucky, 0u);

    // Bumping returns 0 and does not mark the fridge raided.
    EXPECT_EQ(fridge->BumpedByPlayer(), 0);  // an empty pointer does not raid it
    EXPECT_EQ(fridge->raided, 0);

    // The unlucky raid marks the fridge raided, so the later lucky seed finds nothing in it. Only
    // a fresh fridge at (2,3), with the hero moved to (2,2), yields the potion.
    MTSeed(unlucky);
    EXPECT_EQ(fridge->Activate(), 1);
    MTSeed(lucky);
    EXPECT_EQ(fridge->Activate(), 1);  // raided already: nothing even on a lucky roll
    Freezer* fresh = Place(new Freezer(), 2, 3);
    hero_->PlaceOnLevel(2, 2, level_.get(), 0);
    MTSeed(lucky);
    EXPECT_EQ(fresh->Activate(), 1);
    const std::vector<std::string> log = TickerLogForTests();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "You find nothing in the mini-fridge.");
    EXPECT_EQ(log[1], "You find nothing in the mini-fridge.");
    EXPECT_EQ(log[2], "You find a potion in the mini-fridge.");
    EXPECT_EQ(fresh->raided, 1);
    EXPECT_EQ(fresh->bob.frame, 1);
    // The potion goes to the hero's bag.
    int32_t given = 0;
    // Counts ticker lines that start with "You put ". rfind at position 0 is a prefix test, and
    // exactly one such line shows that the potion was handed over.
    for (const std::string& line : log) given += line.rfind("You put ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(given, 1);

    // From (4,4) the hero is not an orthogonal neighbour of (2,3), so Activate returns 0.
    hero_->PlaceOnLevel(4, 4, level_.get(), 0);  // diagonal
    EXPECT_EQ(fresh->Activate(), 0);
}

// The item database is not loaded here, so no weapon definition exists. Across 20 seeds both
// diagnostic lines must appear at least once.
TEST_F(SmallFixtures, TheChestOfEvilOpensOnceWhetherOrNotItCouldMakeAnything) {
    // No monster tables and no weapon to pick: nothing can be made, and the chest still opens.
    bool noMonster = false, noWeapon = false;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // Chests go at x = 1 + seed % 5 along row 3, so the square changes from seed to seed.
        EvilChest* chest = Place(new EvilChest(), 1 + static_cast<int32_t>(seed % 5), 3);
        MTSeed(seed);
        testing::internal::CaptureStdout();
        EXPECT_EQ(chest->Activate(), 1);
        const std::string out = testing::internal::GetCapturedStdout();
        noMonster = noMonster || out.find("chest of evil: no monster could be made") != std::string::npos;
        noWeapon = noWeapon || out.find("chest of evil: no weapon definition to be had") != std::string::npos;
        // Every chest ends opened and no longer blocks movement or sight, and a second Activate
        // returns 0. Nothing reaches the ticker log.
        EXPECT_EQ(chest->opened, 1);
        EXPECT_EQ(chest->blocksMovement, 0);
        EXPECT_EQ(chest->blocksSight, 0);
        EXPECT_EQ(chest->Activate(), 0);
        chest->Destroy();
        DeleteQueuedObjects();
    }
    EXPECT_TRUE(noMonster);
    EXPECT_TRUE(noWeapon);
    EXPECT_TRUE(TickerLogForTests().empty());
}

TEST_F(SmallFixtures, SporesInDirtGrowAMushroomAfterFiveTurns) {
    LoadOurItems();
    Dirt* dirt = Place(new Dirt(), 3, 3);
    // Misc kind 1 is accepted as spores; kind 0 is refused by both AcceptsItem and UseItemOn.
    Misc* spores = new Misc(1);
    spores->count = 1;
    Misc* picks = new Misc(0);
    EXPECT_EQ(dirt->AcceptsItem(picks), 0);
    EXPECT_EQ(dirt->UseItemOn(picks), 0);
    EXPECT_EQ(dirt->UseItemOn(spores), 1);
    // Planting a stack of 1 queues the stack for deletion.
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);  // a stack of one is used up
    Misc more(1);
    // Once planted, the dirt refuses more spores and leaves their count unchanged. `more` lives on
    // the stack and is never queued.
    EXPECT_EQ(dirt->UseItemOn(&more), 0);  // already planted
    EXPECT_EQ(more.count, 1);
    EXPECT_EQ(dirt->Activate(), 0);
    EXPECT_EQ(TickerLogForTests().back(), "The dirt looks at you, dirtily.");
    DeleteQueuedObjects();
    delete picks;
    // Four updates queue no move. The fifth queues one move for the mushroom, clears planted, and
    // queues the dirt for deletion.
    for (int turn = 1; turn <= 4; ++turn) {
        dirt->Update();
        EXPECT_EQ(QueuedMoveCount(), 0u) << turn;
    }
    dirt->Update();
    EXPECT_EQ(dirt->planted, 0);
    EXPECT_EQ(QueuedMoveCount(), 1u);
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);  // no skill: the dirt is used up
    ApplyDeferredObjectMoves();
    bool mushroom = false;
    // The mushroom exists only after the deferred moves are applied, so the check looks at the
    // contents of (3,3) afterwards.
    for (GameObj* obj : level_->GetCell(3, 3)->contents) mushroom = mushroom || dynamic_cast<Mushroom*>(obj) != nullptr;
    EXPECT_TRUE(mushroom);
}

TEST_F(SmallFixtures, ARiftGoesWhenItsLifetimeFallsBelowZero) {
    // With a lifetime of 2, the first two updates keep the rift. The third queues its deletion.
    Rift* rift = Place(new Rift(2), 2, 2);
    for (int turn = 1; turn <= 2; ++turn) {
        rift->Update();
        EXPECT_EQ(QueuedDeletionCountForTests(), 0u) << turn;
    }
    rift->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
}

TEST_F(SmallFixtures, TeleportersMoveTheHeroOnlyOntoPlainFloor) {
    struct Case {
        int32_t partnerX, partnerY;
        int32_t heroX, heroY;
    };
    // The glyph is at (1,1). A partner at (0,0) is wall, (1,4) is the stairs, and (-3,2) is off
    // the grid, so in those cases the hero stays at (1,1). Only (5,3), which is plain floor, moves
    // the hero.
    const Case cases[] = {{0, 0, 1, 1}, {5, 3, 5, 3}, {1, 4, 1, 1}, {-3, 2, 1, 1}};
    for (const Case& c : cases) {
        Teleporter* glyph = Place(new Teleporter(c.partnerX, c.partnerY), 1, 1);
        hero_->PlaceOnLevel(1, 1, level_.get(), 0);
        // walkInterrupted is reset before each entry so the previous case does not carry over.
        hero_->walkInterrupted = 0;
        glyph->PlayerEntered();
        EXPECT_EQ(hero_->x, c.heroX) << c.partnerX << "," << c.partnerY;
        EXPECT_EQ(hero_->y, c.heroY) << c.partnerX << "," << c.partnerY;
        glyph->Destroy();
        DeleteQueuedObjects();
    }
}

// The level changes the passages asked for, recorded instead of carried out.
struct TravelCall {
    // Holds one requested level change with the arguments it was requested with. kPortal carries
    // zeros.
    enum Kind { kNone, kDescend, kAscend, kPortal } kind = kNone;
    int32_t stairIndex = 0;
    int32_t branchId = 0;
    int32_t depth = 0;
};
std::vector<TravelCall> TravelCalls;
void RecordDescend(int32_t stair, int32_t branch, int32_t depth) {
    TravelCalls.push_back({TravelCall::kDescend, stair, branch, depth});
}
void RecordAscend(int32_t stair, int32_t branch, int32_t depth) {
    TravelCalls.push_back({TravelCall::kAscend, stair, branch, depth});
}
void RecordPortal() { TravelCalls.push_back({TravelCall::kPortal, 0, 0, 0}); }

// On a level at depth 4, branch 2, with stair index 3 on (1,4): the down stairs ask to descend
// with index 3, branch 2, depth 5, and the up stairs ask to ascend to depth 3.
TEST_F(SmallFixtures, StairsAndPortalsAskForTheirLevelChanges) {
    // The event log goes to a file in the temporary directory so the exact event lines can be read
    // back.
    ASSERT_TRUE(OpenEventLog(testing::TempDir() + "fixture_events.log"));
    level_->depth = 4;
    level_->branchId = 2;
    level_->GetCell(1, 4)->stairIndex = 3;
    Stairs* down = Place(new Stairs(0), 1, 4);
    hero_->PlaceOnLevel(1, 4, level_.get(), 0);
    const PassageTravel saved = PassageTravelActions;
    PassageTravelActions = {RecordDescend, RecordAscend, RecordPortal};
    TravelCalls.clear();
    down->PlayerEntered();
    ASSERT_EQ(TravelCalls.size(), 1u);
    EXPECT_EQ(TravelCalls.back().kind, TravelCall::kDescend);
    EXPECT_EQ(TravelCalls.back().stairIndex, 3);
    EXPECT_EQ(TravelCalls.back().branchId, 2);
    EXPECT_EQ(TravelCalls.back().depth, 5);
    Stairs* up = Place(new Stairs(1), 1, 4);
    up->PlayerEntered();
    EXPECT_EQ(TravelCalls.back().kind, TravelCall::kAscend);
    EXPECT_EQ(TravelCalls.back().depth, 3);
    // Entering the portal records kPortal and queues the portal for deletion, so (2,2) is empty
    // after the flush.
    Portal* portal = Place(new Portal(), 2, 2);
    portal->PlayerEntered();
    EXPECT_EQ(TravelCalls.back().kind, TravelCall::kPortal);
    EXPECT_EQ(TravelCalls.size(), 3u);
    PassageTravelActions = saved;
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    DeleteQueuedObjects();
    EXPECT_FALSE(level_->HasObjectAt(2, 2));
    CloseEventLog();
    std::ifstream log(testing::TempDir() + "fixture_events.log");
    std::stringstream text;
    text << log.rdbuf();
    // The portal writes no event line. Only the two staircase events are in the log.
    EXPECT_EQ(text.str(), "EVENT: Player descended a staircase\nEVENT: Player ascended a staircase\n");
}

}  // namespace
