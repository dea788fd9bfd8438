// Spell casting: the hero's cost and refusals, the squares each target type reaches, the
// missile's flight and reflection, and maneuver templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "core/event_log.h"
#include "core/tweak.h"
#include "creatures/buff.h"
#include "creatures/spell.h"
#include "levels/object_queue.h"
#include "interface/screen_event_player.h"
#include "levels/tile_effects.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "spell_test_support.h"
#include "tests/interface/frame_test_support.h"

namespace {

using Square = std::pair<int32_t, int32_t>;

class SpellCastTest : public SpellWorldTest {};

TEST_F(SpellCastTest, ManaCostTakesTheFlooredBonusesAndNeverFallsBelowTheLowestCost) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(5, 5);
    Spell* spell = AddSpell("Sting", SpellTarget::Self);
    spell->mp = 10;
    spell->magPowBonus = 0.5f;
    spell->savvyBonus = 1.0f;
    spell->mincost = 2;
    struct Case {
        int32_t magic, savvy, cost;
    } const cases[] = {{5, 4, 4}, {20, 10, 2}, {0, 0, 10}, {3, 0, 9}};
    for (const Case& c : cases) {
        hero->stat[kStatMagicPower] = c.magic;
        hero->primary[kPrimarySavvy] = c.savvy;
        EXPECT_EQ(GetSpellManaCost(spell), c.cost) << c.magic << " " << c.savvy;
    }
}

TEST_F(SpellCastTest, RefusedCastsCostNothingAndPassNoTurn) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(5, 5);
    Spell* spell = AddSpell("Sting", SpellTarget::Self);
    spell->mp = 6;
    SelectedSpell = spell;

    hero->mana = 5;
    PlayerCastSelectedSpell();
    EXPECT_EQ(LastTicker(), "You have insufficient magic to cast that spell!");
    EXPECT_EQ(LastRequestedSFXForTests().compare(0, 7, "manalow"), 0) << LastRequestedSFXForTests();
    EXPECT_EQ(hero->mana, 5);

    hero->mana = 6;
    Buff* gag = new Buff("Gag");
    gag->mute = true;
    hero->buffs.push_back(gag);
    PlayerCastSelectedSpell();
    EXPECT_EQ(LastTicker(), "You are prevented from casting spells!");
    EXPECT_EQ(hero->mana, 6);
    EXPECT_TRUE(log.casts.empty());
    EXPECT_EQ(CountedTurns(), 0);
    EXPECT_EQ(spell->castCount, 0);
}

TEST_F(SpellCastTest, ACooldownSpellCastsWithoutManaWhileMutedAndWaitsDowntimePlusOne) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(5, 5);
    Spell* spell = AddSpell("Rally", SpellTarget::Self);
    spell->mp = 50;
    spell->hasCooldown = true;
    spell->downtime = 3;
    hero->mana = 0;
    Buff* gag = new Buff("Gag");
    gag->mute = true;
    hero->buffs.push_back(gag);
    SelectedSpell = spell;
    // Seen from inside the turn, before the turn's own countdown of cooldowns.
    static int32_t duringTurn;
    duringTurn = -1;
    TurnCalls.roomTriggers = [] { duringTurn = SelectedSpell->cooldownCounter; };
    PlayerCastSelectedSpell();
    ASSERT_EQ(log.casts.size(), 1u);
    EXPECT_EQ(log.casts[0].caster, hero);
    EXPECT_EQ(duringTurn, 4);
    EXPECT_EQ(spell->cooldownCounter, 3) << "the turn counted one down";
    EXPECT_EQ(hero->mana, 0);
    EXPECT_EQ(CountedTurns(), 1);
}

TEST_F(SpellCastTest, AMultiAttackCastsEachTimeWithOneComboSoundAndOneTurn) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(5, 5);
    hero->statBonus[kStatMana] = 200;  // room for 100 points of mana
    hero->RecalculateStats();
    hero->mana = 100;
    Spell* spell = AddSpell("Flurry", SpellTarget::Adjacent);
    spell->multiAttack = 3;
    spell->mp = 2;
    SelectedSpell = spell;
    SpellTargetX = 6;
    SpellTargetY = 5;
    const std::string events = testing::TempDir() + "spell_cast_events.txt";
    ASSERT_TRUE(OpenEventLog(events));
    PlayerCastSelectedSpell();
    EXPECT_EQ(GetCollectedStatForTests("Player Cast [Flurry]"), 3);
    CloseEventLog();
    std::remove(events.c_str());
    EXPECT_EQ(log.casts.size(), 3u);
    EXPECT_EQ(log.effects.size(), 3u);
    EXPECT_EQ(LastRequestedSFXForTests(), "combo");
    EXPECT_EQ(CountedTurns(), 1);
    EXPECT_EQ(spell->castCount, 3);
    // The cost is paid once (three payments would leave 94); the turn may regenerate a point.
    EXPECT_GE(hero->mana, 98);
    EXPECT_LE(hero->mana, 99);
    EXPECT_EQ(hero->facing, 3) << "turned toward the target";
}

