// Firing bolts and throwing weapons at creatures and at squares.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "creatures/combat.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/weapon.h"
#include "core/input_log.h"
#include "interface/screen_event_player.h"
#include "levels/object_queue.h"
#include "media/screen_events.h"
#include "tests/interface/frame_test_support.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// The fixture builds four definitions in code: bolts with 3 piercing, a crossbow, a sword, and a
// dart with a missile sprite and 4 piercing. A hit drop percent of 0 is set here, and the
// shop-mark test raises it to 100 to find a landed piece.
class WeaponFiringTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        LightEverything();
        boltDef_.name = "Bolt";
        boltDef_.category = kItemWeapon;
        boltDef_.itemClass = kWeaponAmmunition;
        boltDef_.damage[kDamagePiercing] = 3;
        bowDef_.name = "Bow";
        bowDef_.category = kItemWeapon;
        bowDef_.itemClass = kWeaponCrossbow;
        swordDef_.name = "Sword";
        swordDef_.category = kItemWeapon;
        swordDef_.itemClass = kWeaponSword;
        dartDef_.name = "Dart";
        dartDef_.category = kItemWeapon;
        dartDef_.itemClass = kWeaponThrowing;
        dartDef_.thrown = "sprites/sfx/arrow_e.spr";
        dartDef_.damage[kDamagePiercing] = 4;
        SetTweaks(Tweak("hit ammo drop percent", 0));
    }
    // The crossbow, ammunition slot and ActiveItem may point at weapons that are local to the
    // test, so they are cleared before the base fixture tears down.
    void TearDown() override {
        hero_.crossbow = nullptr;
        hero_.EquippedAt(kSlotAmmunition) = nullptr;
        ActiveItem = nullptr;
        FightTest::TearDown();
    }
    // Stacks are allocated on the heap because an emptied stack is queued for deletion by the
    // game. Tests delete the stacks that were not emptied themselves.
    Weapon* Stack(ItemDef* def, int32_t count) {
        Weapon* stack = new Weapon(def);
        stack->stackable = 1;
        stack->count = count;
        return stack;
    }
    ItemDef boltDef_;
    ItemDef bowDef_;
    ItemDef swordDef_;
    ItemDef dartDef_;
};

// Each refused use returns 0 and spends nothing: no crossbow, the hero as the target, or a monster
// as the user. A sword returns 1 but leaves the creature's health at 1000.
TEST_F(WeaponFiringTest, BoltsNeedACrossbowAndOnlyCreaturesAreTargets) {
    PlaceHero(2, 4);
    Monster* diggle = AddMonster("Diggle", 6, 4);
    Weapon* bolts = Stack(&boltDef_, 5);
    EXPECT_EQ(bolts->UseOn(diggle, &hero_), 0);
    EXPECT_TRUE(Logged("You have no crossbow!"));
    EXPECT_EQ(bolts->count, 5);
    Weapon bow(&bowDef_);
    hero_.crossbow = &bow;
    EXPECT_EQ(bolts->UseOn(&hero_, &hero_), 0) << "the hero is no target";
    EXPECT_EQ(bolts->UseOn(diggle, diggle), 0) << "only the hero fires";
    Weapon sword(&swordDef_);
    EXPECT_EQ(sword.UseOn(diggle, &hero_), 1) << "a hand weapon answers and does nothing";
    EXPECT_EQ(diggle->health, 1000);
    delete bolts;
}

TEST_F(WeaponFiringTest, AFiredBoltStrikesTheCreatureAndTheLastOneEndsTheStack) {
    PlaceHero(2, 4);
    Monster* diggle = AddMonster("Diggle", 6, 4);
    Weapon bow(&bowDef_);
    hero_.crossbow = &bow;
    Weapon* bolts = Stack(&boltDef_, 2);
    // With two bolts, the first shot leaves one, turns the hero east (facing 3) and plays one bow
    // sound. The second shot reports that the ammunition ran out and queues the empty stack, which
    // DeleteQueuedObjects then frees.
    EXPECT_EQ(bolts->UseOn(diggle, &hero_), 1);
    PlayScreenEvents();
    EXPECT_EQ(bolts->count, 1);
    EXPECT_EQ(hero_.facing, 3) << "the creature lies east";
    EXPECT_EQ(CountSound("bow"), 1);
    EXPECT_EQ(bolts->UseOn(diggle, &hero_), 1);
    PlayScreenEvents();
    EXPECT_TRUE(Logged("You have run out of ammunition!"));
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    EXPECT_LT(diggle->health, 1000) << "the bolts struck";
    DeleteQueuedObjects();
}

