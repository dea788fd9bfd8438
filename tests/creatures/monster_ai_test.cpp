// The monster's turn: noticing and approaching the hero, walls and path search, burning and
// stuns, snoring, allies' targets, theft, on-hit spells and the injury sentence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "shell/game_lifecycle.h"
#include "shell/turn_engine.h"
#include "creatures/shopkeeper.h"
#include "interface/play_screen.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/weapon.h"
#include "levels/map_view.h"
#include "media/screen_events.h"
#include "media/sprite.h"
#include "media/ticker.h"
#include "store_platform/store.h"
#include "support/blank_sprites.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/creatures/fight_fixture.h"

namespace {

const std::vector<std::string> kRoom = {
    "############",
    "#..........#",
    "#..........#",
    "#....#.....#",
    "#....#.....#",
    "#....#.....#",
    "#..........#",
    "#..........#",
    "#..........#",
    "#..........#",
    "#..........#",
    "############",
};

class MonsterAiTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        room_.reset(new ScopedTestLevel(kRoom));
        for (LevelCell& cell : (*room_)->squares) cell.flags |= SquareFlag::Visible;
        hero_.stat[kStatLife] = 1000;
        hero_.health = 1000;
    }
    void TearDown() override {
        ApplyDeferredObjectMoves();
        DeleteQueuedObjects();
        hero_.PlaceOnLevel(0, 0, nullptr, 0);
        room_.reset();
        FightTest::TearDown();
    }
    Monster* Add(int32_t x, int32_t y) {
        Monster* monster = new Monster(monDBFindByName("Diggle"));
        monster->PlaceOnLevel(x, y, room_->get(), 1);
        for (int32_t& value : monster->stat) value = 0;
        monster->stat[kStatLife] = 1000;
        monster->health = 1000;
        std::fill(std::begin(monster->damageBonus), std::end(monster->damageBonus), 0);
        return monster;
    }
    void HeroAt(int32_t x, int32_t y) { hero_.PlaceOnLevel(x, y, room_->get(), 1); }
    static int32_t Manhattan(const GameObj* a, const GameObj* b) { return std::abs(a->x - b->x) + std::abs(a->y - b->y); }

    std::unique_ptr<ScopedTestLevel> room_;
};

TEST_F(MonsterAiTest, AnUnawareMonsterNoticesThenClosesInOneOrthogonalStepATurn) {
    HeroAt(2, 8);
    hero_.stat[kStatSneakiness] = 100;  // only the notice roll of the monster's own attention
    Monster* diggle = Add(5, 8);
    diggle->relentless = true;
    diggle->stat[kStatMeleePower] = 1;
    ASSERT_EQ(diggle->record->aggressiveness, 7);
    CSRand(3);
    MTSeed(3);
    int32_t turn = 0;
    for (; turn < 200 && !diggle->noticed; ++turn) {
        diggle->Update();
        ASSERT_NE((*room_)->SquareKind(diggle->x, diggle->y), SquareType::Wall);
        ASSERT_EQ(hero_.health, 1000) << "no blow before it is beside the hero";
    }
    ASSERT_TRUE(diggle->noticed) << "noticed within 200 turns";
    for (int32_t step = 0; step < 12; ++step) {
        const int32_t beforeX = diggle->x;
        const int32_t beforeY = diggle->y;
        const int32_t distance = Manhattan(diggle, &hero_);
        const int32_t health = hero_.health;
        diggle->Update();
        const int32_t moved = std::abs(diggle->x - beforeX) + std::abs(diggle->y - beforeY);
        EXPECT_NE((*room_)->SquareKind(diggle->x, diggle->y), SquareType::Wall);
        if (distance == 1) {
            EXPECT_EQ(moved, 0);
            EXPECT_EQ(hero_.health, health - 1) << "beside the hero it strikes";
        } else {
            EXPECT_EQ(moved, 1) << "one orthogonal step";
            EXPECT_EQ(Manhattan(diggle, &hero_), distance - 1);
            EXPECT_EQ(hero_.health, health);
        }
    }
}

// A monster's art is taken when it is first drawn; one that stepped before anybody saw it
// faces its step at that first draw, as it would have with its art there all along.
TEST_F(MonsterAiTest, AMonsterThatSteppedBeforeItWasDrawnFacesItsStepAtTheFirstDraw) {
    LoadMonsters("<monDB><monster name=\"Walker\"><stats numFig=\"3\"/><idleSprite right=\"walk_r.spr\" "
                 "left=\"walk_l.spr\" up=\"walk_u.spr\" down=\"walk_d.spr\"/></monster></monDB>");
    HeroAt(2, 8);
    testing::internal::CaptureStderr();  // the walker's art is missing here: placeholders
    Monster* walker = new Monster(monDBFindByName("Walker"));
    walker->PlaceOnLevel(6, 8, room_->get(), 1);
    walker->noticed = true;
    walker->relentless = true;
    walker->Update();
    EXPECT_EQ(walker->x, 5) << "one step toward the hero";
    EXPECT_FALSE(walker->ArtTaken());
    walker->AdvanceAnimation(40);
    MapView view;
    walker->Draw(view);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(walker->ArtTaken());
    ASSERT_NE(walker->idleSprites[0], walker->idleSprites[3]);
    EXPECT_EQ(walker->bob.sprite, walker->idleSprites[0]);  // facing left
}

