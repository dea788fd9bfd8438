// The hero's damage intake: warning sounds, the diagnostic, splats, the cause of death, brittle
// buffs and death with its achievements and animation.
#include <gtest/gtest.h>

#include <string>

#include "interface/screen_event_player.h"
#include "items_fixtures/splat.h"
#include "media/effect_animation.h"
#include "media/music.h"
#include "media/sprite.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// Each test gets a hero on square (3, 3) of the fight fixture's level. The splat checks search
// that cell, and tests that point the hero's animations at local sprites null them again before
// returning.
class PlayerDamageTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        PlaceHero(3, 3);
    }
    // Writes the first skill slot, replacing whatever the previous case left there. Level 0 is
    // what the cases use for a hero without the skill.
    void GiveSkill13(int32_t level) {
        hero_.skillIds[0] = 13;
        hero_.skillLevels[0] = level;
    }
    // The warning sounds the blow from `from` to `to` requested.
    std::vector<std::string> WarningsOf(int32_t from, int32_t to) {
        // Health is set to `from` and the blow is exactly from - to, so the hero lands on `to`.
        // The case 21 -> 9 is a blow of 12.
        hero_.health = from;
        // Only the sounds this one blow requests are compared, so the record is emptied first.
        Sounds().clear();
        hero_.ApplyDamage(from - to, "by a test", 0, 0);
        std::vector<std::string> warnings;
        // Each recorded name loses its final character before the comparison, so the expected
        // lists name the sounds without it.
        for (const std::string& sound : Sounds()) warnings.push_back(sound.substr(0, sound.size() - 1));
        return warnings;
    }
};

TEST_F(PlayerDamageTest, WarningSoundsWhenHealthCrossesAQuarterOrAHalf) {
    struct Case {
        int32_t skill13;
        int32_t from, to;
        std::vector<std::string> warnings;
    };
    // The expected list for a blow that requests no warning.
    const std::vector<std::string> none;
    // The next test's printout shows a maximum of 40, so a quarter is 10 and a half is 20. The
    // blow 10 -> 9 crosses the quarter; 9 -> 8 is already below it and stays quiet; 21 -> 9
    // crosses both marks but gives only the critical sound. With skill 13 at level 1, the half-way
    // sound becomes "blood": 21 -> 13 gives nothing, while 21 -> 12 gives it.
    const Case cases[] = {
        {0, 10, 9, {"healthcritical"}},
        {0, 9, 8, none},
        {0, 21, 9, {"healthcritical"}},
        {0, 21, 15, {"healthlow"}},
        {0, 30, 25, none},
        {1, 21, 13, none},
        {1, 21, 12, {"blood"}},
        {1, 21, 9, {"healthcritical"}},
    };
    for (const Case& c : cases) {
        // Every case rewrites the skill, so a level-0 case never inherits the level 1 of the case
        // before it.
        GiveSkill13(c.skill13);
        EXPECT_EQ(WarningsOf(c.from, c.to), c.warnings) << c.from << " -> " << c.to << " skill " << c.skill13;
    }
}

