// Chests: picking, bashing and opening with forced draws, lockpicks dropped on them, and the
// uber chest's lock and old streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items_fixtures/chest.h"
#include "items_fixtures/lockpick.h"
#include "items_fixtures/record_bytes.h"
#include "tests/items_fixtures/lock_fixture.h"

namespace {

using namespace record_bytes;

// Builds on LockTest's level_ and hero_ and their pick helpers; every chest made here stands on
// (4, 3), so each test that places a second chest has to move it.
class ChestTest : public LockTest {
protected:
    void SetUp() override {
        LockTest::SetUp();
        // The cases that expect 10 experience depend on this tweak of 5.
        SetTweaks(Tweak("lockpick exp", 5));
    }
    // A chest on (4, 3), beside the hero, holding money (amount) or spores.
    Chest* MakeChest(bool locked, bool money) {
        // The chest is made on the heap and handed to the level by PlaceOnLevel; the table tests
        // give it back through QueueObjectDeletion and then ApplyDeferredObjectMoves.
        Chest* chest = new Chest(level_.get());
        // The money is 40 zorkmids, which is the amount the kPurse case expects in the purse;
        // otherwise the chest holds a Misc of kind 1, which is what SporesOnChestSquare looks for.
        chest->content = money ? static_cast<Item*>(new Zorkmids(40)) : new Misc(1);
        chest->locked = locked ? 1 : 0;
        chest->RefreshPicture();
        // Blocking is set by hand here; the tables expect it to stay 1 while the contents remain
        // inside and to be 0 once they have left or the chest is smashed.
        chest->blocksMovement = 1;
        chest->PlaceOnLevel(4, 3, level_.get(), 0);
        return chest;
    }
    // The spores on the chest's square, once the queued moves have run.
    bool SporesOnChestSquare() {
        // The contents reach the square through the queued moves, so the queue is drained before
        // the cell's contents are read.
        ApplyDeferredObjectMoves();
        for (GameObj* obj : level_->GetCell(4, 3)->contents) {
            Misc* misc = dynamic_cast<Misc*>(obj);
            if (misc != nullptr && misc->Kind() == 1) return true;
        }
        return false;
    }
};

// Each case fixes where a pick is carried, the lock skill, the lock state, the forced draw and the
// dialog answer, then checks the sounds, ticker lines, dialog, picks left, chest flags, experience
// and where the contents went.
TEST_F(ChestTest, ActivationTable) {
    enum Pick { kNoPick, kBelt, kBackpack };
    // Where the contents end up after the first Activate.
    enum Went { kStaysInside, kPurse, kOnSquare, kDestroyed };
    struct Case {
        const char* name;
        Pick pick;
        int32_t skill;
        bool locked;
        bool pickBreaks;   // forced: the pick draw is 90 or more
        int32_t answer;    // dialog: 0 Yea, 1 Nay
        bool bashOpens;    // forced: the one-in-two of the bash
        bool money;
        std::vector<std::string> sounds;
        std::vector<std::string> lines;
        // Picks carried after the use, checked only when a pick was given; both helpers are given
        // a stack of 2, so 1 means exactly one was spent.
        int32_t picksLeft;
        // Read from the chest's locked, smashed and blocksMovement fields after the first
        // Activate.
        bool locked_after, smashed, blocking;
        int32_t experience;  // "lockpick exp" 5 x (depth 1 + 1)
        Went went;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"unlocked chest opens", kNoPick, 0, false, false, 0, false, false, {}, {}, 0, false, false, false, 0,
         kOnSquare},
        {"unlocked chest pays money into the purse", kNoPick, 0, false, false, 0, false, true, {}, {}, 0, false, false,
         false, 0, kPurse},
        {"belt pick unlocks without experience", kBelt, 0, true, false, 0, false, false, {"chest", "key"},
         {"The chest unlocks!"}, 1, false, false, false, 0, kOnSquare},
        {"backpack pick unlocks with experience", kBackpack, 0, true, false, 0, false, false, {"chest", "key"},
         {"The chest unlocks!"}, 1, false, false, false, 10, kOnSquare},
        {"belt pick breaks", kBelt, 0, true, true, 0, false, false, {"key"},
         {"The lockpick breaks when you attempt to use it!"}, 1, true, false, true, 0, kStaysInside},
        {"backpack pick breaks", kBackpack, 0, true, true, 0, false, true, {"key"},
         {"The lockpick breaks when you attempt to use it!"}, 1, true, false, true, 0, kStaysInside},
        {"the skill never breaks a pick", kBackpack, 1, true, true, 0, false, false, {"chest", "key"},
         {"The chest unlocks!"}, 1, false, false, false, 10, kOnSquare},
        {"no pick, Nay", kNoPick, 0, true, false, 1, false, false, {"key"}, {}, 2, true, false, true, 0,
         kStaysInside},
        {"no pick, Yea, it flies open", kNoPick, 0, true, false, 0, true, false,
         {"key", "swing", "breakable", "chest"}, {"The chest flies open!"}, 2, true, false, false, 0, kOnSquare},
        {"no pick, Yea, it shatters", kNoPick, 0, true, false, 0, false, true, {"key", "swing", "breakable"},
         {"The chest shatters into a million pieces!"}, 2, true, true, false, 0, kDestroyed},
    };
    // The fixture persists across cases, so every piece of shared state the checks read is reset
    // at the top of each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sounds().clear();
        ClearTickerLogForTests();
        DialogTexts().clear();
        // 0 answers Yea (bash) and 1 answers Nay; the answer is only used when no pick is carried
        // and the chest is locked.
        DialogAnswer() = c.answer;
        GiveLockSkill(c.skill);
        hero_.experience = 0;
        hero_.zorkmids = 0;
        // Two picks: the stack loses exactly one; a bash case keeps both.
        if (c.pick == kBelt) PickOnBelt(4, 2);
        if (c.pick == kBackpack) PickInBackpack(2, 1, 2);
        Chest* chest = MakeChest(c.locked, c.money);
        Item* inside = chest->content;
        if (c.pick != kNoPick) {
            // Picks a generator state under which the lambda holds, so the pick's MTRandomInt(100)
            // lands at 90 or above exactly when the case wants a break; the skill case forces such
            // a draw and still expects an unlock.
            SeedGameGeneratorFor([&] { return (MTRandomInt(100) >= 90) == c.pickBreaks; });
        } else if (c.pick == kNoPick && c.locked) {
            // With no pick, a locked chest is bashed after a Yea, and the one-in-two draw chooses
            // between flying open (unlocked, blocking dropped) and shattering (smashed, contents
            // lost).
            SeedGameGeneratorFor([&] { return MTOneChanceIn(2) == c.bashOpens; });
        }
        // Activate returns 1 in every case, including a Nay or a broken pick.
        EXPECT_EQ(chest->Activate(), 1);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(TickerLogForTests(), c.lines);
        // The bash question is asked only when no pick is carried and the chest is locked; every
        // other case must show no dialog at all.
        const bool asked = c.pick == kNoPick && c.locked;
        EXPECT_EQ(DialogTexts(), asked ? std::vector<std::string>{"The chest is locked! Bash it open?"} : none);
        if (c.pick != kNoPick) {
            EXPECT_EQ(CarriedPicks(), c.picksLeft);
        }
        EXPECT_EQ(chest->locked != 0, c.locked_after);
        EXPECT_EQ(chest->smashed != 0, c.smashed);
        EXPECT_EQ(chest->blocksMovement != 0, c.blocking);
        EXPECT_EQ(hero_.experience, c.experience);
        // Each destination has its own proof: the same item pointer still inside, the purse, the
        // spores on the square, or an empty smashed chest.
        switch (c.went) {
            case kStaysInside:
                EXPECT_EQ(chest->content, inside);
                EXPECT_STREQ(chest->GetActionVerb(), "Open");
                break;
            case kPurse:
                EXPECT_EQ(chest->content, nullptr);
                EXPECT_EQ(hero_.zorkmids, 40);
                // Paying out leaves exactly one object queued for deletion.
                EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
                break;
            case kOnSquare:
                EXPECT_EQ(chest->content, nullptr);
                EXPECT_TRUE(SporesOnChestSquare());
                // An opened chest offers no action verb and no longer blocks sight.
                EXPECT_EQ(chest->GetActionVerb(), nullptr);
                EXPECT_EQ(chest->blocksSight, 0);
                break;
            case kDestroyed:
                EXPECT_EQ(chest->content, nullptr);
                // The money in a shattered chest is lost, not paid into the purse.
                EXPECT_EQ(hero_.zorkmids, 0);
                EXPECT_STREQ(chest->GetActionVerb(), "(You Smashed It Up Good)");
                break;
        }
        // An empty chest ignores further use.
        if (chest->content == nullptr) {
            // Once the contents are gone, a second Activate returns 0.
            EXPECT_EQ(chest->Activate(), 0);
        }
        // The queued moves are drained first, then every pick left on the belt or in the grid is
        // freed so the next case starts with none; the chest itself goes through the deletion
        // queue like any level object.
        ApplyDeferredObjectMoves();
        for (Item*& slot : hero_.quickSlots) {
            delete slot;
            slot = nullptr;
        }
        for (Item* cell : InventoryGrid.cells) {
            if (cell != nullptr) {
                InventoryGrid.Remove(cell);
                delete cell;
            }
        }
        QueueObjectDeletion(chest);
        ApplyDeferredObjectMoves();
    }
}