TEST_F(SpellCastTest, CastingDropsTheHerosInvisibility) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(5, 5);
    hero->mana = 10;
    Buff* cloak = new Buff("Cloak");
    cloak->invisible = true;
    hero->buffs.push_back(cloak);
    SelectedSpell = AddSpell("Glow", SpellTarget::Self);
    PlayerCastSelectedSpell();
    EXPECT_TRUE(hero->buffs.empty());
}

// Mana comes back only after a stretch without casting: a cast starts the wait again, a
// refused one does not.
TEST_F(SpellCastTest, ACastRestartsTheWaitForManaRegeneration) {
    const char tweaks[] = "<tweakDB><tweak name=\"spregenturns\" ival=\"1000\"/></tweakDB>";
    ClearTweakVals();
    ASSERT_TRUE(LoadTweakValsFromBuffer(tweaks, sizeof tweaks - 1));
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(5, 5);
    Spell* spell = AddSpell("Glow", SpellTarget::Self);
    spell->mp = 4;
    SelectedSpell = spell;

    hero->mana = 3;
    hero->manaRegenCounter = 5;
    PlayerCastSelectedSpell();
    EXPECT_EQ(hero->manaRegenCounter, 5) << "the refused cast leaves the wait as it was";
    EXPECT_EQ(CountedTurns(), 0);

    hero->mana = 4;
    PlayerCastSelectedSpell();
    EXPECT_EQ(CountedTurns(), 1);
    EXPECT_EQ(hero->manaRegenCounter, 1) << "restarted by the cast, then one turn of waiting";
    ClearTweakVals();
}

TEST_F(SpellCastTest, AdjacentReachesTheOrthogonalsAndTheCasterSquareOnly) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(5, 5);
    Spell* spell = AddSpell("Poke", SpellTarget::Adjacent);
    const Square hits[] = {{5, 4}, {5, 6}, {4, 5}, {6, 5}, {5, 5}};
    for (const Square& target : hits) EXPECT_EQ(CastSpell(spell, 5, 5, target.first, target.second, nullptr, false, true), 1);
    EXPECT_EQ(EffectSquares(), SquareList(std::begin(hits), std::end(hits)));
    log.effects.clear();
    for (const Square& target : {Square{6, 6}, Square{4, 4}, Square{7, 5}}) {
        EXPECT_EQ(CastSpell(spell, 5, 5, target.first, target.second, nullptr, false, true), 0);
        EXPECT_EQ(LastTicker(), "You must be next to your target to use this ability!");
    }
    EXPECT_TRUE(log.effects.empty());
}

TEST_F(SpellCastTest, AnAreaSpellStrikesInsideItsRadiusAroundTheCasterColumnByColumn) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(5, 5);
    Spell* spell = AddSpell("Nova", SpellTarget::Area);
    spell->radius = 2;
    EXPECT_EQ(CastSpell(spell, 5, 5, 9, 9, nullptr, false, true), 1);
    const SquareList expected = {{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}};
    EXPECT_EQ(EffectSquares(), expected);
}

TEST_F(SpellCastTest, AnAreaAnimationWithoutFramesOrNameIsSkipped) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(5, 5);
    Spell* spell = AddSpell("Nova", SpellTarget::Area);
    spell->radius = 1;
    for (int32_t frames : {0, -3}) {
        spell->animSprite = "sprites/sfx/nowhere";
        spell->animFrames = frames;
        const Uint32 before = LoggedGetTicks();
        EXPECT_EQ(CastSpell(spell, 5, 5, 5, 5, nullptr, false, true), 1);
        EXPECT_EQ(LoggedGetTicks(), before) << "no frame was drawn";
    }
}

