// The hero's melee strikes (combos, the Fruitful Staff) and throws (walls, the last piece).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "creatures/combat.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/weapon.h"
#include "core/input_log.h"
#include "interface/screen_event_player.h"
#include "levels/tile_effects.h"
#include "media/screen_events.h"
#include "media/sprite.h"
#include "store_platform/store.h"
#include "support/blank_sprites.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/creatures/fight_fixture.h"

namespace {

class PlayerAttackTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        // A wall at (5, 3..5) of the otherwise open level.
        for (int32_t y = 3; y <= 5; ++y) level_->GetCell(5, y)->type = SquareType::Wall;
        LightEverything();
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText("<itemdb><item name='Apple'><food/></item><item name='Plum'><food/></item>"
                                   "<item name='Pear'><food/></item></itemdb>",
                                   "test items"));
        staffDef_.name = "Fruitful Staff";
        staffDef_.category = kItemWeapon;
        staffDef_.itemClass = kWeaponStaff;
        dartDef_.name = "Dart";
        dartDef_.category = kItemWeapon;
        dartDef_.itemClass = kWeaponThrowing;
        dartDef_.thrown = "sprites/missiles/dart.spr";
        dartDef_.damage[kDamagePiercing] = 4;
    }
    void TearDown() override {
        hero_.EquippedAt(kSlotFirstHand) = nullptr;
        FightTest::TearDown();
        ClearItemDB();
    }
    void AddComboBuff(int32_t strikes) {
        Buff* buff = new Buff("combo");
        buff->multiBuff = strikes;
        hero_.buffs.push_back(buff);
    }
    // The hero's empty-handed blows sound as "unarmed1".."unarmed3" (or the female set).
    static int32_t CountUnarmedSounds() {
        int32_t n = 0;
        for (const char* stem : {"unarmed", "unarmed_female"}) {
            for (int32_t i = 1; i <= 3; ++i) n += CountSound(stem + std::to_string(i));
        }
        return n;
    }
    ItemDef staffDef_;
    ItemDef dartDef_;
};

TEST_F(PlayerAttackTest, OnlyAnOrthogonalNeighbourIsStruck) {
    PlaceHero(3, 3);
    hero_.stat[kStatMeleePower] = 2;
    struct Case {
        int32_t x, y;
        int32_t result;
    };
    const Case cases[] = {{4, 4, 0}, {2, 2, 0}, {3, 5, 0}, {4, 3, 1}, {3, 2, 1}};
    for (const Case& c : cases) {
        Monster* monster = AddMonster("Diggle", c.x, c.y);
        Sounds().clear();
        EXPECT_EQ(monster->Activate(), c.result) << c.x << "," << c.y;
        EXPECT_EQ(1000 - monster->health, c.result != 0 ? 2 : 0);
        EXPECT_EQ(CountUnarmedSounds(), c.result) << "empty hands: the hero's own blow sound";
        EXPECT_EQ(CountSound("swing"), 0);
        EXPECT_EQ(monster->noticed, c.result != 0);
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
    }
}

// The first strike makes the monster aware of the hero and ends its pacified or sleeping state,
// whether it lands or the monster dodges it.
TEST_F(PlayerAttackTest, AStrikeAlertsTheMonsterEvenWhenItMisses) {
    PlaceHero(3, 3);
    hero_.stat[kStatMeleePower] = 2;
    for (const int32_t dodge : {0, 100}) {
        SCOPED_TRACE(dodge);
        Monster* monster = AddMonster("Diggle", 4, 3);
        monster->stat[kStatDodge] = dodge;
        monster->noticed = false;
        monster->statusFlags = Monster::kStatusPacified | Monster::kStatusAsleep;
        monster->pacifyTurns = 6;
        monster->attentionTurns = 4;
        monster->Activate();
        EXPECT_TRUE(monster->noticed);
        EXPECT_EQ(monster->statusFlags, 0u);
        EXPECT_EQ(monster->pacifyTurns, 0);
        EXPECT_EQ(monster->attentionTurns, 0);
        EXPECT_EQ(1000 - monster->health, dodge == 0 ? 2 : 0);
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
    }
}

TEST_F(PlayerAttackTest, CombosAddUpAndSoundOnce) {
    PlaceHero(3, 3);
    hero_.stat[kStatMeleePower] = 2;
    AddComboBuff(2);
    AddComboBuff(1);
    Monster* monster = AddMonster("Diggle", 3, 4);
    monster->Activate();
    EXPECT_EQ(1000 - monster->health, 6);
    EXPECT_EQ(CountUnarmedSounds(), 3);
    EXPECT_EQ(CountSound("combo"), 1);
    EXPECT_EQ(hero_.facing, 0) << "the monster below: the hero faces down";
}

