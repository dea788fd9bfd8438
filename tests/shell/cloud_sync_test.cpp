// The start-up step of the cloud copies: which local files survive, which are replaced, what
// is uploaded, and the clear-cloud question.
#include "shell/cloud_sync.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/saved_games.h"
#include "shell/shell_services.h"
#include "interface/menu_test_fixture.h"
#include "platform/atomic_file.h"
#include "store_platform/cloud_files.h"
#include "store_platform/cloud_sync_record.h"
#include "store_platform/remote_storage.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// The user files of one player: the last build, the high scores, an index listing one save,
// the save and its thumbnail.
const std::map<std::string, std::string> kPlayerFiles = {
    {"last.txt", "3 7 12 1 9 4 22\n"},
    {"hiscores.txt", "Morwen 4410\n"},
    {"bitmap_Morwen.sav", std::string("BM\0\0picture", 11)},
    {"Morwen.sav", std::string("save\0\x01\x02 bytes", 13)},
};

// The cloud's copy of a user file, decoded ("<none>" when the cloud lacks it, "<broken>" when
// it is no cloud copy of a file).
std::string CloudText(const std::string& name) {
    StoreRemoteStorage* storage = SteamRemoteStorage();
    if (!storage->FileExists(name.c_str())) return "<none>";
    std::string bytes(static_cast<size_t>(storage->GetFileSize(name.c_str())), '\0');
    if (!bytes.empty()) storage->FileRead(name.c_str(), &bytes[0], static_cast<int32_t>(bytes.size()));
    std::string data;
    return DecodeCloudFile(bytes, &data, nullptr) ? data : "<broken>";
}

class CloudSyncTest : public testing::Test {
protected:
    void SetUp() override {
        SteamAPI_ShutdownForTests();
        savedSwitch_ = enableSteamCloud;
        enableSteamCloud = 1;
        ResetCloudStorageLookupForTests();
        // The saves here are made-up bytes: each counts as one that loads whole.
        SetCloudSaveCheckForTests([](const std::string&) { return true; });
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override {
        SteamAPI_ShutdownForTests();
        ResetCloudStorageLookupForTests();
        SetCloudSaveCheckForTests(nullptr);
        enableSteamCloud = savedSwitch_;
        SaveSlots.clear();
    }
    std::string Local(const std::string& name) const { return user_.path() + "/" + name; }
    // Writes the player's files and an index listing the save.
    void WritePlayerFiles() {
        for (const auto& f : kPlayerFiles) ASSERT_TRUE(MakeFileWithParents(Local(f.first), f.second));
        SaveSlots.clear();
        SaveSlot slot;
        slot.fileName = "Morwen.sav";
        slot.line1 = "Morwen the Bold";
        slot.line2 = "on Floor 2 of the Gloomwood";
        SaveSlots.push_back(slot);
        ASSERT_TRUE(WriteSaveIndex());
    }
    void ExpectPlayerFiles() {
        for (const auto& f : kPlayerFiles) EXPECT_EQ(ReadWholeFile(Local(f.first)), f.second) << f.first;
        EXPECT_TRUE(FileExists(Local("loadsave.dat")));
    }
    void Sync(bool clear = false) {
        bool request = clear;
        testing::internal::CaptureStdout();
        InitSteamCloud(request);
        printed_ = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(request) << "the request is cleared";
    }

    // Moves a file's last write `seconds` into the past.
    static void SetAge(const std::string& path, int seconds) {
        struct utimbuf times;
        times.actime = times.modtime = time(nullptr) - seconds;
        ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    }
    // The file names the local save index lists.
    std::vector<std::string> IndexedSaves() {
        ReadSaveIndex(nullptr);
        std::vector<std::string> names;
        for (const SaveSlot& slot : SaveSlots) names.push_back(slot.fileName);
        return names;
    }
    // A save made in play: its file, then a slot at the head of the index (each uploaded).
    void SaveHero(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileAtomically(Local(name), bytes));
        UploadCloudFile(Local(name).c_str(), name.c_str());
        ReadSaveIndex(nullptr);
        RemoveSaveSlot(name.c_str());
        SaveSlot slot;
        slot.fileName = name;
        slot.line1 = name + " the Brave";
        SaveSlots.insert(SaveSlots.begin(), slot);
        WriteSaveIndex();
    }

    TempDir user_;
    TempDir store_;
    ScopedEnv userEnv_{"VAULTMERE_USER_DIR", user_.path().c_str()};
    ScopedEnv storeEnv_{"VAULTMERE_STORE_DIR", store_.path().c_str()};
    int32_t savedSwitch_ = 1;
    std::string printed_;
};

}  // namespace

TEST_F(CloudSyncTest, AnEmptyCloudIsSeededAndTheLocalFilesStay) {
    WritePlayerFiles();
    Sync();
    ExpectPlayerFiles();
    StoreRemoteStorage* storage = SteamRemoteStorage();
    for (const auto& f : kPlayerFiles) EXPECT_TRUE(storage->FileExists(f.first.c_str())) << f.first;
    EXPECT_TRUE(storage->FileExists("loadsave.dat"));
    EXPECT_EQ(storage->GetFileCount(), 5);
}

TEST_F(CloudSyncTest, ACloudHoldingOnlyPublisherTemporariesLosesNoLocalFile) {
    WritePlayerFiles();
    StoreRemoteStorage* storage = SteamRemoteStorage();
    ASSERT_TRUE(storage->FileWrite("workshop-0123456789ABCDEF.dat", "PK\3\4zip", 7));
    ASSERT_TRUE(storage->FileWrite("workshop-preview-0123456789ABCDEF.png", "\x89PNG", 4));
    Sync();
    ExpectPlayerFiles();
    EXPECT_FALSE(FileExists(Local("workshop-0123456789ABCDEF.dat")));
    EXPECT_FALSE(FileExists(Local("workshop-preview-0123456789ABCDEF.png")));
    for (const auto& f : kPlayerFiles) EXPECT_TRUE(storage->FileExists(f.first.c_str())) << "uploaded: " << f.first;
}

