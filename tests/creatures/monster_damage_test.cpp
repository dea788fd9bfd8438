// Monster damage and death: waking, blood, the kill line, experience, statistics, drops,
// the horde's fear, the corpse square, the zoo reward and the final boss.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "core/event_log.h"
#include "core/input_log.h"
#include "creatures/monster.h"
#include "interface/high_score_screen.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/splat.h"
#include "media/music.h"
#include "media/sprite.h"
#include "store_platform/store.h"
#include "store_platform/stats.h"
#include "support/blank_sprites.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/creatures/fight_fixture.h"

namespace {

class MonsterDamageTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        savedIchors_ = GetTextDB().ichors;
        GetTextDB().ichors = {"goo"};
        PlaceHero(1, 1);
    }
    void TearDown() override {
        GetTextDB().ichors = savedIchors_;
        FightTest::TearDown();
    }
    // Counts the objects of a class on a square after the queued moves are carried out.
    int32_t CountOn(int32_t x, int32_t y, const std::string& className) {
        ApplyDeferredObjectMoves();
        int32_t count = 0;
        for (GameObj* obj : level_->GetCell(x, y)->contents) {
            count += obj->GetClassHash() == GetRegisteredClassHash(className) ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> savedIchors_;
};

TEST_F(MonsterDamageTest, ExperienceOfAKill) {
    SetTweaks(Tweak("boss mob XP scaler", 0, 2.5f));
    struct Case {
        int32_t xpValue;
        bool named, tame;
        int32_t gained;
    };
    const Case cases[] = {{20, false, false, 20}, {30, true, false, 75}, {30, false, true, 0}};
    for (const Case& c : cases) {
        Monster* monster = AddMonster("Diggle", 6, 6);
        EXPECT_EQ(monster->xpValue, 20) << "a record without experience gives 20";
        monster->xpValue = c.xpValue;
        monster->isNamed = c.named;
        monster->customName = "Grub";
        monster->tame = c.tame;
        monster->health = 5;
        const int32_t before = hero_.experience;
        monster->TakeDamage(5, &hero_, "by the player", 0, 0);
        EXPECT_NE(monster->dead, 0);
        EXPECT_EQ(hero_.experience - before, c.gained) << c.xpValue << (c.named ? " named" : "");
        QueueObjectDeletion(monster);
        DeleteQueuedObjects();
    }
}

TEST_F(MonsterDamageTest, KillsCountInTheStoreStatistics) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    ASSERT_TRUE(SteamAPI_Init());
    SteamUserStats()->SetStat("STAT_DIGGLES_KILLED", 9);
    SteamUserStats()->SetStat("STAT_MONSTERS_KILLED", 41);
    // Kills count once the holder has received the stored values.
    InitSteamStats();
    SteamAPI_RunCallbacks();
    Monster* diggle = AddMonster("Diggle", 6, 6);
    diggle->TakeDamage(2000, &hero_, "by the player", 0, 0);
    int32_t killed = 0;
    ASSERT_TRUE(SteamUserStats()->GetStat("STAT_MONSTERS_KILLED", &killed));
    EXPECT_EQ(killed, 42);
    const std::string stats = ReadWholeFile(user.file("store/stats.txt"));
    EXPECT_NE(stats.find("ACHIEVEMENT_ORNITHOLOGIST"), std::string::npos) << stats;
    EXPECT_NE(stats.find("STAT_DIGGLES_KILLED 10"), std::string::npos) << stats;
    Monster* sneak = AddMonster("Sneak", 8, 8);
    sneak->TakeDamage(2000, &hero_, "by the player", 0, 0);
    ASSERT_TRUE(SteamUserStats()->GetStat("STAT_DIGGLES_KILLED", &killed));
    EXPECT_EQ(killed, 10) << "only the Diggle kinds count";
    SteamAPI_ShutdownForTests();
}

TEST_F(MonsterDamageTest, TheKillLineEndsByTheGameGeneratorsCoin) {
    // Seeds whose first coin falls each way.
    uint32_t tails = 0;
    uint32_t heads = 0;
    for (uint32_t seed = 1; tails == 0 || heads == 0; ++seed) {
        MTSeed(seed);
        (MTOneChanceIn(2) ? heads : tails) = seed;
    }
    struct Case {
        uint32_t seed;
        const char* line;
    };
    const Case cases[] = {{tails, "The Diggle collapses in a pile of goo."},
                          {heads, "The Diggle collapses in a pile of goo and goo!"}};
    for (const Case& c : cases) {
        ClearTickerLogForTests();
        Monster* diggle = AddMonster("Diggle", 6, 6);
        MTSeed(c.seed);
        diggle->TakeDamage(1000, &hero_, "by the player", 0, 0);
        EXPECT_TRUE(Logged(c.line)) << Log();
        QueueObjectDeletion(diggle);
        DeleteQueuedObjects();
    }
}

