// Traps: mounting their origins, being stepped on by the hero and by monsters, wearing out,
// disarming, and the statistics they count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/spell.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/trap.h"
#include "tests/items_fixtures/lock_fixture.h"

namespace {

// Trap tests built on the LockTest fixture, whose hero_, level_, PlaceHero, spell-call log, sound
// and dialog recorders, stats and SeedGameGeneratorFor they use. SetUp adds a trap experience
// scale of 4 and a targeted "Test Dart" spell. Def makes trap definitions that defs_ owns until
// TearDown. UseMap rebuilds the level with every square explored, and Origins lists the origin
// blockers by sprite name. The tests cover where an origin is mounted and how it follows its trap,
// stepping by hero and by monster, naming by trap sense, wearing out, a missing spell, the
// fiftieth-trap achievement, and disarming or picking up.
class TrapTest : public LockTest {
protected:
    void SetUp() override {
        LockTest::SetUp();
        // The scale of 4 is why experience is expected as 4 * 7 for a disarm and 4 * 3 for a
        // pick-up.
        SetTweaks(Tweak("trap XP scale", 4));
        dart_ = new Spell();
        dart_->name = "Test Dart";
        dart_->targetType = SpellTarget::Target;
        dart_->sfx = "dart";
        SpellList.push_back(dart_);
    }
    // Traps keep a pointer to their definition (trap->def), so the definitions are deleted last,
    // after the base teardown.
    void TearDown() override {
        LockTest::TearDown();
        ClearSpellTable();
        for (ItemDef* def : defs_) delete def;
    }
    // From the case labels: mount 0 is floor, 1 is wall and 2 is none; facing 0 to 3 is south,
    // west, north and east; trigger 0 fires once, 1 uses charges and 2 is permanent. The size of
    // defs_ gives each definition a different name.
    ItemDef* Def(int32_t level, int32_t mount, int32_t facing = 0, int32_t trigger = 2, int32_t charges = 0,
                 const char* spell = "Test Dart") {
        ItemDef* def = new ItemDef();
        def->name = "Test Snare " + std::to_string(defs_.size());
        def->category = kItemTrap;
        def->level = level;
        def->trapMount = mount;
        def->trapFacing = facing;
        def->trapTrigger = trigger;
        def->trapCharges = charges;
        def->trapSpellName = spell;
        def->trapOrigin = "test/dart_slit.png";
        defs_.push_back(def);
        return def;
    }
    // Marking every square Explored is what the monster test depends on when it clears the flag to
    // make a square unseen.
    void UseMap(const std::vector<std::string>& rows) {
        hero_.PlaceOnLevel(0, 0, nullptr, 0);
        ApplyDeferredObjectMoves();
        FillLevelFromMap(*level_, rows);
        for (LevelCell& cell : level_->squares) cell.flags |= SquareFlag::Explored;
    }
    // Origin blockers on the level, as "x,y" texts.
    std::vector<std::string> Origins() {
        std::vector<std::string> found;
        for (int32_t y = 0; y < level_->height; ++y) {
            for (int32_t x = 0; x < level_->width; ++x) {
                for (GameObj* obj : level_->GetCell(x, y)->contents) {
                    Blocker* b = dynamic_cast<Blocker*>(obj);
                    if (b != nullptr && b->spriteName == "test/dart_slit.png") {
                        found.push_back(std::to_string(x) + "," + std::to_string(y));
                    }
                }
            }
        }
        return found;
    }
    bool OnLevel(Trap* trap) {
        for (GameObj* obj : level_->GetCell(trap->x, trap->y)->contents) {
            if (obj == trap) return true;
        }
        return false;
    }
    void HeroTrapStats(int32_t sense, int32_t level, int32_t sneak) {
        hero_.stat[kStatTrapSense] = sense;
        hero_.stat[kStatTrapLevel] = level;
        hero_.stat[kStatSneakiness] = sneak;
    }
    Spell* dart_ = nullptr;
    std::vector<ItemDef*> defs_;
};

// A 9x5 room with floor at x 1 to 7 and y 1 to 3, and wall all around.
const std::vector<std::string> kRoom = {
    "#########", "#.......#", "#.......#", "#.......#", "#########",
};

TEST_F(TrapTest, OriginsAreMountedOrTheTrapIsDropped) {
    struct Case {
        const char* name;
        std::vector<std::string> map;
        int32_t mount, facing, x, y;
        // Each entry forces, in order, whether a one-in-three draw on the floor walk stops. For
        // example, a trap at (5,2) facing east with draws false then true expects its origin at
        // (2,2).
        std::vector<bool> stops;  // forced one-in-three draws of a floor walk (as many as made)
        std::vector<std::string> origins;
        bool kept;
    };
    const std::vector<std::string> open = {".........", ".........", ".........", "........."};
    // The wall cases put the origin on the wall opposite the facing. A stairs square before the
    // wall, or running off the grid without meeting one, drops the trap. A floor trap on the
    // grid's edge keeps its own square as its origin.
    const Case cases[] = {
        {"wall, facing south: the wall to the north", kRoom, 1, 0, 4, 2, {}, {"4,0"}, true},
        {"wall, facing west: the wall to the east", kRoom, 1, 1, 4, 2, {}, {"8,2"}, true},
        {"wall, facing north: the wall to the south", kRoom, 1, 2, 4, 2, {}, {"4,4"}, true},
        {"wall, facing east: the wall to the west", kRoom, 1, 3, 4, 2, {}, {"0,2"}, true},
        {"wall, stairs before the wall", {"#########", "#.......#", "#<......#", "#########"}, 1, 3, 4, 2, {}, {},
         false},
        {"wall, off the grid before any wall", open, 1, 3, 2, 1, {}, {}, false},
        {"floor, facing east, stops on the second step", kRoom, 0, 3, 5, 2, {false, true}, {"2,2"}, true},
        {"floor, facing east, walks to the last floor", kRoom, 0, 3, 5, 2, {false, false, false}, {"1,2"}, true},
        {"floor, stops on the last square inside the grid", open, 0, 3, 2, 1, {false}, {"0,1"}, true},
        {"floor at the edge: the origin is the trap's own square", open, 0, 3, 0, 1, {}, {"0,1"}, true},
        {"no mount: no origin", kRoom, 2, 0, 4, 2, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseMap(c.map);
        Trap* trap = new Trap(Def(1, c.mount, c.facing));
        // The predicate replays the draws the placement is expected to make and accepts only the
        // listed results.
        SeedGameGeneratorFor([&] {
            for (bool stop : c.stops) {
                if (MTOneChanceIn(3) != stop) return false;
            }
            return true;
        });
        trap->PlaceOnLevel(c.x, c.y, level_.get(), 0);
        EXPECT_EQ(trap->removed, !c.kept);
        ApplyDeferredObjectMoves();
        EXPECT_EQ(Origins(), c.origins);
        if (!c.origins.empty()) {
            EXPECT_EQ(std::to_string(trap->originX) + "," + std::to_string(trap->originY), c.origins[0]);
        }
        // Dropped traps are already removed. Kept traps are queued here so the next case starts
        // with an empty room.
        if (c.kept) {
            QueueObjectDeletion(trap);
            ApplyDeferredObjectMoves();
        }
    }
}

TEST_F(TrapTest, ATrapLeavingTheLevelTakesItsOriginAlong) {
    UseMap(kRoom);
    Trap* trap = new Trap(Def(1, 1, 0));
    trap->PlaceOnLevel(4, 2, level_.get(), 0);
    ApplyDeferredObjectMoves();
    EXPECT_EQ(Origins(), std::vector<std::string>{"4,0"});
    // Taken off the level by a move that places it nowhere, then dropped again.
    QueueObjectMove(trap, 0, 0, nullptr);
    ApplyDeferredObjectMoves();
    trap->PlaceOnLevel(5, 2, level_.get(), 0);
    ApplyDeferredObjectMoves();
    EXPECT_EQ(Origins(), std::vector<std::string>{"5,0"}) << "dropped again: one origin, at the new place";
    // Moved on the level.
    trap->PlaceOnLevel(6, 3, level_.get(), 0);
    ApplyDeferredObjectMoves();
    EXPECT_EQ(Origins(), std::vector<std::string>{"6,0"});
    // Disarmed (a mounted trap is then removed): the origin goes with it.
    HeroTrapStats(9, 1, 0);
    PlaceHero(5, 3);
    EXPECT_EQ(trap->Activate(), 1);
    EXPECT_TRUE(trap->removed);
    ApplyDeferredObjectMoves();
    EXPECT_TRUE(Origins().empty());
}

TEST_F(TrapTest, SteppingOnATrap) {
    UseMap(kRoom);
    // Integer division: 9 / 2 = 4. The cases show that rolls of 0 and 4 miss and rolls of 5 and 99
    // spring, so the trap springs only on rolls above the avoid value.
    HeroTrapStats(4, 2, 3);  // avoid (4 + 2 + 3) / 2 = 4
    struct Case {
        int32_t roll;
        bool sprung;
    };
    for (const Case& c : {Case{4, false}, Case{5, true}, Case{0, false}, Case{99, true}}) {
        SCOPED_TRACE(c.roll);
        spellCalls_ = SpellCallLog();
        Sounds().clear();
        Trap* trap = new Trap(Def(1, 2));
        trap->PlaceOnLevel(4, 2, level_.get(), 0);
        PlaceHero(4, 2);
        SeedGameGeneratorFor([&] { return static_cast<int32_t>(MTRandomInt(100)) == c.roll; });
        trap->PlayerEntered();
        // Whether or not it springs, stepping on the trap discovers it and plays one click.
        EXPECT_EQ(trap->discovered, 1);
        EXPECT_EQ(CountSound("click"), 1);
        EXPECT_EQ(CountSound("dart"), c.sprung ? 1 : 0);
        ASSERT_EQ(spellCalls_.casts.size(), c.sprung ? 1u : 0u);
        if (c.sprung) {
            EXPECT_EQ(spellCalls_.casts[0].spell, dart_);
            EXPECT_EQ(spellCalls_.casts[0].targetX, 4);
            EXPECT_EQ(spellCalls_.casts[0].targetY, 2);
            EXPECT_EQ(hero_.walkInterrupted, 1);
        }
        hero_.walkInterrupted = 0;
        QueueObjectDeletion(trap);
        ApplyDeferredObjectMoves();
    }
}

TEST_F(TrapTest, ATrapIsNamedByItsDefinitionOnlyWithinTrapSense) {
    UseMap(kRoom);
    PlaceHero(2, 2);
    // The hero at (2,2) is two squares from the trap at (4,2). A trap sense of 2 reaches it, 1
    // does not, and beyond sense the name is empty unless the trap is disarmed.
    Trap* trap = new Trap(Def(1, 2));
    trap->count = 3;  // a stack dropped from the pack lies as one trap
    trap->PlaceOnLevel(4, 2, level_.get(), 0);
    struct Case {
        const char* name;
        int32_t sense;
        bool disarmed;
        bool named;
    };
    const Case cases[] = {{"within sense", 2, false, true},
                          {"beyond sense", 1, false, false},
                          {"beyond sense but disarmed", 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroTrapStats(c.sense, 0, 0);
        trap->disarmed = c.disarmed;
        EXPECT_EQ(trap->GetName(), c.named ? trap->def->name : std::string());
    }
    QueueObjectDeletion(trap);
    ApplyDeferredObjectMoves();
}

TEST_F(TrapTest, TriggersWearTheTrapOut) {
    UseMap(kRoom);
    struct Case {
        const char* name;
        int32_t trigger, charges;
        int32_t lastsFor;  // triggers before it is removed; 0: never
    };
    // A trap that fires once is removed on trigger 1, three charges on trigger 3, and a permanent
    // trap survives all five.
    const Case cases[] = {{"once", 0, 0, 1}, {"three charges", 1, 3, 3}, {"permanent", 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trap* trap = new Trap(Def(1, 2, 0, c.trigger, c.charges));
        trap->PlaceOnLevel(4, 2, level_.get(), 0);
        for (int32_t n = 1; n <= 5; ++n) {
            trap->Trigger();
            EXPECT_EQ(trap->removed, c.lastsFor != 0 && n >= c.lastsFor) << n;
            // The loop stops on removal, so a removed trap is never triggered again.
            if (trap->removed) break;
        }
        if (!trap->removed) {
            QueueObjectDeletion(trap);
        }
        ApplyDeferredObjectMoves();
    }
}

TEST_F(TrapTest, AMissingSpellIsReportedAndTheTrapStillWearsAndCounts) {
    UseMap(kRoom);
    Trap* trap = new Trap(Def(1, 2, 0, 0, 0, "No Such Spell"));
    trap->PlaceOnLevel(4, 2, level_.get(), 0);
    // The first TakeStderr discards earlier output, so only the trigger's messages are searched.
    TakeStderr();
    trap->Trigger();
    const std::string errors = TakeStderr();
    EXPECT_NE(errors.find("Couldn't find trap spell No Such Spell"), std::string::npos);
    // Searching again from just past the first message must find nothing, so the message was
    // printed once.
    EXPECT_EQ(errors.find("Couldn't find trap spell", errors.find("Couldn't find trap spell") + 1), std::string::npos)
        << "reported once";
    EXPECT_TRUE(spellCalls_.casts.empty());
    // Even without a spell, a fire-once trap is removed and the triggered count still rises to 1.
    EXPECT_TRUE(trap->removed);
    EXPECT_EQ(GetStatInt("STAT_TRAPS_TRIGGERED"), 1);
}

TEST_F(TrapTest, TheFiftiethTrapSetsTheAchievementOnce) {
    UseMap(kRoom);
    Trap* trap = new Trap(Def(1, 2));
    trap->PlaceOnLevel(4, 2, level_.get(), 0);
    // Starting from 48, the next trigger makes 49 with no achievement, and the one after makes 50,
    // which sets it.
    AddToStat("STAT_TRAPS_TRIGGERED", 48);
    trap->Trigger();
    EXPECT_EQ(Stats().find("ACHIEVEMENT_HE_CHOOSE_POORLY"), std::string::npos);
    trap->Trigger();
    EXPECT_EQ(GetStatInt("STAT_TRAPS_TRIGGERED"), 50);
    const std::string once = Stats();
    EXPECT_NE(once.find("achievement ACHIEVEMENT_HE_CHOOSE_POORLY"), std::string::npos);
    trap->Trigger();
    EXPECT_EQ(GetStatInt("STAT_TRAPS_TRIGGERED"), 51);
    const std::string after = Stats();
    // The first and last positions of the name are the same, so a 51st trigger does not add it
    // again.
    EXPECT_EQ(after.find("ACHIEVEMENT_HE_CHOOSE_POORLY"), after.rfind("ACHIEVEMENT_HE_CHOOSE_POORLY"));
}

TEST_F(TrapTest, DisarmingAHigherTrapAsksFirst) {
    UseMap(kRoom);
    // With hero trap level 3 against trap level 6, the chance is (3 - 6 + 10) * 10 / 2 = 35, which
    // is offered through a Yea/Nay dialog.
    HeroTrapStats(9, 3, 0);
    struct Case {
        const char* name;
        int32_t answer;  // 0 Yea, 1 Nay
        int32_t roll;
        bool disarmed, sprung;
        int32_t experience;
    };
    // Answering Nay makes no roll and leaves the trap as it is. After Yea, a roll of 34 disarms
    // and removes the trap for 4 * 7 experience and a ticker line; a roll of 35 springs it.
    const Case cases[] = {
        {"Nay", 1, 0, false, false, 0},
        {"Yea, a roll below the chance", 0, 34, true, false, 4 * 7},
        {"Yea, a roll at the chance", 0, 35, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTexts().clear();
        DialogArt().clear();
        ClearTickerLogForTests();
        spellCalls_ = SpellCallLog();
        hero_.experience = 0;
        DialogAnswer() = c.answer;
        Trap* trap = new Trap(Def(6, 2));
        trap->PlaceOnLevel(4, 2, level_.get(), 0);
        PlaceHero(3, 2);
        EXPECT_STREQ(trap->GetActionVerb(), "Disarm Trap");
        // The roll is seeded only after Yea, because Nay makes no roll.
        if (c.answer == 0) {
            SeedGameGeneratorFor([&] { return static_cast<int32_t>(MTRandomInt(100)) == c.roll; });
        }
        EXPECT_EQ(trap->Activate(), 1);
        EXPECT_EQ(DialogTexts(),
                  std::vector<std::string>{"Try to disarm the trap? You have a 35 percent chance of success."});
        EXPECT_EQ(DialogArt(), std::vector<std::string>{"ui/dialog_but_yea|ui/dialog_but_nay"});
        EXPECT_EQ(trap->disarmed, c.disarmed);
        EXPECT_EQ(spellCalls_.casts.size(), c.sprung ? 1u : 0u);
        EXPECT_EQ(hero_.experience, c.experience);
        EXPECT_EQ(TickerLogForTests(), c.disarmed ? std::vector<std::string>{"You disarm the trap!"}
                                          : std::vector<std::string>{});
        EXPECT_EQ(trap->removed, c.disarmed);
        if (!trap->removed) QueueObjectDeletion(trap);
        ApplyDeferredObjectMoves();
    }
}

TEST_F(TrapTest, TheOfferedDisarmChanceNeverFallsBelowNothing) {
    UseMap(kRoom);
    HeroTrapStats(9, 3, 0);
    struct Case {
        int32_t trapLevel;
        int32_t shown;
    };
    // (3 - level + 10) x 10 / 2, but never below 0: a hopeless try always springs the trap.
    const Case cases[] = {{6, 35}, {12, 5}, {13, 0}, {14, 0}, {18, 0}, {40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trapLevel);
        DialogTexts().clear();
        spellCalls_ = SpellCallLog();
        DialogAnswer() = 0;
        Trap* trap = new Trap(Def(c.trapLevel, 2));
        trap->PlaceOnLevel(4, 2, level_.get(), 0);
        PlaceHero(3, 2);
        // Forcing the lowest roll, 0, disarms whenever the shown chance is above 0. At 0 the trap
        // springs and casts.
        SeedGameGeneratorFor([] { return MTRandomInt(100) == 0; });
        EXPECT_EQ(trap->Activate(), 1);
        EXPECT_EQ(DialogTexts(), std::vector<std::string>{"Try to disarm the trap? You have a " +
                                                          std::to_string(c.shown) + " percent chance of success."});
        EXPECT_EQ(trap->disarmed, c.shown > 0) << "the lowest roll succeeds only with some chance";
        EXPECT_EQ(spellCalls_.casts.size(), c.shown > 0 ? 0u : 1u);
        if (!trap->removed) QueueObjectDeletion(trap);
        ApplyDeferredObjectMoves();
    }
}

TEST_F(TrapTest, ALowTrapWithoutMountIsPickedUpForExperienceUnlessCrafted) {
    UseMap(kRoom);
    // With hero trap level 8 against a level-2 trap with no mount, the action becomes "Pick Up
    // Trap". A crafted trap gives no experience; any other gives 4 * 3.
    HeroTrapStats(9, 8, 0);
    for (bool crafted : {false, true}) {
        SCOPED_TRACE(crafted);
        hero_.experience = 0;
        Trap* trap = new Trap(Def(2, 2));
        trap->crafted = crafted;
        trap->PlaceOnLevel(4, 2, level_.get(), 0);
        PlaceHero(3, 2);
        EXPECT_STREQ(trap->GetActionVerb(), "Pick Up Trap");
        EXPECT_EQ(trap->Activate(), 1);
        EXPECT_EQ(hero_.experience, crafted ? 0 : 4 * 3);
        EXPECT_TRUE(trap->disarmed);
        EXPECT_FALSE(OnLevel(trap));
        EXPECT_EQ(trap->level, nullptr) << "picked up";
        // A picked-up trap ends up on the cursor. It is freed there, because it no longer sits on
        // the level where the teardown would find it.
        if (GetCursorItem() == trap) {
            ClearCursorItem();
            delete trap;
        }
    }
}

TEST_F(TrapTest, MonstersStepOnlyOnSeenSquaresAndOnlyWalkers) {
    UseMap(kRoom);
    struct Case {
        const char* name;
        bool explored;
        int32_t terrain;
        bool rolls;
    };
    // Only a walker (terrain 0) on an explored square rolls. An unseen square or a swimmer
    // (terrain 1) makes no click, no discovery and no cast.
    const Case cases[] = {
        {"a walker on a seen square", true, 0, true},
        {"an unseen square", false, 0, false},
        {"a swimmer", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sounds().clear();
        spellCalls_ = SpellCallLog();
        Trap* trap = new Trap(Def(1, 2));
        trap->PlaceOnLevel(5, 2, level_.get(), 0);
        Monster* monster = AddMonster("Diggle", 5, 2);
        LevelCell* square = level_->GetCell(5, 2);
        square->flags = c.explored ? SquareFlag::Explored : 0;
        const int32_t savedTerrain = monster->record->terrain;
        // The terrain is changed on the monster's record and put back right after the call, so
        // later cases see the original value.
        monster->record->terrain = c.terrain;
        // A forced roll of 50 springs the trap for a walker, and the recorded cast names the hero
        // as caster.
        SeedGameGeneratorFor([] { return MTRandomInt(100) == 50; });
        trap->MonsterEntered(monster);
        monster->record->terrain = savedTerrain;
        EXPECT_EQ(CountSound("click"), c.rolls ? 1 : 0);
        EXPECT_EQ(trap->discovered, c.rolls ? 1 : 0);
        ASSERT_EQ(spellCalls_.casts.size(), c.rolls ? 1u : 0u);
        if (c.rolls) {
            EXPECT_EQ(spellCalls_.casts[0].targetX, 5);
            EXPECT_EQ(spellCalls_.casts[0].caster, &hero_);
        }
        QueueObjectDeletion(trap);
        QueueObjectDeletion(monster);
        ApplyDeferredObjectMoves();
    }
}

}  // namespace