TEST_F(CloudSyncTest, TheCloudsCopiesReplaceLocalOnesAndUnsafeNamesAreNotWritten) {
    // Another machine's files in the cloud.
    TempDir other;
    for (const auto& f : kPlayerFiles) {
        ASSERT_TRUE(MakeFileWithParents(other.file(f.first), f.second));
        ASSERT_TRUE(UploadCloudFile(other.file(f.first).c_str(), f.first.c_str()));
    }
    ASSERT_TRUE(MakeFileWithParents(other.file("evil"), "payload"));
    ASSERT_TRUE(UploadCloudFile(other.file("evil").c_str(), "../evil"));
    ASSERT_TRUE(UploadCloudFile(other.file("evil").c_str(), "sub/evil"));
    // This machine: an older high-score table, and a save the cloud lacks.
    ASSERT_TRUE(MakeFileWithParents(Local("hiscores.txt"), "Older 10\n"));
    SetAge(Local("hiscores.txt"), 3600);
    ASSERT_TRUE(MakeFileWithParents(Local("Local.sav"), "only here"));
    Sync();
    for (const auto& f : kPlayerFiles) EXPECT_EQ(ReadWholeFile(Local(f.first)), f.second) << f.first;
    EXPECT_EQ(ReadWholeFile(Local("Local.sav")), "only here");
    EXPECT_TRUE(SteamRemoteStorage()->FileExists("Local.sav"));
    EXPECT_FALSE(FileExists(user_.path() + "/../evil"));
    EXPECT_FALSE(FileExists(Local("sub/evil")));
    EXPECT_NE(printed_.find("'../evil' is not a user file name"), std::string::npos) << printed_;
}

TEST_F(CloudSyncTest, ALocalFileChangedSinceTheLastCopyIsUploadedNotReplaced) {
    // A kill between the local rename and the cloud copy, or a refused cloud write, leaves the
    // cloud's copy stale; the next start keeps the local file and uploads it.
    struct Case {
        const char* file;
        const char* contents;
        bool refused;
    } cases[] = {
        {"Morwen.sav", "save\x01 after ten more floors", false},
        {"Morwen.sav", "save\x01 after eleven more floors", true},
        {"hiscores.txt", "Morwen 9000\nMorwen 4410\n", false},
        {"hiscores.txt", "Morwen 9100\nMorwen 4410\n", true},
        {"last.txt", "3 7 12 1 9 4 23\n", false},
        {"bitmap_Morwen.sav", "BM newer picture", true},
    };
    WritePlayerFiles();
    Sync();
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomically(Local(c.file), c.contents));
        if (c.refused) {
            StoreFaults faults;
            faults.cloudRefuseWrite = true;
            SetStoreFaultsForTests(faults);
            EXPECT_FALSE(UploadCloudFile(Local(c.file).c_str(), c.file));
            SetStoreFaultsForTests(StoreFaults());
        }
        Sync();
        EXPECT_EQ(ReadWholeFile(Local(c.file)), c.contents) << c.file << (c.refused ? " (refused)" : " (killed)");
        EXPECT_EQ(CloudText(c.file), c.contents) << c.file;
        Sync();
        EXPECT_EQ(ReadWholeFile(Local(c.file)), c.contents) << c.file << ", a second start";
    }
}

TEST_F(CloudSyncTest, ASaveMadeWhileTheCloudRefusedWritesSurvivesTheNextStart) {
    WritePlayerFiles();
    Sync();  // the first run
    // The second run saves a second hero while every cloud write is refused.
    StoreFaults faults;
    faults.cloudRefuseWrite = true;
    SetStoreFaultsForTests(faults);
    SaveHero("Sefton.sav", "Sefton's save");
    SetStoreFaultsForTests(StoreFaults());
    ASSERT_EQ(IndexedSaves(), (std::vector<std::string>{"Sefton.sav", "Morwen.sav"}));
    const std::string index = ReadWholeFile(Local("loadsave.dat"));
    // A plain third run.
    Sync();
    EXPECT_EQ(IndexedSaves(), (std::vector<std::string>{"Sefton.sav", "Morwen.sav"}));
    EXPECT_EQ(ReadWholeFile(Local("Sefton.sav")), "Sefton's save");
    EXPECT_EQ(CloudText("loadsave.dat"), index);
    EXPECT_EQ(CloudText("Sefton.sav"), "Sefton's save");
}

TEST_F(CloudSyncTest, TwoUserFoldersOnOneCloudCarryChangesAndDeletions) {
    TempDir other;
    auto inOther = [&](const std::function<void()>& step) {
        ScopedEnv otherUser("VAULTMERE_USER_DIR", other.path().c_str());
        step();
    };
    WritePlayerFiles();
    SaveHero("Sefton.sav", "Sefton's save");
    Sync();
    inOther([&] { Sync(); });
    EXPECT_EQ(ReadWholeFile(other.file("Morwen.sav")), kPlayerFiles.at("Morwen.sav"));

    // Here: Morwen's save is deleted and the high scores change.
    ASSERT_TRUE(DeleteSaveGame("Morwen.sav", true));
    ASSERT_TRUE(WriteFileAtomically(Local("hiscores.txt"), "Sefton 7000\n"));
    ASSERT_TRUE(UploadCloudFile(Local("hiscores.txt").c_str(), "hiscores.txt"));
    // There: a new hero is saved while the cloud refuses writes, so both indexes changed.
    inOther([&] {
        StoreFaults faults;
        faults.cloudRefuseWrite = true;
        SetStoreFaultsForTests(faults);
        ASSERT_TRUE(WriteFileAtomically(other.file("Aldith.sav"), "Aldith's save"));
        ReadSaveIndex(nullptr);
        SaveSlot slot;
        slot.fileName = "Aldith.sav";
        SaveSlots.insert(SaveSlots.begin(), slot);
        WriteSaveIndex();
        SetStoreFaultsForTests(StoreFaults());
        SetAge(other.file("loadsave.dat"), 60);
        testing::internal::CaptureStdout();
        bool request = false;
        InitSteamCloud(request);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("'Morwen.sav' was deleted in another user folder"), std::string::npos) << printed;
        EXPECT_FALSE(FileExists(other.file("Morwen.sav")));
        EXPECT_FALSE(FileExists(other.file("bitmap_Morwen.sav")));
        EXPECT_EQ(IndexedSaves(), (std::vector<std::string>{"Sefton.sav", "Aldith.sav"}));
        EXPECT_EQ(ReadWholeFile(other.file("hiscores.txt")), "Sefton 7000\n");
    });
    EXPECT_EQ(CloudText("Morwen.sav"), "<none>");
    EXPECT_EQ(CloudText("bitmap_Morwen.sav"), "<none>");
    EXPECT_EQ(CloudText("Aldith.sav"), "Aldith's save");
    // Back here the deletion holds and the other folder's hero arrives.
    Sync();
    EXPECT_FALSE(FileExists(Local("Morwen.sav")));
    EXPECT_EQ(IndexedSaves(), (std::vector<std::string>{"Sefton.sav", "Aldith.sav"}));
    EXPECT_EQ(ReadWholeFile(Local("Aldith.sav")), "Aldith's save");
}