TEST_F(SpellCastTest, KnightlyLeapAndRookAreMeasuredFromTheHeroForAnyCaster) {
    ScopedTestLevel level(20, 20, SquareType::Floor);
    PlaceHero(5, 5);
    Monster* caster = PlaceMonster("Gloomwing", 12, 12);
    Spell* leap = AddSpell("Leap", SpellTarget::KnightlyLeap);
    Spell* rook = AddSpell("Charge", SpellTarget::Rook);
    struct Case {
        Spell* spell;
        Square target;
        int32_t result;
    } const cases[] = {
        {leap, {7, 6}, 1}, {leap, {4, 3}, 1}, {leap, {14, 13}, 0}, {leap, {6, 6}, 0},
        {rook, {5, 15}, 1}, {rook, {0, 5}, 1}, {rook, {12, 15}, 0}, {rook, {6, 6}, 0},
    };
    for (const Case& c : cases) {
        log.effects.clear();
        EXPECT_EQ(CastSpell(c.spell, 12, 12, c.target.first, c.target.second, caster, false, true), c.result)
            << c.spell->name << " " << c.target.first << "," << c.target.second;
        EXPECT_EQ(log.effects.size(), static_cast<size_t>(c.result));
        if (!log.effects.empty()) {
            EXPECT_EQ(log.effects[0].caster, caster);
        }
    }
}

TEST_F(SpellCastTest, BurstsCoverTheirDiscAndNothingOutsideTheLevel) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    EXPECT_EQ(BurstSquares(5, 5, 1.5f).size(), 9u);
    const SquareList plus = {{4, 5}, {5, 4}, {5, 5}, {5, 6}, {6, 5}};
    EXPECT_EQ(BurstSquares(5, 5, 1.0f), plus);

    PlaceHero(5, 5);
    Spell* fireball = AddSpell("Fireball", SpellTarget::Fireball);
    fireball->radius = 1;
    EXPECT_EQ(CastSpell(fireball, 5, 5, 0, 0, nullptr, false, true), 1);
    const SquareList corner = {{0, 0}, {0, 1}, {1, 0}};
    EXPECT_EQ(EffectSquares(), corner);
}

TEST_F(SpellCastTest, ConesOpenTowardTheTargetAndAConeOnItsOwnSquareCoversNothing) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    EXPECT_TRUE(ConeSquares(5, 5, 5, 5, 3.0f, 0.5f).empty());
    const SquareList cone = ConeSquares(5, 5, 8, 5, 2.0f, 0.5f);
    const std::set<Square> covered(cone.begin(), cone.end());
    EXPECT_EQ(covered.count({5, 5}), 0u) << "never the caster's square";
    EXPECT_EQ(covered.count({4, 5}), 0u) << "nothing behind";
    EXPECT_EQ(covered.count({5, 6}), 0u) << "nothing at right angles";
    for (const Square& s : {Square{6, 5}, Square{7, 5}, Square{7, 6}, Square{7, 4}}) {
        EXPECT_EQ(covered.count(s), 1u) << s.first << "," << s.second;
    }
    for (const Square& s : cone) EXPECT_TRUE(level->IsInside(s.first, s.second));
    EXPECT_TRUE(ConeSquares(0, 0, -3, 0, 2.0f, 0.5f).empty()) << "clipped at the level's edge";
}

// However far a burst or a cone reaches, it covers the squares of the level it would cover
// and walks no further than the level; radii past the range of a square's distance included.
TEST_F(SpellCastTest, BurstsAndConesOfAnyRadiusStayOnTheLevel) {
    ScopedTestLevel level(12, 9, SquareType::Floor);
    const float radii[] = {30.0f, 46341.0f, 30000000.0f, 3.0e9f};
    for (const float radius : radii) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(BurstSquares(5, 5, radius).size(), 12u * 9u);
        EXPECT_EQ(BurstSquares(-10, 3, radius).size(), 12u * 9u) << "a centre off the level";
        const SquareList cone = ConeSquares(0, 4, 11, 4, radius, 0.5f);
        // Within 60 degrees of the row to the right of (0, 4): every square with
        // |dy| < dx * sqrt(3) except the caster's own.
        size_t expected = 0;
        for (int32_t x = 1; x < 12; ++x) {
            for (int32_t y = 0; y < 9; ++y) expected += std::abs(y - 4) < x * 1.7320508 ? 1 : 0;
        }
        EXPECT_EQ(cone.size(), expected);
        for (const Square& s : cone) EXPECT_TRUE(level->IsInside(s.first, s.second));
    }
    EXPECT_TRUE(BurstSquares(5, 5, -2.0f).empty());
}