TEST_F(MonsterDamageTest, AKillIsWrittenToTheEventLogOnce) {
    const std::string path = testing::TempDir() + "monster_kill_events.log";
    ASSERT_TRUE(OpenEventLog(path));
    Monster* diggle = AddMonster("Diggle", 6, 6);
    diggle->TakeDamage(1, &hero_, "by the player", 0, 0);  // a wound is not logged
    diggle->TakeDamage(1000, &hero_, "by the player", 0, 0);
    diggle->TakeDamage(5, &hero_, "by the player", 0, 0);  // the corpse dies no second time
    CloseEventLog();
    QueueObjectDeletion(diggle);
    DeleteQueuedObjects();
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "EVENT: Player killed a Diggle\n");
}

TEST_F(MonsterDamageTest, WakingAndAngeringBeforeTheBlow) {
    Monster* diggle = AddMonster("Diggle", 6, 6);
    diggle->statusFlags = Monster::kStatusAsleep;
    diggle->TakeDamage(1, nullptr, "by fire", 4, 0);
    const std::string log = Log();
    const size_t wakes = log.find("The Diggle wakes up!");
    const size_t hostile = log.find("The Diggle becomes hostile!");
    ASSERT_NE(wakes, std::string::npos);
    ASSERT_NE(hostile, std::string::npos);
    EXPECT_LT(wakes, hostile);
    EXPECT_TRUE(diggle->noticed);
    EXPECT_EQ(diggle->health, 999);
}

TEST_F(MonsterDamageTest, GoldDropsByTheLootChance) {
    struct Case {
        int32_t chance;
        double low, high;
    };
    const Case cases[] = {{3, 1.0 / 3 - 0.05, 1.0 / 3 + 0.05}, {1, 1.0, 1.0}, {0, 1.0, 1.0}};
    for (const Case& c : cases) {
        SetTweaks(Tweak("monster loot drop chance", c.chance) + Tweak("gold drop per level", 4));
        MTSeed(7);
        Monster* diggle = AddMonster("Diggle", 6, 6);
        const int32_t kills = 3000;
        int32_t drops = 0;
        for (int32_t i = 0; i < kills; ++i) {
            diggle->dead = 0;
            diggle->health = 1;
            Sounds().clear();
            diggle->TakeDamage(1, &hero_, "by the player", 0, 0);
            drops += CountSound("money_get");
            ApplyDeferredObjectMoves();
        }
        const double share = static_cast<double>(drops) / kills;
        EXPECT_GE(share, c.low) << c.chance;
        EXPECT_LE(share, c.high) << c.chance;
        QueueObjectDeletion(diggle);
        DeleteQueuedObjects();
    }
}

// The horde's fear comes first in a commander's death and the fighting's wake roll last: a
// member near the fallen commander whose roll succeeds loses every status again, fear included
// (its fear counter still grew), while one out of earshot keeps fleeing.
TEST_F(MonsterDamageTest, ACommandersHordeFleesAndTheFightingNearbyClearsEveryStatus) {
    Monster* commander = AddMonster("Diggle", 6, 6);
    commander->hordeName = "the Grubs";
    struct Member {
        int32_t x, y;
        bool staysAfraid;
    };
    const Member placed[] = {{5, 7, false}, {6, 9, false}, {0, 0, true}, {11, 11, true}};
    std::vector<Monster*> members;
    for (const Member& m : placed) {
        Monster* member = AddMonster("Diggle", m.x, m.y);
        member->commander = commander;
        commander->hordeMembers.push_back(member);
        members.push_back(member);
    }
    commander->TakeDamage(2000, &hero_, "by the player", 0, 0);
    EXPECT_TRUE(Logged("You have defeated the Commander of the Grubs!"));
    EXPECT_TRUE(Logged("The remaining members of the Grubs flee in fear!"));
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->HasStatus(Monster::kStatusAfraid), placed[i].staysAfraid) << placed[i].x << "," << placed[i].y;
        EXPECT_GE(members[i]->fearTurns, 20);
        EXPECT_LE(members[i]->fearTurns, 49);
    }
    EXPECT_FALSE(Logged("A nearby monster has woken up as a result of the fighting!")) << "nobody slept";
}