TEST_F(MonsterAiTest, ABlockedStepSearchesAPathOnlyFromTwoToNineSquaresAway) {
    // The wall at (5, 3..5) stands east of the monster at (4, 4); with `southBlocked` another
    // monster stands south of it, so both steps toward a hero to the south-east are blocked
    // and only the search finds the way round by the north.
    struct Case {
        int32_t monsterX, monsterY, heroX, heroY;
        bool southBlocked;
        bool moves;
    };
    const Case cases[] = {
        {4, 4, 6, 4, false, true},   // 2 squares
        {4, 4, 10, 6, false, true},  // 8 squares
        {4, 4, 8, 8, true, true},    // 8 squares: searched
        {4, 4, 10, 10, true, false}, // 12 squares: never searched
    };
    for (const Case& c : cases) {
        HeroAt(c.heroX, c.heroY);
        Monster* diggle = Add(c.monsterX, c.monsterY);
        diggle->noticed = true;
        diggle->relentless = true;
        if (c.southBlocked) Add(c.monsterX, c.monsterY + 1);
        diggle->Update();
        const bool moved = diggle->x != c.monsterX || diggle->y != c.monsterY;
        EXPECT_EQ(moved, c.moves) << "from " << c.monsterX << "," << c.monsterY << " to " << c.heroX << "," << c.heroY;
        EXPECT_NE((*room_)->SquareKind(diggle->x, diggle->y), SquareType::Wall);
        for (GameObj* obj : std::vector<GameObj*>((*room_)->monsters)) QueueObjectDeletion(obj);
        DeleteQueuedObjects();
    }
}

// A step waits while something is still drawn on the monster's square (a pending move that
// the animation completes), but the path search's step is taken at once when another object
// blocks the monster's own square. The monster at (4, 4) has the wall east and another monster
// south, so only the search finds a way to the hero at (8, 8).
TEST_F(MonsterAiTest, APathStepIsTakenAtOnceFromASquareAnotherObjectBlocks) {
    struct Case {
        const char* name;
        bool sharedSquare;
        bool movesAtOnce;
    };
    const Case cases[] = {{"drawn on, alone", false, false}, {"drawn on, shared", true, true}};
    for (const Case& c : cases) {
        HeroAt(8, 8);
        Monster* diggle = Add(4, 4);
        diggle->noticed = true;
        diggle->relentless = true;
        Add(4, 5);
        if (c.sharedSquare) Add(4, 4);
        Bob glint;
        glint.LinkInto(&(*room_)->GetCell(4, 4)->bobs);
        diggle->Update();
        const bool moved = diggle->x != 4 || diggle->y != 4;
        EXPECT_EQ(moved, c.movesAtOnce) << c.name;
        EXPECT_EQ(diggle->hasPendingMove, !c.movesAtOnce) << c.name;
        glint.UnlinkFromTiles();
        for (GameObj* obj : std::vector<GameObj*>((*room_)->monsters)) QueueObjectDeletion(obj);
        DeleteQueuedObjects();
    }
}

TEST_F(MonsterAiTest, BurningTakesAHundredthOfMaximumHealthAndStunnedMonstersStillBurn) {
    HeroAt(2, 8);
    struct Case {
        int32_t maximum;
        int32_t loss;
    };
    const Case cases[] = {{50, 1}, {250, 2}, {99, 1}, {1000, 10}};
    for (const Case& c : cases) {
        Monster* diggle = Add(3, 8);
        diggle->stat[kStatLife] = c.maximum;
        diggle->health = c.maximum;
        diggle->isBurning = true;
        diggle->burnTurns = 5;
        diggle->stunTurns = 3;
        diggle->stat[kStatMeleePower] = 5;
        diggle->Update();
        EXPECT_EQ(c.maximum - diggle->health, c.loss);
        EXPECT_EQ(diggle->burnTurns, 4);
        EXPECT_EQ(diggle->x, 3);
        EXPECT_EQ(hero_.health, 1000) << "a stunned monster does not strike";
        QueueObjectDeletion(diggle);
        DeleteQueuedObjects();
    }
}

