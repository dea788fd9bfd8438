// Bookshelves (learning recipes) and barbecues (a find, and grilling steaks): their rules with
// scripted draws, and their save blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/class_registry.h"
#include "core/event_log.h"
#include "core/input_log.h"
#include "items_fixtures/bbq.h"
#include "items_fixtures/bookshelf.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "support/run_game.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// Steak and Aged Steak are the meats the barbecue grills. Grilled Steak is what grilling yields
// and is refused as input, as is Bread. Newt Eye and Bread are the recipe inputs below.
const char kItems[] = R"(<itemdb>
  <item name="Steak"><food hp="5" meat="1"/></item>
  <item name="Aged Steak"><food hp="7" meat="1"/></item>
  <item name="Grilled Steak"><food hp="20" meat="1"/></item>
  <item name="Bread"><food hp="3"/></item>
  <item name="Newt Eye"><price amount="1"/></item>
  <item name="Elixir"><potion/></item>
  <item name="Secret Elixir"><potion/></item>
</itemdb>)";

// 0 and 1 plain alchemy recipes, 2 a hidden one.
const char kRecipes[] = R"(<craftdb>
  <craft><input name="Newt Eye"/><tool tag="alchemy"/><output name="Elixir"/></craft>
  <craft><input name="Newt Eye"/><input name="Newt Eye"/><tool tag="alchemy"/><output name="Elixir" amount="2"/></craft>
  <craft hidden="1"><input name="Bread"/><tool tag="alchemy"/><output name="Secret Elixir"/></craft>
</craftdb>)";

// Points at the fixture's dialogs_ while a test runs and is null otherwise, so RecordDialog drops
// any text shown outside a test.
std::vector<std::string>* Dialogs = nullptr;
// Installed as ShowItemDialog in SetUp. It keeps each dialog's text for comparison, ignores the
// other two arguments and always returns 1.
int32_t RecordDialog(const char* text, const char*, const char*) {
    if (Dialogs != nullptr) Dialogs->push_back(text);
    return 1;
}

// Serializes obj through its virtual Save. A failed save is flagged as a test failure, but
// whatever was written is still returned.
std::vector<uint8_t> SaveBytes(GameObj& obj) {
    SaveWriter out;
    EXPECT_TRUE(obj.Save(out));
    return out.Buffer();
}

class FixtureRulesTest : public FightTest {
protected:
    // After the base fixture is up, both databases are reloaded, the inventory and cursor are
    // emptied, and the dialog hook is swapped in. PlaceHero(3, 3) puts the hero orthogonally
    // beside (4, 3) and (2, 3), where tests place fixtures that should respond.
    void SetUp() override {
        FightTest::SetUp();
        ClearItemDB();
        ClearRecipesForTests();
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
        ASSERT_TRUE(craftDBLoadTextForTests(kRecipes, "test recipes"));
        InventoryGrid.Clear();
        ClearCursorItem();
        Dialogs = &dialogs_;
        saved_ = ShowItemDialog;
        ShowItemDialog = RecordDialog;
        PlaceHero(3, 3);
        testing::internal::CaptureStderr();  // the fixtures' art is not mounted here
    }
    void TearDown() override {
        // Reading the stderr started in SetUp ends that capture. Only belt and grid items not
        // placed on a level are deleted here; the others are left alone.
        testing::internal::GetCapturedStderr();
        ShowItemDialog = saved_;
        Dialogs = nullptr;
        ClearCursorItem();
        for (Item*& slot : hero_.quickSlots) {
            if (slot != nullptr && slot->level == nullptr) delete slot;
            slot = nullptr;
        }
        for (Item*& cell : InventoryGrid.cells) {
            if (cell != nullptr && cell->level == nullptr) delete cell;
            cell = nullptr;
        }
        FightTest::TearDown();
        ClearRecipesForTests();
        ClearItemDB();
    }
    // Allocates a bookshelf and places it at (x, y) on the test level. It stays unsearched until
    // an Activate succeeds.
    Bookshelf* Shelf(int32_t x, int32_t y) {
        Bookshelf* shelf = new Bookshelf();
        shelf->PlaceOnLevel(x, y, level_.get(), 0);
        return shelf;
    }
    // The item of that name in the backpack or on the belt (not the cursor).
    Item* Carried(const char* name) {
        // Grid cells are scanned first and then the belt, so a name present in both returns the
        // grid's item.
        std::vector<Item*> places(std::begin(InventoryGrid.cells), std::end(InventoryGrid.cells));
        places.insert(places.end(), std::begin(hero_.quickSlots), std::end(hero_.quickSlots));
        for (Item* item : places) {
            if (item != nullptr && item->def != nullptr && item->def->name == name) return item;
        }
        return nullptr;
    }
    std::vector<std::string> dialogs_;
    ItemDialogFn saved_ = nullptr;
};