// Every monster within earshot whose roll succeeds loses all its status flags, asleep or not;
// only a sleeper that stands outside a zoo is reported.
TEST_F(MonsterDamageTest, TheFightingClearsEveryStatusNearbyAndReportsSleepersOutsideAZoo) {
    struct Case {
        uint32_t flags;
        bool onZooFloor;
        int32_t x, y;  // the target stands at (6, 6)
        uint32_t flagsAfter;
        bool reported;
    };
    const uint32_t asleepAndConfused = Monster::kStatusAsleep | Monster::kStatusConfused;
    const uint32_t pacifiedAndSlowed = Monster::kStatusPacified | Monster::kStatusSlowed;
    const Case cases[] = {
        {asleepAndConfused, false, 8, 6, 0, true},
        {asleepAndConfused, true, 8, 6, 0, false},
        {pacifiedAndSlowed, false, 6, 8, 0, false},
        {Monster::kStatusLockedDown, false, 9, 9, 0, false},
        {asleepAndConfused, false, 6, 11, asleepAndConfused, false},  // squared distance 25
    };
    for (const Case& c : cases) {
        ClearTickerLogForTests();
        Monster* target = AddMonster("Diggle", 6, 6);
        target->noticed = true;
        level_->GetCell(c.x, c.y)->type = c.onZooFloor ? SquareType::ZooFloor : SquareType::Floor;
        Monster* other = AddMonster("Diggle", c.x, c.y);
        other->statusFlags = c.flags;
        target->TakeDamage(1, &hero_, "by the player", 0, 0);
        EXPECT_EQ(other->statusFlags, c.flagsAfter) << c.flags << " at " << c.x << "," << c.y;
        EXPECT_EQ(Logged("A nearby monster has woken up as a result of the fighting!"), c.reported) << c.flags;
        level_->GetCell(c.x, c.y)->type = SquareType::Floor;
        QueueObjectDeletion(target);
        QueueObjectDeletion(other);
        DeleteQueuedObjects();
    }
}

TEST_F(MonsterDamageTest, SneakyHeroesWakeNobody) {
    hero_.stat[kStatSneakiness] = 100;
    Monster* target = AddMonster("Diggle", 6, 6);
    Monster* sleeper = AddMonster("Diggle", 7, 6);
    sleeper->statusFlags = Monster::kStatusAsleep;
    target->TakeDamage(3, &hero_, "by the player", 0, 0);
    EXPECT_TRUE(sleeper->HasStatus(Monster::kStatusAsleep));
}

TEST_F(MonsterDamageTest, OneSplatPerSquareWhereTheMonsterWasHit) {
    struct Case {
        int32_t x, y;
    };
    const Case cases[] = {{4, 4}, {0, 0}, {11, 11}};
    for (const Case& c : cases) {
        Monster* monster = AddMonster("Diggle", c.x, c.y);
        monster->TakeDamage(1, &hero_, "by the player", 0, 0);
        EXPECT_EQ(CountOn(c.x, c.y, "Splat"), 1);
        monster->TakeDamage(1, &hero_, "by the player", 0, 0);
        monster->TakeDamage(0, &hero_, "by the player", 0, 0);
        EXPECT_EQ(CountOn(c.x, c.y, "Splat"), 1);
    }
}

TEST_F(MonsterDamageTest, ACorpseOnAWallSquareMovesToAFloorNeighbourOrStays) {
    ScopedTestLevel walls({"###", "#.#", "###", "####"});
    // A Diggle of 1 health killed on the wall square (x, y), its corpse moved where it goes.
    const auto killOnWall = [&](int32_t x, int32_t y) {
        Monster* monster = new Monster(monDBFindByName("Diggle"));
        monster->PlaceOnLevel(x, y, walls.get(), 1);
        monster->health = 1;
        monster->TakeDamage(1, &hero_, "by the player", 0, 0);
        ApplyDeferredObjectMoves();
        return monster;
    };
    // Surrounded by walls on every side it stays where it fell.
    Monster* boxed = killOnWall(0, 3);
    EXPECT_EQ(boxed->x, 0);
    EXPECT_EQ(boxed->y, 3);
    // Next to floor it is moved onto it.
    Monster* beside = killOnWall(1, 0);
    EXPECT_EQ(beside->x, 1);
    EXPECT_EQ(beside->y, 1);
    EXPECT_EQ(beside->blocksMovement, 0);
}