TEST_F(CloudSyncTest, EachStepFollowsTheSideThatChangedSinceTheLastCopy) {
    const CloudFileHash a{0x11111111u, 10}, b{0x22222222u, 12}, c{0x33333333u, 14}, empty{0, 0};
    const CloudSyncRecord::Entry lastA{a, a};
    using S = CloudSyncStep;
    struct Case {
        const char* name;
        bool local, cloud;
        CloudFileHash localHash, cloudHash;
        bool hasLast;
        bool deletable;
        int64_t localTime, cloudTime;
        bool broken;
        S step;
    } cases[] = {
        {"both alike", true, true, a, a, true, true, 5, 5, false, S::Keep},
        {"neither side", false, false, a, a, true, true, 5, 5, false, S::Keep},
        {"cloud changed", true, true, a, b, true, true, 9, 5, false, S::Download},
        {"local changed", true, true, b, a, true, true, 5, 9, false, S::Upload},
        {"both changed, cloud later", true, true, b, c, true, true, 5, 9, false, S::Download},
        {"both changed, local later", true, true, b, c, true, true, 9, 5, false, S::Upload},
        {"both changed, same second", true, true, b, c, true, true, 5, 5, false, S::Upload},
        {"never copied, cloud later", true, true, b, c, false, true, 5, 9, false, S::Download},
        {"never copied, local later", true, true, b, c, false, true, 9, 5, false, S::Upload},
        {"empty cloud copy is newer", true, true, a, empty, true, true, 5, 9, false, S::Upload},
        {"empty cloud copy, no record", true, true, b, empty, false, true, 5, 9, false, S::Upload},
        // A save is never empty: an emptied one is damage, and the cloud's copy comes back.
        {"emptied local save", true, true, empty, a, true, true, 9, 5, false, S::Download},
        {"empty local save, no record", true, true, empty, b, false, true, 9, 5, false, S::Download},
        {"emptied high scores", true, true, empty, a, true, false, 9, 5, false, S::Upload},
        {"new local file", true, false, b, a, false, true, 5, 0, false, S::Upload},
        {"changed, cloud deleted", true, false, b, a, true, true, 5, 0, false, S::Upload},
        {"unchanged, cloud deleted", true, false, a, a, true, true, 5, 0, false, S::DeleteLocal},
        {"unchanged index, cloud lost", true, false, a, a, true, false, 5, 0, false, S::Upload},
        {"new cloud file", false, true, a, b, false, true, 0, 5, false, S::Download},
        {"cloud changed, local deleted", false, true, a, b, true, true, 0, 5, false, S::Download},
        {"local deleted", false, true, a, a, true, true, 0, 5, false, S::DeleteCloud},
        {"local index lost", false, true, a, a, true, false, 0, 5, false, S::Download},
        {"broken cloud copy", true, true, a, b, true, true, 5, 9, true, S::Upload},
        {"broken cloud copy only", false, true, a, b, false, true, 0, 9, true, S::Keep},
    };
    for (const Case& k : cases) {
        CloudSyncSide local, cloud;
        local.present = k.local;
        local.hash = k.localHash;
        local.time = k.localTime;
        cloud.present = k.cloud;
        cloud.hash = k.cloudHash;
        cloud.time = k.cloudTime;
        cloud.broken = k.broken;
        EXPECT_EQ(static_cast<int>(DecideCloudSyncStep(local, cloud, k.hasLast ? &lastA : nullptr, k.deletable)),
                  static_cast<int>(k.step))
            << k.name;
    }
}

TEST_F(CloudSyncTest, HostileCloudCopiesLeaveTheLocalFilesAsTheyWere) {
    WritePlayerFiles();
    Sync();
    StoreRemoteStorage* storage = SteamRemoteStorage();
    // An empty save, an empty index, and a twelve-byte file claiming 256 MB.
    ASSERT_TRUE(storage->FileWrite("Morwen.sav", "", 0));
    ASSERT_TRUE(storage->FileWrite("loadsave.dat", "", 0));
    ASSERT_TRUE(storage->FileWrite("hiscores.txt", std::string("\0\0\0\0\0\0\0\x10\x78\x01\x03\0", 12).data(), 12));
    const std::string index = ReadWholeFile(Local("loadsave.dat"));
    // A named pipe among the saves is never opened for reading: nothing would write to it.
    ASSERT_EQ(mkfifo(Local("pipe.sav").c_str(), 0600), 0);
    Sync();
    ExpectPlayerFiles();
    EXPECT_FALSE(SteamRemoteStorage()->FileExists("pipe.sav"));
    EXPECT_EQ(ReadWholeFile(Local("loadsave.dat")), index);
    EXPECT_EQ(CloudText("Morwen.sav"), kPlayerFiles.at("Morwen.sav")) << "the good copy goes up again";
    EXPECT_EQ(CloudText("hiscores.txt"), kPlayerFiles.at("hiscores.txt"));
    EXPECT_EQ(CloudText("loadsave.dat"), index);
}