// However many extra strikes the buffs hold, one click strikes a bounded number of times, and
// their sum never wraps round.
TEST_F(PlayerAttackTest, TheStrikesOfOneAttackAreBoundedWhateverTheBuffsAddUpTo) {
    PlaceHero(3, 3);
    hero_.stat[kStatMeleePower] = 2;
    struct Case {
        std::vector<int32_t> combos;
        int32_t strikes;
    };
    const Case cases[] = {
        {{2, 1}, 3},
        {{kMaxMultiBuff, kMaxMultiBuff}, kMaxStrikesPerAttack},
        {{kMaxMultiBuff, kMaxMultiBuff, kMaxMultiBuff}, kMaxStrikesPerAttack},
        {{2000000000}, kMaxStrikesPerAttack},
        {{2000000000, 2000000000}, kMaxStrikesPerAttack},
        {{INT32_MAX, 1}, kMaxStrikesPerAttack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.combos));
        for (Buff* buff : hero_.buffs) delete buff;
        hero_.buffs.clear();
        for (int32_t combo : c.combos) AddComboBuff(combo);
        Monster* monster = AddMonster("Diggle", 3, 4);
        Sounds().clear();
        monster->Activate();
        EXPECT_EQ(1000 - monster->health, 2 * c.strikes);
        EXPECT_EQ(CountUnarmedSounds(), c.strikes);
        EXPECT_EQ(CountSound("combo"), 1);
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
    }
}

// What the player pressed while the hero struck is dropped, every strike of a combo included,
// but by the screen once it has shown the attack: the attack itself reads no input.
TEST_F(PlayerAttackTest, WhatWasPressedDuringTheStrikesIsDroppedOnceTheScreenHasShownThem) {
    PlaceHero(3, 3);
    hero_.stat[kStatMeleePower] = 2;
    for (int32_t strikes : {1, 3}) {
        SCOPED_TRACE(strikes);
        if (strikes > 1) AddComboBuff(strikes);
        Monster* monster = AddMonster("Diggle", 4, 3);
        ASSERT_TRUE(OpenInputScriptText("key a\nclick 1 10 10\n"));
        const Uint32 start = LoggedGetTicks();
        EXPECT_EQ(monster->Activate(), 1);
        EXPECT_EQ(1000 - monster->health, 2 * strikes);
        EXPECT_EQ(LoggedGetTicks(), start);
        EXPECT_TRUE(InputScriptActive()) << "the attack reads no input";
        EXPECT_NE(PendingScreenEventCountForTests(), 0u) << "the drop waits for the screen";
        PlayScreenEvents();
        EXPECT_FALSE(InputScriptActive()) << "the screen has read the key and the click";
        SDL_Event event;
        EXPECT_FALSE(LoggedPollEvent(&event)) << "and dropped them";
        ResetInputLogForTests();
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
    }
}

// A struck monster cries with its family's hit sound as it winces, once a strike, after the
// hero's blow; a family member inherits the cries, and the last blow adds the death cry.
// What each presented frame shows of a strike (SetFramePresenter takes a plain function):
// 'S' the hero's swing, 'W' the monster's wince, '+' either once the blow has landed.
struct StrikeFrames {
    const Player* hero = nullptr;
    const Monster* monster = nullptr;
    const Sprite* swing = nullptr;
    const Sprite* wince = nullptr;
    std::string shown;
};
StrikeFrames* Frames = nullptr;
void NoteStrikeFrame(SDL_Surface*) {
    if (Frames == nullptr) return;
    if (Frames->monster->health != 1000) {
        Frames->shown += '+';
    } else if (Frames->monster->bob.sprite == Frames->wince) {
        Frames->shown += 'W';
    } else if (Frames->hero->bob.sprite == Frames->swing) {
        Frames->shown += 'S';
    } else {
        Frames->shown += '?';
    }
}

