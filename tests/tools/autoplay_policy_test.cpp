// What autoplay's hero may know and do: it plays by what the hero has seen and by the moves a
// player has. A small walled level of floor with the hero on (5, 5) and only the squares a test
// marks seen.
#include "shell/play_input_fixture.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "creatures/ability.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/skill_item.h"
#include "items_fixtures/weapon.h"
#include "levels/branch_db.h"
#include "tools/autoplay_policy.h"

namespace {

using namespace play_input_test;

class AutoplayPolicyTest : public PlayInputTest {
protected:
    void SetUp() override {
        PlayInputTest::SetUp();
        ClearMonsterDB();
        const std::string xml = "<monDB><monster name=\"Gnawer\" displayName=\"Gnawer\"/></monDB>";
        monDBLoadFromText(xml.data(), xml.size(), "monDB.xml");
        hero->stat[kStatTrapSense] = 1;
    }
    void TearDown() override {
        PlayInputTest::TearDown();
        ClearMonsterDB();
    }

    // Nothing seen, then the squares of the rectangle seen and in sight now.
    void SeeOnly(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = 0; y < level->height; ++y) {
            for (int32_t x = 0; x < level->width; ++x) {
                uint8_t& flags = level->GetCell(x, y)->flags;
                flags &= static_cast<uint8_t>(~(SquareFlag::Explored | SquareFlag::Visible | SquareFlag::Mapped));
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1) flags |= SquareFlag::Explored | SquareFlag::Visible;
            }
        }
    }

    // An awake hostile monster on the square (the level owns it).
    Monster* AddMonster(int32_t x, int32_t y) {
        auto* monster = new Monster(monDBFindByName("Gnawer"));
        monster->PlaceOnLevel(x, y, level, 1);
        monster->statusFlags = 0;
        return monster;
    }

    // Every square the fixture's level has that is not its wall ring.
    static bool Open(int32_t x, int32_t y) { return x > 0 && y > 0 && x < 9 && y < 9; }

    // The view draws the top of a wall on the square once it is marked (or draws none there).
    void DrawTop(int32_t x, int32_t y, bool drawn) {
        static BranchTileRange top;
        level->topTileMap[static_cast<size_t>(y * level->width + x)] = drawn ? &top : nullptr;
    }
};

TEST_F(AutoplayPolicyTest, OnlyMonstersTheHeroSeesNowAreTargets) {
    struct Case {
        const char* what;
        int32_t x, y;
        bool invisible;
        int32_t trapSense;
        bool inSight;
        bool target;
    };
    const Case cases[] = {
        {"next to him in sight", 6, 5, false, 1, true, true},
        {"next to him on a square out of sight", 6, 5, false, 1, false, false},
        {"invisible next to him beyond his trap sense", 6, 5, true, 0, true, false},
        {"invisible next to him within his trap sense", 6, 5, true, 1, true, true},
        {"hunting three squares off in sight", 8, 5, false, 1, true, true},
        {"invisible and hunting three squares off", 8, 5, true, 1, true, false},
        {"hunting three squares off out of sight", 8, 5, false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeeOnly(1, 1, 8, 8);
        Monster* monster = AddMonster(c.x, c.y);
        monster->invisible = c.invisible;
        hero->stat[kStatTrapSense] = c.trapSense;
        if (!c.inSight) level->GetCell(c.x, c.y)->flags &= static_cast<uint8_t>(~SquareFlag::Visible);
        const autoplay::Sighting seen = autoplay::LookAround(level, hero);
        const bool adjacent = autoplay::Distance(c.x, c.y, hero->x, hero->y) == 1;
        EXPECT_EQ(seen.adjacent == monster, adjacent && c.target);
        EXPECT_EQ(seen.hunting == monster, !adjacent && c.target);
        monster->dead = 1;  // out of the next case
    }
}

TEST_F(AutoplayPolicyTest, TheFinalBossIsFoundByExploringAndGoneForOverSeenSquares) {
    // The boss stands in the unseen east half; the hero has seen only the west half.
    SeeOnly(1, 1, 5, 8);
    Monster* boss = AddMonster(8, 5);
    boss->customName = kFinalBossDisplayName;
    boss->isNamed = true;
    autoplay::BossMemory memory;
    autoplay::HeroMemory seen;
    seen.Begin(level);
    const auto open = [](int32_t x, int32_t y) { return Open(x, y); };
    EXPECT_EQ(autoplay::LookAround(level, hero).boss, nullptr);
    EXPECT_TRUE(autoplay::BossRoute(level, hero, seen, &memory, open).empty());
    // A step east shows the boss: the way to it crosses seen squares only.
    SeeOnly(1, 1, 8, 8);
    EXPECT_EQ(autoplay::LookAround(level, hero).boss, boss);
    seen.Look(level);
    autoplay::Path path = autoplay::BossRoute(level, hero, seen, &memory, open);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), autoplay::Square(8, 5));
    for (const autoplay::Square& step : path) EXPECT_TRUE(autoplay::Seen(level, step.first, step.second));
    // It steps out of sight into squares never seen: the hero goes where he saw it last.
    boss->PlaceOnLevel(8, 8, level, 1);
    level->GetCell(8, 8)->flags &= static_cast<uint8_t>(~(SquareFlag::Explored | SquareFlag::Visible));
    path = autoplay::BossRoute(level, hero, seen, &memory, open);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), autoplay::Square(8, 5));
}

TEST_F(AutoplayPolicyTest, TheFrontierIsReadFromTheSeenFlagsAlone) {
    // The hero has seen columns 0 to 6. Whatever the unseen square east of (6, 5) really is,
    // (6, 5) leads into the unknown; a square whose neighbours are all seen does not.
    struct Case {
        const char* what;
        uint8_t unseenKind;
    };
    const Case cases[] = {{"unseen floor", SquareType::Floor}, {"unseen wall", SquareType::Wall}};
    const auto open = [](int32_t x, int32_t y) { return Open(x, y); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeeOnly(0, 0, 6, 9);
        autoplay::HeroMemory seen;
        seen.Begin(level);
        level->GetCell(7, 5)->type = c.unseenKind;
        EXPECT_TRUE(autoplay::Frontier(level, seen, 6, 5, open));
        EXPECT_FALSE(autoplay::Frontier(level, seen, 5, 5, open));
        // The hero's way goes to the nearest such square.
        const autoplay::Path path = autoplay::Route(level, hero, seen, open, [&](int32_t x, int32_t y) {
            return autoplay::Frontier(level, seen, x, y, open);
        });
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), autoplay::Square(6, 5));
        level->GetCell(7, 5)->type = SquareType::Floor;
    }
}

TEST_F(AutoplayPolicyTest, TheWayCrossesOnlyGroundTheHeroKnows) {
    // The hero on (5, 5) goes to (7, 5). Column 6 between them is open floor; each case leaves
    // some of it unknown. Known ground is what was in sight or shown by a map; the top of a wall
    // drawn beside what is in sight (mapped, never explored) shows no ground.
    struct Case {
        const char* what;
        uint8_t columnFlags;  // rows 2 to 8 of column 6; row 1 stays in sight
        bool rowOneKnown;
        size_t steps;  // 0: no way
    };
    const Case cases[] = {
        {"column 6 unseen but for its top row", 0, true, 10},
        {"column 6 only under wall tops but for its top row", SquareFlag::Mapped, true, 10},
        {"column 6 wholly unseen", 0, false, 0},
        {"column 6 shown by a map", SquareFlag::Explored | SquareFlag::Mapped, true, 2},
    };
    const auto open = [](int32_t x, int32_t y) { return Open(x, y); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeeOnly(1, 1, 8, 8);
        for (int32_t y = 1; y <= 8; ++y) {
            if (y == 1 && c.rowOneKnown) continue;
            uint8_t& flags = level->GetCell(6, y)->flags;
            flags = static_cast<uint8_t>((flags & ~(SquareFlag::Explored | SquareFlag::Visible)) | c.columnFlags);
        }
        autoplay::HeroMemory seen;
        seen.Begin(level);
        const autoplay::Path path =
            autoplay::Route(level, hero, seen, open, [](int32_t x, int32_t y) { return x == 7 && y == 5; });
        EXPECT_EQ(path.size(), c.steps);
        for (const autoplay::Square& step : path) EXPECT_TRUE(autoplay::GroundKnown(level, step.first, step.second));
    }
    // Stairs under a wall's top are no goal; once in sight they are.
    SeeOnly(1, 1, 6, 8);
    level->GetCell(7, 5)->type = SquareType::StairsDown;
    level->GetCell(7, 5)->flags |= SquareFlag::Mapped;
    autoplay::HeroMemory seen;
    seen.Begin(level);
    const auto stairs = [&](int32_t x, int32_t y) { return level->SquareKind(x, y) == SquareType::StairsDown; };
    EXPECT_TRUE(autoplay::Route(level, hero, seen, open, stairs).empty());
    level->GetCell(7, 5)->flags |= SquareFlag::Explored | SquareFlag::Visible;
    seen.Look(level);
    EXPECT_EQ(autoplay::Route(level, hero, seen, open, stairs).size(), 2u);
    level->GetCell(7, 5)->type = SquareType::Floor;
}