TEST_F(FixtureRulesTest, BookshelfSearchTable) {
    struct Case {
        const char* name;
        const char* recipeName;
        std::vector<int32_t> known;
        uint32_t seed;
        int32_t learned;  // -1: nothing
    };
    // learned is the recipe index the hero should gain: -1 means the search finds nothing, and -2
    // means a random find whose index is not checked. Naming Elixir with recipe 0 known finds
    // nothing even though recipe 1 also makes Elixir and is unknown, so the lookup stops at the
    // first recipe whose first output matches. With every recipe known, seed 1 draws hidden recipe
    // 2 and the search ends.
    const Case cases[] = {
        {"a named recipe is taught", "Secret Elixir", {0, 1}, 1, 2},
        {"a name no recipe's first output has finds nothing", "Bread", {}, 1, -1},
        {"the named recipe already known finds nothing", "Elixir", {0}, 1, -1},
        {"a random unknown recipe", "", {}, 1, -2},
        {"a known hidden recipe drawn ends the search", "", {0, 1, 2}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.clear();
        hero_.knownRecipes[0] = c.known;
        CSRand(c.seed);
        Bookshelf* shelf = Shelf(4, 3);
        shelf->recipeName = c.recipeName;
        // A found recipe's notice waits for Return.
        ASSERT_TRUE(OpenInputScriptText("keydown return\n"));
        EXPECT_EQ(shelf->Activate(), 1);
        // Only a found recipe's notice consumes the scripted Return, so the script is still active
        // exactly when nothing was found. The log is reset so a leftover script cannot feed the
        // next case.
        EXPECT_EQ(InputScriptActive(), c.learned == -1) << "the notice shows only when a recipe is found";
        ResetInputLogForTests();
        EXPECT_TRUE(shelf->searched);
        // Frame 0 is the searched shelf's picture; the save test checks the same frame after
        // loading.
        EXPECT_EQ(shelf->bob.frame, 0);
        EXPECT_EQ(CountSound("turnpage"), 1);
        Sounds().clear();
        if (c.learned == -1) {
            EXPECT_EQ(dialogs_, std::vector<std::string>{"You find nothing of interest in the bookshelf."});
            EXPECT_EQ(hero_.knownRecipes[0], c.known);
        } else {
            EXPECT_TRUE(dialogs_.empty());
            ASSERT_EQ(hero_.knownRecipes[0].size(), c.known.size() + 1);
            if (c.learned >= 0) {
                EXPECT_EQ(hero_.knownRecipes[0].back(), c.learned);
            }
        }
        EXPECT_EQ(shelf->Activate(), 0) << "searched once only";
        // Each case places a fresh shelf at (4, 3) and deletes it here, so the next case starts
        // with an unsearched shelf.
        QueueObjectDeletion(shelf);
        DeleteQueuedObjects();
    }
}

TEST_F(FixtureRulesTest, NinetyNineKnownDrawsFindNothingAndAnEmptyListFindsNothing) {
    // Only plain recipes, all known: every draw is rejected.
    ClearRecipesForTests();
    ASSERT_TRUE(craftDBLoadTextForTests("<craftdb><craft><tool tag=\"alchemy\"/><output name=\"Elixir\"/></craft></craftdb>", "x"));
    hero_.knownRecipes[0] = {0};
    CSRand(3);
    // With an empty name, ChooseBookshelfRecipe gives up after 99 rejected draws. The count is
    // checked by replaying 99 CRand calls from the same seed and requiring the next value to
    // match.
    EXPECT_EQ(ChooseBookshelfRecipe(""), -1);
    // 99 draws were made: the generator stands 99 steps on.
    CSRand(3);
    for (int32_t i = 0; i < 99; ++i) CRand();
    const int32_t after99 = CRand();
    CSRand(3);
    ChooseBookshelfRecipe("");
    EXPECT_EQ(CRand(), after99);
    ClearRecipesForTests();
    EXPECT_EQ(ChooseBookshelfRecipe(""), -1) << "an empty list draws nothing";
}

TEST_F(FixtureRulesTest, ABookshelfNeedsTheHeroBesideItAndAnEmptyCursor) {
    // The shelf at (8, 8) is out of reach, and the one at (4, 3) refuses while Bread is on the
    // cursor. Neither refusal marks the shelf searched.
    Bookshelf* far = Shelf(8, 8);
    EXPECT_EQ(far->Activate(), 0);
    Bookshelf* near = Shelf(4, 3);
    SetCursorItem(CreateItemByName("Bread"));
    EXPECT_EQ(near->Activate(), 0);
    EXPECT_FALSE(near->searched);
    // The test owns the cursor item, so it is deleted through GetCursorItem before ClearCursorItem
    // drops the pointer.
    delete GetCursorItem();
    ClearCursorItem();
}

TEST_F(FixtureRulesTest, FromADiagonalSquareTheShelfAndTheGrillDoNothing) {
    // (4, 4) and (2, 2) touch the hero at (3, 3) only diagonally. Both fixtures refuse without any
    // sound or dialog.
    Bookshelf* shelf = Shelf(4, 4);
    BBQ* grill = new BBQ();
    grill->PlaceOnLevel(2, 2, level_.get(), 0);
    Sounds().clear();
    EXPECT_EQ(shelf->Activate(), 0);
    EXPECT_EQ(grill->Activate(), 0);
    EXPECT_FALSE(shelf->searched);
    EXPECT_FALSE(grill->searched);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(FixtureRulesTest, OnlyASearchIsLoggedAndCountedAsAPerusal) {
    const std::string events = testing::TempDir() + "bookshelf_events.txt";
    ASSERT_TRUE(OpenEventLog(events));
    Bookshelf* far = Shelf(8, 8);
    EXPECT_EQ(far->Activate(), 0);
    Bookshelf* near = Shelf(4, 3);
    SetCursorItem(CreateItemByName("Bread"));
    EXPECT_EQ(near->Activate(), 0);
    delete GetCursorItem();
    ClearCursorItem();
    // Refused activations (too far, busy cursor) neither log an event nor add to the perusal
    // statistic. A second Activate on a searched shelf adds nothing either, so two searched
    // shelves give two events and a count of 2.
    EXPECT_EQ(GetCollectedStatForTests("Bookshelves perused"), 0) << "a refused search is no perusal";
    hero_.knownRecipes[0] = {0, 1, 2};  // nothing left to find: no notice to wait for
    EXPECT_EQ(near->Activate(), 1);
    EXPECT_EQ(near->Activate(), 0);
    EXPECT_EQ(GetCollectedStatForTests("Bookshelves perused"), 1);
    Bookshelf* other = Shelf(2, 3);
    EXPECT_EQ(other->Activate(), 1);
    EXPECT_EQ(GetCollectedStatForTests("Bookshelves perused"), 2);
    CloseEventLog();
    EXPECT_EQ(ReadWholeFile(events), "EVENT: Player used bookshelf\nEVENT: Player used bookshelf\n");
    std::remove(events.c_str());
}

TEST_F(FixtureRulesTest, BarbecueTable) {
    struct Case {
        const char* name;
        const char* item;
        int32_t count;
        bool onCursor;
        int32_t answer;
        int32_t grilled;
        const char* line;
        bool unpaid;  // shop goods: what is grilled of them is still the shop's
    };
    // answer is UseItemOn's result, and grilled is the Grilled Steak count expected among carried
    // places. From the cursor the whole stack is grilled at once and the raw stack is queued for
    // deletion. From the pack one steak is grilled and the stack shrinks by one, or leaves the
    // pack if it was the last.
    const Case cases[] = {
        {"five aged steaks from the cursor", "Aged Steak", 5, true, 1, 5, "You grill your steaks on the BBQ.", false},
        {"one steak from the pack", "Steak", 3, false, 1, 1, "You grill your steak on the BBQ.", false},
        {"the last steak in the pack", "Steak", 1, false, 1, 1, "You grill your steak on the BBQ.", false},
        {"two unpaid steaks from the cursor", "Steak", 2, true, 1, 2, "You grill your steaks on the BBQ.", true},
        {"one unpaid steak from the pack", "Steak", 3, false, 1, 1, "You grill your steak on the BBQ.", true},
        {"a grilled steak is refused", "Grilled Steak", 1, true, 0, 0, nullptr, false},
        {"bread is refused", "Bread", 1, true, 0, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTickerLogForTests();
        Sounds().clear();
        BBQ grill;
        Item* raw = CreateItemByName(c.item);
        raw->count = c.count;
        // The unpaid flag is expected to carry over to the grilled result.
        raw->unpaid = c.unpaid ? 1 : 0;
        if (c.onCursor) {
            SetCursorItem(raw);
        } else {
            // Pack stacks go into grid cell (7, 5); the grilled steak is then found through
            // Carried, not at a fixed cell.
            ASSERT_TRUE(PlaceItemInGridCell(7, 5, raw));
        }
        EXPECT_EQ(grill.UseItemOn(raw), c.answer);
        Item* grilled = Carried("Grilled Steak");
        // Refused cases leave the raw item with the test, which clears the cursor and frees the
        // item itself.
        if (c.grilled == 0) {
            EXPECT_EQ(grilled, nullptr);
            EXPECT_EQ(CountSound("flame"), 0);
            ClearCursorItem();
            delete raw;
            continue;
        }
        ASSERT_NE(grilled, nullptr);
        EXPECT_EQ(grilled->count, c.grilled);
        EXPECT_EQ(grilled->unpaid != 0, c.unpaid);
        // The singular line appears whenever one steak is grilled and the plural for a stack, so
        // five aged steaks give "your steaks".
        EXPECT_TRUE(Logged(c.line));
        EXPECT_EQ(CountSound("flame"), 1);
        if (c.onCursor) {
            EXPECT_EQ(GetCursorItem(), nullptr);
            EXPECT_EQ(QueuedDeletionCountForTests(), 1u) << "the raw stack goes";
        } else if (c.count == 1) {
            // Grilling never copies food: the last raw steak leaves the pack.
            EXPECT_EQ(Carried(c.item), nullptr);
            EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
        } else {
            EXPECT_EQ(raw->count, c.count - 1) << "one raw steak is used up";
        }
        // Queued deletions run and every carried place is emptied, so the next case starts with
        // nothing carried.
        DeleteQueuedObjects();
        for (Item** place : CarriedPlaces()) {
            if (*place != nullptr) {
                delete *place;
                *place = nullptr;
            }
        }
    }
}

TEST_F(FixtureRulesTest, WithoutAGrilledKindTheGrillDoesNothing) {
    // The database now has no Grilled Steak definition. The grill returns 0, leaves the raw steak
    // on the cursor and queues nothing.
    ClearItemDB();
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name=\"Steak\"><food hp=\"5\"/></item></itemdb>", "x"));
    BBQ grill;
    Item* raw = CreateItemByName("Steak");
    SetCursorItem(raw);
    EXPECT_EQ(grill.UseItemOn(raw), 0);
    EXPECT_EQ(GetCursorItem(), raw);
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u);
    ClearCursorItem();
    delete raw;
}