// With skill 1 no pick breaks, so each chest spends exactly one pick. The belt stack of one is
// taken before the backpack pick, which stays untouched, and the spent belt pick is queued for
// deletion.
TEST_F(ChestTest, TheBeltIsSearchedBeforeTheBackpackAndAUsedUpPickLeavesNoReference) {
    GiveLockSkill(1);
    Misc* belt = PickOnBelt(6);
    Misc* pack = PickInBackpack(0, 0);
    Chest* chest = MakeChest(true, false);
    EXPECT_EQ(chest->Activate(), 1);
    EXPECT_EQ(hero_.quickSlots[6], nullptr) << "the single belt pick is used up and its slot emptied";
    EXPECT_EQ(InventoryGrid.AtForTests(0, 0), pack);
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    (void)belt;
    Chest* second = MakeChest(true, false);
    // MakeChest put the second chest on (4, 3) as well, so it is moved to (5, 4) and the hero to
    // (5, 3); its Activate then has only the backpack pick left to take.
    second->PlaceOnLevel(5, 4, level_.get(), 0);
    hero_.PlaceOnLevel(5, 3, level_.get(), 1);
    EXPECT_EQ(second->Activate(), 1);
    EXPECT_EQ(InventoryGrid.AtForTests(0, 0), nullptr) << "the backpack cell is emptied";
}