TEST_F(AutoplayPolicyTest, AFrontierIsGroundTheHeroKnowsBesideGroundHeDoesNot) {
    // The hero has seen columns 1 to 5. An unseen square, and floor marked only where a wall's
    // top is drawn, lie beside unseen ones but are no frontier: he knows nothing of their
    // ground.
    SeeOnly(1, 1, 5, 8);
    level->GetCell(7, 3)->flags |= SquareFlag::Mapped;
    autoplay::HeroMemory seen;
    seen.Begin(level);
    const auto open = [](int32_t x, int32_t y) { return Open(x, y); };
    EXPECT_TRUE(autoplay::Frontier(level, seen, 5, 5, open));
    EXPECT_FALSE(autoplay::Frontier(level, seen, 7, 5, open));
    EXPECT_FALSE(autoplay::Frontier(level, seen, 7, 3, open));
    EXPECT_FALSE(autoplay::Frontier(level, seen, 3, 5, open));
    // A square beside what he knows, marked but with no wall's top drawn on it, shows him
    // nothing: the known square beside it still leads on. A wall's top drawn there would not.
    SeeOnly(1, 1, 6, 8);
    for (int32_t y = 1; y <= 8; ++y) level->GetCell(7, y)->flags |= SquareFlag::Mapped;
    seen.Begin(level);
    EXPECT_TRUE(autoplay::Frontier(level, seen, 6, 5, open));
    for (int32_t y = 1; y <= 8; ++y) DrawTop(7, y, true);
    EXPECT_FALSE(autoplay::Frontier(level, seen, 6, 5, open));
    for (int32_t y = 1; y <= 8; ++y) DrawTop(7, y, false);
}

TEST_F(AutoplayPolicyTest, WhatLiesUnderAMarkedSquareNeverSeenCannotChangeWhereTheHeroExplores) {
    // The hero has seen columns 0 to 6; column 7 is marked, never explored, with a wall's top
    // drawn on it or not; column 8 was never seen. What column 7 really is must not change
    // whether (6, 5) leads on nor where his way to explore goes: only the picture does.
    struct Case {
        const char* what;
        bool topDrawn;
        bool leadsOn;
    };
    const Case cases[] = {{"a wall's top drawn", true, false}, {"nothing drawn", false, true}};
    const uint8_t kinds[] = {SquareType::Floor, SquareType::Wall, SquareType::Rock};
    const auto open = [](int32_t x, int32_t y) { return Open(x, y); };
    for (const Case& c : cases) {
        for (uint8_t kind : kinds) {
            SCOPED_TRACE(testing::Message() << c.what << ", square kind " << static_cast<int>(kind));
            SeeOnly(0, 0, 6, 9);
            for (int32_t y = 1; y <= 8; ++y) {
                level->GetCell(7, y)->flags |= SquareFlag::Mapped;
                level->GetCell(7, y)->type = kind;
                DrawTop(7, y, c.topDrawn);
            }
            autoplay::HeroMemory seen;
            seen.Begin(level);
            EXPECT_EQ(autoplay::Frontier(level, seen, 6, 5, open), c.leadsOn);
            const autoplay::Path path = autoplay::Route(level, hero, seen, open, [&](int32_t x, int32_t y) {
                return autoplay::Frontier(level, seen, x, y, open);
            });
            EXPECT_EQ(path.empty(), !c.leadsOn);
            if (!path.empty()) {
                EXPECT_EQ(path.back().first, 6) << path.back().second << " len " << path.size();
            }
        }
    }
    for (int32_t y = 1; y <= 8; ++y) {
        level->GetCell(7, y)->type = SquareType::Floor;
        DrawTop(7, y, false);
    }
}

TEST_F(AutoplayPolicyTest, AMapShowsTheGroundButNotWhatIsOnIt) {
    // The hero has had the west half in sight; a map then shows the whole level. He may walk
    // over the mapped squares, but the edge of what he has looked at still leads on: the
    // map does not show what lies or stands there.
    SeeOnly(1, 1, 5, 8);
    autoplay::HeroMemory seen;
    seen.Begin(level);
    const auto open = [](int32_t x, int32_t y) { return Open(x, y); };
    for (LevelCell& cell : level->squares) cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;
    EXPECT_TRUE(autoplay::Frontier(level, seen, 5, 5, open));
    EXPECT_FALSE(autoplay::Frontier(level, seen, 3, 5, open));
    const autoplay::Path across =
        autoplay::Route(level, hero, seen, open, [](int32_t x, int32_t y) { return x == 8 && y == 5; });
    EXPECT_EQ(across.size(), 3u);
    // Once he has had the east half in sight, nothing on the map is new to him.
    for (int32_t y = 1; y <= 8; ++y) level->GetCell(8, y)->flags |= SquareFlag::Visible;
    for (int32_t y = 1; y <= 8; ++y) level->GetCell(6, y)->flags |= SquareFlag::Visible;
    for (int32_t y = 1; y <= 8; ++y) level->GetCell(7, y)->flags |= SquareFlag::Visible;
    seen.Look(level);
    EXPECT_FALSE(autoplay::Frontier(level, seen, 5, 5, open));

    // The wall tops the sight shows beside what is in sight (mapped, never explored) are no
    // unknown: no step shows more of them.
    SeeOnly(1, 1, 5, 8);
    for (int32_t y = 0; y <= 9; ++y) {
        level->GetCell(6, y)->type = SquareType::Wall;
        level->GetCell(6, y)->flags |= SquareFlag::Mapped;
        DrawTop(6, y, true);
    }
    seen.Begin(level);
    EXPECT_FALSE(autoplay::Frontier(level, seen, 5, 5, open));
    for (int32_t y = 1; y <= 8; ++y) level->GetCell(6, y)->type = SquareType::Floor;
    for (int32_t y = 0; y <= 9; ++y) DrawTop(6, y, false);
}

// A thing that stands on a square: it blocks the way, or it is a trap the hero has spotted.
class StandingThing : public GameObj {
public:
    explicit StandingThing(bool trap) : trap_(trap) { blocksMovement = trap ? 0 : 1; }
    bool IsSpottedTrap() override { return trap_; }

private:
    bool trap_;
};