TEST_F(MonsterAiTest, AnAsleepMonsterInViewSnores) {
    HeroAt(2, 8);
    Monster* sleeper = Add(6, 8);  // within the hero's sight
    ASSERT_TRUE(sleeper->cell->HasFlag(SquareFlag::Visible));
    sleeper->statusFlags = Monster::kStatusAsleep;
    sleeper->Update();
    const auto& ambient = AmbientMessagesForTests();
    EXPECT_NE(std::find(ambient.begin(), ambient.end(), "You hear a distant snoring."), ambient.end());
    EXPECT_TRUE(sleeper->HasStatus(Monster::kStatusAsleep));
    EXPECT_EQ(sleeper->x, 6);
}

TEST_F(MonsterAiTest, AnAllyTargetsTheFirstOfTheNearestAndNeverAtSixtyFour) {
    HeroAt(1, 1);
    Monster* ally = Add(5, 5);
    ally->tame = true;
    Monster* first = Add(5, 8);
    Monster* second = Add(8, 5);
    ally->Update();
    EXPECT_EQ(ally->allyTarget, first);
    (void)second;
    QueueObjectDeletion(first);
    QueueObjectDeletion(second);
    DeleteQueuedObjects();
    ally->allyTarget = nullptr;
    Add(5, 10);  // squared distance 25: chosen
    Monster* far = Add(10, 10);  // squared distance 50 beyond the nearer one
    ally->Update();
    EXPECT_NE(ally->allyTarget, far);
    EXPECT_NE(ally->allyTarget, nullptr);
}

// Every link one creature keeps to another lets go when the other is deleted, on its own level
// or on another one: an ally that slept (or stayed charmed) past its target's corpse time, or
// followed the hero to another level, must not reach the freed target when it acts again.
TEST_F(MonsterAiTest, ACreatureThatGoesLeavesNoLinkToItBehind) {
    struct Case {
        const char* link;
        bool otherLevel;
        void (*tie)(Monster* holder, Monster* gone);
        bool (*holds)(const Monster* holder, uintptr_t gone);
    };
    const auto allyTarget = [](Monster* holder, Monster* gone) { holder->allyTarget = gone; };
    const auto holdsAllyTarget = [](const Monster* holder, uintptr_t gone) {
        return reinterpret_cast<uintptr_t>(holder->allyTarget) == gone;
    };
    const auto commander = [](Monster* holder, Monster* gone) {
        holder->commander = gone;
        gone->hordeMembers.push_back(holder);
    };
    const auto holdsCommander = [](const Monster* holder, uintptr_t gone) {
        return reinterpret_cast<uintptr_t>(holder->commander) == gone;
    };
    const auto member = [](Monster* holder, Monster* gone) {
        holder->hordeMembers.push_back(gone);
        gone->commander = holder;
    };
    const auto holdsMember = [](const Monster* holder, uintptr_t gone) {
        for (const Monster* m : holder->hordeMembers) {
            if (reinterpret_cast<uintptr_t>(m) == gone) return true;
        }
        return false;
    };
    const auto trigger = [](Monster* holder, Monster* gone) {
        SpellTrigger t;
        t.turnsLeft = 50;
        t.caster = gone;
        holder->spellTriggers.push_back(t);
    };
    const auto holdsTrigger = [](const Monster* holder, uintptr_t gone) {
        for (const SpellTrigger& t : holder->spellTriggers) {
            if (reinterpret_cast<uintptr_t>(t.caster) == gone) return true;
        }
        return false;
    };
    const Case cases[] = {
        {"ally target", false, allyTarget, holdsAllyTarget},
        {"ally target", true, allyTarget, holdsAllyTarget},
        {"commander", false, commander, holdsCommander},
        {"commander", true, commander, holdsCommander},
        {"horde member", false, member, holdsMember},
        {"horde member", true, member, holdsMember},
        {"timed cast", false, trigger, holdsTrigger},
        {"timed cast", true, trigger, holdsTrigger},
    };
    HeroAt(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + (c.otherLevel ? " on another level" : " on the same level"));
        ScopedTestLevel elsewhere(kRoom);
        CurrentLevel = room_->get();
        Monster* holder = Add(5, 5);
        holder->tame = true;
        Monster* gone = Add(5, 7);
        if (c.otherLevel) gone->PlaceOnLevel(5, 7, elsewhere.get(), 1);
        c.tie(holder, gone);
        // The holder sleeps while the other dies and its corpse goes.
        holder->statusFlags = Monster::kStatusAsleep;
        const uintptr_t address = reinterpret_cast<uintptr_t>(gone);
        QueueObjectDeletion(gone);
        DeleteQueuedObjects();
        EXPECT_FALSE(c.holds(holder, address));
        // Awake again, it takes its turns without the other.
        holder->statusFlags = 0;
        holder->TakeAllyTurn();
        holder->Update();
        EXPECT_FALSE(c.holds(holder, address));
        QueueObjectDeletion(holder);
        DeleteQueuedObjects();
    }
}