// Uses UseItemOn with a stack of 3 picks held on the cursor: a refusal (result 0) spends nothing,
// while an unlock or a break (result 1) spends one pick.
TEST_F(ChestTest, ADroppedLockpick) {
    struct Case {
        const char* name;
        bool locked;
        bool breaks;
        int32_t result;
        int32_t countAfter;  // of a stack of 3 on the cursor
        std::vector<std::string> lines;
        int32_t experience;
        bool unpaid = false;  // shop goods are not the hero's to spend
    };
    const Case cases[] = {
        {"an unlocked chest refuses it", false, false, 0, 3, {}, 0},
        {"it unlocks the chest", true, false, 1, 2, {"The chest unlocks!"}, 10},
        {"it breaks", true, true, 1, 2, {"The lockpick breaks when you attempt to use it!"}, 0},
        {"an unpaid pick is refused", true, false, 0, 3, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTickerLogForTests();
        hero_.experience = 0;
        // Misc kind 0 is what these tests use as a lockpick, as the belt and backpack helpers do.
        Misc* pick = new Misc(0);
        pick->count = 3;
        pick->unpaid = c.unpaid ? 1 : 0;
        SetCursorItem(pick);
        Chest* chest = MakeChest(c.locked, false);
        Item* inside = chest->content;
        SeedGameGeneratorFor([&] { return (MTRandomInt(100) >= 90) == c.breaks; });
        EXPECT_EQ(chest->UseItemOn(pick), c.result);
        EXPECT_EQ(pick->count, c.countAfter);
        EXPECT_EQ(TickerLogForTests(), c.lines);
        EXPECT_EQ(hero_.experience, c.experience);
        EXPECT_EQ(chest->content, inside) << "the contents stay inside until the chest is used";
        EXPECT_EQ(chest->locked, c.locked && c.result == 0 ? 1 : chest->locked);
        // After a dropped pick unlocks the chest, the next Activate opens it without asking and
        // empties it onto the square.
        if (c.result == 1 && !c.breaks) {
            EXPECT_EQ(chest->locked, 0);
            DialogTexts().clear();
            EXPECT_EQ(chest->Activate(), 1);
            EXPECT_TRUE(DialogTexts().empty()) << "no lock question once unlocked";
            EXPECT_TRUE(SporesOnChestSquare());
        }
        Misc spores(1);
        // A Misc of kind 1 is refused with 0 whatever the lock state.
        EXPECT_EQ(chest->UseItemOn(&spores), 0) << "anything but a lockpick is refused";
        // The cursor is cleared before the pick is freed, so it never holds a deleted item.
        ClearCursorItem();
        delete pick;
        QueueObjectDeletion(chest);
        ApplyDeferredObjectMoves();
    }
}

// With a stack of one, the used pick is taken off the cursor and queued for deletion, so the test
// frees nothing itself.
TEST_F(ChestTest, ASingleDroppedLockpickLeavesTheCursor) {
    GiveLockSkill(1);
    Misc* pick = new Misc(0);
    SetCursorItem(pick);
    Chest* chest = MakeChest(true, false);
    EXPECT_EQ(chest->UseItemOn(pick), 1);
    EXPECT_EQ(GetCursorItem(), nullptr);
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
}

TEST_F(ChestTest, NewChestsAreLockedOnOneChanceInTwo) {
    for (bool expectLocked : {true, false}) {
        // The constructor's lock comes from a single one-in-two draw; both outcomes are forced in
        // turn.
        SeedGameGeneratorFor([&] { return MTOneChanceIn(2) == expectLocked; });
        Chest chest(level_.get());
        EXPECT_EQ(chest.locked != 0, expectLocked);
    }
}

TEST_F(ChestTest, UberChestOpensOnlyOnceUnlocked) {
    // Three frames are given for the uber chest's pictures: 0 while locked, 1 once unlocked, and 2
    // once opened.
    FramesSprite("UberChest", 3);
    UberChest* chest = new UberChest();
    chest->content = new Misc(1);
    chest->RefreshPicture();
    chest->PlaceOnLevel(4, 3, level_.get(), 0);
    // A locked uber chest has no bash or pick path here: it logs its line, plays "key", returns 1
    // and keeps its contents.
    EXPECT_EQ(chest->Activate(), 1);
    EXPECT_EQ(TickerLogForTests(), std::vector<std::string>{"The UberChest is locked!"});
    EXPECT_EQ(Sounds(), std::vector<std::string>{"key"});
    EXPECT_EQ(chest->bob.frame, 0);
    EXPECT_NE(chest->content, nullptr);
    // Unlocking is done by writing the field directly; RefreshPicture is what moves the frame from
    // 0 to 1.
    chest->locked = 0;
    chest->RefreshPicture();
    EXPECT_EQ(chest->bob.frame, 1);
    EXPECT_EQ(chest->Activate(), 1);
    EXPECT_EQ(chest->bob.frame, 2);
    EXPECT_EQ(chest->content, nullptr);
    // Once opened, the uber chest blocks neither movement nor sight.
    EXPECT_EQ(chest->blocksMovement, 0);
    EXPECT_EQ(chest->blocksSight, 0);
    EXPECT_TRUE(SporesOnChestSquare());
    EXPECT_EQ(chest->Activate(), 0) << "an empty uber chest does nothing";
}

TEST_F(ChestTest, BumpingUsesAChestOnlyWithAnItemOnTheCursor) {
    Chest* chest = MakeChest(false, false);
    // With nothing on the cursor, bumping returns 0 and leaves the chest full; while an item is
    // held, bumping opens it.
    EXPECT_EQ(chest->BumpedByPlayer(), 0);
    EXPECT_NE(chest->content, nullptr);
    Misc* held = new Misc(1);
    SetCursorItem(held);
    EXPECT_EQ(chest->BumpedByPlayer(), 1);
    EXPECT_EQ(chest->content, nullptr);
    ClearCursorItem();
    delete held;
}

// The class key of a stream of this version: the name's hash from 1.0.7, before that the
// position in the legacy table.
uint32_t KeyFor(const std::string& name, SaveVersion version) {
    if (version.AtLeast(kSaveHashedClassKeys)) return GetRegisteredClassHash(name);
    for (uint32_t i = 0; i < kLegacyClassCount; ++i) {
        if (name == LegacyClassName(i)) return i;
    }
    // A name missing from the legacy table fails the current test without stopping it.
    ADD_FAILURE() << name << " is not in the legacy table";
    return 0xFFFFFFFFu;
}

// Each stream is a plain GameObj's bytes for that version followed by the uber chest's own bytes.
// Version 1.0.5 adds one byte and loads as locked; 1.0.9 adds a lock word of 0; 1.0.10 adds the
// lock word and two more words, 4 and -3.
TEST_F(ChestTest, UberChestStreamsOfOldVersions) {
    GameObj plain;
    struct Case {
        SaveVersion version;
        Bytes own;
        int32_t locked, furtherA, furtherB;
    };
    const Case cases[] = {
        {SaveVersion{1, 0, 5}, Bytes{0}, 1, 0, 0},
        {SaveVersion{1, 0, 9}, Cat({Bytes{0}, Word(0)}), 0, 0, 0},
        {SaveVersion{1, 0, 10}, Cat({Bytes{0}, Word(1), Word(4), Word(-3)}), 1, 4, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version.patch));
        const Bytes stream = Cat({SaveBytes(plain, c.version), c.own});
        // Starting at 1 means the zero check below only passes if the reload consumed every byte.
        uint64_t left = 1;
        std::unique_ptr<GameObj> loaded = Reload(KeyFor("UberChest", c.version), stream, c.version, &left);
        UberChest* chest = dynamic_cast<UberChest*>(loaded.get());
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(chest->locked, c.locked);
        EXPECT_EQ(chest->furtherA, c.furtherA);
        EXPECT_EQ(chest->furtherB, c.furtherB);
    }
}