TEST_F(FixtureRulesTest, SearchingTheGrill) {
    BBQ* grill = new BBQ();
    grill->PlaceOnLevel(4, 3, level_.get(), 0);
    // Four activations with Bread on the cursor each return 1 and mark the grill searched without
    // adding food to the pack. Then one activation with an empty cursor on the searched grill logs
    // that it is empty. Those five activations each play the bbq sound once; the first bump plays
    // none.
    EXPECT_EQ(grill->BumpedByPlayer(), 0) << "a bump with an empty cursor does nothing";
    // With an item on the cursor no food is found, but the grill counts as searched.
    Item* bread = CreateItemByName("Bread");
    SetCursorItem(bread);
    for (uint32_t seed = 0; seed < 4; ++seed) {
        MTSeed(seed);
        grill->searched = false;
        EXPECT_EQ(grill->Activate(), 1);
        EXPECT_TRUE(grill->searched);
    }
    EXPECT_EQ(Carried("Bread"), nullptr);
    ClearCursorItem();
    delete bread;
    EXPECT_EQ(grill->Activate(), 1);
    EXPECT_TRUE(Logged("The grill is empty."));
    EXPECT_EQ(CountSound("bbq"), 5);
    // Searched with an empty cursor: food half the time.
    int32_t finds = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        MTSeed(seed);
        ClearTickerLogForTests();
        grill->searched = false;
        grill->Activate();
        if (Logged("You find some food in the BBQ.")) ++finds;
    }
    // The bounds only require that some seeded searches find food and some do not, not an exact
    // half of the 40.
    EXPECT_GT(finds, 5);
    EXPECT_LT(finds, 35);
}