TEST_F(AutoplayPolicyTest, WhatStandsOnASquareIsKnownAsTheHeroLastSawIt) {
    // Each case puts something on (7, 5) or takes it away, in sight or out of it; the hero then
    // stands with the square out of sight and asks whether he may cross it. Only what he saw
    // there last counts: not what came or went since, nor what a map cannot show.
    enum What { kTrap, kBlocker, kPortal };
    struct Case {
        const char* what;
        What thing;
        bool placedInSight;   // the square is in sight when the thing is put there
        bool takenInSight;    // taken away again: in sight (true) or out of it
        bool taken;
        bool mappedOnly;      // the square's ground known from a map alone
        bool crossable;
    };
    const Case cases[] = {
        {"a trap he spotted", kTrap, true, false, false, false, false},
        {"a trap laid after he looked away", kTrap, false, false, false, false, true},
        {"a blocking thing he saw, gone since out of sight", kBlocker, true, false, true, false, false},
        {"a blocking thing he saw go", kBlocker, true, true, true, false, true},
        {"a blocking thing set down out of sight", kBlocker, false, false, false, false, true},
        {"a portal he saw", kPortal, true, false, false, false, false},
        {"a trap on ground only a map has shown", kTrap, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeeOnly(1, 1, 8, 8);
        LevelCell* cell = level->GetCell(7, 5);
        if (c.mappedOnly) cell->flags = static_cast<uint8_t>((cell->flags & ~SquareFlag::Visible) | SquareFlag::Mapped);
        autoplay::HeroMemory seen;
        seen.Begin(level);
        const auto outOfSight = [&]() { cell->flags &= static_cast<uint8_t>(~SquareFlag::Visible); };
        const auto inSight = [&]() {
            if (!c.mappedOnly) cell->flags |= SquareFlag::Visible;
        };
        if (!c.placedInSight) outOfSight();
        GameObj* const thing = c.thing == kPortal ? static_cast<GameObj*>(new Portal()) : new StandingThing(c.thing == kTrap);
        thing->PlaceOnLevel(7, 5, level, 1);
        seen.Look(level);
        if (c.taken) {
            if (c.takenInSight) inSight(); else outOfSight();
            thing->PlaceOnLevel(1, 8, level, 1);  // off the square
            seen.Look(level);
        }
        outOfSight();
        seen.Look(level);
        EXPECT_EQ(autoplay::Crossable(level, hero, seen, 7, 5, false, false), c.crossable);
        thing->PlaceOnLevel(1, 8, level, 1);  // out of the next case (the level owns it)
    }
}

TEST_F(AutoplayPolicyTest, AGlyphLeadsOnlyWhereItHasSentTheHero) {
    // A wall at column 3 shuts off the west; a glyph at (6, 5) sends whoever steps on it to
    // (2, 5). The hero sees all of it, but where the glyph leads is learnt by stepping on it.
    SeeOnly(0, 0, 9, 9);
    for (int32_t y = 1; y <= 8; ++y) level->GetCell(3, y)->type = SquareType::Wall;
    const auto open = [&](int32_t x, int32_t y) { return Open(x, y) && level->SquareKind(x, y) == SquareType::Floor; };
    const auto west = [](int32_t x, int32_t y) { return x == 2 && y == 5; };
    struct Case {
        const char* what;
        int32_t partnerX, partnerY;
        autoplay::Square landedOn;  // where the step onto the glyph left the hero
        bool leads;
    };
    const Case cases[] = {
        {"a glyph that sent him west", 2, 5, {2, 5}, true},
        {"a glyph onto a wall that left him on it", 3, 5, {6, 5}, false},
    };
    auto* glyph = new Teleporter(0, 0);  // the level owns it
    glyph->PlaceOnLevel(6, 5, level, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glyph->partnerX = c.partnerX;
        glyph->partnerY = c.partnerY;
        autoplay::HeroMemory seen;
        seen.Begin(level);
        // Never stepped on: it is a way into the unknown and no way west.
        EXPECT_TRUE(autoplay::Frontier(level, seen, 6, 5, open));
        EXPECT_TRUE(autoplay::Route(level, hero, seen, open, west).empty());
        // One step onto it from (5, 5).
        seen.Moved(level, {5, 5}, c.landedOn);
        EXPECT_TRUE(seen.Tried({6, 5}));
        EXPECT_EQ(seen.Leads({6, 5}), c.leads);
        EXPECT_FALSE(autoplay::Frontier(level, seen, 6, 5, open));
        const autoplay::Path path = autoplay::Route(level, hero, seen, open, west);
        if (c.leads) {
            ASSERT_EQ(path.size(), 2u);
            EXPECT_EQ(path.front(), autoplay::Square(6, 5));
        } else {
            EXPECT_TRUE(path.empty());
        }
    }
}

TEST_F(AutoplayPolicyTest, AStepSwapsPlacesOnlyWithAnAllyTheHeroSees) {
    struct Case {
        const char* what;
        bool inSight;
        bool invisible;
        bool ally;
    };
    const Case cases[] = {
        {"an ally in sight", true, false, true},
        {"an ally on a square out of sight", false, false, false},
        {"an invisible ally beyond his trap sense", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeeOnly(1, 1, 8, 8);
        hero->stat[kStatTrapSense] = 0;
        Monster* ally = AddMonster(6, 5);
        ally->tame = true;
        ally->passable = 1;
        ally->invisible = c.invisible;
        if (!c.inSight) level->GetCell(6, 5)->flags &= static_cast<uint8_t>(~(SquareFlag::Visible | SquareFlag::Explored));
        EXPECT_EQ(autoplay::SeenAllyOn(level, hero, 6, 5), c.ally);
        ally->dead = 1;  // out of the next case
        ally->passable = 0;
    }
}

TEST_F(AutoplayPolicyTest, PuttingOnABackpackItemCostsTheTurnsItsRightClickCosts) {
    // The item answers whether its use took the hero's action; the right click on it in the
    // open backpack then runs a turn, and autoplay's use must cost the same.
    for (int32_t answer : {1, 0}) {
        SCOPED_TRACE(answer);
        auto* clicked = Own<CountingItem>(answer);
        InventoryGrid.cells[9] = clicked;
        clicked->gridX = 1;
        clicked->gridY = 1;
        Layout.inventoryOpen = 1;
        const int32_t before = HeroInputTurns;
        HandlePlayScreenClick(750 + 26 + 34 + 3, 20 + 37 + 34 + 3, true);
        ASSERT_EQ(clicked->uses, 1);
        const int32_t clickTurns = HeroInputTurns - before;
        EXPECT_EQ(clickTurns, answer);

        auto* used = Own<CountingItem>(answer);
        const int32_t start = HeroInputTurns;
        EXPECT_EQ(autoplay::UseFromBackpack(used), answer != 0);
        EXPECT_EQ(used->uses, 1);
        EXPECT_EQ(HeroInputTurns - start, clickTurns);
        InventoryGrid.cells[9] = nullptr;
        Layout.inventoryOpen = 0;
    }
}

// The hero of the fixture with an ability, a wand, a crossbow and its bolts, and potions: what
// he uses against the monsters a test sets round him. The spells are the fixture's own.
class AutoplayFightTest : public AutoplayPolicyTest {
protected:
    void SetUp() override {
        AutoplayPolicyTest::SetUp();
        SeeOnly(0, 0, 9, 9);
        hero->stat[0] = 100;
        hero->health = 100;
        hero->mana = 50;
        for (Spell* spell : {&burst_, &lunge_, &dart_, &ball_}) spell->effects.resize(1);
        burst_.targetType = SpellTarget::Area;
        burst_.radius = 2;
        burst_.effects[0].damageAmounts[0] = 8;
        lunge_.targetType = SpellTarget::Adjacent;
        lunge_.effects[0].damageAmounts[0] = 6;
        dart_.targetType = SpellTarget::Missile;
        dart_.effects[0].damageAmounts[0] = 5;
        ball_.targetType = SpellTarget::Fireball;
        ball_.radius = 1;
        ball_.effects[0].damageAmounts[0] = 8;
        heal_.effects.resize(1);
        heal_.effects[0].kind = SpellEffectKindFromWord("heal");
        heal_.effects[0].amount = 15;
        war_.name = "War Chant";
        war_.targetType = SpellTarget::Self;
        war_.buffTemplates.resize(1);
        SpellCallRecorder = &calls_;
    }
    void TearDown() override {
        for (Monster* m : staged_) m->dead = 1;
        if (walled_) {
            for (int32_t x = 1; x <= 8; ++x) level->GetCell(x, 3)->type = SquareType::Floor;
            hero->PlaceOnLevel(5, 5, level, 0);
        }
        SpellCallRecorder = nullptr;
        hero->crossbow = nullptr;
        AutoplayPolicyTest::TearDown();
    }
    // A wall across row 3 with a gap at (5, 3): the gap is a corridor square, reached from the
    // room over (5, 4). The row is open again at the end of the test.
    void WallWithAGap() {
        for (int32_t x = 1; x <= 8; ++x) level->GetCell(x, 3)->type = x == 5 ? SquareType::Floor : SquareType::Wall;
        walled_ = true;
    }
    // The hero on a square and hostiles on others; those of the stage before are dead (and those
    // of the last at the end of the test).
    void Stage(autoplay::Square heroAt, const std::vector<autoplay::Square>& monsters) {
        for (Monster* m : staged_) m->dead = 1;
        staged_.clear();
        hero->PlaceOnLevel(heroAt.first, heroAt.second, level, 0);
        for (const autoplay::Square& at : monsters) staged_.push_back(AddMonster(at.first, at.second));
    }
    // The room's floor squares, for a route.
    bool Floor(int32_t x, int32_t y) const { return Open(x, y) && level->SquareKind(x, y) == SquareType::Floor; }
    // A skill-bar item for an ability that casts the spell (the fixture empties the bar).
    SkillItem* Learn(Spell* spell, int32_t slot) {
        auto record = std::make_unique<AbilityRecord>();
        record->spell = spell;
        auto* item = Own<SkillItem>(record.get());
        records_.push_back(std::move(record));
        hero->abilitySlots[slot] = item;
        return item;
    }
    ItemDef* Def(int32_t category, Spell* spell) {
        defs_.push_back(std::make_unique<ItemDef>());
        ItemDef* def = defs_.back().get();
        def->name = "fixture item";
        def->category = category;
        def->spell = spell;
        return def;
    }
    Wand* AWand(Spell* spell) {
        auto* wand = Own<Wand>(Def(kItemWand, spell));
        wand->charges = 9;  // none burns out in a test
        return wand;
    }
    Potion* APotion(Spell* spell) { return Own<Potion>(Def(kItemPotion, spell)); }
    // An awake hostile monster that outlives what the tests cast at it.
    Monster* AddMonster(int32_t x, int32_t y) {
        Monster* monster = AutoplayPolicyTest::AddMonster(x, y);
        monster->stat[0] = monster->health = 100000;
        return monster;
    }

    Spell burst_, lunge_, dart_, ball_, heal_, war_;
    SpellCallLog calls_;
    std::vector<std::unique_ptr<AbilityRecord>> records_;
    bool walled_ = false;
    std::vector<Monster*> staged_;
    std::vector<std::unique_ptr<ItemDef>> defs_;
};

TEST_F(AutoplayFightTest, AnAbilityIsUsedWhereItStrikesAndTheUseIsTheRightClickWithItsTurn) {
    // The hero on (5, 5) knows a burst around him, a thrust at a neighbour and a dart at range.
    SkillItem* burst = Learn(&burst_, 0);
    SkillItem* lunge = Learn(&lunge_, 1);
    SkillItem* dart = Learn(&dart_, 2);
    struct Case {
        const char* what;
        std::vector<autoplay::Square> monsters;
        int32_t mana;
        Item* used;
        autoplay::Square at;
    };
    const Case cases[] = {
        {"two neighbours: the burst around him", {{6, 5}, {4, 5}}, 50, burst, {5, 5}},
        {"one neighbour: the thrust at it", {{6, 5}}, 50, lunge, {6, 5}},
        {"one three squares off: the dart", {{8, 5}}, 50, dart, {8, 5}},
        {"one neighbour and no mana for the thrust: his weapon", {{6, 5}}, 0, nullptr, {-1, -1}},
        {"nothing in sight", {}, 50, nullptr, {-1, -1}},
    };
    lunge_.mp = dart_.mp = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->mana = c.mana;
        std::vector<Monster*> placed;
        for (const autoplay::Square& at : c.monsters) placed.push_back(AddMonster(at.first, at.second));
        const autoplay::Shot shot = autoplay::ChooseShot(level, hero, {});
        EXPECT_EQ(shot.item, c.used);
        if (c.used != nullptr) {
            EXPECT_EQ(shot.at, c.at);
            // Used as the skill bar's right click and a right click on the square: the cast,
            // aimed there, and the hero's turn.
            const size_t casts = calls_.casts.size();
            const int32_t turns = HeroInputTurns;
            EXPECT_TRUE(autoplay::UseAt(shot.item, shot.at));
            ASSERT_EQ(calls_.casts.size(), casts + 1);
            EXPECT_EQ(calls_.casts.back().targetX, c.at.first);
            EXPECT_EQ(calls_.casts.back().targetY, c.at.second);
            EXPECT_EQ(HeroInputTurns - turns, 1);
        }
        for (Monster* m : placed) m->dead = 1;  // out of the next case
    }
}

TEST_F(AutoplayFightTest, ABurstOrABlastIsCountedOnlyOnTheSquaresItStrikes) {
    // A burst around the caster strikes the squares nearer than its radius (one of radius 1
    // strikes only the caster's own square, and spares him); a blast strikes the squares within
    // its radius of where it lands. The hero stands on (5, 5).
    Spell edge, slam, bomb;
    for (Spell* spell : {&edge, &slam, &bomb}) {
        spell->effects.resize(1);
        spell->effects[0].damageAmounts[0] = 8;
    }
    edge.targetType = slam.targetType = SpellTarget::Area;
    edge.radius = 1;
    slam.radius = 2;
    bomb.targetType = SpellTarget::Fireball;
    bomb.radius = 2;
    struct Case {
        const char* what;
        Spell* spell;
        std::vector<autoplay::Square> monsters;
        int32_t hits;  // 0: not used
        autoplay::Square at;
    };
    const Case cases[] = {
        {"a burst of radius 1 with two neighbours: it strikes none", &edge, {{6, 5}, {4, 5}}, 0, {-1, -1}},
        {"a burst of radius 2, a neighbour and a diagonal one", &slam, {{6, 5}, {4, 4}}, 2, {5, 5}},
        {"a burst of radius 2, two squares off in a line: beyond it", &slam, {{7, 5}, {3, 5}}, 0, {-1, -1}},
        {"a blast strikes one of two a knight's move apart", &bomb, {{8, 5}, {7, 7}}, 1, {8, 5}},
        {"a blast a knight's move off spares the hero", &bomb, {{7, 6}}, 1, {7, 6}},
        {"a blast two squares off in a line would strike him", &bomb, {{7, 5}}, 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkillItem* skill = Learn(c.spell, 0);
        std::vector<Monster*> placed;
        for (const autoplay::Square& at : c.monsters) placed.push_back(AddMonster(at.first, at.second));
        const autoplay::Shot shot = autoplay::ChooseShot(level, hero, {});
        EXPECT_EQ(shot.item, c.hits > 0 ? skill : nullptr);
        EXPECT_EQ(shot.hits, c.hits);
        if (c.hits > 0) {
            EXPECT_EQ(shot.at, c.at);
        }
        for (Monster* m : placed) m->dead = 1;
    }
}

TEST_F(AutoplayFightTest, AWandIsKeptForAHardFightOrSeveralFoes) {
    Wand* wand = AWand(&ball_);
    struct Case {
        const char* what;
        std::vector<autoplay::Square> monsters;
        int32_t health;
        bool boss;
        bool zaps;
        autoplay::Square at;
    };
    const Case cases[] = {
        {"one monster, the hero whole", {{8, 5}}, 100, false, false, {-1, -1}},
        {"one monster, the hero below half his life", {{8, 5}}, 40, false, true, {8, 5}},
        {"the final boss", {{8, 5}}, 100, true, true, {8, 5}},
        {"two monsters side by side", {{8, 4}, {8, 5}}, 100, false, true, {8, 4}},
        {"one monster too close for the blast to spare him", {{6, 5}}, 40, false, false, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->health = c.health;
        std::vector<Monster*> placed;
        for (const autoplay::Square& at : c.monsters) placed.push_back(AddMonster(at.first, at.second));
        if (c.boss) placed.front()->customName = kFinalBossDisplayName;
        const autoplay::Shot shot = autoplay::ChooseShot(level, hero, {wand});
        EXPECT_EQ(shot.item, c.zaps ? wand : nullptr);
        if (c.zaps) {
            EXPECT_EQ(shot.at, c.at);
            // The right click in the backpack takes the wand in hand, the one on the square zaps.
            const int32_t charges = wand->charges;
            EXPECT_TRUE(autoplay::UseAt(wand, shot.at));
            EXPECT_EQ(wand->charges, charges - 1);
        }
        for (Monster* m : placed) m->dead = 1;
    }
}

TEST_F(AutoplayFightTest, BoltsAreShotWithACrossbowHeldAtAMonsterInAClearLine) {
    auto* bolts = Own<Weapon>(Def(kItemWeapon, nullptr));
    const_cast<ItemDef*>(bolts->def)->itemClass = kWeaponAmmunition;
    bolts->count = 10;
    auto* crossbow = Own<Weapon>(Def(kItemWeapon, nullptr));
    struct Case {
        const char* what;
        bool crossbowHeld;
        bool wallBetween;
        autoplay::Square monster;
        bool shoots;
    };
    const Case cases[] = {
        {"three squares off, a crossbow held", true, false, {8, 5}, true},
        {"no crossbow", false, false, {8, 5}, false},
        {"a wall in the line", true, true, {8, 5}, false},
        {"next to him: his weapon", true, false, {6, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->crossbow = c.crossbowHeld ? crossbow : nullptr;
        level->GetCell(7, 5)->type = c.wallBetween ? SquareType::Wall : SquareType::Floor;
        Monster* monster = AddMonster(c.monster.first, c.monster.second);
        const autoplay::Shot shot = autoplay::ChooseShot(level, hero, {bolts});
        EXPECT_EQ(shot.item, c.shoots ? bolts : nullptr);
        if (c.shoots) {
            EXPECT_EQ(shot.at, c.monster);
        }
        monster->dead = 1;
    }
    level->GetCell(7, 5)->type = SquareType::Floor;
}

TEST_F(AutoplayFightTest, AMissileIsAimedOnlyWhereItsFlightIsClear) {
    // From (1, 4) at (6, 5) a missile flies one square east a step and keeps to row 4 until its
    // last step: (2, 4), (3, 4), (4, 4), (5, 4), then (6, 5). A wall on that flight stops it; a
    // wall beside it, on the straight line drawn between the squares, does not.
    SkillItem* dart = Learn(&dart_, 0);
    hero->PlaceOnLevel(1, 4, level, 0);
    struct Case {
        const char* what;
        autoplay::Square wall;
        bool shoots;
    };
    const Case cases[] = {
        {"no wall", {-1, -1}, true},
        {"a wall on the flight", {4, 4}, false},
        {"a wall on the flight's last square but one", {5, 4}, false},
        {"a wall beside the flight", {4, 5}, true},
        {"another wall beside the flight", {5, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wall.first >= 0) level->GetCell(c.wall.first, c.wall.second)->type = SquareType::Wall;
        Monster* monster = AddMonster(6, 5);
        const autoplay::Shot shot = autoplay::ChooseShot(level, hero, {});
        EXPECT_EQ(shot.item, c.shoots ? dart : nullptr);
        monster->dead = 1;
        if (c.wall.first >= 0) level->GetCell(c.wall.first, c.wall.second)->type = SquareType::Floor;
    }
    hero->PlaceOnLevel(5, 5, level, 0);
}

TEST_F(AutoplayFightTest, APotionIsDrunkAtLowLifeSoonerInAHardFight) {
    Potion* mending = APotion(&heal_);
    Potion* war = APotion(&war_);
    struct Case {
        const char* what;
        int32_t health;
        bool hard;
        Item* mend;
    };
    const Case cases[] = {
        {"at a third of his life", 33, false, mending},
        {"at 45 % in a plain fight", 45, false, nullptr},
        {"at 45 % in a hard fight", 45, true, mending},
        {"whole", 100, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->health = c.health;
        EXPECT_EQ(autoplay::MendingPotion(hero, {war, mending}, c.hard), c.mend);
    }
    // A hard fight begins with the potion of a buff he does not wear; a plain one does not.
    EXPECT_EQ(autoplay::FightPotion(hero, {mending, war}, true), war);
    EXPECT_EQ(autoplay::FightPotion(hero, {mending, war}, false), nullptr);
    // Nor once he wears its buff (it carries the spell's name).
    hero->buffs.push_back(new Buff(war_.name));
    EXPECT_EQ(autoplay::FightPotion(hero, {mending, war}, true), nullptr);
    delete hero->buffs.back();
    hero->buffs.pop_back();
    // A drunk potion casts its spell on the drinker's own square: a buff spell that goes to a
    // monster there (a chant for an ally) gives him nothing, and is never the one he drinks.
    Spell chant;
    chant.name = "Rally Chant";
    chant.buffTemplates.resize(1);
    chant.targetType = SpellTarget::TargetMonster;
    Potion* chantPotion = APotion(&chant);
    EXPECT_EQ(autoplay::FightPotion(hero, {chantPotion}, true), nullptr);
    EXPECT_EQ(autoplay::FightPotion(hero, {chantPotion, war}, true), war);
    // Three hostiles about him, or the final boss, make the fight a hard one.
    std::vector<Monster*> placed = {AddMonster(6, 5), AddMonster(4, 5)};
    EXPECT_FALSE(autoplay::HardFight(level, hero));
    placed.push_back(AddMonster(5, 7));
    EXPECT_TRUE(autoplay::HardFight(level, hero));
    for (Monster* m : placed) m->dead = 1;
}

TEST_F(AutoplayFightTest, ACrowdInTheOpenSendsTheHeroToTheNearestCorridor) {
    WallWithAGap();
    autoplay::HeroMemory seen;
    seen.Begin(level);
    const auto open = [&](int32_t x, int32_t y) { return Floor(x, y); };
    struct Case {
        const char* what;
        std::vector<autoplay::Square> monsters;
        autoplay::Square hero;
        bool retreats;
    };
    const Case cases[] = {
        {"three about him in the room", {{4, 5}, {6, 5}, {5, 6}}, {5, 5}, true},
        {"two about him", {{4, 5}, {6, 5}}, {5, 5}, false},
        {"three, and he stands in the corridor", {{4, 4}, {6, 4}, {5, 5}}, {5, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage(c.hero, c.monsters);
        const autoplay::Path path = autoplay::RetreatRoute(level, hero, seen, open);
        EXPECT_EQ(!path.empty(), c.retreats);
        if (c.retreats) {
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.back(), autoplay::Square(5, 3));
        }
    }
}

TEST_F(AutoplayFightTest, ARetreatNeverTurnsBackOntoTheSquareItLeft) {
    // A wall across row 3 with a gap at (5, 3); the only way to the gap is (5, 4). The hero
    // steps back from a crowd: a step onto the square he left last would undo the step before,
    // and the crowd that follows him gets its blows for nothing. Without that square he makes
    // for another narrow square (a corner of the room), never the gap.
    WallWithAGap();
    autoplay::HeroMemory seen;
    seen.Begin(level);
    const auto open = [&](int32_t x, int32_t y) { return Floor(x, y); };
    struct Case {
        const char* what;
        autoplay::Square left;
        bool toTheGap;
    };
    const Case cases[] = {
        {"nothing left yet", {-1, -1}, true},
        {"he left a square off the way", {7, 6}, true},
        {"he left the only square on the way", {5, 4}, false},
    };
    Stage({5, 5}, {{4, 6}, {6, 6}, {5, 7}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->PlaceOnLevel(5, 5, level, 0);
        const autoplay::Path path = autoplay::RetreatRoute(level, hero, seen, open, c.left);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back() == autoplay::Square(5, 3), c.toTheGap);
        for (const autoplay::Square& at : path) EXPECT_NE(at, c.left);
    }
}

TEST(AutoplayRetreat, AStepBackThatLeavesTheHeroWhereHeStoodEndsTheRetreat) {
    // Each case: where the hero stood when he stepped back, where he meant to go, where he
    // stands now, and whether the crowd is still about him. A refused step (something he does
    // not see in the way, a click that did something else) cost a turn and gained nothing: he
    // fights where he stands until the crowd is gone, rather than paying for it turn after turn.
    struct Case {
        const char* what;
        autoplay::Square from, to, now;
        bool crowd;
        bool mayRetreat;
        autoplay::Square left;
    };
    const Case cases[] = {
        {"the step was taken", {5, 5}, {5, 4}, {5, 4}, true, true, {5, 5}},
        {"the step was refused", {5, 5}, {5, 4}, {5, 5}, true, false, {-1, -1}},
        {"the step was refused and the crowd is gone", {5, 5}, {5, 4}, {5, 5}, false, true, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        autoplay::RetreatMemory memory;
        memory.Stepped(c.from, c.to);
        memory.Look(c.now, c.crowd);
        EXPECT_EQ(memory.MayRetreat(), c.mayRetreat);
        EXPECT_EQ(memory.Left(), c.left);
    }
    // A refused step is remembered while the crowd stays: later steps are not taken either.
    autoplay::RetreatMemory memory;
    memory.Stepped({5, 5}, {5, 4});
    memory.Look({5, 5}, true);
    memory.Look({5, 5}, true);
    EXPECT_FALSE(memory.MayRetreat());
    memory.Look({5, 5}, false);
    EXPECT_TRUE(memory.MayRetreat());
}

TEST_F(AutoplayFightTest, TheHeroHoldsTheCorridorWhileACrowdComesToHim) {
    // At the wall's gap, a crowd coming at him is waited for, not walked out to in the open.
    WallWithAGap();
    struct Case {
        const char* what;
        std::vector<autoplay::Square> monsters;
        autoplay::Square hero;
        bool holds;
    };
    const Case cases[] = {
        {"three coming, he stands in the corridor", {{4, 5}, {6, 5}, {5, 6}}, {5, 3}, true},
        {"three coming, one next to him already", {{5, 4}, {6, 5}, {5, 6}}, {5, 3}, false},
        {"two coming", {{4, 5}, {6, 5}}, {5, 3}, false},
        {"three coming, he stands in the open", {{4, 7}, {6, 7}, {5, 8}}, {5, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage(c.hero, c.monsters);
        EXPECT_EQ(autoplay::HoldTheCorridor(level, hero), c.holds);
    }
}

// The crowd rules as the driver plays them, turn by turn: each turn the step back is asked
// first, then (no shot fired, nothing next to him) the wait at the corridor.
class AutoplayCrowdTest : public AutoplayFightTest {
protected:
    void SetUp() override {
        AutoplayFightTest::SetUp();
        WallWithAGap();
        seen_.Begin(level);
    }
    void TearDown() override {
        level->depth = 0;
        level->isSideDimension = 0;
        level->returnDepth = 0;
        AutoplayFightTest::TearDown();
    }
    // The step back the rules choose this turn (empty: none).
    autoplay::Path Retreat(bool threatened = true) {
        return rules_.Retreat(level, hero, seen_, [&](int32_t x, int32_t y) { return Floor(x, y); }, threatened);
    }
    // One turn at the corridor: true when the hero waits there for the crowd.
    bool Waits() {
        EXPECT_TRUE(Retreat().empty());
        return rules_.Hold(level, hero);
    }
    // The hero on `at`, as a step that was taken leaves him.
    void MoveHero(autoplay::Square at) { hero->PlaceOnLevel(at.first, at.second, level, 0); }

    // Three about the hero in the room (on (5, 5)) that stand within three squares of the gap.
    const std::vector<autoplay::Square> crowd_ = {{4, 5}, {6, 5}, {5, 6}};
    autoplay::HeroMemory seen_;
    autoplay::CrowdRules rules_;
};

TEST_F(AutoplayCrowdTest, ACrowdInTheOpenIsLeftForTheGapStepByStepAndWaitedForThere) {
    Stage({5, 5}, crowd_);
    EXPECT_TRUE(Retreat(false).empty()) << "nothing hunts him: no step back";
    autoplay::Path away = Retreat();
    ASSERT_EQ(away.size(), 2U);
    EXPECT_EQ(away.front(), autoplay::Square(5, 4));
    EXPECT_EQ(away.back(), autoplay::Square(5, 3));
    MoveHero({5, 4});
    away = Retreat();
    ASSERT_EQ(away.size(), 1U);
    EXPECT_EQ(away.front(), autoplay::Square(5, 3));
    MoveHero({5, 3});
    // At the gap with the crowd three squares off or nearer and none next to him: he waits for
    // them, a few turns at most when they do not come.
    for (int32_t turn = 0; turn < autoplay::kHoldTurns; ++turn) EXPECT_TRUE(Waits()) << "turn " << turn;
    EXPECT_FALSE(Waits()) << "the crowd does not come: he waits no longer";
    // The crowd gone from about him and back again: another wait.
    Stage({5, 3}, {});
    EXPECT_FALSE(Waits());
    Stage({5, 3}, crowd_);
    EXPECT_TRUE(Waits());
    // One of them next to him: no wait (he fights).
    Stage({5, 3}, {{5, 4}, {6, 5}, {5, 6}});
    EXPECT_FALSE(Waits());
    // In the open there is no corridor to wait at.
    Stage({5, 7}, {{4, 5}, {6, 5}, {5, 5}});
    EXPECT_FALSE(rules_.Hold(level, hero));
}

TEST_F(AutoplayCrowdTest, ARefusedStepBackStopsTheStepsBackUntilTheCrowdIsGone) {
    Stage({5, 5}, crowd_);
    ASSERT_FALSE(Retreat().empty());
    // Something he does not see kept him on (5, 5).
    EXPECT_TRUE(Retreat().empty()) << "the step was refused: he fights where he stands";
    EXPECT_TRUE(Retreat().empty());
    Stage({5, 5}, {});
    EXPECT_TRUE(Retreat().empty());
    Stage({5, 5}, crowd_);
    EXPECT_FALSE(Retreat().empty()) << "a new crowd: a step back again";
}

TEST_F(AutoplayCrowdTest, ALevelEnteredStartsTheCrowdRulesAfresh) {
    // Each case spends a rule on the level the hero stands on, then takes him to another one.
    enum Spent { kRefusedStep, kAllStepsBack, kAllWaits };
    struct Case {
        const char* what;
        Spent spent;
        int32_t depth;
        bool side;
    };
    const Case cases[] = {
        {"a refused step, then the stairs down", kRefusedStep, 1, false},
        {"every step back of the level, then the stairs down", kAllStepsBack, 1, false},
        {"every wait, then the stairs down", kAllWaits, 1, false},
        {"a refused step, then a portal to a side dimension", kRefusedStep, 0, true},
        {"every wait, then a portal to a side dimension", kAllWaits, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level->depth = 0;
        level->isSideDimension = 0;
        level->returnDepth = 0;
        rules_ = autoplay::CrowdRules();
        Stage({5, 5}, crowd_);
        switch (c.spent) {
            case kRefusedStep:
                ASSERT_FALSE(Retreat().empty());
                break;
            case kAllStepsBack:
                // Each step taken, and the crowd pushes him back into the room after the second.
                for (int32_t step = 0; step < autoplay::kRetreatStepsPerLevel; step += 2) {
                    MoveHero({5, 5});
                    ASSERT_FALSE(Retreat().empty()) << "step " << step;
                    MoveHero({5, 4});
                    ASSERT_FALSE(Retreat().empty()) << "step " << step + 1;
                }
                MoveHero({5, 5});
                break;
            case kAllWaits:
                MoveHero({5, 3});
                for (int32_t turn = 0; turn < autoplay::kHoldTurns; ++turn) ASSERT_TRUE(Waits());
                break;
        }
        if (c.spent == kAllWaits) {
            ASSERT_FALSE(Waits()) << "spent on this level";
        } else {
            ASSERT_TRUE(Retreat().empty()) << "spent on this level";
        }
        if (c.side) {
            level->isSideDimension = 1;
            level->returnDepth = c.depth;
        } else {
            level->depth = c.depth;
        }
        if (c.spent == kAllWaits) {
            EXPECT_TRUE(Waits()) << "another level: he waits for its crowd";
        } else {
            EXPECT_FALSE(Retreat().empty()) << "another level: he steps back from its crowd";
        }
    }
}

TEST_F(AutoplayCrowdTest, LowOnLifeWithNothingToDrinkTheHeroStepsAwayFromTwo) {
    // The hero of 100 life in the room on (5, 5) with two hostiles next to him, (4, 5) and
    // (6, 5); the gap in the wall across row 3 is two steps off.
    Potion* mending = APotion(&heal_);
    struct Case {
        const char* what;
        int32_t life;
        bool potion;
        bool stepsAway;
    };
    const Case cases[] = {
        {"at 12 with nothing to drink", 12, false, true},
        {"at 12 with a potion that mends", 12, true, false},
        {"at 60 with nothing to drink", 60, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules_ = autoplay::CrowdRules();
        Stage({5, 5}, {{4, 5}, {6, 5}});
        hero->stat[0] = 100;
        hero->health = c.life;
        std::vector<Item*> carried;
        if (c.potion) carried.push_back(mending);
        const bool low = autoplay::LowWithNothingToDrink(hero, carried);
        const autoplay::Path away =
            rules_.Retreat(level, hero, seen_, [&](int32_t x, int32_t y) { return Floor(x, y); }, true, low);
        EXPECT_EQ(!away.empty(), c.stepsAway);
        if (!away.empty()) {
            EXPECT_EQ(away.front(), autoplay::Square(5, 4));
            EXPECT_EQ(away.back(), autoplay::Square(5, 3)) << "the corridor, where one at a time comes to him";
        }
    }
    // With no corridor near, a square away from them is where he goes: the gap walled up, the
    // two on the room's east side and the west side free.
    level->GetCell(5, 3)->type = SquareType::Wall;
    rules_ = autoplay::CrowdRules();
    Stage({6, 6}, {{7, 6}, {6, 7}});
    hero->health = 12;
    const autoplay::Path away =
        rules_.Retreat(level, hero, seen_, [&](int32_t x, int32_t y) { return Floor(x, y); }, true, true);
    ASSERT_FALSE(away.empty());
    for (const autoplay::Square& m : std::vector<autoplay::Square>{{7, 6}, {6, 7}}) {
        EXPECT_GT(autoplay::Reach(m.first, m.second, away.back().first, away.back().second), 3);
    }
    // Whole, two are no crowd to leave.
    rules_ = autoplay::CrowdRules();
    hero->health = 100;
    EXPECT_TRUE(rules_.Retreat(level, hero, seen_, [&](int32_t x, int32_t y) { return Floor(x, y); }, true, false).empty());
    level->GetCell(5, 3)->type = SquareType::Floor;
}

TEST_F(AutoplayFightTest, TheFinalFightBeginsWhenTheHeroSeesTheBossWithinTwoSquaresOrWounded) {
    struct Case {
        const char* what;
        autoplay::Square boss;
        bool inSight;
        bool wounded;  // hit from afar: the fight is on though he keeps his distance
        bool begins;
    };
    const Case cases[] = {
        {"two squares off in sight", {7, 5}, true, false, true},
        {"next to him in sight", {5, 6}, true, false, true},
        {"two squares off behind a corner he cannot see round", {7, 5}, false, false, false},
        {"three squares off in sight", {8, 5}, true, false, false},
        {"three squares off diagonally in sight, wounded", {8, 8}, true, true, true},
        {"three squares off diagonally out of sight, wounded", {8, 8}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeeOnly(0, 0, 9, 9);
        if (!c.inSight) level->GetCell(c.boss.first, c.boss.second)->flags &= static_cast<uint8_t>(~SquareFlag::Visible);
        Monster* boss = AddMonster(c.boss.first, c.boss.second);
        boss->customName = kFinalBossDisplayName;
        if (c.wounded) boss->health = boss->stat[0] - 1;
        EXPECT_EQ(autoplay::FinalFightBegins(level, hero), c.begins);
        boss->dead = 1;
        boss->health = 0;
    }
    SeeOnly(0, 0, 9, 9);
}

TEST_F(AutoplayPolicyTest, AMonsterGoneForIsKeptToRoundAWallThatTakesTheHeroFurtherOff) {
    // A wall down column 4 from row 1 to row 7; the hero on (3, 4), an awake monster that keeps
    // still on (8, 1): eight squares off, it hunts him. His way to it goes down round the wall's
    // end, and its first step takes him nine squares off. Where nothing draws him he explores
    // toward (3, 3). Played turn by turn he must come to the monster, not step to and fro.
    // The room is lit: he sees all of it from every square (a step of his would work out his
    // sight anew, so it is set again after each).
    for (int32_t y = 1; y <= 7; ++y) level->GetCell(4, y)->type = SquareType::Wall;
    hero->PlaceOnLevel(3, 4, level, 0);
    SeeOnly(0, 0, 9, 9);
    Monster* monster = AddMonster(8, 1);
    autoplay::HeroMemory seen;
    seen.Begin(level);
    autoplay::Pursuit pursuit;
    const auto floor = [&](int32_t x, int32_t y) { return Open(x, y) && level->SquareKind(x, y) == SquareType::Floor; };
    std::set<autoplay::Square> stood;
    int32_t turn = 0;
    for (; turn < 40; ++turn) {
        const std::set<const Monster*> leftBe = pursuit.LeftBe(level, turn);
        const autoplay::Sighting sighting = autoplay::LookAround(level, hero, &leftBe);
        if (sighting.adjacent == monster) break;
        autoplay::Square goal(3, 3);
        const bool chasing = pursuit.Goal(level, hero, sighting.hunting, &goal);
        if (!chasing && autoplay::Square(hero->x, hero->y) == goal) continue;  // nothing left to explore: he waits
        const autoplay::Path path =
            autoplay::Route(level, hero, seen, floor, [&](int32_t x, int32_t y) { return autoplay::Square(x, y) == goal; });
        ASSERT_FALSE(path.empty()) << "turn " << turn;
        if (chasing) pursuit.Stepped(turn, path.size());
        hero->PlaceOnLevel(path.front().first, path.front().second, level, 0);
        SeeOnly(0, 0, 9, 9);
        stood.insert(path.front());
    }
    EXPECT_LT(turn, 40) << "never next to the monster; squares stood on: " << stood.size();
    EXPECT_GE(stood.size(), 10u) << "stepped to and fro";
    hero->PlaceOnLevel(5, 5, level, 0);
}

TEST_F(AutoplayPolicyTest, AMonsterTheHeroCannotComeToIsLeftBeForAWhile) {
    // Each case: a monster in sight five squares off that the hero goes for, and how it keeps
    // him from coming to it.
    struct Case {
        const char* what;
        bool walledIn;    // walls round it: no way he knows leads to it
        bool keepsAway;   // each step he takes toward it, it takes one away (he gains nothing)
    };
    const Case cases[] = {{"walled in", true, false}, {"keeping its distance", false, true}};
    const auto floor = [&](int32_t x, int32_t y) { return Open(x, y) && level->SquareKind(x, y) == SquareType::Floor; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->PlaceOnLevel(1, 5, level, 0);
        SeeOnly(0, 0, 9, 9);
        Monster* monster = AddMonster(6, 5);
        if (c.walledIn) {
            for (const autoplay::Square& w : {autoplay::Square(5, 5), autoplay::Square(7, 5), autoplay::Square(6, 4),
                                              autoplay::Square(6, 6)}) {
                level->GetCell(w.first, w.second)->type = SquareType::Wall;
            }
        }
        autoplay::HeroMemory seen;
        seen.Begin(level);
        autoplay::Pursuit pursuit;
        bool leftBe = false;
        for (int32_t turn = 0; turn < 3 * autoplay::Pursuit::kPatience && !leftBe; ++turn) {
            const std::set<const Monster*> left = pursuit.LeftBe(level, turn);
            if (left.count(monster) != 0) {
                leftBe = true;
                EXPECT_EQ(autoplay::LookAround(level, hero, &left).hunting, nullptr) << "it draws him no more";
                // A while later it draws him again.
                const std::set<const Monster*> later = pursuit.LeftBe(level, turn + autoplay::Pursuit::kLeaveBe);
                EXPECT_EQ(later.count(monster), 0u);
                break;
            }
            autoplay::Square goal;
            ASSERT_TRUE(pursuit.Goal(level, hero, autoplay::LookAround(level, hero, &left).hunting, &goal));
            const autoplay::Path path =
                autoplay::Route(level, hero, seen, floor, [&](int32_t x, int32_t y) { return autoplay::Square(x, y) == goal; });
            if (path.empty()) {
                pursuit.NoWay(turn);
                continue;
            }
            pursuit.Stepped(turn, path.size());
            // Every other step toward it is undone (he is back where he began, it as far off):
            // no step brings him nearer than the first did.
            if (c.keepsAway) {
                hero->PlaceOnLevel(turn % 2 == 0 ? 2 : 1, 5, level, 0);
                SeeOnly(0, 0, 9, 9);
            }
        }
        EXPECT_TRUE(leftBe);
        monster->dead = 1;
        for (int32_t x = 1; x <= 8; ++x) {
            for (int32_t y = 1; y <= 8; ++y) level->GetCell(x, y)->type = SquareType::Floor;
        }
    }
    hero->PlaceOnLevel(5, 5, level, 0);
}

TEST_F(AutoplayPolicyTest, WhatTheHeroRemembersOfAMonsterGoneForHangsOnlyOnWhatHeSaw) {
    autoplay::Square goal;
    // A monster gone for steps out of sight and dies there: the hero cannot know it, and goes on
    // to where he saw it last.
    {
        hero->PlaceOnLevel(1, 5, level, 0);
        SeeOnly(0, 0, 9, 9);
        Monster* monster = AddMonster(6, 5);
        autoplay::Pursuit pursuit;
        ASSERT_TRUE(pursuit.Goal(level, hero, monster, &goal));
        SeeOnly(0, 0, 3, 9);
        monster->dead = 1;
        goal = autoplay::Square(-1, -1);
        EXPECT_TRUE(pursuit.Goal(level, hero, nullptr, &goal)) << "dropped the chase of a death he did not see";
        EXPECT_EQ(goal, autoplay::Square(6, 5));
    }
    // A monster gone for again after another starts afresh: steps that each bring him nearer
    // never leave it be, whatever the way to it was the first time.
    {
        hero->PlaceOnLevel(1, 5, level, 0);
        SeeOnly(0, 0, 9, 9);
        Monster* a = AddMonster(6, 5);
        Monster* b = AddMonster(3, 5);
        autoplay::Pursuit pursuit;
        ASSERT_TRUE(pursuit.Goal(level, hero, a, &goal));
        pursuit.Stepped(0, 2);
        ASSERT_TRUE(pursuit.Goal(level, hero, b, &goal));
        pursuit.Stepped(1, 3);
        ASSERT_TRUE(pursuit.Goal(level, hero, a, &goal));
        int32_t turn = 2;
        for (size_t steps = 20; steps >= 8; --steps, ++turn) pursuit.Stepped(turn, steps);
        EXPECT_EQ(pursuit.LeftBe(level, turn).count(a), 0u) << "left be though every step gained on it";
        a->dead = 1;
        b->dead = 1;
    }
    // A monster left be that leaves the level is forgotten: another made later where it was kept
    // in memory (the same address: here the same object put back on the list) is a new monster
    // and draws the hero. Where the allocator puts a new monster differs from run to run.
    {
        hero->PlaceOnLevel(1, 5, level, 0);
        SeeOnly(0, 0, 9, 9);
        Monster* monster = AddMonster(6, 5);
        autoplay::Pursuit pursuit;
        ASSERT_TRUE(pursuit.Goal(level, hero, monster, &goal));
        pursuit.NoWay(0);
        ASSERT_EQ(pursuit.LeftBe(level, 1).count(monster), 1u);
        auto& listed = level->monsters;
        const auto at = std::find(listed.begin(), listed.end(), static_cast<GameObj*>(monster));
        ASSERT_NE(at, listed.end());
        listed.erase(at);
        EXPECT_EQ(pursuit.LeftBe(level, 2).count(monster), 0u);
        listed.push_back(monster);
        EXPECT_EQ(pursuit.LeftBe(level, 3).count(monster), 0u) << "a new monster taken for one left be";
        const std::set<const Monster*> left = pursuit.LeftBe(level, 3);
        EXPECT_EQ(autoplay::LookAround(level, hero, &left).hunting, monster);
        monster->dead = 1;
    }
    hero->PlaceOnLevel(5, 5, level, 0);
}

TEST_F(AutoplayPolicyTest, TheBossNextToTheHeroIsStruckFirstUnlessAnotherNeighbourIsAllButFinished) {
    // The hero of 100 life on (5, 5); a neighbour on (4, 5) of 100 life, and the boss on (6, 5)
    // or nowhere.
    struct Case {
        const char* what;
        bool boss;
        int32_t heroLife;
        int32_t neighbourLife;
        bool bossStruck;
    };
    const Case cases[] = {
        {"the boss and a whole neighbour, the hero at 12", true, 12, 100, true},
        {"the boss and a whole neighbour, the hero whole", true, 100, 100, true},
        {"the boss and a neighbour all but finished, the hero whole", true, 100, 15, true},
        {"the boss and a neighbour all but finished, the hero at 12", true, 12, 15, false},
        {"a neighbour alone, the hero at 12", false, 12, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeeOnly(0, 0, 9, 9);
        hero->stat[0] = 100;
        hero->health = c.heroLife;
        Monster* neighbour = AddMonster(4, 5);
        neighbour->stat[0] = 100;
        neighbour->health = c.neighbourLife;
        Monster* boss = nullptr;
        if (c.boss) {
            boss = AddMonster(6, 5);
            boss->customName = kFinalBossDisplayName;
            boss->stat[0] = boss->health = 1000;
        }
        const autoplay::Sighting sighting = autoplay::LookAround(level, hero);
        EXPECT_EQ(sighting.adjacent, c.bossStruck ? boss : neighbour);
        neighbour->dead = 1;
        if (boss != nullptr) boss->dead = 1;
    }
}

TEST(AutoplayRest, TheHeroRestsOnlyWhenHurtAndOnlyUntilHeIsFitToGoOn) {
    // A hero of 40 life. Each case: his life, whether a rest is under way, whether a monster he
    // sees threatens him, and whether the stairs down are his next goal.
    struct Case {
        const char* what;
        int32_t health;
        bool resting;
        bool threatened;
        bool atTheStairs;
        bool rests;
    };
    const Case cases[] = {
        {"lightly hurt, exploring", 30, false, false, false, false},
        {"hurt below half, exploring", 18, false, false, false, true},
        {"resting and not yet fit", 24, true, false, false, true},
        {"resting and fit to go on, though not full", 30, true, false, false, false},
        {"badly hurt with a monster hunting him", 10, false, true, false, false},
        {"resting when a monster comes", 24, true, true, false, false},
        {"lightly hurt before the stairs down", 24, false, false, true, true},
        {"fit before the stairs down, though not full", 32, false, false, true, false},
        {"whole", 40, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        autoplay::RestPolicy policy;
        policy.resting = c.resting;
        EXPECT_EQ(policy.Rest(c.health, 40, c.threatened, c.atTheStairs), c.rests);
    }
}

TEST(AutoplayRest, ARestFromHalfLifeIsShortAndBringsFewWanderers) {
    // A hero of 40 life at 19 regains one point every 3 turns, resting or walking. The rest key
    // brings a wandering monster one turn in ten sooner (one comes every 100 turns). He rests
    // until fit and walks on: the rest is under 40 turns and brings fewer than five wanderers,
    // where resting to full would take 63 turns and bring six.
    autoplay::RestPolicy policy;
    int32_t health = 19;
    int32_t restTurns = 0;
    int32_t wanderTurns = 0;
    for (int32_t turn = 1; turn <= 200 && policy.Rest(health, 40, false, false); ++turn) {
        ++restTurns;
        wanderTurns += 11;
        if (turn % 3 == 0) ++health;
    }
    EXPECT_GT(restTurns, 0);
    EXPECT_LT(restTurns, 40);
    EXPECT_LT(wanderTurns / 100, 5);
    EXPECT_GE(health * 100, 40 * 60);
}

}  // namespace