TEST_F(SpellCastTest, AMonstersConeUsesTheMonsterAsCaster) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(8, 5);
    Monster* caster = PlaceMonster("Gloomwing", 5, 5);
    Spell* cone = AddSpell("Frost Breath", SpellTarget::Cone);
    cone->radius = 3;
    EXPECT_EQ(CastSpell(cone, 5, 5, 8, 5, caster, false, true), 1);
    ASSERT_FALSE(log.effects.empty());
    for (const SpellEffectsCall& call : log.effects) EXPECT_EQ(call.caster, caster);
}

TEST_F(SpellCastTest, AMonstersBurstIsItsOwnSpellNotTheHeros) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    Player* hero = PlaceHero(5, 5);
    hero->resistance[kDamageConflagratory] = 100;
    Monster* caster = PlaceMonster("Gloomwing", 6, 5);
    caster->health = 30;
    caster->stat[kStatLife] = 30;
    Spell* bomb = AddSpell("Fire Bomb", SpellTarget::Fireball);
    bomb->radius = 1;
    SpellEffect fire;
    fire.damageAmounts[kDamageConflagratory] = 6;
    bomb->effects.push_back(fire);
    EXPECT_EQ(CastSpell(bomb, 6, 5, 5, 5, caster, false, true), 1);
    EXPECT_EQ(caster->health, 30) << "the caster stands in its own burst unharmed";
    EXPECT_EQ(LastTicker(), "The spell does no damage!");
    for (const SpellEffectsCall& call : log.effects) EXPECT_EQ(call.caster, caster);
}

TEST_F(SpellCastTest, BeamsStopAtWallsUnlessTheyDig) {
    ScopedTestLevel level({
        "........",
        "....#...",
        "........",
    });
    PlaceHero(0, 1);
    Spell* beam = AddSpell("Ray", SpellTarget::Beam);
    CastSpell(beam, 0, 1, 7, 1, nullptr, false, true);
    const SquareList toWall = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
    EXPECT_EQ(EffectSquares(), toWall);
    log.effects.clear();
    static int32_t rebuilt[4];
    const SpellLevelServices saved = SpellLevel;
    SpellLevel.rebuildGraphics = [](Level*, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        rebuilt[0] = x0;
        rebuilt[1] = y0;
        rebuilt[2] = x1;
        rebuilt[3] = y1;
    };
    Spell* dig = AddSpell("Bore", SpellTarget::DiggingBeam);
    CastSpell(dig, 6, 2, 0, 1, nullptr, false, true);
    ASSERT_FALSE(log.effects.empty());
    EXPECT_EQ(EffectSquares().back(), Square(0, 1)) << "through the wall to its end";
    EXPECT_EQ(std::vector<int32_t>(rebuilt, rebuilt + 4), (std::vector<int32_t>{-1, 0, 7, 3}))
        << "the graphics of the two ends' rectangle, one square wider";
    SpellLevel = saved;
}

TEST_F(SpellCastTest, ACorpseSpellTakesTheCorpseAwayUnlessItsFirstEffectRaisesIt) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(1, 1);
    struct Case {
        const char* first;
        const char* second;
        bool corpseTaken;
        bool raised;
    } const cases[] = {
        {"resurrection", nullptr, false, true},
        {"heal", nullptr, true, false},
        {"heal", "resurrection", true, true},
    };
    int32_t x = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.second != nullptr ? std::string(" ") + c.second : ""));
        ClearSpellTable();
        x += 2;  // a square of its own: a monster raised by an earlier case would block it
        Monster* corpse = PlaceMonster("Gloomwing", x, 5);
        corpse->dead = 1;
        corpse->health = 0;
        Spell* spell = AddSpell("Grave Call", SpellTarget::TargetCorpse);
        for (const char* word : {c.first, c.second}) {
            if (word == nullptr) continue;
            SpellEffect effect;
            effect.kind = SpellEffectKindFromWord(word);
            spell->effects.push_back(effect);
        }
        const size_t queued = QueuedDeletionCountForTests();
        EXPECT_EQ(CastSpell(spell, 1, 1, x, 5, nullptr, false, true), 1);
        EXPECT_EQ(QueuedDeletionCountForTests() > queued, c.corpseTaken);
        EXPECT_EQ(corpse->dead == 0, c.raised);
        DeleteQueuedObjects();
    }
}