TEST_F(PlayerDamageTest, EveryBlowPrintsLeavesASplatAndKeepsTheCause) {
    struct Case {
        int32_t skill13;
        int32_t amount;
        const char* cause;
        const char* kindWord;
    };
    // A Diggle's 5 damage from 40 leaves "blood". With skill 13, even a blow of 0 still prints,
    // returns 1 and leaves "ichor".
    const Case cases[] = {{0, 5, "by a Diggle", "blood"}, {1, 0, "by fire", "ichor"}};
    for (const Case& c : cases) {
        GiveSkill13(c.skill13);
        hero_.health = 40;
        // The damage line goes to standard output, and capturing it lets the test search for the
        // exact text.
        testing::internal::CaptureStdout();
        EXPECT_EQ(hero_.ApplyDamage(c.amount, c.cause, 0, 0), 1);
        const std::string out = testing::internal::GetCapturedStdout();
        // For the first case this is "Player takes 5 damage! Remaining HP: 35/40".
        EXPECT_NE(out.find("Player takes " + std::to_string(c.amount) + " damage! Remaining HP: " +
                           std::to_string(40 - c.amount) + "/40\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(hero_.deathCause, c.cause);
        // The cell is searched only after the deferred object moves are applied.
        ApplyDeferredObjectMoves();
        Splat* splat = nullptr;
        for (GameObj* obj : level_->GetCell(3, 3)->contents) {
            // Objects are picked out by class hash before the downcast, so only a Splat is cast.
            if (obj->GetClassHash() == SplatClassHash()) splat = static_cast<Splat*>(obj);
        }
        ASSERT_NE(splat, nullptr);
        EXPECT_EQ(splat->kind, SplatKindIndex(c.kindWord));
        // The variant must fall between 0 and 5 inclusive.
        EXPECT_GE(splat->variant, 0);
        EXPECT_LE(splat->variant, 5);
        // The splat is deleted so the next case's search cannot find it.
        QueueObjectDeletion(splat);
        DeleteQueuedObjects();
    }
}

// However often the hero is hit, in one turn or over many, its square holds one splat.
TEST_F(PlayerDamageTest, OneSplatPerSquareWhereTheHeroWasHit) {
    struct Case {
        int32_t turns;
        int32_t blowsPerTurn;
    };
    // The cases are eleven blows spread over eleven turns, eleven blows in one turn, and three
    // blows in each of three turns. Every mix must leave exactly one splat.
    const Case cases[] = {{11, 1}, {1, 11}, {3, 3}};
    // Collects every splat in the cell, so duplicates are counted rather than hidden.
    const auto splatsAt = [this](int32_t x, int32_t y) {
        std::vector<GameObj*> found;
        for (GameObj* obj : level_->GetCell(x, y)->contents) {
            if (obj->GetClassHash() == SplatClassHash()) found.push_back(obj);
        }
        return found;
    };
    // Each blow prints a damage line. The capture keeps those lines out of the test log until it
    // is ended near the end of the test.
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.turns) + " turns of " + std::to_string(c.blowsPerTurn) + " blows");
        for (int32_t turn = 0; turn < c.turns; ++turn) {
            for (int32_t blow = 0; blow < c.blowsPerTurn; ++blow) {
                // Health goes back to 40 before every 1-point blow, so no number of blows can
                // kill.
                hero_.health = 40;
                hero_.ApplyDamage(1, "by a test", 0, 0);
            }
            // Moves are applied once per turn, so all blows of the same turn are pending together
            // when the cell is settled.
            ApplyDeferredObjectMoves();
        }
        EXPECT_EQ(splatsAt(3, 3).size(), 1u);
        // Clearing the square lets the next case start from no splat.
        for (GameObj* splat : splatsAt(3, 3)) QueueObjectDeletion(splat);
        DeleteQueuedObjects();
    }
    // A blow on another square marks that square too.
    hero_.health = 40;
    // One splat is put back on (3, 3) first. The checks below then show that leaving the square
    // keeps that splat, and that the two blows at (4, 3) still make only one there.
    hero_.ApplyDamage(1, "by a test", 0, 0);
    ApplyDeferredObjectMoves();
    PlaceHero(4, 3);
    hero_.health = 40;
    hero_.ApplyDamage(1, "by a test", 0, 0);
    hero_.ApplyDamage(1, "by a test", 0, 0);
    ApplyDeferredObjectMoves();
    // Ends the capture begun before the loop; the printed lines are thrown away.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(splatsAt(3, 3).size(), 1u);
    EXPECT_EQ(splatsAt(4, 3).size(), 1u);
}

TEST_F(PlayerDamageTest, BrittleBuffsWearOutBlowByBlow) {
    Buff* buff = new Buff("glass");
    // The brittle count is the number of blows the buff takes. At 2 it survives one blow with 1
    // left; the second blow expires it and zeroes the 30 turns it still had.
    buff->brittle = 2;
    buff->turnsLeft = 30;
    hero_.buffs.push_back(buff);
    hero_.ApplyDamage(1, "by a test", 0, 0);
    EXPECT_EQ(buff->brittle, 1);
    EXPECT_FALSE(buff->expired);
    hero_.ApplyDamage(1, "by a test", 0, 0);
    EXPECT_TRUE(buff->expired);
    EXPECT_EQ(buff->turnsLeft, 0);
}

TEST_F(PlayerDamageTest, ADeadHeroTakesNoMoreDamage) {
    hero_.health = 5;
    // With no attacker, 9 damage against 5 health kills, leaves health at 0 rather than -4, and
    // returns 1.
    EXPECT_EQ(hero_.TakeDamage(9, nullptr, "by a Diggle", 0, 0), 1);
    EXPECT_NE(hero_.dead, 0);
    EXPECT_EQ(hero_.health, 0);
    // A dead hero refuses the next blow: the call returns 0 and the first cause of death stays
    // recorded.
    EXPECT_EQ(hero_.TakeDamage(9, nullptr, "by fire", 0, 0), 0);
    EXPECT_EQ(hero_.deathCause, "by a Diggle");
}