// A side whose file is there but cannot be read (a named pipe or a folder in its place, a read
// error) has not lost the file: the other side's copy is neither deleted nor written over it.
TEST_F(CloudSyncTest, AFileOneSideCannotReadIsNeitherDeletedNorReplaced) {
    WritePlayerFiles();
    SaveHero("Sefton.sav", "Sefton's save");
    Sync();
    const std::string cloud = StoreRemoteStorage::CloudFolder();
    // In the cloud: a pipe instead of Morwen's save, a folder instead of her picture.
    ASSERT_EQ(unlink((cloud + "Morwen.sav").c_str()), 0);
    ASSERT_EQ(mkfifo((cloud + "Morwen.sav").c_str(), 0600), 0);
    ASSERT_EQ(unlink((cloud + "bitmap_Morwen.sav").c_str()), 0);
    ASSERT_EQ(mkdir((cloud + "bitmap_Morwen.sav").c_str(), 0700), 0);
    // Here: a pipe instead of Sefton's save, a folder instead of his picture.
    ASSERT_TRUE(MakeFileWithParents(Local("bitmap_Sefton.sav"), "BM Sefton"));
    ASSERT_TRUE(UploadCloudFile(Local("bitmap_Sefton.sav").c_str(), "bitmap_Sefton.sav"));
    ASSERT_EQ(unlink(Local("Sefton.sav").c_str()), 0);
    ASSERT_EQ(mkfifo(Local("Sefton.sav").c_str(), 0600), 0);
    ASSERT_EQ(unlink(Local("bitmap_Sefton.sav").c_str()), 0);
    ASSERT_EQ(mkdir(Local("bitmap_Sefton.sav").c_str(), 0700), 0);
    for (int start = 1; start <= 2; ++start) {
        Sync();
        EXPECT_EQ(ReadWholeFile(Local("Morwen.sav")), kPlayerFiles.at("Morwen.sav")) << "start " << start;
        EXPECT_EQ(ReadWholeFile(Local("bitmap_Morwen.sav")), kPlayerFiles.at("bitmap_Morwen.sav")) << start;
        EXPECT_EQ(CloudText("Sefton.sav"), "Sefton's save") << "start " << start << "\n" << printed_;
        EXPECT_EQ(CloudText("bitmap_Sefton.sav"), "BM Sefton") << "start " << start;
        EXPECT_EQ(IndexedSaves(), (std::vector<std::string>{"Sefton.sav", "Morwen.sav"})) << start;
    }
}

// The record of the last copies is only a hint: damaged, cut, hostile or no file at all, a save
// made after the last copy (the game died before its cloud copy) is kept and uploaded.
TEST_F(CloudSyncTest, ADamagedRecordOfTheLastCopiesNeverCostsTheNewerSave) {
    const std::string newer = "save\x01 after three more floors";
    const std::string maxed = "ffffffff 4294967295 ffffffff 4294967295 Morwen.sav\n";
    const struct Case {
        const char* label;
        std::function<void(const std::string&, const std::string&)> damage;
    } cases[] = {
        {"cut in a line", [](const std::string& path, const std::string& text) {
             WriteWholeFile(path, text.substr(0, text.find("Morwen.sav") - 3));
         }},
        {"empty", [](const std::string& path, const std::string&) { WriteWholeFile(path, ""); }},
        {"missing fields", [](const std::string& path, const std::string& text) {
             WriteWholeFile(path, text.substr(0, text.find('\n') + 1) + "Morwen.sav\n12 Morwen.sav\n");
         }},
        {"huge numbers", [&](const std::string& path, const std::string& text) {
             WriteWholeFile(path, text.substr(0, text.find('\n') + 1) + maxed +
                                      "99999999999999999999 1 2 3 Morwen.sav\n" + std::string(1 << 16, 'x'));
         }},
        {"larger than any record", [](const std::string& path, const std::string& text) {
             WriteWholeFile(path, text + std::string(5 << 20, '\n'));
         }},
        {"a folder", [](const std::string& path, const std::string&) {
             std::remove(path.c_str());
             ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
         }},
        {"a pipe", [](const std::string& path, const std::string&) {
             std::remove(path.c_str());
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WritePlayerFiles();
        Sync();
        const std::string path = CloudSyncRecord::Path();
        const std::string text = ReadWholeFile(path);
        ASSERT_NE(text.find("Morwen.sav"), std::string::npos) << text;
        // The newer save is on the disk; its cloud copy never started.
        ASSERT_TRUE(WriteFileAtomically(Local("Morwen.sav"), newer));
        c.damage(path, text);
        Sync();
        EXPECT_EQ(ReadWholeFile(Local("Morwen.sav")), newer) << printed_;
        EXPECT_EQ(CloudText("Morwen.sav"), newer) << printed_;
        EXPECT_EQ(IndexedSaves(), (std::vector<std::string>{"Morwen.sav"}));
        // A second start changes nothing.
        Sync();
        EXPECT_EQ(ReadWholeFile(Local("Morwen.sav")), newer) << printed_;
        rmdir(path.c_str());
        std::remove(path.c_str());
    }
}

TEST_F(CloudSyncTest, AStartThatChangesNothingWritesNoRecordOfTheCopies) {
    const std::string path = CloudSyncRecord::Path();
    // Nothing in the user folder nor in the cloud: nothing to record, and no file for it.
    Sync();
    EXPECT_FALSE(FileExists(path)) << printed_;
    // A start that copies the player's files records them; the next start, with nothing
    // changed on either side, leaves that file as it is rather than writing it again.
    WritePlayerFiles();
    Sync();
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0) << printed_;
    const std::string text = ReadWholeFile(path);
    ASSERT_NE(text.find("Morwen.sav"), std::string::npos) << text;
    Sync();
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0) << printed_;
    EXPECT_EQ(after.st_ino, before.st_ino) << "the unchanged record was written again";
    EXPECT_EQ(ReadWholeFile(path), text);
    ExpectPlayerFiles();
    // A change is still recorded: a newer local save is uploaded and its copy noted.
    ASSERT_TRUE(WriteFileAtomically(Local("Morwen.sav"), "newer save"));
    Sync();
    EXPECT_EQ(CloudText("Morwen.sav"), "newer save") << printed_;
    EXPECT_NE(ReadWholeFile(path), text);
}

TEST_F(CloudSyncTest, WithTheSwitchOffNothingMovesAndNoQuestionIsAsked) {
    enableSteamCloud = 0;
    ResetCloudStorageLookupForTests();
    WritePlayerFiles();
    TempDir other;
    ASSERT_TRUE(MakeFileWithParents(other.file("x"), "cloud copy"));
    {
        enableSteamCloud = 1;
        ResetCloudStorageLookupForTests();
        ASSERT_TRUE(UploadCloudFile(other.file("x").c_str(), "Other.sav"));
        enableSteamCloud = 0;
        ResetCloudStorageLookupForTests();
    }
    Sync(true);  // would block in the question without a screen if it were asked
    ExpectPlayerFiles();
    EXPECT_FALSE(FileExists(Local("Other.sav")));
    EXPECT_FALSE(SteamRemoteStorage()->FileExists("hiscores.txt"));
}