TEST_F(SpellCastTest, TemplateSquaresTurnWithTheHerosFacing) {
    const std::string xml =
        "<templates><template name=\"4\" width=\"3\" height=\"3\"><row text=\"@@@\"/><row text=\".#.\"/>"
        "<row text=\"...\"/></template><template name=\"5\" width=\"3\" height=\"3\" affectsPlayer=\"1\">"
        "<row text=\"@@@\"/><row text=\".#.\"/><row text=\"...\"/></template></templates>";
    ASSERT_TRUE(LoadManeuverTemplatesFromTextForTests(xml.data(), xml.size(), "manTemplateDB.xml"));
    ScopedTestLevel level(20, 20, SquareType::Floor);
    Spell* spell = AddSpell("Sweep", SpellTarget::Template);
    spell->templateID = 4;
    spell->anchored = 1;
    struct Case {
        int32_t facing;
        SquareList squares;
    } const cases[] = {
        {2, {{9, 9}, {10, 9}, {11, 9}}},
        {3, {{11, 9}, {11, 10}, {11, 11}}},
        {0, {{9, 11}, {10, 11}, {11, 11}}},
        {1, {{9, 9}, {9, 10}, {9, 11}}},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateSquares(spell, 10, 10, 3, 3, c.facing), c.squares) << c.facing;

    spell->anchored = 0;
    for (int32_t facing : {0, 1, 3}) {
        EXPECT_EQ(TemplateSquares(spell, 10, 10, 3, 3, facing), (SquareList{{2, 2}, {3, 2}, {4, 2}}));
    }
    spell->anchored = 1;
    spell->templateID = 5;
    EXPECT_EQ(TemplateSquares(spell, 10, 10, 3, 3, 2), (SquareList{{9, 9}, {10, 10}, {10, 9}, {11, 9}}))
        << "the origin is struck when the template says so";
}

TEST_F(SpellCastTest, ATemplateSpellOnAnEmptyTableDoesNothing) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(5, 5);
    Spell* spell = AddSpell("Sweep", SpellTarget::Template);
    spell->templateID = -1;
    spell->effects.emplace_back();
    EXPECT_EQ(CastSpell(spell, 5, 5, 6, 5, nullptr, false, true), 0);
    EXPECT_TRUE(log.effects.empty());
}

TEST_F(SpellCastTest, AMissileStopsAtTheFirstBlockedSquareAndOnItsTarget) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    MissileFlight flight = PlanMissileFlight(5, 5, 8, 6);
    EXPECT_EQ(Square(flight.stopX, flight.stopY), Square(8, 6));
    EXPECT_EQ(flight.squares, 3);
    const Uint32 start = LoggedGetTicks();
    PostMissileFlight(5, 5, 8, 6, flight, nullptr, nullptr);
    EXPECT_EQ(LoggedGetTicks(), start) << "posting the flight draws no frame";
    PlayScreenEvents();
    EXPECT_EQ(LoggedGetTicks() - start, 60u) << "two frames of 10 ms per square";

    flight = PlanMissileFlight(3, 3, 3, 3);
    EXPECT_EQ(Square(flight.stopX, flight.stopY), Square(3, 3)) << "a missile on its own square reports it";
    EXPECT_EQ(flight.squares, 0);

    level->GetCell(7, 5)->flags |= SquareFlag::Blocked;
    flight = PlanMissileFlight(5, 5, 8, 6);
    EXPECT_EQ(Square(flight.stopX, flight.stopY), Square(7, 5));
    EXPECT_EQ(flight.squares, 2);
}

int32_t& BampfCount() {
    static int32_t count = 0;
    return count;
}