TEST_F(PlayerDamageTest, EachCauseOfDeathSetsItsAchievement) {
    // The "a" and "an" forms, and both pronoun forms of the door cause, lead to the same
    // achievement. Each death must write exactly one achievement.
    const std::pair<const char*, const char*> causes[] = {
        {"by ignoring the boil water advisory", "ACHIEVEMENT_DONT_DRINK_THE_WATER"},
        {"in an accident of podiatry", "ACHIEVEMENT_DEATH_BY_DOOR"},
        {"by sticking his foot through Death's door", "ACHIEVEMENT_DEATH_BY_DOOR"},
        {"by sticking her foot through Death's door", "ACHIEVEMENT_DEATH_BY_DOOR"},
        {"by a Diggle", "ACHIEVEMENT_DEATH_BY_DIGGLE"},
        {"by a Sickly Diggle", "ACHIEVEMENT_DEATH_BY_SICKLY_DIGGLE"},
        {"by Brax", "ACHIEVEMENT_DEATH_BY_BRAX"},
        {"by a Dread Collector", "ACHIEVEMENT_DEATH_BY_DREAD_COLLECTOR"},
        {"by Dread Collector", "ACHIEVEMENT_DEATH_BY_DREAD_COLLECTOR"},
        {"by a Enraged Diggle", "ACHIEVEMENT_DEATH_BY_ENRAGED_DIGGLE"},
        {"by an Enraged Diggle", "ACHIEVEMENT_DEATH_BY_ENRAGED_DIGGLE"},
        {"by a Thrusty", "ACHIEVEMENT_DEATH_BY_THRUSTY"},
        {"by Lord Zarnoch", "ACHIEVEMENT_ITS_MY_DUNGEON"},
        {"by a Diggle Commando", "ACHIEVEMENT_DEATH_BY_DIGGLE_COMMANDO"},
        {"by a Arch Diggle", "ACHIEVEMENT_DEATH_BY_ARCH_DIGGLE"},
        {"by an Arch Diggle", "ACHIEVEMENT_DEATH_BY_ARCH_DIGGLE"},
        {"by a Muscle Diggle", "ACHIEVEMENT_DEATH_BY_MUSCLE_DIGGLE"},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.first);
        // A fresh directory per cause, named through the environment variable, gives the store an
        // empty stats file, so only this death's achievement can appear there.
        TempDir user;
        ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
        // The store is started per cause and shut down at the end of each pass, so every death
        // writes into its own directory.
        ASSERT_TRUE(SteamAPI_Init());
        // The previous cause left the hero dead, and a dead hero takes no damage, so the flag is
        // cleared first.
        hero_.dead = 0;
        hero_.health = 3;
        // Three damage against three health is exactly lethal.
        hero_.ApplyDamage(3, cause.first, 0, 0);
        const std::string stats = ReadWholeFile(user.file("store/stats.txt"));
        size_t achievements = 0;
        // Every "achievement " entry is counted, so a second one written by the same death would
        // fail the check.
        for (size_t at = stats.find("achievement "); at != std::string::npos; at = stats.find("achievement ", at + 1)) {
            ++achievements;
        }
        EXPECT_EQ(achievements, 1u) << stats;
        EXPECT_NE(stats.find(cause.second), std::string::npos) << stats;
        SteamAPI_ShutdownForTests();
    }
}

TEST_F(PlayerDamageTest, ABlowRestartsRegenerationAndEveryDeathAsksForNewMusic) {
    PendingMusicChange = false;
    hero_.health = 10;
    hero_.healthRegenCounter = 7;
    // A blow of 0 still restarts regeneration (7 -> 0), and because it is not fatal it asks for no
    // music.
    hero_.ApplyDamage(0, "by a test", 0, 0);
    EXPECT_EQ(hero_.healthRegenCounter, 0);
    EXPECT_FALSE(PendingMusicChange);
    // Ten damage against ten health kills, which asks for a music change whose intro is the death
    // tune.
    hero_.ApplyDamage(10, "by a test", 0, 0);
    EXPECT_TRUE(PendingMusicChange);
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/death-open.ogg");

    PendingMusicChange = false;
    hero_.dead = 0;
    hero_.health = 10;
    // Drowning kills without a blow; its music request comes only after the screen events run.
    hero_.Drown();
    EXPECT_NE(hero_.dead, 0);
    // The death music comes once the drowning has been shown.
    PlayScreenEvents();
    EXPECT_TRUE(PendingMusicChange);
    // PendingMusicChange is a global, so it is cleared before the test ends.
    PendingMusicChange = false;
}