namespace {

class CloudClearTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped()) return;
        storeEnv_.reset(new ScopedEnv("VAULTMERE_STORE_DIR", store_.path().c_str()));
        SteamAPI_ShutdownForTests();
        savedSwitch_ = enableSteamCloud;
        enableSteamCloud = 1;
        ResetCloudStorageLookupForTests();
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override {
        SteamAPI_ShutdownForTests();
        ResetCloudStorageLookupForTests();
        enableSteamCloud = savedSwitch_;
        storeEnv_.reset();
        MenuScreenTest::TearDown();
    }
    TempDir store_;
    std::unique_ptr<ScopedEnv> storeEnv_;
    int32_t savedSwitch_ = 1;
};

}  // namespace

TEST_F(CloudClearTest, YesEmptiesTheCloudAndSeedsItAgainNoKeepsIt) {
    StoreRemoteStorage* storage = SteamRemoteStorage();
    ASSERT_TRUE(MakeFileWithParents(user_.file("hiscores.txt"), "Mine 5\n"));
    ASSERT_TRUE(storage->FileWrite("Stale.sav", "junk", 4));

    // No: the cloud keeps its files.
    Script("wait 40\nclick 1 740 458\nwait 40\nclick 1 640 458");
    bool request = true;
    InitSteamCloud(request);
    EXPECT_FALSE(request);
    EXPECT_TRUE(storage->FileExists("Stale.sav"));

    // Yes: emptied, then seeded from the local files in the same start-up.
    Script("wait 40\nclick 1 540 458\nwait 40\nclick 1 640 458");
    request = true;
    testing::internal::CaptureStdout();
    InitSteamCloud(request);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Nuking Steam Cloud!\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("  - Nuking 'Stale.sav'!\n"), std::string::npos) << printed;
    EXPECT_FALSE(storage->FileExists("Stale.sav"));
    EXPECT_TRUE(storage->FileExists("hiscores.txt"));
    EXPECT_EQ(ReadWholeFile(user_.file("hiscores.txt")), "Mine 5\n");
}

TEST_F(CloudSyncTest, ADamagedLocalIndexIsKeptAsideAndTheCloudsComesBack) {
    WritePlayerFiles();
    Sync();
    const std::string index = ReadWholeFile(Local("loadsave.dat"));
    const std::string noise("\x9c\x01\xf7Zq\x00\x83\xee\x12\n\xb4\x7f\xc2\x05m\xd9\x1a\x60\x3e\x88", 20);
    WriteWholeFile(Local("loadsave.dat"), noise);
    testing::internal::CaptureStderr();
    Sync();
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadWholeFile(Local("loadsave.dat")), index);
    EXPECT_EQ(ReadWholeFile(Local("loadsave.dat.bad")), noise);
    EXPECT_NE(diagnostic.find("loadsave.dat.bad"), std::string::npos) << diagnostic;
    EXPECT_EQ(CloudText("loadsave.dat"), index);
}

TEST_F(CloudSyncTest, AnEmptyIndexNeverGoesOverTheCloudsListWhileSavesAreHere) {
    // A save with the header of the game's saves, and an index listing it in both places.
    const std::string save = std::string("ZNCH\x01\0\0\0\0\0\0\0\x0a\0\0\0", 16) + "levels";
    ASSERT_TRUE(WriteFileAtomically(Local("Morwen.sav"), save));
    SaveSlots.clear();
    SaveSlot slot;
    slot.fileName = "Morwen.sav";
    slot.line1 = "Morwen the Bold";
    SaveSlots.push_back(slot);
    ASSERT_TRUE(WriteSaveIndex());
    const std::string listed = CloudText("loadsave.dat");
    ASSERT_NE(listed.find("Morwen.sav"), std::string::npos) << listed;

    SaveSlots.clear();
    testing::internal::CaptureStdout();
    WriteSaveIndex();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CloudText("loadsave.dat"), listed) << "an empty list went over the cloud's";

    // With no save left on disk the empty list is the true one.
    ASSERT_EQ(std::remove(Local("Morwen.sav").c_str()), 0);
    SaveSlots.clear();
    ASSERT_TRUE(WriteSaveIndex());
    EXPECT_EQ(CloudText("loadsave.dat"), "0\n");
}

namespace {

// Every save fails to load; the player's notice is answered by a click on its button.
class CloudDamagedSaveTest : public CloudClearTest {
protected:
    void SetUp() override {
        CloudClearTest::SetUp();
        SetCloudSaveCheckForTests([](const std::string&) { return false; });
    }
    void TearDown() override {
        SetCloudSaveCheckForTests(nullptr);
        CloudClearTest::TearDown();
    }
};

}  // namespace

TEST_F(CloudDamagedSaveTest, ADamagedSaveStaysOutOfTheCloudWhateverItsNameButAThumbnailGoesUp) {
    // A hero named "bitmap_Cy" has a save whose name begins as a thumbnail's does; Morwen's
    // thumbnail is a picture, which is never loaded as a save.
    const std::string save = std::string("ZNCH\x01\0\0\0\0\0\0\0\x0a\0\0\0", 16) + "cut short";
    const std::string picture("BM\0\0picture", 11);
    ASSERT_TRUE(MakeFileWithParents(user_.file("bitmap_Cy.sav"), save));
    ASSERT_TRUE(MakeFileWithParents(user_.file("bitmap_Morwen.sav"), picture));
    Script("wait 40\nclick 1 640 458");
    bool request = false;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    InitSteamCloud(request);
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CloudText("bitmap_Cy.sav"), "<none>") << "a damaged save went to the cloud";
    EXPECT_EQ(ReadWholeFile(user_.file("bitmap_Cy.sav.bad")), save);
    EXPECT_NE(diagnostic.find("bitmap_Cy.sav.bad"), std::string::npos) << diagnostic;
    EXPECT_EQ(CloudText("bitmap_Morwen.sav"), picture);
    EXPECT_EQ(ReadWholeFile(user_.file("bitmap_Morwen.sav")), picture);
}