// A strike is the screen's to show: the rules draw no frame and land no blow; the screen shows
// the hero's swing to its end, then the monster's wince for its time, and only then does the
// blow land.
TEST_F(PlayerAttackTest, TheBlowLandsOnceTheSwingAndTheWinceHaveBeenShown) {
    SetTweaks(Tweak("monster hurt anim time", 96));
    SetFixedFrameTime(16);
    PlaceHero(3, 3);
    hero_.stat[kStatMeleePower] = 2;
    Monster* monster = AddMonster("Diggle", 4, 3);
    monster->TakeArt();
    // The swing: three pictures of 32 ms; the wince: one long picture.
    Sprite swing;
    SetBlankFrames(swing, {32, 32, 32});
    Sprite wince;
    SetBlankFrames(wince, {5000});
    // Bare hands, toward the monster on the right.
    hero_.heroAnimations[HeroAttackAnim(kHeroWeaponGroups - 1, 1)] = &swing;
    for (Sprite*& picture : monster->hurtSprites) picture = &wince;
    StrikeFrames frames;
    frames.hero = &hero_;
    frames.monster = monster;
    frames.swing = &swing;
    frames.wince = &wince;
    const Uint32 start = LoggedGetTicks();
    EXPECT_EQ(monster->Activate(), 1);
    EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
    EXPECT_EQ(monster->health, 1000) << "the blow waits for its pictures";
    EXPECT_FALSE(monster->noticed);
    EXPECT_EQ(PendingScreenEventCountForTests(), 1u);
    Frames = &frames;
    SetFramePresenter(NoteStrikeFrame);
    PlayScreenEvents();
    SetFramePresenter(nullptr);
    Frames = nullptr;
    // Four frames of 16 ms bring the swing to its last picture; the wince holds for 96 ms.
    EXPECT_EQ(frames.shown, "SSSSWWWWWW");
    EXPECT_EQ(1000 - monster->health, 2);
    EXPECT_TRUE(monster->noticed);
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
    SetFixedFrameTime(0);
    hero_.heroAnimations[HeroAttackAnim(kHeroWeaponGroups - 1, 1)] = nullptr;
    for (Sprite*& picture : monster->hurtSprites) picture = nullptr;
    monster->bob.sprite = nullptr;
    hero_.bob.sprite = nullptr;
}

TEST_F(PlayerAttackTest, AStruckMonsterCriesWithItsFamilysHitSoundAtEveryWince) {
    LoadMonsters("<monDB><monster name=\"Howler\"><sfx attack=\"howler_attack\" hit=\"howler_hit\" die=\"howler_die\"/>"
                 "<monster name=\"Howler Pup\"/></monster></monDB>");
    PlaceHero(3, 3);
    hero_.stat[kStatMeleePower] = 2;
    AddComboBuff(2);
    for (const char* name : {"Howler", "Howler Pup"}) {
        Monster* monster = AddMonster(name, 3, 4);
        Sounds().clear();
        monster->Activate();
        std::vector<std::string> cries;
        for (size_t i = 0; i < Sounds().size(); ++i) {
            if (Sounds()[i] != "howler_hit") continue;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(Sounds()[i - 1].compare(0, 7, "unarmed"), 0) << name << ": the cry follows the blow";
            cries.push_back(Sounds()[i]);
        }
        EXPECT_EQ(cries.size(), 2u) << name << ": one cry a strike";
        EXPECT_EQ(CountSound("howler_die"), 0) << name;

        monster->health = 1;
        Sounds().clear();
        monster->Activate();
        ASSERT_NE(monster->dead, 0) << name;
        EXPECT_EQ(CountSound("howler_hit"), 1) << name;
        EXPECT_EQ(CountSound("howler_die"), 1) << name;
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
    }
    // The Diggle of the fixture names no cries: its blows sound only as the hero's blow, the
    // combo, the impact and the crushing damage.
    Monster* silent = AddMonster("Diggle", 3, 4);
    Sounds().clear();
    silent->Activate();
    const int32_t combatSounds = CountUnarmedSounds() + CountSound("combo") + CountSound("impact") + CountSound("crushing");
    EXPECT_EQ(Sounds().size(), static_cast<size_t>(combatSounds)) << ::testing::PrintToString(Sounds());
}

TEST_F(PlayerAttackTest, TheFruitfulStaffDropsAFruitForEveryStrikeOnTheSlain) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    PlaceHero(3, 3);
    Weapon staff(&staffDef_);
    hero_.EquippedAt(kSlotFirstHand) = &staff;
    hero_.stat[kStatMeleePower] = 5;
    AddComboBuff(3);
    Monster* monster = AddMonster("Diggle", 2, 3);
    monster->health = 1;
    monster->Activate();
    EXPECT_NE(monster->dead, 0);
    int32_t fruits = 0;
    for (GameObj* obj : level_->GetCell(2, 3)->contents) {
        Food* food = dynamic_cast<Food*>(obj);
        if (food == nullptr) continue;
        ++fruits;
        const std::string name = food->def->name;
        EXPECT_TRUE(name == "Apple" || name == "Plum" || name == "Pear") << name;
    }
    EXPECT_EQ(fruits, 3);
    EXPECT_NE(ReadWholeFile(user.file("store/stats.txt")).find("ACHIEVEMENT_FRUIT"), std::string::npos);
    SteamAPI_ShutdownForTests();
}

