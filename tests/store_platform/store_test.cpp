// The local store stand-in: achievements and statistics kept in the user folder.
#include "store_platform/store.h"

#include "store_platform/leaderboards.h"
#include "store_platform/remote_storage.h"
#include "store_platform/stats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Tests a local store that keeps achievements and statistics in a text file under the user folder,
// and its cloud, fault and file-writing rules. Each test begins and ends with the store shut down,
// and the user-folder variable points at a fresh temporary folder. Stats are saved and then read
// back after a restart, and bad names and broken files are tried. A faults file in the store
// folder can leave parts of the store out, and the root folder is refused as a store folder. An
// atomic-write hook is used to fail or count the steps of each replacement of stats.txt, which
// shows when a save waits for the disk.
class LocalStoreTest : public testing::Test {
protected:
    // Shutting down on both sides means no store left open by an earlier test is seen here, and
    // none is left pointing at this test's folder afterwards.
    void SetUp() override { SteamAPI_ShutdownForTests(); }
    void TearDown() override { SteamAPI_ShutdownForTests(); }
    TempDir tmp_;
    // This must be declared after tmp_: members are built in declaration order, and this one reads
    // tmp_.path().
    ScopedEnv user_{"VAULTMERE_USER_DIR", tmp_.path().c_str()};
};

}  // namespace

TEST_F(LocalStoreTest, AchievementsAndStatsAreStoredInTheUserFolderAndReloaded) {
    // Before the store is initialised there is no stats object at all.
    EXPECT_EQ(SteamUserStats(), nullptr);
    ASSERT_TRUE(SteamAPI_Init());
    InitSteamStats();
    StoreUserStats* stats = SteamUserStats();
    ASSERT_NE(stats, nullptr);
    // The path is built from the user folder: <user folder>/store/stats.txt.
    EXPECT_EQ(StoreUserStats::StatsFilePath(), tmp_.path() + "/store/stats.txt");

    bool achieved = true;
    ASSERT_TRUE(stats->GetAchievementForTests("ACHIEVEMENT_CRASH_GAME", &achieved));
    EXPECT_FALSE(achieved);
    EXPECT_TRUE(stats->SetAchievement("ACHIEVEMENT_CRASH_GAME"));
    EXPECT_TRUE(stats->SetAchievement("ACHIEVEMENT_ACCIDENTS_HAPPEN"));
    EXPECT_TRUE(stats->SetStat("STAT_DEATHS", 3));
    // The minimum int32 is written this way because the literal 2147483648 does not fit an int.
    // This later call replaces the 3 set just before it.
    EXPECT_TRUE(stats->SetStat("STAT_DEATHS", -2147483647 - 1));
    EXPECT_TRUE(stats->SetStat("STAT_GOLD", 2147483647));
    ASSERT_TRUE(stats->StoreStats());

    // Achievement lines come before stat lines, and each group is sorted by name. ACCIDENTS_HAPPEN
    // comes first although it was set second, and STAT_DEATHS keeps only its last value.
    EXPECT_EQ(ReadWholeFile(tmp_.path() + "/store/stats.txt"),
              "achievement ACHIEVEMENT_ACCIDENTS_HAPPEN\n"
              "achievement ACHIEVEMENT_CRASH_GAME\n"
              "stat STAT_DEATHS -2147483648\n"
              "stat STAT_GOLD 2147483647\n");

    // A later run sees the same values.
    SteamAPI_ShutdownForTests();
    // Shutdown takes the stats object away again, so the second init reads the file afresh.
    EXPECT_EQ(SteamUserStats(), nullptr);
    ASSERT_TRUE(SteamAPI_Init());
    InitSteamStats();
    stats = SteamUserStats();
    ASSERT_NE(stats, nullptr);
    achieved = false;
    ASSERT_TRUE(stats->GetAchievementForTests("ACHIEVEMENT_CRASH_GAME", &achieved));
    EXPECT_TRUE(achieved);
    // An achievement that was never set still gives a successful lookup and reads as not achieved.
    // A stat that was never set instead makes GetStat return false, as the last check shows.
    ASSERT_TRUE(stats->GetAchievementForTests("ACHIEVEMENT_GUESS_WHOS_COMING_TO_DINNER", &achieved));
    EXPECT_FALSE(achieved);
    int32_t value = 0;
    ASSERT_TRUE(stats->GetStat("STAT_DEATHS", &value));
    EXPECT_EQ(value, -2147483647 - 1);
    ASSERT_TRUE(stats->GetStat("STAT_GOLD", &value));
    EXPECT_EQ(value, 2147483647);
    EXPECT_FALSE(stats->GetStat("STAT_NEVER_SET", &value));
}