// A whole level torn down at once (as the end of a game does, in one deletion batch): the
// monsters left on another level keep no link to any monster that went with it, and keep the
// links to those that stayed.
TEST_F(MonsterAiTest, MonstersGoingTogetherInABatchLeaveNoLinkBehind) {
    HeroAt(1, 1);
    Monster* holder = Add(5, 5);
    Monster* staying = Add(6, 5);
    Monster* holderOfStaying = Add(7, 5);
    holderOfStaying->allyTarget = staying;
    std::unique_ptr<ScopedTestLevel> doomedLevel(new ScopedTestLevel(kRoom));
    CurrentLevel = room_->get();
    std::vector<Monster*> doomed;
    for (int32_t i = 0; i < 4; ++i) {
        Monster* monster = Add(2 + i, 8);
        monster->PlaceOnLevel(2 + i, 8, doomedLevel->get(), 1);
        doomed.push_back(monster);
    }
    holder->allyTarget = doomed[0];
    holder->commander = doomed[1];
    doomed[1]->hordeMembers.push_back(holder);
    holder->hordeMembers = {doomed[2], staying};
    SpellTrigger cast;
    cast.turnsLeft = 50;
    cast.caster = doomed[3];
    holder->spellTriggers.push_back(cast);
    cast.caster = staying;
    holder->spellTriggers.push_back(cast);
    // The doomed monsters point at each other too, as a horde does.
    doomed[2]->commander = doomed[1];
    doomed[1]->hordeMembers.push_back(doomed[2]);
    {
        MonsterDeletionBatch batch;
        doomedLevel.reset();
    }
    CurrentLevel = room_->get();
    EXPECT_EQ(holder->allyTarget, nullptr);
    EXPECT_EQ(holder->commander, nullptr);
    ASSERT_EQ(holder->hordeMembers.size(), 1u);
    EXPECT_EQ(holder->hordeMembers[0], staying);
    ASSERT_EQ(holder->spellTriggers.size(), 1u);
    EXPECT_EQ(holder->spellTriggers.front().caster, staying);
    EXPECT_EQ(holderOfStaying->allyTarget, staying);
}

TEST_F(MonsterAiTest, ACandidateAtSquaredDistanceSixtyFourIsNeverChosen) {
    HeroAt(1, 10);
    Monster* ally = Add(2, 2);
    ally->tame = true;
    Add(10, 2);  // dx 8: squared distance 64
    ally->TakeAllyTurn();
    EXPECT_EQ(ally->allyTarget, nullptr);
}

TEST_F(MonsterAiTest, TheftWithForcedRolls) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    HeroAt(2, 8);
    ItemDef dartDef;
    dartDef.name = "Dart";
    dartDef.category = kItemWeapon;
    dartDef.itemClass = kWeaponThrowing;
    Weapon* darts = new Weapon(&dartDef);
    darts->count = 100;
    hero_.quickSlots[4] = darts;
    struct Case {
        int32_t dodge, block;
        const char* line;
        bool stolen;
    };
    const Case cases[] = {
        {100, 0, "You avoid having something stolen from you!", false},
        {0, 100, "You block an attempted theft!", false},
        {0, 0, "A creature has stolen a Dart(100) from your belt!", true},
    };
    for (const Case& c : cases) {
        ClearTickerLogForTests();
        Monster* thief = Add(3, 8);
        hero_.stat[kStatDodge] = c.dodge;
        hero_.stat[kStatBlock] = c.block;
        TooltipItem = darts;  // the pointer rests on the belt slot
        thief->TryToSteal();
        EXPECT_TRUE(Logged(c.line)) << Log();
        // A stolen item's tooltip goes with it.
        EXPECT_EQ(TooltipItem, c.stolen ? nullptr : darts);
        EXPECT_EQ(hero_.quickSlots[4] == nullptr, c.stolen);
        EXPECT_EQ(thief->carriedItems.size(), c.stolen ? 1u : 0u);
        EXPECT_EQ(thief->HasStatus(Monster::kStatusAfraid), c.stolen);
        EXPECT_EQ(thief->fearTurns, c.stolen ? 10 : 0);
    }
    TooltipItem = nullptr;
    EXPECT_NE(ReadWholeFile(user.file("store/stats.txt")).find("ACHIEVEMENT_KLEPTOMANIA"), std::string::npos);
    SteamAPI_ShutdownForTests();
}

TEST_F(MonsterAiTest, AnOnHitSpellWithoutItsChanceNeverGoesOff) {
    HeroAt(2, 8);
    Spell* bite = new Spell();
    bite->name = "Test Bite";
    SpellList.push_back(bite);
    Monster* diggle = Add(3, 8);
    struct Case {
        int32_t oneChanceIn;
        size_t casts;
    };
    const Case cases[] = {{0, 0}, {1, 1}};
    for (const Case& c : cases) {
        diggle->record->onHitSpells = {{"Test Bite", c.oneChanceIn}};
        spellCalls_ = SpellCallLog();
        for (int32_t i = 0; i < 20; ++i) diggle->AttackCreature(&hero_);
        EXPECT_EQ(spellCalls_.casts.size(), 20 * c.casts);
    }
    diggle->record->onHitSpells.clear();
    SpellList.pop_back();
    delete bite;
}

