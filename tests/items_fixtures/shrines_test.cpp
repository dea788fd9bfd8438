// The Diggle-god statues and the lutefisk statue with forced draws.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "creatures/buff.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/weapon.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"

namespace {

// Tests the shrine fixtures with their dialog hooks swapped for recorders: praying at Diggle-god
// statues, the lutefisk statue taking lutefisk into a tithe, its refusal lines for anything else,
// and the weapon gift it grants once a draw falls below the tithe. SetUp saves CurrentPlayer and
// ShrineDialogs, installs RecordAsk, RecordTithe and RecordGift, loads the item database from the
// source tree and places a hero at (3,2). TearDown flushes queued objects and the inventory grid
// before restoring both globals. Random outcomes are forced by searching for a seed whose draw has
// the wanted result, then reseeding so the fixture makes that same draw.
int32_t gAnswer = 0;
std::vector<std::string> gAsked;
std::vector<int32_t> gTithes;
std::vector<Item*> gGifts;
// Keeps the question text, with null kept as an empty string, and answers with gAnswer. In the
// prayer test 1 declines and 0 accepts.
int32_t RecordAsk(const char* text, const char*, const char*) {
    gAsked.push_back(text != nullptr ? text : "");
    return gAnswer;
}
void RecordTithe(int32_t count) { gTithes.push_back(count); }
void RecordGift(Item* item) { gGifts.push_back(item); }

class ShrinesTest : public ::testing::Test {
protected:
    // The recording hooks go in before anything can ask a question. If the database fails to load,
    // the fatal assertion ends SetUp there, and no hero is created or installed.
    void SetUp() override {
        savedHero_ = CurrentPlayer;
        savedDialogs_ = ShrineDialogs;
        ShrineDialogs = {RecordAsk, RecordTithe, RecordGift};
        gAnswer = 0;
        gAsked.clear();
        gTithes.clear();
        gGifts.clear();
        std::ifstream file(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/itemDB.xml");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(itemDBLoadText(text.str(), "itemDB.xml"));
        BuildItemLevelTables();
        hero_ = new Player();
        hero_->PlaceOnLevel(3, 2, level_.get(), 0);
        CurrentPlayer = hero_;
    }
    // Queued deletions and deferred moves are flushed first, so objects the test placed are gone
    // before the item and spell tables are cleared.
    void TearDown() override {
        DeleteQueuedObjects();
        ApplyDeferredObjectMoves();
        // The pointer is copied out of the cell before removal, so the item that gets deleted does
        // not depend on what the removal does to the cell.
        for (Item*& cell : InventoryGrid.cells) {
            if (cell == nullptr) continue;
            Item* item = cell;
            RemoveItemFromGrid(item);
            delete item;
        }
        ShrineDialogs = savedDialogs_;
        ClearSpellTable();
        ClearItemDB();
        CurrentPlayer = savedHero_;
    }
    // Counts the non-null buffs flagged digglegod. The prayer test uses it to check that a prayer
    // leaves at most one such blessing.
    int32_t DiggleBlessings() const {
        int32_t n = 0;
        for (const Buff* buff : hero_->buffs) n += buff != nullptr && buff->digglegod ? 1 : 0;
        return n;
    }

    // A 7x6 map whose walls enclose a 5x4 floor. The hero at (3,2) and the statues at (4,2) and
    // (2,2) all stand on floor.
    ScopedTestLevel level_{{"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}};
    Player* hero_ = nullptr;
    Player* savedHero_ = nullptr;
    ShrineDialogSet savedDialogs_{};
};

// Plain Grace is cast first, so the hero holds one unrelated buff. Declining asks once and adds
// nothing. Accepting twice still leaves one blessing, for plain + 1 buffs. The statue whose spell
// is unknown still returns 1, and the existing Diggle blessing is gone afterwards, leaving only
// Plain Grace.
TEST_F(ShrinesTest, PrayingReplacesTheDiggleBlessingAndAGodWithoutASpellCastsNothing) {
    ClearSpellTable();
    const std::string xml =
        "<spellDB><spell name=\"Burrow Grace\" type=\"self\"><buff time=\"50\" digglegod=\"1\">"
        "<secondarybuff id=\"10\" amount=\"2\"/></buff></spell>"
        "<spell name=\"Plain Grace\" type=\"self\"><buff time=\"50\"><secondarybuff id=\"11\" amount=\"1\"/></buff>"
        "</spell>"
        "<digglegod name=\"Diggle God of Burrows\" art=\"\" spell=\"Burrow Grace\"/>"
        "<digglegod name=\"Diggle God of Nothing\" art=\"\" spell=\"No Such Spell\"/></spellDB>";
    // Only Burrow Grace carries digglegod="1". The second god names a spell the database does not
    // have.
    ASSERT_TRUE(spellDBLoadFromText(xml.data(), xml.size(), "test spells"));
    DiggleGod* god = new DiggleGod("Diggle God of Burrows");
    god->PlaceOnLevel(4, 2, level_.get(), 0);
    EXPECT_EQ(god->GetName(), "Statue of the Diggle God of Burrows");
    // An unrelated buff stays through every prayer.
    CastSpellWithCause(spellDBFindByName("Plain Grace"), 3, 2, 3, 2, hero_, "test");
    const size_t plain = hero_->buffs.size();
    ASSERT_EQ(plain, 1u);

    gAnswer = 1;  // nay
    EXPECT_EQ(god->Activate(), 1);
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_EQ(gAsked[0], "Pray to the Diggle God of Burrows?");
    EXPECT_EQ(DiggleBlessings(), 0);
    gAnswer = 0;
    EXPECT_EQ(god->Activate(), 1);
    EXPECT_EQ(DiggleBlessings(), 1);
    EXPECT_EQ(god->Activate(), 1);  // again: still one blessing
    EXPECT_EQ(DiggleBlessings(), 1);
    EXPECT_EQ(hero_->buffs.size(), plain + 1);

    DiggleGod* silent = new DiggleGod("Diggle God of Nothing");
    silent->PlaceOnLevel(2, 2, level_.get(), 0);
    EXPECT_EQ(silent->Activate(), 1);
    EXPECT_EQ(DiggleBlessings(), 0);
    EXPECT_EQ(hero_->buffs.size(), plain);
}

// The statue takes a stack of 5 lutefisk from a tithe of 0. The draw must not fall below the new
// tithe of 5, so no gift is given.
TEST_F(ShrinesTest, LutefiskGoesIntoTheTitheAndAnythingElseGetsARefusalLine) {
    LutefiskStatue* statue = new LutefiskStatue();
    statue->PlaceOnLevel(4, 2, level_.get(), 0);
    Item* fish = CreateItemByName("Lutefisk");
    ASSERT_NE(fish, nullptr);
    fish->count = 5;
    hero_->lutefiskTithe = 0;
    // A draw of 499 (no gift): seed the C generator so RandomInt(500) is high.
    uint32_t seed = 1;
    // The search finds the first seed whose RandomInt(500) is 5 or more. Reseeding afterwards
    // replays that same draw inside UseItemOn.
    for (;; ++seed) {
        CSRand(seed);
        if (RandomInt(500) >= 5) break;
    }
    CSRand(seed);
    // The count taken before the call isolates the single deletion that consuming the fish stack
    // queues.
    const size_t queued = QueuedDeletionCountForTests();
    EXPECT_EQ(statue->UseItemOn(fish), 1);
    EXPECT_EQ(hero_->lutefiskTithe, 5);
    EXPECT_EQ(QueuedDeletionCountForTests(), queued + 1);  // the whole stack is taken
    ASSERT_EQ(gTithes.size(), 1u);
    EXPECT_EQ(gTithes[0], 5);
    EXPECT_TRUE(gGifts.empty());
    DeleteQueuedObjects();

    // For each refusal index, the search finds a seed whose first CRand() divided by 4682 equals
    // that index. The test then expects exactly that entry of kLutefiskRefusals to be asked.
    for (int32_t line = 0; line < kLutefiskRefusalCount; ++line) {
        for (seed = 1;; ++seed) {
            CSRand(seed);
            if (CRand() / 4682 == line) break;
        }
        CSRand(seed);
        gAsked.clear();
        std::unique_ptr<Item> apple(CreateItemByName("Apple"));
        EXPECT_EQ(statue->UseItemOn(apple.get()), 1);
        ASSERT_EQ(gAsked.size(), 1u);
        EXPECT_EQ(gAsked[0], kLutefiskRefusals[line]);
        // The queue was flushed after the tithe, so any queued deletion here would mean the apple
        // was taken. The apple stays owned by the unique_ptr.
        EXPECT_EQ(QueuedDeletionCountForTests(), 0u) << "refused items stay with the hero";
        EXPECT_EQ(hero_->lutefiskTithe, 5);
    }
    EXPECT_EQ(std::string(kLutefiskRefusals[0]), "The Vededuve Rez is silent.");
    EXPECT_EQ(std::string(kLutefiskRefusals[6]), "The Vededuve Rez pouts.");
}

// cSeed forces a C-generator draw below 249, which is below either tithe once the offering is
// added. mtSeed makes the one-in-two roll pick a weapon.
TEST_F(ShrinesTest, AGiftComesBelowTheTitheAndAsksTheWeaponTableByTheTithe) {
    // Seeds for a gift draw below 250 and a weapon on the one-in-two roll.
    uint32_t cSeed = 1;
    for (;; ++cSeed) {
        CSRand(cSeed);
        if (RandomInt(500) < 249) break;
    }
    uint32_t mtSeed = 1;
    for (;; ++mtSeed) {
        MTSeed(mtSeed);
        if (MTOneChanceIn(2)) break;
    }
    const struct {
        int32_t tithe;
        int32_t offset;
    } cases[] = {{249, 1}, {250, 2}};  // the offering of 1 makes 250 and 251
    for (const auto& c : cases) {
        // The expected definition: the same draws, made by hand.
        CSRand(cSeed);
        MTSeed(mtSeed);
        RandomInt(500);
        MTOneChanceIn(2);
        const ItemDef* expected = RandomWeaponDefByLevel(0, c.offset);
        ASSERT_NE(expected, nullptr);

        // A new statue each round, because the previous one is spent after its gift.
        LutefiskStatue* statue = new LutefiskStatue();
        statue->PlaceOnLevel(4, 2, level_.get(), 0);
        hero_->lutefiskTithe = c.tithe;
        gGifts.clear();
        CSRand(cSeed);
        MTSeed(mtSeed);
        EXPECT_EQ(statue->UseItemOn(CreateItemByName("Lutefisk")), 1);
        ASSERT_EQ(gGifts.size(), 1u) << c.tithe;
        Weapon* weapon = dynamic_cast<Weapon*>(gGifts[0]);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->def, expected) << c.tithe;
        EXPECT_TRUE(weapon->IsArtifact());
        EXPECT_EQ(weapon->artifactRecord.text, "It smells mildly of fish.");
        // After the gift, the tithe is back to 0 and the statue is marked spent.
        EXPECT_EQ(hero_->lutefiskTithe, 0);
        EXPECT_EQ(statue->spent, 1);
        // Spent: it neither takes items nor shows the tithe.
        gTithes.clear();
        std::unique_ptr<Item> more(CreateItemByName("Lutefisk"));
        EXPECT_EQ(statue->UseItemOn(more.get()), 0);
        EXPECT_EQ(statue->Activate(), 0);
        EXPECT_TRUE(gTithes.empty());
        // Flushing here frees the lutefisk consumed this round before the next round reseeds.
        DeleteQueuedObjects();
    }
}

}  // namespace
