// The six leaderboards over the local store: finding them, uploads before and after the
// finds, keep-best scores and boards that are never found.
#include "store_platform/leaderboards.h"

#include <gtest/gtest.h>

#include <string>

#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Fixture that starts each test from a shut-down store. TearDown clears the global Leaderboards
// list so the next CreateLeaderboards starts empty.
class LeaderboardsTest : public testing::Test {
protected:
    void SetUp() override { SteamAPI_ShutdownForTests(); }
    void TearDown() override {
        Leaderboards.clear();
        SteamAPI_ShutdownForTests();
    }
    // The faults file is written before SteamAPI_Init, so the store sees it when it starts; an
    // empty text writes no file. With the store folder variable empty, the store files sit under
    // store/ in the user folder, as the paths here show.
    void Start(const std::string& faults) {
        if (!faults.empty()) MakeFileWithParents(tmp_.file("store/faults.txt"), faults);
        SteamAPI_Init();
        CreateLeaderboards();
    }
    // Gives -1 when the board holds no score.
    int32_t Score(const char* board) {
        int32_t score = -1;
        return SteamUserStats()->GetLeaderboardScoreForTests(board, &score) ? score : -1;
    }
    // A handle of 0 means the board has not been found, or not yet.
    SteamLeaderboard_t Handle(size_t i) const { return Leaderboards[i]->handle; }

    TempDir tmp_;
    ScopedEnv user_{"VAULTMERE_USER_DIR", tmp_.path().c_str()};
    ScopedEnv store_{"VAULTMERE_STORE_DIR", ""};
};

TEST_F(LeaderboardsTest, SixFindsStartInOrderAndAnEarlyUploadIsSkipped) {
    // "delay 1" holds every reply back until the next pump, so all six finds are still open after
    // Start.
    Start("delay 1\n");
    const char* const order[] = {"Elvishly Easy",      "Elvishly Easy + Permadeath", "Dwarven Moderation",
                                 "Dwarven Moderation + Permadeath", "Going Rogue", "Going Rogue + Permadeath"};
    ASSERT_EQ(Leaderboards.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Leaderboards[i]->name, order[i]);
        EXPECT_EQ(Handle(i), 0u) << "the start-up pump did not deliver yet";
        EXPECT_TRUE(Leaderboards[i]->findResult.IsActive());
    }
    EXPECT_EQ(PendingStoreRecords(), 6u);
    // With no handle yet the score is dropped, not queued: the count of pending records stays at
    // 6.
    UploadLeaderboardScore("Going Rogue", 500);
    EXPECT_EQ(PendingStoreRecords(), 6u) << "no handle, no upload";

    SteamAPI_RunCallbacks();
    for (size_t i = 0; i < 6; ++i) EXPECT_NE(Handle(i), 0u) << order[i];
    EXPECT_EQ(Score("Going Rogue"), -1) << "the early upload was not queued for later";

    // Scores are keep-best: 80 below 120 changes nothing, and 121 replaces it.
    UploadLeaderboardScore("Going Rogue", 120);
    UploadLeaderboardScore("Going Rogue", 80);
    EXPECT_EQ(Score("Going Rogue"), 120);
    UploadLeaderboardScore("Going Rogue", 121);
    EXPECT_EQ(Score("Going Rogue"), 121);
    EXPECT_EQ(Score("Going Rogue + Permadeath"), -1);
    SteamAPI_RunCallbacks();
    // The pump writes the kept scores, one "score name" line per board.
    EXPECT_EQ(ReadWholeFile(tmp_.file("store/leaderboards.txt")), "121 Going Rogue\n");

    // The next run sees the kept score.
    Leaderboards.clear();
    SteamAPI_ShutdownForTests();
    Start("");
    EXPECT_EQ(Score("Going Rogue"), 121);
}

TEST_F(LeaderboardsTest, BoardsThatAreNotFoundStayWithoutAHandle) {
    // One board is reported missing and one fails with an I/O error. Both finds end, but without a
    // handle.
    Start("board-missing Dwarven Moderation\nboard-io-failure Going Rogue + Permadeath\n");
    SteamAPI_RunCallbacks();
    for (size_t i = 0; i < 6; ++i) {
        const bool broken = Leaderboards[i]->name == "Dwarven Moderation" ||
                            Leaderboards[i]->name == "Going Rogue + Permadeath";
        EXPECT_EQ(Handle(i) == 0, broken) << Leaderboards[i]->name;
        EXPECT_FALSE(Leaderboards[i]->findResult.IsActive());
    }
    // Uploads to boards without a handle are skipped, and the found board still takes its score.
    UploadLeaderboardScore("Dwarven Moderation", 10);
    UploadLeaderboardScore("Going Rogue + Permadeath", 10);
    UploadLeaderboardScore("Elvishly Easy", 10);
    EXPECT_EQ(Score("Dwarven Moderation"), -1);
    EXPECT_EQ(Score("Going Rogue + Permadeath"), -1);
    EXPECT_EQ(Score("Elvishly Easy"), 10);
}

TEST_F(LeaderboardsTest, RunScoresGoToTheBoardOfTheirDifficulty) {
    Start("");
    SteamAPI_RunCallbacks();
    struct Case {
        int32_t difficulty;
        bool permadeath;
        const char* board;  // null: nothing uploaded
    };
    const Case cases[] = {
        {0, false, "Elvishly Easy"},      {0, true, "Elvishly Easy + Permadeath"},
        {1, false, "Dwarven Moderation"}, {1, true, "Dwarven Moderation + Permadeath"},
        {2, false, "Going Rogue"},        {2, true, "Going Rogue + Permadeath"},
        {3, false, nullptr},              {-1, true, nullptr},
    };
    // Each case uploads one more than the last, 1001 to 1008; the fifth case, "Going Rogue", gets
    // 1005.
    int32_t score = 1000;
    for (const Case& c : cases) {
        const size_t before = PendingStoreRecords();
        UploadRunScore(c.difficulty, c.permadeath, ++score);
        // Difficulties outside 0 to 2 map to no board and queue no store record.
        if (c.board == nullptr) {
            EXPECT_EQ(LeaderboardNameFor(c.difficulty, c.permadeath), nullptr);
            EXPECT_EQ(PendingStoreRecords(), before) << c.difficulty;
        } else {
            EXPECT_STREQ(LeaderboardNameFor(c.difficulty, c.permadeath), c.board);
            EXPECT_EQ(Score(c.board), score) << c.board;
        }
    }
    // Neither a name differing only in case nor a null name changes the board, so 1005 stays.
    UploadLeaderboardScore("Going rogue", 5000);  // the whole name must match exactly
    UploadLeaderboardScore(nullptr, 5000);
    EXPECT_EQ(Score("Going Rogue"), 1005);
}

TEST_F(LeaderboardsTest, WithoutTheUserStatisticsInterfaceNoFindStarts) {
    // Without the user-statistics interface the six entries still exist, but no find starts and
    // nothing gets queued.
    Start("absent userstats\n");
    SteamAPI_RunCallbacks();
    ASSERT_EQ(Leaderboards.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Handle(i), 0u);
    UploadLeaderboardScore("Going Rogue", 1);
    EXPECT_EQ(PendingStoreRecords(), 0u);
}

}  // namespace