// A monster's blow at the hero brings its on-hit spell first and its theft after: the spell's
// flight is shown and its strike lands before the theft is tried, as the ticker tells.
TEST_F(MonsterAiTest, AMonstersOnHitSpellLandsBeforeItsTheftIsTried) {
    HeroAt(2, 8);
    hero_.stat[kStatDodge] = 100;  // every theft is avoided, and says so
    Spell* bite = new Spell();
    bite->name = "Test Bite";
    bite->targetType = SpellTarget::Missile;
    bite->effects.emplace_back();  // damage of nothing: "The spell does no damage!"
    SpellList.push_back(bite);
    Monster* diggle = Add(3, 8);
    diggle->record->onHitSpells = {{"Test Bite", 1}};
    diggle->record->steal = 1;
    diggle->record->stealPercentage = 101;
    ClearTickerLogForTests();
    diggle->AttackCreature(&hero_);
    PlayScreenEvents();
    const std::vector<std::string> lines = TickerLogForTests();
    const auto at = [&lines](const char* text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    const std::ptrdiff_t struck = at("The spell does no damage!");
    const std::ptrdiff_t theft = at("You avoid having something stolen from you!");
    ASSERT_LT(struck, static_cast<std::ptrdiff_t>(lines.size())) << Log();
    ASSERT_LT(theft, static_cast<std::ptrdiff_t>(lines.size())) << Log();
    EXPECT_LT(struck, theft) << Log();
    diggle->record->onHitSpells.clear();
    diggle->record->steal = 0;
    diggle->record->stealPercentage = 0;
    SpellList.pop_back();
    delete bite;
}

TEST_F(MonsterAiTest, AMutedMonsterCastsNothing) {
    HeroAt(2, 8);
    Spell* flare = new Spell();
    flare->name = "Test Flare";
    flare->aiHint = 1;  // at itself
    Monster* diggle = Add(5, 8);
    const std::vector<Spell*> spells = diggle->record->spells;
    diggle->record->spells = {flare};
    struct Case {
        bool muted;
        bool casts;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.muted);
        Buff* hush = new Buff("Hush", "");
        hush->mute = c.muted;
        diggle->buffs.push_back(hush);
        spellCalls_ = SpellCallLog();
        EXPECT_EQ(diggle->CastRandomSpell(), c.casts);
        EXPECT_EQ(spellCalls_.casts.size(), c.casts ? 1u : 0u);
        diggle->buffs.pop_back();
        delete hush;
    }
    diggle->record->spells = spells;
    delete flare;
}