// A missile spell is seen to fly, and only where it has come down does it strike: the cast
// itself shows no frame and applies nothing; the screen queue shows the flight (two frames a
// square) and then the spell lands. A full reflector sends it back first: the roll and its
// sound come once the missile has arrived, and the flight back is shown before it lands on
// the caster.
TEST_F(SpellCastTest, AMissileSpellLandsOnceItsFlightHasBeenShown) {
    const int32_t savedSound = SoundEnabled;
    SoundEnabled = 1;
    SetSFXRequestObserverForTests([](const char* name) { BampfCount() += std::string(name) == "bampf" ? 1 : 0; });
    struct Case {
        const char* what;
        int32_t reflection;
        Square lands;
        Uint32 flightMs;
    };
    const Case cases[] = {
        {"a plain target", 0, {8, 5}, 6 * 2 * 10},
        {"a full reflector", 100, {2, 5}, 2 * 6 * 2 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTestLevel level(14, 12, SquareType::Floor);
        log.effects.clear();
        BampfCount() = 0;
        Player* hero = PlaceHero(2, 5);
        Monster* target = PlaceMonster("Gloomwing", 8, 5);
        target->stat[kStatReflection] = c.reflection;
        Spell* bolt = AddSpell("Bolt", SpellTarget::Missile);
        const Uint32 start = LoggedGetTicks();
        EXPECT_EQ(CastSpell(bolt, 2, 5, 8, 5, hero, false, true), 1);
        EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
        EXPECT_TRUE(log.effects.empty()) << "nothing lands before the flight is seen";
        EXPECT_EQ(BampfCount(), 0);
        EXPECT_EQ(PendingScreenEventCountForTests(), 1u);
        PlayScreenEvents();
        EXPECT_EQ(LoggedGetTicks() - start, c.flightMs);
        ASSERT_EQ(log.effects.size(), 1u);
        EXPECT_EQ(Square(log.effects[0].x, log.effects[0].y), c.lands);
        EXPECT_EQ(BampfCount(), c.reflection > 0 ? 1 : 0);
    }
    SetSFXRequestObserverForTests(nullptr);
    SoundEnabled = savedSound;
}

// Each repeat of a multi-attack follows the flight and the strike of the one before it: the
// first dart kills the monster in the way, so the second flies on to the one behind; the turn
// passes once both have been shown.
TEST_F(SpellCastTest, EachRepeatOfAMultiAttackMissileMeetsTheLevelTheOneBeforeLeft) {
    ScopedTestLevel level(14, 12, SquareType::Floor);
    PlaceHero(2, 5);
    Monster* near = PlaceMonster("Gloomwing", 5, 5);
    Monster* far = PlaceMonster("Gloomwing", 8, 5);
    for (Monster* monster : {near, far}) {
        for (int32_t& value : monster->stat) value = 0;
        monster->health = 5;
    }
    Spell* spell = AddSpell("Death Darts", SpellTarget::Missile);
    spell->multiAttack = 2;
    SpellEffect strike;
    strike.kind = SpellEffectKindFromWord("damage");
    strike.damageAmounts[kDamagePiercing] = 1000;
    strike.resistable = false;
    spell->effects.push_back(strike);
    SelectedSpell = spell;
    SpellTargetX = 8;
    SpellTargetY = 5;
    PlayerCastSelectedSpell();
    EXPECT_EQ(CountedTurns(), 0) << "the turn waits behind the flights";
    EXPECT_TRUE(log.effects.empty());
    PlayScreenEvents();
    EXPECT_EQ(EffectSquares(), (SquareList{{5, 5}, {8, 5}}));
    EXPECT_EQ(CountedTurns(), 1);
    // Both fell to their dart: the turn's end has taken the dead away, and nothing living is
    // left on either square (the two are not read again: they are deleted).
    for (const Square& square : {Square{5, 5}, Square{8, 5}}) {
        for (GameObj* obj : level->GetCell(square.first, square.second)->contents) {
            EXPECT_FALSE(obj != nullptr && obj->IsMonster() && static_cast<Monster*>(obj)->dead == 0)
                << "a monster lives on " << square.first << "," << square.second;
        }
    }
}

// A picture of one 1 x 1 frame shown for `delayMs`, kept by the sprite table under `name`,
// where a spell's picture of that name is looked up.
void AddTablePicture(const char* name, uint16_t delayMs) {
    if (SpriteMgr_Find(name) != nullptr) return;
    Sprite* sprite = MakeSolidSprite(1, 1, 250, 120, 0, 1, delayMs);
    ASSERT_TRUE(SpriteMgr_Add(name, sprite));
}

// A spell whose picture covers squares or the screen shows it first and strikes once it is
// over: the cast draws no frame and strikes nothing; the screen queue plays the picture to its
// last image (200 ms) and then the covered squares are struck, in the order of the shape.
TEST_F(SpellCastTest, APictureOverSquaresOrTheScreenIsShownBeforeTheSpellStrikes) {
    const std::string xml =
        "<templates><template name=\"4\" width=\"3\" height=\"3\"><row text=\"@@@\"/><row text=\".#.\"/>"
        "<row text=\"...\"/></template></templates>";
    ASSERT_TRUE(LoadManeuverTemplatesFromTextForTests(xml.data(), xml.size(), "manTemplateDB.xml"));
    const char* const kPicture = "tests/spell picture";
    struct Case {
        const char* what;
        int32_t targetType;
        Square target;
    };
    const Case cases[] = {
        {"a maneuver template", SpellTarget::Template, {6, 6}},
        {"an area around the caster", SpellTarget::Area, {6, 6}},
        {"a fireball's burst", SpellTarget::Fireball, {8, 6}},
        {"a cone", SpellTarget::Cone, {9, 6}},
        {"a beam", SpellTarget::Beam, {9, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTestLevel level(14, 14, SquareType::Floor);
        for (LevelCell& cell : level->squares) cell.flags |= SquareFlag::Visible;
        AddTablePicture(kPicture, 200);
        Player* hero = PlaceHero(6, 7);
        hero->facing = 2;
        log.effects.clear();
        Spell* spell = AddSpell("Shown First", c.targetType);
        spell->animSprite = kPicture;
        spell->animFrames = 1;
        spell->radius = 2;
        spell->templateID = 4;
        spell->anchored = 1;
        spell->effects.emplace_back();
        const Uint32 start = LoggedGetTicks();
        // The cause is the caller's text, gone before the picture has been shown: what strikes
        // later carries its own copy.
        auto cause = std::make_unique<std::string>("by a picture shown first");
        EXPECT_EQ(CastSpellWithCause(spell, 6, 7, c.target.first, c.target.second, hero, cause->c_str()), 1);
        std::fill(cause->begin(), cause->end(), '#');
        cause.reset();
        EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
        EXPECT_TRUE(log.effects.empty()) << "nothing is struck before the picture is shown";
        EXPECT_EQ(PendingScreenEventCountForTests(), 1u);
        PlayScreenEvents();
        EXPECT_GE(LoggedGetTicks() - start, 200u) << "the picture plays to its last image";
        EXPECT_LT(LoggedGetTicks() - start, 400u);
        EXPECT_FALSE(log.effects.empty());
        for (const SpellEffectsCall& effect : log.effects) EXPECT_EQ(effect.cause, "by a picture shown first");
        EXPECT_EQ(CurrentSpellCastCause(), nullptr) << "the cause holds while the strike lasts only";
        SquareList expected;
        switch (c.targetType) {
            case SpellTarget::Template: expected = TemplateSquares(spell, 6, 7, 6, 6, 2); break;
            case SpellTarget::Area: expected = AreaSquares(6, 7, 2); break;
            case SpellTarget::Fireball: expected = BurstSquares(8, 6, 2.0f); break;
            case SpellTarget::Cone: expected = ConeSquares(6, 7, 9, 6, 2.0f, 0.5f); break;
            default: expected = EffectSquares(); break;  // the beam's walk: checked elsewhere
        }
        EXPECT_EQ(EffectSquares(), expected);
        ClearSpellTable();
    }
}

// The squares struck so far at each frame shown (SetFramePresenter takes a plain function).
struct StruckAtFrames {
    const SpellCallLog* log = nullptr;
    std::vector<size_t> struck;
};
StruckAtFrames* Watch = nullptr;
void NoteStruckAtFrame(SDL_Surface*) {
    if (Watch != nullptr) Watch->struck.push_back(Watch->log->effects.size());
}

// A beam missile strikes each square as it gets there, three frames a square: the cast draws
// no frame and strikes nothing; while the queue plays it, each square has been struck once the
// beam's third frame on the way to it has been shown, the next one not yet. It ends on the
// first wall, which it does not strike.
TEST_F(SpellCastTest, ABeamMissileStrikesEachSquareAsItGetsThere) {
    ScopedTestLevel level({
        "..........",
        ".......#..",
        "..........",
    });
    Player* hero = PlaceHero(1, 1);
    Spell* beam = AddSpell("Lance", SpellTarget::BeamMissile);
    StruckAtFrames watch;
    watch.log = &log;
    Watch = &watch;
    SetFramePresenter(NoteStruckAtFrame);
    const Uint32 start = LoggedGetTicks();
    EXPECT_EQ(CastSpell(beam, 1, 1, 9, 1, hero, false, true), 1);
    EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
    EXPECT_TRUE(log.effects.empty());
    PlayScreenEvents();
    SetFramePresenter(nullptr);
    Watch = nullptr;
    EXPECT_EQ(EffectSquares(), (SquareList{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
    // Six squares flown (the wall the sixth), three frames each; the struck count is taken as
    // each frame is shown, before what its step reaches is struck.
    const std::vector<size_t> expected = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
    EXPECT_EQ(watch.struck, expected);
}

// Where a flight comes down is the rules' answer, whatever the picture: a flight whose picture
// is cut short by the cap of a blocking loop (ten seconds of clock) still lands on its stop,
// and a beam cut short still strikes every square it passes, in order.
TEST_F(SpellCastTest, AFlightCutShortOnTheScreenStillComesDownWhereTheRulesSay) {
    ScopedTestLevel level(80, 5, SquareType::Floor);
    Player* hero = PlaceHero(1, 2);
    SetFixedFrameTime(100);  // 100 frames reach the cap: 50 squares of a missile, 33 of a beam
    Spell* bolt = AddSpell("Long Bolt", SpellTarget::Missile);
    EXPECT_EQ(CastSpell(bolt, 1, 2, 75, 2, hero, false, true), 1);
    PlayScreenEvents();
    EXPECT_EQ(EffectSquares(), (SquareList{{75, 2}}));
    log.effects.clear();
    Spell* beam = AddSpell("Long Lance", SpellTarget::BeamMissile);
    EXPECT_EQ(CastSpell(beam, 1, 2, 75, 2, hero, false, true), 1);
    PlayScreenEvents();
    SquareList passed;
    for (int32_t x = 2; x <= 75; ++x) passed.emplace_back(x, 2);
    EXPECT_EQ(EffectSquares(), passed);
    SetFixedFrameTime(10);
}

TEST_F(SpellCastTest, TargetPreCheckFollowsTheTargetType) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(5, 5);
    PlaceMonster("Gloomwing", 7, 7);
    struct Case {
        int32_t type;
        Square target;
        bool ok;
    } const cases[] = {
        {SpellTarget::Adjacent, {5, 6}, true},        {SpellTarget::Adjacent, {6, 6}, false},
        {SpellTarget::AdjacentWall, {4, 5}, true},    {SpellTarget::TargetAdjacentCorpse, {5, 5}, false},
        {SpellTarget::Target, {7, 7}, true},          {SpellTarget::Target, {8, 8}, false},
        {SpellTarget::Target, {5, 5}, false},         {SpellTarget::TargetEmptyFloor, {8, 8}, true},
        {SpellTarget::TargetEmptyFloor, {7, 7}, false}, {SpellTarget::Fireball, {7, 7}, true},
    };
    for (const Case& c : cases) {
        Spell spell;
        spell.targetType = c.type;
        EXPECT_EQ(CheckSpellTarget(&spell, 5, 5, c.target.first, c.target.second), c.ok)
            << c.type << " at " << c.target.first << "," << c.target.second;
    }
}

TEST_F(SpellCastTest, NonStackingBuffsStopAtAMonsterWearingTheSameBuff) {
    ScopedTestLevel level(12, 12, SquareType::Floor);
    PlaceHero(1, 1);
    Monster* monster = PlaceMonster("Gloomwing", 5, 5);
    Spell* spell = AddSpell("Hex", SpellTarget::Adjacent);
    spell->icon = "skills/hex.png";
    Buff first("Buff");
    first.allowStacking = false;
    first.usesTimer = false;
    first.self = false;
    Buff second("Buff");
    second.icon = "skills/other.png";
    second.usesTimer = false;
    second.self = false;
    spell->buffTemplates.push_back(first);
    spell->buffTemplates.push_back(second);
    ApplySpellBuffsAtSquare(spell, 5, 5, nullptr);
    ASSERT_EQ(monster->buffs.size(), 2u);
    EXPECT_EQ(monster->buffs[0]->name, "Hex");
    EXPECT_EQ(monster->buffs[0]->icon, "skills/hex.png") << "an empty icon takes the spell's";
    ApplySpellBuffsAtSquare(spell, 5, 5, nullptr);
    EXPECT_EQ(monster->buffs.size(), 2u) << "the worn non-stacking buff ends the handing out";
}

}  // namespace