TEST_F(FixtureRulesTest, SaveBlocksAreOneSearchedWordAndRoundTrip) {
    Bookshelf shelf;
    BBQ grill;
    // For both fixtures in both states, the save is the base GameObj block followed by one 4-byte
    // word whose first byte is the searched flag. Loading by class hash through the registry and
    // saving again must give the same bytes.
    for (bool searched : {false, true}) {
        shelf.searched = searched;
        grill.searched = searched;
        for (GameObj* obj : std::vector<GameObj*>{&shelf, &grill}) {
            SaveWriter base;
            obj->GameObj::Save(base);
            const std::vector<uint8_t> bytes = SaveBytes(*obj);
            ASSERT_EQ(bytes.size(), base.Buffer().size() + 4) << obj->GetName();
            const std::vector<uint8_t> tail(bytes.end() - 4, bytes.end());
            EXPECT_EQ(tail, (std::vector<uint8_t>{static_cast<uint8_t>(searched ? 1 : 0), 0, 0, 0})) << obj->GetName();
            SaveReader in(bytes);
            Serializable* loaded = SerializableRegistry::Instance().CreateFromSave(obj->GetClassHash(), in);
            ASSERT_NE(loaded, nullptr) << obj->GetName();
            EXPECT_FALSE(in.Failed());
            GameObj* again = dynamic_cast<GameObj*>(loaded);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(SaveBytes(*again), bytes) << obj->GetName();
            // The object from the registry belongs to the test and is freed here.
            delete loaded;
        }
    }
    // A loaded shelf has forgotten its recipe name.
    shelf.recipeName = "Secret Elixir";
    const std::vector<uint8_t> bytes = SaveBytes(shelf);
    SaveReader in(bytes);
    // recipeName is not in the saved word, so a loaded shelf comes back with it empty.
    Bookshelf loaded(in);
    EXPECT_TRUE(loaded.recipeName.empty());
    EXPECT_EQ(loaded.bob.frame, 0) << "a searched shelf shows its empty frame";
}

}  // namespace