// A spell's monster-target kind picks where it goes: the hero, the caster, the first living
// monster near it (itself first), the first corpse older than a turn near it, or twice at open
// ground, which leaves the turn to go on; an unknown kind or a missing target still uses it up.
TEST_F(MonsterAiTest, EachSpellKindCastsAtItsTargetAndAnnouncesIt) {
    HeroAt(2, 8);
    Monster* caster = Add(5, 8);
    Monster* corpse = Add(8, 8);
    corpse->dead = 1;
    Spell* spell = new Spell();
    spell->name = "Test Murk";
    spell->monsterText = "mutters darkly.";
    const std::vector<Spell*> spells = caster->record->spells;
    caster->record->spells = {spell};
    const auto savedFinder = SpellLevel.findOpenSquareNear;
    SpellLevel.findOpenSquareNear = [](int32_t* outX, int32_t* outY, int32_t, int32_t, Level*) -> int32_t {
        *outX = 9;
        *outY = 9;
        return 1;
    };
    struct Case {
        int32_t kind;
        int32_t corpseTurns;
        bool turnUsed;
        size_t casts;
        int32_t targetX, targetY;
    };
    const Case cases[] = {
        {0, 2, true, 1, 2, 8}, {1, 2, true, 1, 5, 8}, {4, 2, true, 1, 5, 8}, {2, 2, true, 1, 8, 8},
        {2, 1, true, 0, 0, 0}, {3, 2, false, 2, 9, 9}, {7, 2, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        spell->aiHint = c.kind;
        corpse->corpseTurns = c.corpseTurns;
        spellCalls_ = SpellCallLog();
        ClearTickerLogForTests();
        EXPECT_EQ(caster->CastRandomSpell(), c.turnUsed);
        ASSERT_EQ(spellCalls_.casts.size(), c.casts);
        for (const CastSpellCall& cast : spellCalls_.casts) {
            EXPECT_EQ(cast.spell, spell);
            EXPECT_EQ(cast.casterX, 5);
            EXPECT_EQ(cast.targetX, c.targetX);
            EXPECT_EQ(cast.targetY, c.targetY);
        }
        EXPECT_EQ(Logged("The Diggle mutters darkly."), c.casts > 0);
    }
    // At open ground the monster goes on with its turn: beside the hero it strikes as well.
    spell->aiHint = 3;
    caster->record->spellPercentage = 100;
    caster->noticed = true;
    caster->stat[kStatMeleePower] = 3;
    caster->PlaceOnLevel(3, 8, room_->get(), 1);
    spellCalls_ = SpellCallLog();
    caster->Update();
    EXPECT_EQ(spellCalls_.casts.size(), 2u);
    EXPECT_EQ(hero_.health, 997);
    SpellLevel.findOpenSquareNear = savedFinder;
    caster->record->spells = spells;
    caster->record->spellPercentage = 5;
    delete spell;
}

// The flight step comes after the attack phase: a monster whose fear runs out beside the hero
// turns and strikes in that same turn instead of stepping away.
TEST_F(MonsterAiTest, AMonsterWhoseFearRunsOutBesideTheHeroStrikesAtOnce) {
    HeroAt(4, 8);
    Monster* coward = Add(5, 8);
    coward->noticed = true;
    coward->statusFlags = Monster::kStatusAfraid;
    coward->fearTurns = 1;
    coward->stat[kStatMeleePower] = 3;
    coward->Update();
    EXPECT_FALSE(coward->HasStatus(Monster::kStatusAfraid));
    EXPECT_TRUE(Logged("The Diggle is no longer afraid, and turns to fight!"));
    EXPECT_EQ(hero_.health, 997);
    EXPECT_EQ(coward->x, 5);
    // Still afraid, it steps away and does not strike.
    coward->statusFlags = Monster::kStatusAfraid;
    coward->fearTurns = 5;
    coward->Update();
    EXPECT_EQ(coward->x, 6);
    EXPECT_EQ(hero_.health, 997);
}

// A blow at the hero lands on his square, not between two: a slide still under way ends
// first, frame by frame on the game clock, and the input pending meanwhile is dropped. A
// blow at someone else leaves the hero's slide alone.
TEST_F(MonsterAiTest, ABlowAtTheHeroWaitsForHisSlideToEnd) {
    struct Case {
        const char* name;
        float offsetX, offsetY;
        bool atHero;
    };
    const Case cases[] = {
        {"placed, sliding back from a tile to the left", -64.0f, 0.0f, true},
        {"half-way up", 0.0f, -30.0f, true},
        {"a little to the right", 12.0f, 0.0f, true},
        {"the blow is for an ally", -64.0f, 0.0f, false},
    };
    SetFixedFrameTime(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInputLogForTests();
        HeroAt(4, 8);
        hero_.health = 1000;
        Monster* diggle = Add(5, 8);
        diggle->noticed = true;
        diggle->relentless = true;
        diggle->stat[kStatMeleePower] = 3;
        Monster* ally = nullptr;
        if (!c.atHero) {
            ally = Add(6, 8);
            ally->tame = true;
            diggle->allyTarget = ally;
        }
        hero_.offsetX = c.offsetX;
        hero_.offsetY = c.offsetY;
        ASSERT_TRUE(OpenInputScriptText("key a"));
        if (c.atHero) {
            diggle->Update();
            EXPECT_EQ(hero_.health, 997) << "the blow lands";
            // The monster's turn reads no input; the screen drops it once it has caught up.
            EXPECT_TRUE(InputScriptActive()) << "the key is still unread after the monster's turn";
            PlayScreenEvents();
            // The slide has been shown to its end.
            EXPECT_EQ(hero_.offsetX, 0.0f);
            EXPECT_EQ(hero_.offsetY, 0.0f);
            SDL_Event event;
            EXPECT_FALSE(LoggedPollEvent(&event)) << "the key pressed during the slide is dropped";
        } else {
            diggle->AttackCreature(ally);
            EXPECT_EQ(hero_.health, 1000);
            EXPECT_EQ(hero_.offsetX, c.offsetX);
            EXPECT_EQ(hero_.offsetY, c.offsetY);
        }
        hero_.offsetX = 0.0f;
        hero_.offsetY = 0.0f;
        QueueObjectDeletion(diggle);
        if (ally != nullptr) QueueObjectDeletion(ally);
        DeleteQueuedObjects();
    }
    ResetInputLogForTests();
    SetFixedFrameTime(0);
}

// Presses a key once while the watched Bob shows the strike picture (SetFramePresenter takes
// a plain function).
struct StrikeWatch {
    const Bob* bob = nullptr;
    const Sprite* strike = nullptr;
    bool pressed = false;
};
StrikeWatch* WatchedStrike = nullptr;
void PressAKeyDuringTheStrike(SDL_Surface*) {
    StrikeWatch* watch = WatchedStrike;
    if (watch == nullptr || watch->pressed || watch->bob->sprite != watch->strike || watch->bob->finished) return;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_b;
    UnreadInputEvent(key);
    watch->pressed = true;
}

// What was pressed during the hero's slide is dropped before the monster's blow is shown; a key
// the player presses while the blow is shown is his next input and stays.
TEST_F(MonsterAiTest, AKeyPressedWhileAMonstersBlowIsShownIsKeptForTheNextInput) {
    SetFixedFrameTime(16);
    ResetInputLogForTests();
    HeroAt(4, 8);
    Monster* diggle = Add(5, 8);
    diggle->noticed = true;
    diggle->relentless = true;
    diggle->stat[kStatMeleePower] = 3;
    diggle->TakeArt();
    // Three pictures of 48 ms.
    Sprite strike;
    SetBlankFrames(strike, {48, 48, 48});
    for (Sprite*& picture : diggle->attackSprites) picture = &strike;
    hero_.offsetX = -64.0f;
    ASSERT_TRUE(OpenInputScriptText("key a"));
    StrikeWatch watch;
    watch.bob = &diggle->bob;
    watch.strike = &strike;
    WatchedStrike = &watch;
    SetFramePresenter(PressAKeyDuringTheStrike);
    diggle->Update();
    PlayScreenEvents();
    SetFramePresenter(nullptr);
    WatchedStrike = nullptr;
    EXPECT_TRUE(watch.pressed) << "the blow was shown";
    EXPECT_EQ(hero_.health, 997) << "the blow lands";
    EXPECT_EQ(hero_.offsetX, 0.0f);
    SDL_Event next{};
    const bool kept = LoggedPollEvent(&next) != 0;
    SDL_Event more{};
    const bool moreKept = LoggedPollEvent(&more) != 0;
    for (Sprite*& picture : diggle->attackSprites) picture = nullptr;
    diggle->bob.sprite = nullptr;
    ResetInputLogForTests();
    SetFixedFrameTime(0);
    EXPECT_TRUE(kept) << "the key pressed while the blow was shown is still there";
    EXPECT_EQ(next.type, SDL_KEYDOWN);
    EXPECT_EQ(next.key.keysym.sym, SDLK_b);
    EXPECT_FALSE(moreKept) << "the key pressed during the slide is dropped";
}

TEST_F(MonsterAiTest, DescriptionsTellTheAttitudeAndTheStates) {
    Monster* diggle = Add(3, 3);
    diggle->record->infoText = "A grub. ";
    struct Case {
        uint32_t flags;
        bool tame, noticed;
        int32_t stun;
        const char* text;
    };
    const Case cases[] = {
        {0, false, false, 0, "A grub. This monster has not noticed your presence. "},
        {0, false, true, 0, "A grub. This monster is trying to kill you! "},
        {0, true, true, 0, "A grub. This monster is a tame monster, and fights alongside you. "},
        {Monster::kStatusPacified | Monster::kStatusAsleep, false, false, 2,
         "A grub. It is peaceful and not attacking you at the moment. This monster is asleep. "
         "This monster is paralyzed and unable to move or act. "},
    };
    for (const Case& c : cases) {
        diggle->statusFlags = c.flags;
        diggle->tame = c.tame;
        diggle->noticed = c.noticed;
        diggle->stunTurns = c.stun;
        EXPECT_EQ(diggle->GetDescription(), c.text);
    }
}

TEST_F(MonsterAiTest, SporesOnACorpseSproutAMushroomAfterFiveTurns) {
    ClearItemDB();
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name='Test Cap'><mushroom/></item></itemdb>", "test items"));
    BuildItemLevelTables();
    HeroAt(1, 1);
    Monster* corpse = Add(6, 6);
    corpse->record->corpseTimer = 100;
    Misc spores(1);
    spores.count = 2;
    Misc other(2);
    EXPECT_EQ(corpse->AcceptsItem(&spores), 0) << "only a corpse takes spores";
    corpse->dead = 1;
    EXPECT_EQ(corpse->AcceptsItem(&other), 0);
    ASSERT_EQ(corpse->UseItemOn(&spores), 1);
    EXPECT_EQ(spores.count, 1);
    EXPECT_TRUE(corpse->sprouts);
    for (int32_t turn = 1; turn <= 4; ++turn) corpse->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u);
    corpse->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    EXPECT_TRUE(IsQueuedMoveTarget(room_->get(), 6, 6)) << "the mushroom grows where the corpse lay";
    ApplyDeferredObjectMoves();
    DeleteQueuedObjects();
    bool mushroom = false;
    for (GameObj* obj : (*room_)->GetCell(6, 6)->contents) mushroom = mushroom || dynamic_cast<Mushroom*>(obj) != nullptr;
    EXPECT_TRUE(mushroom);
    ClearItemDB();
}