// A shot is seen to arrive before it strikes: the use shows no frame and spends or strikes
// nothing; the screen queue shows the flight, two frames a square, and then the piece is spent
// (the last one reported) and the creature where it came down is struck.
TEST_F(WeaponFiringTest, AShotStrikesOnceItsFlightHasBeenShown) {
    Weapon bow(&bowDef_);
    struct Case {
        const char* what;
        ItemDef* def;
        bool atSquare;
    };
    const Case cases[] = {
        {"a bolt at a creature", &boltDef_, false},
        {"a bolt at a square", &boltDef_, true},
        {"a dart at a square", &dartDef_, true},
    };
    // A fixed frame time of 10 makes the tick count exact: from x=2 to x=6 is 4 squares × 2 frames
    // × 10 = 80 ticks.
    SetFixedFrameTime(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTickerLogForTests();
        hero_.crossbow = &bow;
        PlaceHero(2, 4);
        Monster* diggle = AddMonster("Diggle", 6, 4);
        Weapon* stack = Stack(c.def, 1);
        const Uint32 start = LoggedGetTicks();
        // The use itself only queues one screen event. Spending the piece, striking the creature
        // and writing ticker lines all wait until PlayScreenEvents.
        EXPECT_EQ(c.atSquare ? stack->UseAtSquare(6, 4, &hero_) : stack->UseOn(diggle, &hero_), 1);
        EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
        EXPECT_EQ(stack->count, 1);
        EXPECT_EQ(diggle->health, 1000);
        EXPECT_TRUE(TickerLogForTests().empty()) << Log();
        EXPECT_EQ(PendingScreenEventCountForTests(), 1u);
        PlayScreenEvents();
        EXPECT_EQ(LoggedGetTicks() - start, 4u * 2 * 10) << "four squares, two frames each";
        EXPECT_EQ(stack->count, 0);
        EXPECT_LT(diggle->health, 1000);
        const std::vector<std::string> lines = TickerLogForTests();
        ASSERT_GE(lines.size(), 2u) << Log();
        // The out-of-ammunition line comes first, showing that the piece is spent before the
        // strike is logged.
        EXPECT_EQ(lines.front(), "You have run out of ammunition!") << "the piece is spent, then it strikes";
        EXPECT_EQ(QueuedDeletionCountForTests(), 1u) << "the emptied stack goes";
        // The emptied stack is already queued, so queueing the creature lets one
        // DeleteQueuedObjects free both before the next case.
        QueueObjectDeletion(diggle);
        DeleteQueuedObjects();  // the stack with it
    }
    SetFixedFrameTime(0);
}

TEST_F(WeaponFiringTest, AThrowAtASquareStrikesWhatStandsWhereTheMissileStops) {
    PlaceHero(2, 4);
    Monster* diggle = AddMonster("Diggle", 5, 4);
    Weapon* darts = Stack(&dartDef_, 3);
    hero_.stat[kStatMeleePower] = 2;
    // The target square (8,4) lies beyond the creature at (5,4). The dart still strikes it,
    // because the missile stops on the creature's square.
    EXPECT_EQ(darts->UseAtSquare(8, 4, &hero_), 1);
    PlayScreenEvents();
    EXPECT_EQ(darts->count, 2);
    EXPECT_EQ(CountSound("bow"), 1);
    EXPECT_LT(diggle->health, 1000) << "the dart stopped on the creature's square and struck it";
    // Bolts at a square without a crossbow, and a hand weapon at a square, do nothing.
    Weapon* bolts = Stack(&boltDef_, 4);
    EXPECT_EQ(bolts->UseAtSquare(5, 4, &hero_), 0);
    EXPECT_EQ(bolts->count, 4);
    Weapon sword(&swordDef_);
    EXPECT_EQ(sword.UseAtSquare(5, 4, &hero_), 0);
    delete darts;
    delete bolts;
}