TEST_F(ChestTest, UnpaidLockpicksAreNeverTheOnesFound) {
    // A locked chest or door looks for the hero's lockpicks: unpaid shop picks are passed over.
    Misc* unpaidOnBelt = new Misc(0);
    unpaidOnBelt->unpaid = 1;
    hero_.quickSlots[0] = unpaidOnBelt;
    // An unpaid belt pick alone yields no pick at all.
    EXPECT_EQ(FindCarriedLockpick().item, nullptr) << "only an unpaid pick is carried";
    Misc* paidPacked = new Misc(0);
    ASSERT_TRUE(PlaceItemInGridCell(2, 1, paidPacked));
    // The paid pick in the grid is found even though an unpaid one sits on the belt, and it is
    // reported as not on the belt.
    const LockpickPlace place = FindCarriedLockpick();
    EXPECT_EQ(place.item, paidPacked);
    EXPECT_FALSE(place.onBelt);
    hero_.quickSlots[0] = nullptr;
    InventoryGrid.Remove(paidPacked);
    delete unpaidOnBelt;
    delete paidPacked;
}

}  // namespace

namespace {

// A chest saved by an older build carries the sight flag every object had then (1). After the
// load's picture refresh a chest is low whatever its save says: it hides nothing behind it; it
// still blocks the way while it holds something.
TEST_F(ChestTest, ChestsFromOlderSavesNeitherHideWhatLiesBehindNorBlockWhenEmpty) {
    struct Case {
        const char* name;
        bool filled;
        int32_t savedBlocking;
        int32_t blocking;
    };
    const Case cases[] = {
        {"full chest", true, 1, 1},
        {"opened chest", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chest chest(level_.get());
        if (c.filled) chest.content = new Misc(1);
        // This is the sight flag an older save carries; the load is expected to clear it.
        chest.blocksSight = 1;
        chest.blocksMovement = c.savedBlocking;
        std::unique_ptr<GameObj> loaded = Reload(chest.GetClassHash(), SaveBytes(chest));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->blocksSight, 0);
        EXPECT_EQ(loaded->blocksMovement, c.blocking);
    }
    // The uber chest, given no contents here, is still expected to block after a reload, unlike an
    // emptied plain chest.
    UberChest uber;
    uber.blocksSight = 1;
    std::unique_ptr<GameObj> loadedUber = Reload(uber.GetClassHash(), SaveBytes(uber));
    ASSERT_NE(loadedUber, nullptr);
    EXPECT_EQ(loadedUber->blocksSight, 0);
    EXPECT_EQ(loadedUber->blocksMovement, 1);
}

}  // namespace