TEST_F(LocalStoreTest, BadNamesAreRefusedAndABrokenFileLoadsOnlyItsGoodLines) {
    ASSERT_TRUE(SteamAPI_Init());
    StoreUserStats* stats = SteamUserStats();
    bool achieved = false;
    int32_t value = 0;
    // An empty name is refused, and so is one holding a space, newline or tab, both for
    // achievements and stats. Such names could not be stored as one field of a whitespace-split
    // line.
    for (const char* bad : {"", "two words", "new\nline", "tab\there"}) {
        EXPECT_FALSE(stats->SetAchievement(bad)) << bad;
        EXPECT_FALSE(stats->SetStat(bad, 1)) << bad;
    }
    // A null name or a null output pointer makes the call fail.
    EXPECT_FALSE(stats->SetAchievement(nullptr));
    EXPECT_FALSE(stats->GetAchievementForTests(nullptr, &achieved));
    EXPECT_FALSE(stats->GetAchievementForTests("A", nullptr));
    EXPECT_FALSE(stats->GetStat("A", nullptr));

    // Each bad line breaks the format in its own way: a missing name, too many words, a number
    // above the int32 maximum, a non-number, a missing value, an unknown keyword, a blank line and
    // a 2000-character line. The final line has no newline and must still load.
    ASSERT_TRUE(MakeFileWithParents(tmp_.path() + "/store/stats.txt",
                                    "achievement GOOD_ONE\n"
                                    "achievement\n"
                                    "achievement TOO MANY\n"
                                    "stat FINE 42\n"
                                    "stat HUGE 99999999999\n"
                                    "stat WORDY forty\n"
                                    "stat NOVALUE\n"
                                    "garbage line here\n"
                                    "\n" +
                                        std::string(2000, 'x') + "\n"
                                    "achievement LAST_ONE"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(stats->RequestCurrentStats());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("stats.txt:2:"), std::string::npos) << printed;

    ASSERT_TRUE(stats->GetAchievementForTests("GOOD_ONE", &achieved));
    EXPECT_TRUE(achieved);
    ASSERT_TRUE(stats->GetAchievementForTests("LAST_ONE", &achieved));
    EXPECT_TRUE(achieved);
    // "achievement TOO MANY" is rejected whole, so TOO is not marked; the lookup succeeds and
    // reports false.
    ASSERT_TRUE(stats->GetAchievementForTests("TOO", &achieved));
    EXPECT_FALSE(achieved);
    ASSERT_TRUE(stats->GetStat("FINE", &value));
    EXPECT_EQ(value, 42);
    // HUGE is out of int32 range, WORDY is not a number and NOVALUE has no value, so none of them
    // was loaded.
    for (const char* missing : {"HUGE", "WORDY", "NOVALUE"}) EXPECT_FALSE(stats->GetStat(missing, &value)) << missing;
}

// The store has not been initialised here, so there is no remote storage and every cloud upload or
// delete fails.
TEST_F(LocalStoreTest, WithoutARunningStoreTheCloudIsUnavailable) {
    ResetCloudStorageLookupForTests();
    ASSERT_TRUE(MakeFileWithParents(tmp_.path() + "/hiscores.txt", "scores"));
    EXPECT_EQ(SteamRemoteStorage(), nullptr);
    EXPECT_FALSE(UploadCloudFile((tmp_.path() + "/hiscores.txt").c_str(), "hiscores.txt"));
    EXPECT_FALSE(DeleteCloudFile("hiscores.txt"));
    ResetCloudStorageLookupForTests();

    // The remote storage can be absent from a running store.
    ASSERT_TRUE(MakeFileWithParents(tmp_.path() + "/store/faults.txt", "absent remote-storage\ncloud-quota 12\n"));
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_EQ(SteamRemoteStorage(), nullptr);
    EXPECT_EQ(CurrentStoreFaults().cloudQuota, 12);
    EXPECT_FALSE(UploadCloudFile((tmp_.path() + "/hiscores.txt").c_str(), "hiscores.txt"));
    // The lookup is reset again so that the next test looks the cloud up afresh.
    ResetCloudStorageLookupForTests();
}

TEST_F(LocalStoreTest, TheRootIsNoStoreFolderForAnyPartOfTheStore) {
    // The test records whether these folders already existed, so that it checks only that the
    // store did not create them.
    const bool cloudBefore = FileExists("/cloud");
    const bool workshopBefore = FileExists("/workshop");
    // All four spellings resolve to "/". The folder is therefore compared after it is resolved,
    // not as it is written.
    for (const char* root : {"/", "//", "/./", "/tmp/.."}) {
        ScopedEnv store("VAULTMERE_STORE_DIR", root);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(SteamAPI_Init());
        // The stats object exists even with the store folder refused. Setting an achievement works
        // in memory, but saving it fails.
        InitSteamStats();
        ASSERT_EQ(SteamRemoteStorage(), nullptr) << root << ": no cloud files and no workshop";
        StoreUserStats* stats = SteamUserStats();
        ASSERT_NE(stats, nullptr);
        EXPECT_TRUE(stats->SetAchievement("ACHIEVEMENT_CRASH_GAME"));
        EXPECT_FALSE(stats->StoreStats()) << root;
        SteamAPI_ShutdownForTests();
        const std::string printed = testing::internal::GetCapturedStdout();
        // The refusal is printed, and it names the reason.
        EXPECT_NE(printed.find("(it is the root folder)"), std::string::npos) << root << ": " << printed;
        EXPECT_EQ(StoreRemoteStorage::CloudFolder(), "") << root;
        EXPECT_EQ(StoreRemoteStorage::WorkshopFolder(), "") << root;
    }
    EXPECT_EQ(FileExists("/cloud"), cloudBefore);
    EXPECT_EQ(FileExists("/workshop"), workshopBefore);
    // No stats file was written at the root either.
    EXPECT_FALSE(FileExists("/stats.txt"));

    // A folder of its own is used, wherever it is named from.
    const std::string own = tmp_.path() + "/shared/../store";
    ScopedEnv store("VAULTMERE_STORE_DIR", own.c_str());
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_NE(SteamRemoteStorage(), nullptr);
    EXPECT_EQ(StoreRemoteStorage::CloudFolder(), own + "/cloud/");
    // An empty folder gets its own explanation.
    EXPECT_EQ(StoreFolderProblem(""), "there is no user folder to hold it");
}

// Parsing is checked on its own, with text in memory and no store running.
TEST(StoreFaultsParsing, CloudAndWorkshopFaultsAreReadAndBadLinesReported) {
    testing::internal::CaptureStdout();
    const StoreFaults f = ParseStoreFaults(
        "cloud-refuse-write\nio-failure details\nio-failure download\nio-failure sideways\nshort-read\n"
        "empty-page\ndetails-other-id\ndownload-size -7\ncloud-quota -1\n",
        "faults.txt");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(f.cloudRefuseWrite);
    // Only the two known kinds are kept; "sideways" is dropped.
    EXPECT_EQ(f.ioFailureKinds, (std::set<std::string>{"details", "download"}));
    EXPECT_TRUE(f.shortRead);
    EXPECT_TRUE(f.emptyPage);
    EXPECT_TRUE(f.detailsOtherId);
    EXPECT_TRUE(f.downloadSizeSet);
    EXPECT_EQ(f.downloadSize, -7);
    EXPECT_EQ(f.cloudQuota, -1);
    EXPECT_NE(printed.find("faults.txt:4: unknown store fault ignored"), std::string::npos) << printed;
    EXPECT_NE(printed.find("faults.txt:9: unknown store fault ignored"), std::string::npos) << printed;
}

TEST_F(LocalStoreTest, AFailedStoreKeepsThePreviousFile) {
    ASSERT_TRUE(SteamAPI_Init());
    StoreUserStats* stats = SteamUserStats();
    ASSERT_TRUE(stats->SetStat("STAT_DEATHS", 1));
    ASSERT_TRUE(stats->StoreStats());
    const std::string before = ReadWholeFile(StoreUserStats::StatsFilePath());
    ASSERT_TRUE(stats->SetAchievement("ACHIEVEMENT_CRASH_GAME"));
    // The hook fails only the Write step, so the replacement stops part way.
    SetAtomicWriteHookForTests([](AtomicWriteStep step, const std::string&) { return step != AtomicWriteStep::Write; });
    EXPECT_FALSE(stats->StoreStats());
    SetAtomicWriteHookForTests(nullptr);
    // The old file is left as it was, and the temporary file is removed.
    EXPECT_EQ(ReadWholeFile(StoreUserStats::StatsFilePath()), before);
    EXPECT_FALSE(FileExists(StoreUserStats::StatsFilePath() + ".tmp"));
}

namespace {

// What the stores' file replacements of stats.txt did, step by step.
struct StatsWriteSteps {
    int syncs = 0;
    int folderSyncs = 0;
    int renames = 0;
    // While this is set, CountStatsSteps makes each Write of stats.txt fail.
    bool failWrites = false;
};
// The test zeroes this before installing the hook each time, so the counts cover only the steps
// after that point.
StatsWriteSteps StatsSteps;

// Writes to other paths go through untouched. For stats.txt this counts syncs, folder syncs and
// renames, and fails only the Write step while failWrites is set.
bool CountStatsSteps(AtomicWriteStep step, const std::string& path) {
    if (path != StoreUserStats::StatsFilePath()) return true;
    if (step == AtomicWriteStep::Sync) ++StatsSteps.syncs;
    if (step == AtomicWriteStep::SyncFolder) ++StatsSteps.folderSyncs;
    if (step == AtomicWriteStep::Rename) ++StatsSteps.renames;
    return !(StatsSteps.failWrites && step == AtomicWriteStep::Write);
}

}  // namespace

// Every kill counts a statistic: the pump after it puts the count in the file (a killed program
// loses nothing) without waiting for the disk; the disk is waited for once, as the store shuts
// down or the program exits, and for a new achievement at once.
TEST_F(LocalStoreTest, CountedStatisticsReachTheFileAtEachPumpAndTheDiskAtTheEnd) {
    ASSERT_TRUE(SteamAPI_Init());
    StoreUserStats* stats = SteamUserStats();
    ASSERT_NE(stats, nullptr);
    StatsSteps = StatsWriteSteps();
    SetAtomicWriteHookForTests(CountStatsSteps);
    // Each kill is set, stored and pumped, and after the pump the file already holds that count.
    for (int kill = 1; kill <= 5; ++kill) {
        ASSERT_TRUE(stats->SetStat("STAT_MONSTERS_KILLED", kill));
        ASSERT_TRUE(stats->StoreStats());
        SteamAPI_RunCallbacks();
        EXPECT_EQ(ReadWholeFile(StoreUserStats::StatsFilePath()), "stat STAT_MONSTERS_KILLED " + std::to_string(kill) + "\n");
    }
    // Five pumps gave five renames, one replacement per pump, and none of them waited for the
    // disk.
    EXPECT_EQ(StatsSteps.renames, 5);
    EXPECT_EQ(StatsSteps.syncs, 0) << "a frame after a kill waited for the disk";
    EXPECT_EQ(StatsSteps.folderSyncs, 0) << "a frame after a kill waited for the disk";

    // A write cut short (a full disk) never replaces the whole file; the count stays pending
    // and the next pump writes it.
    ASSERT_TRUE(stats->SetStat("STAT_MONSTERS_KILLED", 6));
    // The count of 6 is pending, and the pump's write now fails. The file still says 5, and no
    // temporary file is left behind.
    StatsSteps.failWrites = true;
    SteamAPI_RunCallbacks();
    EXPECT_EQ(ReadWholeFile(StoreUserStats::StatsFilePath()), "stat STAT_MONSTERS_KILLED 5\n");
    EXPECT_FALSE(FileExists(StoreUserStats::StatsFilePath() + ".tmp"));
    StatsSteps.failWrites = false;
    // The count stayed pending, so the next pump writes 6 with the hook passing again.
    SteamAPI_RunCallbacks();
    EXPECT_EQ(ReadWholeFile(StoreUserStats::StatsFilePath()), "stat STAT_MONSTERS_KILLED 6\n");
    EXPECT_EQ(StatsSteps.syncs, 0);

    // A new achievement is written and synced at once.
    ASSERT_TRUE(stats->SetAchievement("ACHIEVEMENT_BLOODY_MESS"));
    ASSERT_TRUE(stats->StoreStats());
    EXPECT_EQ(StatsSteps.syncs, 1);
    EXPECT_EQ(StatsSteps.folderSyncs, 1);

    // The end of the store syncs what the pumps wrote, once.
    ASSERT_TRUE(stats->SetStat("STAT_MONSTERS_KILLED", 7));
    // A pump writes 7 without syncing, so the sync count stays at 1.
    SteamAPI_RunCallbacks();
    EXPECT_EQ(StatsSteps.syncs, 1);
    // Shutdown syncs what the pumps wrote once, which takes both counts to 2.
    SteamAPI_ShutdownForTests();
    EXPECT_EQ(StatsSteps.syncs, 2) << "what the pumps wrote never reached the disk";
    EXPECT_EQ(StatsSteps.folderSyncs, 2);
    SetAtomicWriteHookForTests(nullptr);
    EXPECT_EQ(ReadWholeFile(StoreUserStats::StatsFilePath()),
              "achievement ACHIEVEMENT_BLOODY_MESS\nstat STAT_MONSTERS_KILLED 7\n");

    // With nothing written since, the end syncs nothing.
    ASSERT_TRUE(SteamAPI_Init());
    // After a fresh init, a pump and a shutdown with nothing changed rename and sync nothing.
    StatsSteps = StatsWriteSteps();
    SetAtomicWriteHookForTests(CountStatsSteps);
    SteamAPI_RunCallbacks();
    SteamAPI_ShutdownForTests();
    SetAtomicWriteHookForTests(nullptr);
    EXPECT_EQ(StatsSteps.syncs + StatsSteps.folderSyncs + StatsSteps.renames, 0);
}