TEST_F(MonsterAiTest, ACorpseGoesWhenItsTimerRunsOut) {
    HeroAt(1, 1);
    Monster* corpse = Add(6, 6);
    corpse->dead = 1;
    corpse->record->corpseTimer = 3;
    for (int32_t turn = 1; turn <= 3; ++turn) corpse->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u);
    corpse->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    EXPECT_EQ(corpse->health, 0);
}

TEST_F(MonsterAiTest, AShopkeeperActsOnlyOnceABlowHasAngeredIt) {
    HeroAt(4, 8);
    Shopkeeper* keeper = new Shopkeeper();
    keeper->PlaceOnLevel(5, 8, room_->get(), 1);
    for (int32_t& value : keeper->stat) value = 0;
    keeper->stat[kStatMeleePower] = 4;
    keeper->stat[kStatLife] = 1000;
    keeper->health = 1000;
    keeper->noticed = true;
    EXPECT_FALSE(keeper->IsAllyTarget());
    keeper->Update();
    EXPECT_EQ(hero_.health, 1000);
    keeper->TakeDamage(1, &hero_, "by the player", 0, 0);
    keeper->Update();
    EXPECT_EQ(hero_.health, 996);
}

TEST_F(MonsterAiTest, InjurySentences) {
    Monster* diggle = Add(3, 3);
    struct Case {
        int32_t health, maximum;
        const char* text;
    };
    const Case cases[] = {
        {0, 100, "It is dead. "},           {14, 100, "It is critically injured. "},
        {20, 100, "It is very injured. "},  {40, 100, "It is somewhat injured. "},
        {99, 100, "It is lightly injured. "}, {100, 100, ""},
        {5, 0, ""},                         {5, -3, ""},
    };
    for (const Case& c : cases) {
        diggle->health = c.health;
        diggle->stat[kStatLife] = c.maximum;
        EXPECT_EQ(diggle->GetInjuryText(), c.text) << c.health << "/" << c.maximum;
    }
}

}  // namespace