TEST_F(CloudSyncTest, AThumbnailIsJudgedAsAPictureWhicheverWayItWouldGo) {
    // Each case is a thumbnail of its own name, all met by one sync. A thumbnail without a
    // picture is never placed, never uploaded, and a picture goes over it.
    const std::string picture("BM\0\0picture", 11);
    const std::string junk = "no picture here";
    struct Case {
        const char* name;
        const char* local;  // null: none
        const char* cloud;  // null: none
        bool localOlder;
        const char* localAfter;  // null: no file
        const char* cloudAfter;  // null: none
        bool keptAside;          // the local junk kept as NAME.bad
    };
    const char* const kPicture = "picture";
    const char* const kJunk = "junk";
    const Case cases[] = {
        {"bitmap_Ada.sav", kPicture, kJunk, true, kPicture, kPicture, false},
        {"bitmap_Bo.sav", nullptr, kJunk, false, nullptr, kJunk, false},
        {"bitmap_Cai.sav", kJunk, kPicture, false, kPicture, kPicture, true},
        {"bitmap_Dov.sav", kJunk, nullptr, false, nullptr, nullptr, true},
    };
    auto bytes = [&](const char* which) { return std::string(which) == kPicture ? picture : junk; };
    StoreRemoteStorage* storage = SteamRemoteStorage();
    for (const Case& c : cases) {
        if (c.cloud != nullptr) {
            std::string cloud;
            ASSERT_TRUE(EncodeCloudFile(bytes(c.cloud), &cloud));
            ASSERT_TRUE(storage->FileWrite(c.name, cloud.data(), static_cast<int32_t>(cloud.size())));
        }
        if (c.local != nullptr) {
            ASSERT_TRUE(MakeFileWithParents(Local(c.name), bytes(c.local)));
            if (c.localOlder) SetAge(Local(c.name), 1000);
        }
    }
    Sync();
    for (const Case& c : cases) {
        if (c.localAfter != nullptr) {
            EXPECT_EQ(ReadWholeFile(Local(c.name)), bytes(c.localAfter)) << c.name;
        } else {
            EXPECT_FALSE(FileExists(Local(c.name))) << c.name;
        }
        EXPECT_EQ(CloudText(c.name), c.cloudAfter != nullptr ? bytes(c.cloudAfter) : "<none>") << c.name;
        if (c.keptAside) {
            EXPECT_EQ(ReadWholeFile(Local(std::string(c.name) + ".bad")), junk) << c.name;
        } else {
            EXPECT_FALSE(FileExists(Local(std::string(c.name) + ".bad"))) << c.name;
        }
    }
}

// Hero names whose saves once had no usable cloud copy: a save name holding ".." was copied up
// but never brought back, and one whose stored cloud name would pass 255 bytes was not copied.
// Every save name the game makes has a cloud copy that another user folder gets back.
TEST_F(CloudSyncTest, EverySaveNameTheGameMakesComesBackFromTheCloud) {
    std::string longUnicode;
    while (longUnicode.size() < 230) longUnicode += "Zo\xC3\xAB \xE6\x9D\x8E";  // "Zoë 李"
    const std::string heroes[] = {
        "Wait...", "..", "...", ".hidden", std::string(240, 'W'), longUnicode, "a/b\\c:d", "100% Hero", "Ωμέγα",
        std::string(120, '%'),
    };
    TempDir other;
    std::vector<std::string> saves;
    for (const std::string& hero : heroes) {
        SaveSlots.clear();
        const std::string name = MakeUniqueSaveFileName(hero.c_str());
        const std::string bytes = "save of " + hero;
        ASSERT_TRUE(WriteFileAtomically(Local(name), bytes)) << name;
        ASSERT_TRUE(WriteFileAtomically(Local("bitmap_" + name), "BM picture of " + hero)) << name;
        saves.push_back(name);
    }
    testing::internal::CaptureStdout();
    for (const std::string& name : saves) {
        EXPECT_TRUE(UploadCloudFile(Local(name).c_str(), name.c_str())) << name;
        EXPECT_TRUE(UploadCloudFile(Local("bitmap_" + name).c_str(), ("bitmap_" + name).c_str())) << name;
    }
    const std::string uploads = testing::internal::GetCapturedStdout();
    EXPECT_EQ(uploads.find("could not write"), std::string::npos) << uploads;
    {
        ScopedEnv otherUser("VAULTMERE_USER_DIR", other.path().c_str());
        Sync();
    }
    EXPECT_EQ(printed_.find("not restored"), std::string::npos) << printed_;
    for (size_t i = 0; i < saves.size(); ++i) {
        EXPECT_EQ(ReadWholeFile(other.file(saves[i])), "save of " + heroes[i]) << saves[i];
        EXPECT_EQ(ReadWholeFile(other.file("bitmap_" + saves[i])), "BM picture of " + heroes[i]) << saves[i];
    }
    // Deleted here, each goes from the cloud too, and nothing of its stored name is left.
    for (const std::string& name : saves) {
        EXPECT_TRUE(DeleteCloudFile(name.c_str())) << name;
        EXPECT_TRUE(DeleteCloudFile(("bitmap_" + name).c_str())) << name;
    }
    StoreRemoteStorage* storage = SteamRemoteStorage();
    const int32_t count = storage->GetFileCount();
    for (int32_t i = 0; i < count; ++i) {
        const std::string left = storage->GetFileNameAndSize(i, nullptr);
        EXPECT_EQ(left.find("save of"), std::string::npos);
        for (const std::string& name : saves) EXPECT_TRUE(left != name && left != "bitmap_" + name) << left;
    }
    EXPECT_NE(system(("find '" + StoreRemoteStorage::CloudFolder() + "' -mindepth 1 -type d | grep -q .").c_str()), 0)
        << "the cloud folder keeps pieces of deleted names";
}