TEST_F(MonsterDamageTest, TheLastZooMonsterWithNoSuitableArmourGivesNoReward) {
    // No armour definitions at all, whatever an earlier test of this process loaded: the reward
    // draw finds nothing and no notice waits for an answer.
    ClearItemDB();
    Monster* keeper = AddMonster("Diggle", 6, 6);
    keeper->zooMonster = true;
    hero_.zooMonsterCount = 1;
    PlayMusic("tunes/shop-open.ogg", "tunes/shop-repeat.ogg");
    testing::internal::CaptureStdout();
    keeper->TakeDamage(2000, &hero_, "by the player", 0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hero_.zooMonsterCount, 0);
    EXPECT_NE(out.find("no reward"), std::string::npos);
    // The cleared zoo hands the music back to the dungeon at once.
    EXPECT_NE(CurrentMusicIntroForTests(), "tunes/shop-open.ogg");
    EXPECT_EQ(CurrentMusicIntroForTests().rfind("tunes/", 0), 0u) << CurrentMusicIntroForTests();
}

// The won run is recorded as the boss falls, before the player has clicked on: a program
// killed on the closing screens still leaves the high-score line.
TEST_F(MonsterDamageTest, KillingTheFinalBossWinsAfterOneMouseRelease) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    hero_.name = "Tess";
    hero_.score = 4321;
    // A two-frame vanish for the hero, whose last frame stays while the game waits.
    Sprite vanish;
    SetBlankFrames(vanish, {40, 40});
    hero_.heroAnimations[kHeroVanishR] = &vanish;
    // The wait ends at a mouse release or at the window's close request.
    const std::pair<const char*, const char*> cases[] = {
        {"Lord Zarnoch", "buttonup 1 10 10\n"},
        {"Tougher Lord Zarnoch", "buttonup 1 10 10\n"},
        {"Lord Zarnoch", "quit\n"},
    };
    for (const auto& c : cases) {
        const char* name = c.first;
        SCOPED_TRACE(std::string(name) + " " + c.second);
        hero_.bob.sprite = nullptr;
        if (monDBFindByName(name) == nullptr) LoadMonsters(std::string("<monDB><monster name=\"") + name + "\"/></monDB>");
        VictoryFlag = false;
        ForgetRunEndRecord();
        std::remove(user.file("hiscores.txt").c_str());
        Monster* boss = AddMonster(name, 6, 6);
        ASSERT_TRUE(OpenInputScriptText(c.second));
        boss->TakeDamage(5000, &hero_, "by the player", 0, 0);
        EXPECT_TRUE(VictoryFlag);
        // The click is waited for once the hero has been seen to vanish.
        EXPECT_TRUE(InputScriptActive());
        PlayScreenEvents();
        EXPECT_EQ(ReadWholeFile(user.file("hiscores.txt")),
                  HighScoreName(hero_) + "\n" + std::to_string(hero_.score) + "\nVanquished Lord Zarnoch!\n");
        EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/orb-unlooped.ogg");
        EXPECT_EQ(CurrentMusicLoopForTests(), "");
        EXPECT_FALSE(InputScriptActive());
        EXPECT_EQ(hero_.bob.sprite, &vanish);
        EXPECT_EQ(hero_.bob.frame, 1);
        EXPECT_TRUE(hero_.bob.finished);
        ResetInputLogForTests();
    }
    VictoryFlag = false;
    ForgetRunEndRecord();
    hero_.heroAnimations[kHeroVanishR] = nullptr;
    hero_.bob.sprite = nullptr;
}