TEST_F(WeaponFiringTest, TheHeroPlaysHisShotOrThrowToTheEndBeforeTheMissileFlies) {
    // Two-frame attack pictures for the crossbow (group 4) and throwing (group 5) sets; with no
    // idle set loaded the picture stays on the attack once it has run.
    std::vector<std::unique_ptr<Sprite>> shots;
    // Each group gets four sides. The cases pair facing 3 with side 1, 2 with 3, 1 with 0 and 0
    // with 2.
    for (int32_t group : {4, 5}) {
        for (int32_t side = 0; side < 4; ++side) {
            shots.emplace_back(MakeSolidSprite(4, 4, 200, 0, 0, 2, 5));
            hero_.heroAnimations[HeroAttackAnim(group, side)] = shots.back().get();
        }
    }
    Weapon bow(&bowDef_);
    hero_.crossbow = &bow;
    // A throwing weapon without a missile picture is not thrown, but the throw has been seen.
    ItemDef pebbleDef = dartDef_;
    pebbleDef.name = "Pebble";
    pebbleDef.thrown.clear();
    struct Case {
        const char* name;
        ItemDef* def;
        bool atSquare;
        int32_t tx, ty;
        int32_t used;
        int32_t group, side, facing;
    };
    const Case cases[] = {
        {"a bolt at a creature to the east", &boltDef_, false, 6, 4, 1, 4, 1, 3},
        {"a bolt at a square to the north", &boltDef_, true, 2, 1, 1, 4, 3, 2},
        {"a dart at a square to the west", &dartDef_, true, 0, 4, 1, 5, 0, 1},
        {"a pebble without a missile picture, to the south", &pebbleDef, true, 2, 6, 0, 5, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceHero(2, 4);
        Monster* diggle = c.atSquare ? nullptr : AddMonster("Diggle", c.tx, c.ty);
        Weapon* stack = Stack(c.def, 3);
        // Clearing the sprite first means the check after the use can only pass if the use set the
        // attack picture.
        hero_.bob.SetSprite(nullptr);
        EXPECT_EQ(c.atSquare ? stack->UseAtSquare(c.tx, c.ty, &hero_) : stack->UseOn(diggle, &hero_), c.used);
        PlayScreenEvents();
        EXPECT_EQ(hero_.facing, c.facing);
        EXPECT_EQ(hero_.bob.sprite, hero_.heroAnimations[HeroAttackAnim(c.group, c.side)]);
        EXPECT_TRUE(hero_.bob.finished) << "the attack ran to its end";
        delete stack;
    }
    // The sprites are owned by shots, which is destroyed at the end of the test body, so the
    // hero's pointers are cleared to avoid leaving them dangling.
    for (int32_t group : {4, 5}) {
        for (int32_t side = 0; side < 4; ++side) hero_.heroAnimations[HeroAttackAnim(group, side)] = nullptr;
    }
    hero_.bob.SetSprite(nullptr);
}

TEST_F(WeaponFiringTest, APieceFoundAgainKeepsItsStacksShopMark) {
    // A bolt fired or a dart thrown from shop goods lies where it landed, and what is found
    // again is still the shop's until paid for: it never turns into the hero's own.
    SetTweaks(Tweak("hit ammo drop percent", 100));
    Weapon bow(&bowDef_);
    hero_.crossbow = &bow;
    struct Case {
        const char* name;
        ItemDef* def;
        int32_t unpaid;
    };
    const Case cases[] = {{"fired bolt, unpaid", &boltDef_, 1},
                          {"fired bolt, paid", &boltDef_, 0},
                          {"thrown dart, unpaid", &dartDef_, 1},
                          {"thrown dart, paid", &dartDef_, 0}};
    for (const Case& c : cases) {
        PlaceHero(2, 4);
        Monster* diggle = AddMonster("Diggle", 6, 4);
        Weapon* stack = Stack(c.def, 3);
        stack->unpaid = c.unpaid;
        EXPECT_EQ(stack->UseOn(diggle, &hero_), 1) << c.name;
        PlayScreenEvents();
        EXPECT_EQ(stack->count, 2) << c.name;
        // The landed piece is looked for only after deferred moves are applied.
        ApplyDeferredObjectMoves();
        Weapon* piece = nullptr;
        for (GameObj* obj : level_->GetCell(6, 4)->contents) {
            Weapon* weapon = dynamic_cast<Weapon*>(obj);
            // The stack itself is skipped, and only a weapon of the fired definition counts as the
            // piece.
            if (weapon != nullptr && weapon != stack && weapon->def == c.def) piece = weapon;
        }
        ASSERT_NE(piece, nullptr) << c.name << ": the piece is found again";
        EXPECT_EQ(piece->count, 1) << c.name;
        EXPECT_EQ(piece->unpaid, c.unpaid) << c.name;
        QueueObjectDeletion(piece);
        QueueObjectDeletion(diggle);
        DeleteQueuedObjects();
        delete stack;
    }
}

}  // namespace