// A cloud copy whose header is intact over a garbled stream cannot be restored: a folder with a
// good copy puts that in its place, and a folder without one says so, naming only real files.
TEST_F(CloudSyncTest, ACloudCopyWithAnIntactHeaderOverGarbledDataIsRepaired) {
    WritePlayerFiles();
    Sync();
    const std::string stored = StoreRemoteStorage::CloudFolder() + "Morwen.sav";
    std::string raw = ReadWholeFile(stored);
    ASSERT_GT(raw.size(), 14u);
    for (size_t i = 10; i + 4 < raw.size(); ++i) raw[i] = static_cast<char>(raw[i] ^ 0x5A);
    WriteWholeFile(stored, raw);
    ASSERT_EQ(CloudText("Morwen.sav"), "<broken>");

    TempDir other;
    {
        ScopedEnv otherUser("VAULTMERE_USER_DIR", other.path().c_str());
        Sync();
    }
    EXPECT_FALSE(FileExists(other.file("Morwen.sav")));
    EXPECT_NE(printed_.find("Morwen.sav"), std::string::npos) << "the damaged copy is not mentioned";
    EXPECT_EQ(printed_.find(".cloud"), std::string::npos) << "a file that is not there is named:\n" << printed_;

    // Here, where the good save is, it goes over the garbled copy.
    Sync();
    ExpectPlayerFiles();
    EXPECT_EQ(CloudText("Morwen.sav"), kPlayerFiles.at("Morwen.sav")) << printed_;
    {
        ScopedEnv otherUser("VAULTMERE_USER_DIR", other.path().c_str());
        Sync();
    }
    EXPECT_EQ(ReadWholeFile(other.file("Morwen.sav")), kPlayerFiles.at("Morwen.sav")) << printed_;
}

namespace {

// Saves as the game writes them, with the sum of their bytes beside them; every save loads,
// and each notice to the player is answered by a click on its button.
class CloudSaveSumTest : public CloudClearTest {
protected:
    void SetUp() override {
        CloudClearTest::SetUp();
        SetCloudSaveCheckForTests([](const std::string&) { return true; });
    }
    void TearDown() override {
        SetCloudSaveCheckForTests(nullptr);
        SaveSlots.clear();
        CloudClearTest::TearDown();
    }
    // A save written by the game into `folder`: its sum, the file, and both copied to the cloud.
    static void GameSave(const std::string& folder, const std::string& name, const std::string& bytes) {
        ScopedEnv user("VAULTMERE_USER_DIR", folder.c_str());
        ASSERT_TRUE(WriteFileAtomically(folder + "/" + name, bytes));
        CloudFileHash hash;
        ASSERT_TRUE(HashLocalFile(folder + "/" + name, &hash));
        ASSERT_TRUE(NoteSaveWritten(name, hash));
        ASSERT_TRUE(UploadWrittenSave(name));
    }
    // A start of the game in `folder`; what it wrote to standard error.
    std::string SyncIn(const std::string& folder, int notices = 0) {
        ScopedEnv user("VAULTMERE_USER_DIR", folder.c_str());
        std::string clicks;
        for (int i = 0; i < notices; ++i) clicks += "wait 40\nclick 1 640 458\n";
        Script(clicks + "wait 40\n");
        bool request = false;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        InitSteamCloud(request);
        const std::string said = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return said;
    }
    static std::string Save(const std::string& body) { return std::string("ZNCH\x01\0\0\0\0\0\0\0\x0a\0\0\0", 16) + body; }
    // Two bytes changed inside the save, behind its header.
    static std::string TwoBytesChanged(std::string save) {
        save[20] = static_cast<char>(save[20] ^ 0x01);
        save[23] = static_cast<char>(save[23] ^ 0x40);
        return save;
    }
    TempDir other_;
};

}  // namespace

TEST_F(CloudSaveSumTest, ASaveChangedOutsideTheGameNeverGoesOverAnotherCopyAndBothAreKept) {
    const std::string morwen = Save("Morwen's floors, all of them, in order");
    const std::string sefton = Save("Sefton's floors, all of them, in order");
    GameSave(user_.path(), "Morwen.sav", morwen);
    GameSave(user_.path(), "Sefton.sav", sefton);
    SyncIn(user_.path());
    SyncIn(other_.path());
    ASSERT_EQ(ReadWholeFile(other_.file("Morwen.sav")), morwen);
    ASSERT_EQ(ReadWholeFile(other_.file("Sefton.sav")), sefton);

    // Here two bytes of Morwen's save change; in the cloud two bytes of Sefton's copy (a whole
    // cloud file of the changed bytes, as a copy that was uploaded so would be). Both load.
    const std::string changedMorwen = TwoBytesChanged(morwen);
    const std::string changedSefton = TwoBytesChanged(sefton);
    WriteWholeFile(user_.file("Morwen.sav"), changedMorwen);
    std::string cloud;
    ASSERT_TRUE(EncodeCloudFile(changedSefton, &cloud));
    ASSERT_TRUE(SteamRemoteStorage()->FileWrite("Sefton.sav", cloud.data(), static_cast<int32_t>(cloud.size())));
    const std::string said = SyncIn(user_.path(), 2);

    // Neither changed copy went over the good one; each is kept beside it, and the player is told.
    EXPECT_EQ(ReadWholeFile(user_.file("Morwen.sav")), morwen);
    EXPECT_EQ(ReadWholeFile(user_.file("Morwen.sav.bad")), changedMorwen);
    EXPECT_EQ(ReadWholeFile(user_.file("Sefton.sav")), sefton);
    EXPECT_EQ(ReadWholeFile(user_.file("Sefton.sav.bad")), changedSefton);
    EXPECT_EQ(CloudText("Morwen.sav"), morwen);
    EXPECT_EQ(CloudText("Sefton.sav"), sefton);
    EXPECT_NE(said.find("\"Morwen.sav\" in this folder is not the one the game wrote"), std::string::npos) << said;
    EXPECT_NE(said.find("\"Morwen.sav.bad\""), std::string::npos) << said;
    EXPECT_NE(said.find("The cloud's copy of the saved game \"Sefton.sav\" is not the one the game wrote"),
              std::string::npos) << said;
    EXPECT_NE(said.find("\"Sefton.sav.bad\""), std::string::npos) << said;
    // The other folder keeps the good saves.
    SyncIn(other_.path());
    EXPECT_EQ(ReadWholeFile(other_.file("Morwen.sav")), morwen);
    EXPECT_EQ(ReadWholeFile(other_.file("Sefton.sav")), sefton);
    // A later start has nothing more to say.
    EXPECT_EQ(SyncIn(user_.path()), "");
}