TEST_F(PlayerAttackTest, AThrowHitsOnlyWhenTheMissileStopsOnTheMonstersSquare) {
    SetTweaks(Tweak("hit ammo drop percent", 100));
    struct Case {
        int32_t heroX, monsterX;
        int32_t stopX;
        bool hits;
    };
    const Case cases[] = {{3, 7, 5, false}, {6, 9, 9, true}};
    for (const Case& c : cases) {
        PlaceHero(c.heroX, 4);
        Monster* monster = AddMonster("Diggle", c.monsterX, 4);
        const MissileFlight flight = PlanMissileFlight(c.heroX, 4, c.monsterX, 4);
        EXPECT_EQ(flight.stopX, c.stopX);
        EXPECT_EQ(flight.stopY, 4);
        Weapon* darts = new Weapon(&dartDef_);
        darts->count = 5;
        hero_.ThrowWeaponAt(monster, darts);
        PlayScreenEvents();
        EXPECT_EQ(darts->count, 4);
        EXPECT_EQ(monster->health < 1000, c.hits);
        // A piece lands only on floor: never on the wall that stopped it.
        EXPECT_EQ(IsQueuedMoveTarget(level_.get(), c.stopX, 4), c.hits);
        EXPECT_EQ(hero_.facing, 3);
        delete darts;
        ApplyDeferredObjectMoves();
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
    }
}

// The last piece thrown ends the stack. The throw is seen to arrive before it strikes: the
// throw shows no frame and spends or strikes nothing; the screen queue shows the flight, two
// frames a square, then the monster is struck and the stack reported empty after the strike.
TEST_F(PlayerAttackTest, TheLastPieceThrownEndsTheStackOnceItsFlightHasBeenShown) {
    SetFixedFrameTime(10);
    PlaceHero(6, 4);
    Monster* monster = AddMonster("Diggle", 6, 7);
    Weapon* darts = new Weapon(&dartDef_);
    darts->count = 1;
    const Uint32 start = LoggedGetTicks();
    hero_.ThrowWeaponAt(monster, darts);
    EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
    EXPECT_EQ(darts->count, 1);
    EXPECT_EQ(monster->health, 1000);
    EXPECT_TRUE(TickerLogForTests().empty()) << Log();
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u);
    PlayScreenEvents();
    EXPECT_EQ(LoggedGetTicks() - start, 3u * 2 * 10) << "three squares, two frames each";
    EXPECT_EQ(darts->count, 0);
    EXPECT_LT(monster->health, 1000);
    const std::vector<std::string> lines = TickerLogForTests();
    ASSERT_GE(lines.size(), 2u) << Log();
    EXPECT_EQ(lines.back(), "You have run out of throwing weaponry!") << "struck first, then the stack is empty";
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    EXPECT_EQ(hero_.facing, 0);
    DeleteQueuedObjects();
    SetFixedFrameTime(0);
}

}  // namespace

namespace {

// The hero turns toward the monster for every throw; a weapon without a missile picture flies
// nothing and keeps its pieces, and its stack goes, with the line, only once it is empty.
TEST_F(PlayerAttackTest, AThrowFacesTheMonsterAndAWeaponWithoutAMissileThrowsNothing) {
    ItemDef plain = dartDef_;
    plain.thrown.clear();
    PlaceHero(6, 7);
    struct Case {
        int32_t monsterX, monsterY;
        int32_t facing;
        int32_t count;
        bool runsOut;
    };
    const Case cases[] = {
        {9, 7, 3, 3, false}, {2, 7, 1, 3, false}, {6, 10, 0, 3, false}, {6, 1, 2, 3, false}, {6, 10, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.monsterX) + "," + std::to_string(c.monsterY));
        ClearTickerLogForTests();
        Sounds().clear();
        Monster* monster = AddMonster("Diggle", c.monsterX, c.monsterY);
        Weapon* stack = new Weapon(&plain);
        stack->count = c.count;
        hero_.ThrowWeaponAt(monster, stack);
        EXPECT_EQ(hero_.facing, c.facing);
        EXPECT_EQ(CountSound("bow"), 1);
        EXPECT_EQ(stack->count, c.count);
        EXPECT_EQ(monster->health, 1000);
        EXPECT_EQ(Logged("You have run out of throwing weaponry!"), c.runsOut);
        EXPECT_EQ(QueuedDeletionCountForTests(), c.runsOut ? 1u : 0u);
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
        if (!c.runsOut) delete stack;
    }
}

}  // namespace