// A hero of the last build who dies on the first floor again, right after a death there.
TEST_F(PlayerDamageTest, ASecondFirstFloorDeathOfTheLastBuildHasItsAchievement) {
    struct Case {
        int32_t firstDepth, secondDepth;
        int32_t lastBuild;
        bool granted;
    };
    // Only a death at depth 0 followed by another at depth 0 with lastBuild 1 grants the
    // achievement. Moving either death to depth 1, or leaving lastBuild at 0, does not.
    const Case cases[] = {{0, 0, 1, true}, {1, 0, 1, false}, {0, 1, 1, false}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstDepth) + " " + std::to_string(c.secondDepth) + " " +
                     std::to_string(c.lastBuild));
        TempDir user;
        ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
        ASSERT_TRUE(SteamAPI_Init());
        // lastBuild stays 0 for the first death and takes the case's value only after it, so only
        // the second death runs with it.
        hero_.lastBuild = 0;
        for (int32_t depth : {c.firstDepth, c.secondDepth}) {
            level_->depth = depth;
            hero_.dead = 0;
            hero_.health = 2;
            hero_.ApplyDamage(2, "by a test", 0, 0);
            hero_.lastBuild = c.lastBuild;
        }
        const std::string stats = ReadWholeFile(user.file("store/stats.txt"));
        EXPECT_EQ(stats.find("ACHIEVEMENT_NORMANDY") != std::string::npos, c.granted) << stats;
        SteamAPI_ShutdownForTests();
    }
    // Depth goes back to 0 for the rest of the fixture.
    level_->depth = 0;
}

TEST_F(PlayerDamageTest, ThePoisonedDieTheirOwnDeath) {
    Sprite death;
    Sprite poisonedRight;
    Sprite poisonedLeft;
    // Only the right-facing death and the two poisoned deaths are set; every other slot stays
    // null.
    hero_.heroAnimations[kHeroDieR] = &death;
    hero_.heroAnimations[kHeroPoisonR] = &poisonedRight;
    hero_.heroAnimations[kHeroPoisonL] = &poisonedLeft;
    struct Case {
        int32_t damageType;
        int32_t facing;
        Sprite* shown;
    };
    // A toxic blow facing 3 shows the right poisoned death, and facing 1 shows the left one. A
    // crushing blow facing 1 still shows the right-facing ordinary death.
    const Case cases[] = {{kDamageToxic, 3, &poisonedRight}, {kDamageToxic, 1, &poisonedLeft}, {kDamageCrushing, 1, &death}};
    for (const Case& c : cases) {
        hero_.dead = 0;
        hero_.health = 1;
        hero_.facing = c.facing;
        // Cleared so the check sees the sprite this death put there.
        hero_.bob.sprite = nullptr;
        hero_.ApplyDamage(4, "by a test", c.damageType, 0);
        EXPECT_EQ(hero_.bob.sprite, c.shown) << c.damageType << " facing " << c.facing;
        // The death leaves the bob marked finished.
        EXPECT_TRUE(hero_.bob.finished);
    }
    // The animation table points at this test's local sprites, so every entry is nulled before
    // they go out of scope.
    for (Sprite*& anim : hero_.heroAnimations) anim = nullptr;
    hero_.bob.sprite = nullptr;
}