TEST_F(CloudSaveSumTest, SavesTheGameWroteAndSavesOfOlderBuildsSyncBothWays) {
    // Saves the game wrote, changed in turn in either folder, each time the newer one wins.
    GameSave(user_.path(), "Ada.sav", Save("Ada on floor 1"));
    SyncIn(user_.path());
    SyncIn(other_.path());
    EXPECT_EQ(ReadWholeFile(other_.file("Ada.sav")), Save("Ada on floor 1"));
    GameSave(other_.path(), "Ada.sav", Save("Ada on floor 2, further on"));
    EXPECT_EQ(SyncIn(user_.path()), "");
    EXPECT_EQ(ReadWholeFile(user_.file("Ada.sav")), Save("Ada on floor 2, further on"));
    GameSave(user_.path(), "Ada.sav", Save("Ada on floor 3"));
    EXPECT_EQ(SyncIn(other_.path()), "");
    EXPECT_EQ(ReadWholeFile(other_.file("Ada.sav")), Save("Ada on floor 3"));
    // A save the game wrote while its cloud copy could not be made goes up at the next start.
    {
        StoreFaults faults;
        faults.cloudRefuseWrite = true;
        SetStoreFaultsForTests(faults);
        ScopedEnv user("VAULTMERE_USER_DIR", user_.path().c_str());
        ASSERT_TRUE(WriteFileAtomically(user_.file("Ada.sav"), Save("Ada on floor 4")));
        CloudFileHash hash;
        ASSERT_TRUE(HashLocalFile(user_.file("Ada.sav"), &hash));
        ASSERT_TRUE(NoteSaveWritten("Ada.sav", hash));
        EXPECT_FALSE(UploadWrittenSave("Ada.sav"));
        SetStoreFaultsForTests(StoreFaults());
    }
    EXPECT_EQ(SyncIn(user_.path()), "");
    EXPECT_EQ(SyncIn(other_.path()), "");
    EXPECT_EQ(ReadWholeFile(other_.file("Ada.sav")), Save("Ada on floor 4"));

    // A save of an older build has no sum: it is trusted as far as it loads, as before.
    {
        ScopedEnv user("VAULTMERE_USER_DIR", user_.path().c_str());
        ASSERT_TRUE(WriteFileAtomically(user_.file("Old.sav"), Save("an older build's save")));
    }
    EXPECT_EQ(SyncIn(user_.path()), "");
    EXPECT_EQ(SyncIn(other_.path()), "");
    EXPECT_EQ(ReadWholeFile(other_.file("Old.sav")), Save("an older build's save"));
    WriteWholeFile(other_.file("Old.sav"), Save("the older build played on"));
    EXPECT_EQ(SyncIn(other_.path()), "");
    EXPECT_EQ(SyncIn(user_.path()), "");
    EXPECT_EQ(ReadWholeFile(user_.file("Old.sav")), Save("the older build played on"));
    for (const char* name : {"Ada.sav.bad", "Old.sav.bad"}) {
        EXPECT_FALSE(FileExists(user_.file(name))) << name;
        EXPECT_FALSE(FileExists(other_.file(name))) << name;
    }
    // Deleting a save takes its sum along, here and in the cloud.
    {
        ScopedEnv user("VAULTMERE_USER_DIR", user_.path().c_str());
        ASSERT_TRUE(DeleteSaveGame("Ada.sav", true));
    }
    EXPECT_FALSE(FileExists(user_.file(".Ada.sav.sum")));
    EXPECT_FALSE(SteamRemoteStorage()->FileExists(".Ada.sav.sum"));
}

// Saves cut short after their sum was written and before the new bytes took the old ones' place
// (a kill, a power cut, a commit that fails on a full or network disk) leave the save the game
// wrote last on the disk. However many such saves come in a row, that save is still the game's:
// a start with the cloud never sets it aside as changed, nor puts the cloud's older copy over it.
TEST_F(CloudSaveSumTest, SavesCutShortBeforeTheirBytesLandNeverMakeTheLastSaveLookChanged) {
    GameSave(user_.path(), "Ada.sav", Save("Ada on floor 1"));
    SyncIn(user_.path());
    // Played on while the cloud copy could not be made: the save here is ahead of the cloud.
    const std::string onDisk = Save("Ada on floor 2, the last save that landed");
    {
        StoreFaults faults;
        faults.cloudRefuseWrite = true;
        SetStoreFaultsForTests(faults);
        ScopedEnv user("VAULTMERE_USER_DIR", user_.path().c_str());
        ASSERT_TRUE(WriteFileAtomically(user_.file("Ada.sav"), onDisk));
        CloudFileHash hash;
        ASSERT_TRUE(HashLocalFile(user_.file("Ada.sav"), &hash));
        ASSERT_TRUE(NoteSaveWritten("Ada.sav", hash));
        EXPECT_FALSE(UploadWrittenSave("Ada.sav"));
        SetStoreFaultsForTests(StoreFaults());
    }
    for (int cut = 1; cut <= 2; ++cut) {
        ScopedEnv user("VAULTMERE_USER_DIR", user_.path().c_str());
        // The sum of the next save is written, then the run dies before that save lands.
        CloudFileHash never;
        never.crc = 0x1234567u + static_cast<uint32_t>(cut);
        never.length = 900u + static_cast<uint32_t>(cut);
        ASSERT_TRUE(NoteSaveWritten("Ada.sav", never));
        ASSERT_EQ(ReadWholeFile(user_.file("Ada.sav")), onDisk);
        CloudFileHash hash;
        ASSERT_TRUE(HashLocalFile(user_.file("Ada.sav"), &hash));
        EXPECT_NE(JudgeSaveSum(ReadWholeFile(user_.file(".Ada.sav.sum")), hash), SaveSum::Differs)
            << "after " << cut << " cut-short save(s) the game's own save reads as changed";
    }
    const std::string said = SyncIn(user_.path(), 1);
    EXPECT_EQ(said, "");
    EXPECT_EQ(ReadWholeFile(user_.file("Ada.sav")), onDisk);
    EXPECT_FALSE(FileExists(user_.file("Ada.sav.bad")));
    EXPECT_EQ(CloudText("Ada.sav"), onDisk);
}