// The end of a game tears down monsters of several levels that point at each other (a horde
// whose leader is on another level, ally targets both ways, casts set by a monster of the
// other level): none reaches a monster already gone, and a monster that outlives the game
// keeps no link to any of them.
TEST_F(MonsterAiTest, TheEndOfAGameLetsGoOfMonstersThatPointAtEachOtherAcrossLevels) {
    hero_.PlaceOnLevel(0, 0, nullptr, 0);
    std::vector<Level*> levels;
    for (int32_t depth = 1; depth <= 2; ++depth) {
        Level* level = new Level(0, depth);
        level->SetSize(8, 8);
        for (LevelCell& cell : level->squares) cell.type = SquareType::Floor;
        GameLevels.push_back(level);
        levels.push_back(level);
    }
    std::vector<Monster*> monsters;
    for (int32_t i = 0; i < 6; ++i) {
        Monster* monster = Add(1 + i, 1);
        monster->PlaceOnLevel(1 + i, 1, levels[static_cast<size_t>(i % 2)], 1);
        monsters.push_back(monster);
    }
    Monster* outlives = Add(3, 3);
    outlives->PlaceOnLevel(0, 0, nullptr, 0);
    for (size_t i = 0; i < monsters.size(); ++i) {
        Monster* next = monsters[(i + 1) % monsters.size()];
        monsters[i]->allyTarget = next;
        monsters[i]->commander = monsters[0];
        monsters[0]->hordeMembers.push_back(monsters[i]);
        SpellTrigger cast;
        cast.turnsLeft = 20;
        cast.caster = next;
        monsters[i]->spellTriggers.push_back(cast);
        monsters[i]->tame = i % 3 == 0;
    }
    outlives->allyTarget = monsters[3];
    outlives->commander = monsters[0];
    outlives->hordeMembers = {monsters[1], monsters[4]};
    SpellTrigger cast;
    cast.turnsLeft = 20;
    cast.caster = monsters[5];
    outlives->spellTriggers.push_back(cast);
    Player* savedHero = CurrentPlayer;
    CurrentPlayer = nullptr;
    EndCurrentGame();
    CurrentPlayer = savedHero;
    EXPECT_TRUE(GameLevels.empty());
    EXPECT_EQ(outlives->allyTarget, nullptr);
    EXPECT_EQ(outlives->commander, nullptr);
    EXPECT_TRUE(outlives->hordeMembers.empty());
    EXPECT_TRUE(outlives->spellTriggers.empty());
    const std::vector<Monster*> live = LiveMonsters();
    EXPECT_EQ(live, std::vector<Monster*>{outlives});
    delete outlives;
}