// The final boss's fall is the screen's to show: the killing blow draws no frame and wins
// nothing yet; the screen queue shows the fall picture by picture, and only then does the run
// end won, with the closing click, and do his gold and belongings fall beside him.
TEST_F(MonsterDamageTest, TheFinalBossFallsOnTheScreenBeforeTheRunIsWon) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    hero_.name = "Tess";
    // Four pictures of 16 ms, on the fixed clock of the replayed script.
    Sprite falling;
    SetBlankFrames(falling, {16, 16, 16, 16});
    VictoryFlag = false;
    ForgetRunEndRecord();
    Monster* boss = AddMonster("Lord Zarnoch", 6, 6);
    boss->TakeArt();
    boss->dieSprite = &falling;
    ASSERT_TRUE(OpenInputScriptText("buttonup 1 10 10\n"));
    // The script holds no frame times: every frame is 16 ms on the fixed clock, not the wall's.
    SetFixedFrameTime(16);
    const Uint32 start = LoggedGetTicks();
    boss->TakeDamage(5000, &hero_, "by the player", 0, 0);
    EXPECT_EQ(LoggedGetTicks(), start) << "the rules draw no frame";
    EXPECT_NE(boss->dead, 0);
    EXPECT_FALSE(VictoryFlag) << "the run is won once the fall has been seen";
    EXPECT_EQ(CountSound("money_get"), 0);
    EXPECT_EQ(CountOn(6, 6, "Zorkmids"), 0) << "nothing lies beside him while he falls";
    EXPECT_TRUE(InputScriptActive()) << "no click is waited for yet";
    EXPECT_EQ(PendingScreenEventCountForTests(), 1u);
    EXPECT_EQ(boss->bob.sprite, &falling);

    PlayScreenEvents();
    // The level moves his picture on with every frame as well as the fall's own 16 ms: the four
    // pictures take two frames; one more frame is held for the click.
    EXPECT_EQ(LoggedGetTicks() - start, 2u * 16u + 16u);
    EXPECT_TRUE(boss->bob.finished);
    EXPECT_EQ(boss->bob.frame, 3);
    EXPECT_TRUE(VictoryFlag);
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/orb-unlooped.ogg");
    EXPECT_FALSE(InputScriptActive());
    EXPECT_EQ(CountSound("money_get"), 1);
    EXPECT_EQ(CountOn(6, 6, "Zorkmids"), 1);
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
    ResetInputLogForTests();
    VictoryFlag = false;
    ForgetRunEndRecord();
    boss->dieSprite = nullptr;
    boss->bob.sprite = nullptr;
}

}  // namespace

namespace {

// Whether the final boss's fall is shown or not, his death draws from the generators in the
// same order: his gold and belongings are settled before the fighting wakes the monsters
// around him, so the same seed leaves the same gold and the generator at the same point.
class FinalBossDrawsTest : public MonsterDamageTest {};

TEST_F(FinalBossDrawsTest, TheFallPictureChangesNeitherTheGoldNorTheDrawsThatFollow) {
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    hero_.name = "Tess";
    // Gold always drops (no game-generator draw for it); its amount spans the C generator.
    SetTweaks(Tweak("monster loot drop chance", 0) + Tweak("gold drop per level", 5000));
    Sprite falling;
    SetBlankFrames(falling, {16, 16});
    struct Outcome {
        int32_t gold = -1;
        int nextDraw = -1;
    };
    const auto killBoss = [&](bool shown, int32_t x) {
        Outcome outcome;
        VictoryFlag = false;
        ForgetRunEndRecord();
        Monster* boss = AddMonster("Lord Zarnoch", x, 6);
        boss->TakeArt();
        boss->dieSprite = shown ? &falling : nullptr;
        EXPECT_TRUE(OpenInputScriptText("buttonup 1 10 10\n"));
        CSRand(77);
        MTSeed(77);
        boss->TakeDamage(5000, &hero_, "by the player", 0, 0);
        PlayScreenEvents();
        EXPECT_TRUE(VictoryFlag);
        outcome.nextDraw = CRand();
        ApplyDeferredObjectMoves();
        for (GameObj* obj : level_->GetCell(x, 6)->contents) {
            if (Zorkmids* gold = dynamic_cast<Zorkmids*>(obj)) outcome.gold = gold->amount;
        }
        ResetInputLogForTests();
        boss->dieSprite = nullptr;
        boss->bob.sprite = nullptr;
        return outcome;
    };
    const Outcome unseen = killBoss(false, 4);
    const Outcome seen = killBoss(true, 9);
    ASSERT_GE(unseen.gold, 5);
    EXPECT_EQ(seen.gold, unseen.gold) << "the gold is drawn before the fighting wakes his neighbours";
    EXPECT_EQ(seen.nextDraw, unseen.nextDraw) << "the death leaves the C generator at the same point";
    VictoryFlag = false;
    ForgetRunEndRecord();
}

}  // namespace