// Which death plays: the poisoned one (by facing) for a toxic blow, the ordinary one for every
// other kind of damage and facing. The crumbling and vanishing pictures, though loaded with the
// hero's set, belong to no blow.
TEST_F(PlayerDamageTest, EveryOtherKindOfDamageEndsInTheOrdinaryDeath) {
    Sprite death, deathLeft, poisonedRight, poisonedLeft, crumbleLeft, crumbleRight, vanish;
    hero_.heroAnimations[kHeroDieR] = &death;
    hero_.heroAnimations[kHeroDieL] = &deathLeft;
    hero_.heroAnimations[kHeroPoisonR] = &poisonedRight;
    hero_.heroAnimations[kHeroPoisonL] = &poisonedLeft;
    hero_.heroAnimations[kHeroDisintegratedL] = &crumbleLeft;
    hero_.heroAnimations[kHeroDisintegratedR] = &crumbleRight;
    hero_.heroAnimations[kHeroVanishR] = &vanish;
    // Walks every damage type and all four facings, each with a lethal 4-point blow against 1
    // health.
    for (int32_t type = 0; type < kDamageTypeCount; ++type) {
        for (int32_t facing = 0; facing < 4; ++facing) {
            hero_.dead = 0;
            hero_.health = 1;
            hero_.facing = facing;
            hero_.bob.sprite = nullptr;
            hero_.ApplyDamage(4, "by a test", type, 0);
            // Facing 1 is the only facing that picks the left poisoned death. The left-facing
            // ordinary death is set but never expected, not even for facing 1.
            Sprite* expected = type != kDamageToxic ? &death : facing == 1 ? &poisonedLeft : &poisonedRight;
            EXPECT_EQ(hero_.bob.sprite, expected) << "damage type " << type << " facing " << facing;
            // Every death sets dead to exactly 1.
            EXPECT_EQ(hero_.dead, 1);
        }
    }
    for (Sprite*& anim : hero_.heroAnimations) anim = nullptr;
    hero_.bob.sprite = nullptr;
}

// A blow the hero survives leaves him idle for the rest of the turn and queues the hit of his
// facing, which starts with the turn's other queued animations; a polymorphed hero is not
// shown hit, and a fatal blow shows the death instead.
TEST_F(PlayerDamageTest, ASurvivedBlowQueuesTheHitOfTheFacing) {
    Sprite idles[4];
    Sprite hits[4];
    Sprite death;
    // Facings 0 to 3 are down, left, up and right, in that order, in both tables.
    const HeroAnim idleOf[4] = {kHeroIdleDown, kHeroIdleLeft, kHeroIdleUp, kHeroIdleRight};
    const HeroAnim hitOf[4] = {kHeroHitDown, kHeroHitLeft, kHeroHitUp, kHeroHitRight};
    for (int32_t facing = 0; facing < 4; ++facing) {
        hero_.heroAnimations[idleOf[facing]] = &idles[facing];
        hero_.heroAnimations[hitOf[facing]] = &hits[facing];
    }
    hero_.heroAnimations[kHeroDieR] = &death;
    struct Case {
        int32_t facing;
        int32_t polymorphed;
        int32_t healthBefore;
        Sprite* duringTurn;  // shown between the blow and the start of the queued animations
        Sprite* afterTurn;   // shown once they have started
    };
    // The first four cases take 4 from 40 and survive. The polymorphed case stays idle with
    // nothing queued. The last case, 4 against 4 health, is fatal and shows the death at once.
    const Case cases[] = {
        {0, 0, 40, &idles[0], &hits[0]},
        {1, 0, 40, &idles[1], &hits[1]},
        {2, 0, 40, &idles[2], &hits[2]},
        {3, 0, 40, &idles[3], &hits[3]},
        {1, 1, 40, &idles[1], &idles[1]},
        {2, 0, 4, &death, &death},
    };
    for (const Case& c : cases) {
        // Clears what the previous case queued, so the count belongs to this blow alone.
        ClearQueuedAnimations();
        hero_.dead = 0;
        hero_.health = c.healthBefore;
        hero_.isPolymorphed = c.polymorphed;
        hero_.facing = c.facing;
        hero_.bob.SetSprite(nullptr);
        hero_.ApplyDamage(4, "by a test", kDamageCrushing, 0);
        // A hit is expected in the queue exactly when the sprite should change once the queue
        // starts.
        const bool hitQueued = c.afterTurn != c.duringTurn;
        EXPECT_EQ(QueuedAnimationCountForTests(), hitQueued ? 1 : 0) << "facing " << c.facing << " health " << c.healthBefore;
        EXPECT_EQ(hero_.bob.sprite, c.duringTurn) << "facing " << c.facing << " health " << c.healthBefore;
        StartQueuedAnimations();
        EXPECT_EQ(hero_.bob.sprite, c.afterTurn) << "facing " << c.facing << " health " << c.healthBefore;
        if (hitQueued) {
            EXPECT_TRUE(hero_.bob.playing);
            EXPECT_FALSE(hero_.bob.loop) << "the hit plays once";
        }
    }
    ClearQueuedAnimations();
    // The polymorph flag and every sprite pointer are reset, so nothing in the hero refers to this
    // test's local sprites afterwards.
    hero_.isPolymorphed = 0;
    for (Sprite*& anim : hero_.heroAnimations) anim = nullptr;
    hero_.bob.sprite = nullptr;
}

}  // namespace
