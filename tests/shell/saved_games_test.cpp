// Saved games on a failing or hostile file system: a save that cannot be written keeps the
// previous save and index, a kill in the middle of a save loses nothing, names with line
// breaks never break the index, and loading opens only regular files.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/cloud_sync.h"
#include "shell/game_lifecycle.h"
#include "shell/saved_games.h"
#include "shell/save_reads.h"
#include "creatures/player.h"
#include "interface/play_screen.h"
#include "levels/game_obj.h"
#include "levels/level.h"
#include "platform/atomic_file.h"
#include "store_platform/cloud_file_check.h"
#include "store_platform/cloud_files.h"
#include "store_platform/cloud_worker.h"
#include "store_platform/remote_storage.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

// A game object whose class has no save record of its own.
class UnsavableThing : public GameObj {};

namespace {

// The failure the hook injects: the step, and the end of the file name it applies to.
AtomicWriteStep FailStep = AtomicWriteStep::Write;
std::string FailFile;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool FailOneFile(AtomicWriteStep step, const std::string& path) {
    return !(step == FailStep && EndsWith(path, "/" + FailFile));
}

bool KillOnOneFile(AtomicWriteStep step, const std::string& path) {
    if (step == FailStep && EndsWith(path, "/" + FailFile)) raise(SIGKILL);
    return true;
}

// The hook stays until the cloud copies the save left to the cloud worker are written.
struct HookGuard {
    explicit HookGuard(AtomicWriteHook hook) { SetAtomicWriteHookForTests(hook); }
    ~HookGuard() {
        WaitForCloudWork();
        SetAtomicWriteHookForTests(nullptr);
    }
};

const char* const kOldIndex = "1\nautosave.sav\nOld the Adventurer\non Floor 3 of \n1\n2\n3\n4\n5\n6\n7\n";

class SavedGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = std::make_unique<ScopedEnv>("VAULTMERE_USER_DIR", user_.path().c_str());
        // Saves of the user folder alone: no cloud copies, whatever an earlier test left.
        savedCloudSwitch_ = enableSteamCloud;
        enableSteamCloud = 0;
        ResetCloudStorageLookupForTests();
        Level* level = new Level(0, 0);
        level->SetSize(10, 10);
        GameLevels.push_back(level);
        CurrentLevel = level;
        Player* hero = new Player();
        CurrentPlayer = hero;
        hero->PlaceOnLevel(4, 4, level, 0);
        hero->name = "Ada";
    }
    void TearDown() override {
        WaitForCloudWork();
        SetAtomicWriteHookForTests(nullptr);
        FreeSaveThumbnail();
        if (CurrentPlayer != nullptr || !GameLevels.empty()) EndCurrentGame();
        CurrentLevel = nullptr;
        SaveSlots.clear();
        env_.reset();
        enableSteamCloud = savedCloudSwitch_;
        ResetCloudStorageLookupForTests();
    }
    std::string Read(const std::string& name) const { return ReadWholeFile(user_.file(name)); }

    TempDir user_;
    std::unique_ptr<ScopedEnv> env_;
    int32_t savedCloudSwitch_ = 1;
};

// The cloud's copy of a user file, decoded ("<none>" when the cloud lacks it).
std::string CloudCopy(const std::string& name) {
    // Once the cloud worker has written the copies of the saves made so far.
    WaitForCloudWork();
    StoreRemoteStorage* storage = SteamRemoteStorage();
    if (storage == nullptr || !storage->FileExists(name.c_str())) return "<none>";
    std::string bytes(static_cast<size_t>(storage->GetFileSize(name.c_str())), '\0');
    if (!bytes.empty()) storage->FileRead(name.c_str(), &bytes[0], static_cast<int32_t>(bytes.size()));
    std::string data;
    return DecodeCloudFile(bytes, &data, nullptr) ? data : "<broken>";
}

// The store with its cloud switched on, over a store folder of the test's.
struct CloudOn {
    explicit CloudOn(const std::string& store) : env("VAULTMERE_STORE_DIR", store.c_str()) {
        SteamAPI_ShutdownForTests();
        enableSteamCloud = 1;
        ResetCloudStorageLookupForTests();
        initialised = SteamAPI_Init();
    }
    ~CloudOn() {
        SteamAPI_ShutdownForTests();
        enableSteamCloud = 0;
        ResetCloudStorageLookupForTests();
    }
    ScopedEnv env;
    bool initialised = false;
};

}  // namespace

TEST_F(SavedGamesTest, AFailedAutosaveKeepsThePreviousSaveAndIndex) {
    struct Case {
        const char* label;
        const char* file;  // the file whose write fails
        AtomicWriteStep step;
        bool saveReplaced;  // the save file itself was written before the failure
    };
    const Case cases[] = {
        {"save cannot be created", "autosave.sav", AtomicWriteStep::Open, false},
        {"disk full while saving", "autosave.sav", AtomicWriteStep::Flush, false},
        {"sync of the save fails", "autosave.sav", AtomicWriteStep::Sync, false},
        {"save cannot be moved into place", "autosave.sav", AtomicWriteStep::Rename, false},
        {"index cannot be created", "loadsave.dat", AtomicWriteStep::Open, true},
        {"disk full while writing the index", "loadsave.dat", AtomicWriteStep::Write, true},
        {"sync of the index fails", "loadsave.dat", AtomicWriteStep::Sync, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteWholeFile(user_.file("autosave.sav"), "the previous game");
        WriteWholeFile(user_.file("loadsave.dat"), kOldIndex);
        FailStep = c.step;
        FailFile = c.file;
        {
            HookGuard hook(FailOneFile);
            testing::internal::CaptureStdout();
            EXPECT_FALSE(SaveGame("autosave.sav"));
            testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(Read("loadsave.dat"), kOldIndex);
        if (c.saveReplaced) {
            EXPECT_EQ(Read("autosave.sav").substr(0, 4), "ZNCH");
        } else {
            EXPECT_EQ(Read("autosave.sav"), "the previous game");
        }
        EXPECT_FALSE(FileExists(user_.file("autosave.sav.tmp")));
        EXPECT_FALSE(FileExists(user_.file("loadsave.dat.tmp")));
    }
    // Once the disk is fine again the save goes through.
    EXPECT_TRUE(SaveGame("autosave.sav"));
    ReadSaveIndex(nullptr);
    ASSERT_EQ(SaveSlots.size(), 1u);
    EXPECT_EQ(SaveSlots[0].line1, "Ada the Adventurer");
}

namespace {

// The writes made to the save file "autosave.sav" so far, and the one of them that fails as a
// full disk would (0: none fails).
int SaveFileWrites = 0;
int FailingSaveFileWrite = 0;

bool FailOneWriteOfTheSave(AtomicWriteStep step, const std::string& path) {
    if (step != AtomicWriteStep::Write || !EndsWith(path, "/autosave.sav")) return true;
    return ++SaveFileWrites != FailingSaveFileWrite;
}

}  // namespace

// A five-level game goes to the disk in six pieces (the head, then each level). Whichever of
// them fails, the previous save and index stay byte for byte, nothing temporary is left, the
// player is told why, and the next save is the one a save that never failed writes.
TEST_F(SavedGamesTest, AWriteErrorAtAnyPieceOfTheSaveKeepsThePreviousSaveAndIndex) {
    for (int32_t depth = 1; depth < 5; ++depth) {
        Level* level = new Level(0, depth);
        level->SetSize(10, 10);
        GameLevels.push_back(level);
        (new GameObj())->PlaceOnLevel(depth, depth, level, 0);
    }
    SaveFileWrites = 0;
    FailingSaveFileWrite = 0;
    {
        HookGuard hook(FailOneWriteOfTheSave);
        ASSERT_TRUE(SaveGame("autosave.sav"));
    }
    ASSERT_GE(SaveFileWrites, 6);
    const std::string unfailed = Read("autosave.sav");
    ASSERT_EQ(unfailed.substr(0, 4), "ZNCH");
    const std::string diskFull = std::strerror(ENOSPC);
    for (int failing = 1; failing <= 6; ++failing) {
        SCOPED_TRACE("write " + std::to_string(failing) + " fails");
        WriteWholeFile(user_.file("autosave.sav"), "the previous game");
        WriteWholeFile(user_.file("loadsave.dat"), kOldIndex);
        SaveFileWrites = 0;
        FailingSaveFileWrite = failing;
        std::string printed;
        {
            HookGuard hook(FailOneWriteOfTheSave);
            testing::internal::CaptureStdout();
            EXPECT_FALSE(SaveGame("autosave.sav"));
            printed = testing::internal::GetCapturedStdout();
        }
        EXPECT_TRUE(Read("autosave.sav") == "the previous game") << "the previous save was replaced";
        EXPECT_EQ(Read("loadsave.dat"), kOldIndex);
        EXPECT_FALSE(FileExists(user_.file("autosave.sav.tmp")));
        EXPECT_FALSE(FileExists(user_.file("loadsave.dat.tmp")));
        EXPECT_NE(LastSaveGameError().find(diskFull), std::string::npos) << LastSaveGameError();
        EXPECT_NE(printed.find("autosave.sav not saved"), std::string::npos) << printed;
        EXPECT_NE(printed.find(diskFull), std::string::npos) << printed;

        ASSERT_TRUE(SaveGame("autosave.sav"));
        EXPECT_TRUE(Read("autosave.sav") == unfailed) << "the save after the failure differs";
        EXPECT_TRUE(LastSaveGameError().empty());
    }
}

// An object of the fifth level that has no save record stops the save there: the previous
// save and index stay as they were, and once the object is gone the next save is the one the
// game would have written had it never been tried.
TEST_F(SavedGamesTest, AnUnsavableObjectOnTheFifthLevelKeepsThePreviousSaveAndChangesNothing) {
    for (int32_t depth = 1; depth < 5; ++depth) {
        Level* level = new Level(0, depth);
        level->SetSize(10, 10);
        GameLevels.push_back(level);
        (new GameObj())->PlaceOnLevel(depth, depth, level, 0);
    }
    ASSERT_TRUE(SaveGame("before.sav"));
    const std::string expected = Read("before.sav");
    WriteWholeFile(user_.file("autosave.sav"), "the previous game");
    const std::string index = Read("loadsave.dat");

    UnsavableThing* thing = new UnsavableThing();
    thing->PlaceOnLevel(9, 9, GameLevels[4], 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SaveGame("autosave.sav"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("UnsavableThing"), std::string::npos) << printed;
    EXPECT_EQ(Read("autosave.sav"), "the previous game");
    EXPECT_EQ(Read("loadsave.dat"), index);
    EXPECT_FALSE(FileExists(user_.file("autosave.sav.tmp")));

    delete thing;
    ASSERT_TRUE(SaveGame("after.sav"));
    EXPECT_EQ(Read("after.sav"), expected);
}

TEST_F(SavedGamesTest, DeletingASaveReportsAnIndexThatCannotBeWritten) {
    ASSERT_TRUE(SaveGame("doomed.sav"));
    const std::string index = Read("loadsave.dat");
    FailStep = AtomicWriteStep::Sync;
    FailFile = "loadsave.dat";
    HookGuard hook(FailOneFile);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DeleteSaveGame("doomed.sav", true));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Read("loadsave.dat"), index);
}

TEST_F(SavedGamesTest, AKillDuringASaveLeavesTheWholePreviousFiles) {
    ASSERT_TRUE(SaveGame("autosave.sav"));
    const std::string save = Read("autosave.sav");
    const std::string index = Read("loadsave.dat");
    CurrentPlayer->name = "Later";
    // The whole new save, as a save that is not interrupted writes it.
    ASSERT_TRUE(SaveGame("probe.sav"));
    const std::string newSave = Read("probe.sav");
    ASSERT_NE(newSave, save);
    WriteWholeFile(user_.file("loadsave.dat"), index);
    const struct {
        const char* file;
        AtomicWriteStep step;
    } cases[] = {
        {"autosave.sav", AtomicWriteStep::Flush},
        {"autosave.sav", AtomicWriteStep::Rename},
        {"loadsave.dat", AtomicWriteStep::Write},
        {"loadsave.dat", AtomicWriteStep::Sync},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FailStep = c.step;
        FailFile = c.file;
        EXPECT_EXIT(
            {
                SetAtomicWriteHookForTests(KillOnOneFile);
                SaveGame("autosave.sav");
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // A kill while the index is written comes after the save itself was put in place whole.
        EXPECT_EQ(Read("autosave.sav"), std::string(c.file) == "autosave.sav" ? save : newSave);
        EXPECT_EQ(Read("loadsave.dat"), index);
    }
    // The next save replaces whatever the killed one left behind.
    ASSERT_TRUE(SaveGame("autosave.sav"));
    ReadSaveIndex(nullptr);
    ASSERT_EQ(SaveSlots.size(), 1u);
    EXPECT_EQ(SaveSlots[0].line1, "Later the Adventurer");
    EXPECT_FALSE(FileExists(user_.file("autosave.sav.tmp")));
    EXPECT_FALSE(FileExists(user_.file("loadsave.dat.tmp")));
}

TEST_F(SavedGamesTest, TheThumbnailIsAWholeBitmapAndItsFailureKeepsTheSave) {
    FreeSaveThumbnail();
    SaveThumbnailSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 360, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(SaveThumbnailSurface, nullptr);
    ASSERT_TRUE(SaveGame("pic.sav"));
    const std::string bitmap = Read("bitmap_pic.sav");
    ASSERT_GE(bitmap.size(), 54u);
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
    const uint32_t declared = static_cast<uint8_t>(bitmap[2]) | static_cast<uint8_t>(bitmap[3]) << 8 |
                              static_cast<uint8_t>(bitmap[4]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bitmap[5])) << 24;
    EXPECT_EQ(declared, bitmap.size());

    // The picture is not synced (a power cut may cost it, never the game): a full disk is
    // what makes it fail.
    FailStep = AtomicWriteStep::Flush;
    FailFile = "bitmap_pic.sav";
    HookGuard hook(FailOneFile);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(SaveGame("pic.sav"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("picture"), std::string::npos);
    EXPECT_EQ(Read("bitmap_pic.sav"), bitmap);
}

// The syncs of one save, by the file they are made for.
// The syncs of the main thread (what the player waits for), and those of the cloud worker.
std::vector<std::string> SaveSyncs;
std::vector<std::string> WorkerSyncs;
std::mutex SyncsLock;

bool NoteSync(AtomicWriteStep step, const std::string& path) {
    const std::string file = path.substr(path.rfind('/') + 1);
    std::lock_guard<std::mutex> guard(SyncsLock);
    std::vector<std::string>& syncs = OnCloudWorker() ? WorkerSyncs : SaveSyncs;
    if (step == AtomicWriteStep::Sync) syncs.push_back("data " + file);
    if (step == AtomicWriteStep::SyncFolder) syncs.push_back("folder");
    return true;
}

TEST_F(SavedGamesTest, ASaveSyncsTheSaveAndTheIndexThenTheFolderOnce) {
    FreeSaveThumbnail();
    SaveThumbnailSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 360, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(SaveThumbnailSurface, nullptr);
    // The save before it replaces the old one, the list of saves likewise; the picture is not
    // worth a sync; one folder sync after the last rename makes all three renames durable. The
    // first save of a folder makes the missing list of saves and writes it once, like any other.
    const std::vector<std::string> expected = {"data synced.sav", "data loadsave.dat", "folder"};
    for (const char* which : {"the first save of the folder", "a save over an earlier one"}) {
        SCOPED_TRACE(which);
        SaveSyncs.clear();
        {
            HookGuard hook(NoteSync);
            ASSERT_TRUE(SaveGame("synced.sav"));
        }
        EXPECT_EQ(SaveSyncs, expected);
    }
    EXPECT_EQ(Read("bitmap_synced.sav").substr(0, 2), "BM");
    ReadSaveIndex(nullptr);
    ASSERT_EQ(SaveSlots.size(), 1u);
    EXPECT_EQ(SaveSlots[0].fileName, "synced.sav");
}

TEST_F(SavedGamesTest, IndexRecordsStayOneLineEachAndAllReadBack) {
    SaveSlots.resize(3);
    SaveSlots[0].fileName = "a.sav";
    SaveSlots[0].line1 = "Ann\nMarie the Adventurer";  // a name from before names were cleaned
    SaveSlots[0].line2 = std::string(300, 'x');         // longer than a line of the index
    SaveSlots[0].skills[6] = 66;
    SaveSlots[1].fileName = "b.sav";
    SaveSlots[1].line1 = std::string(253, 'y') + "\xc3\xab";  // a letter across the limit
    SaveSlots[2].fileName = "c.sav";
    SaveSlots[2].line1 = "Cy the Adventurer";
    SaveSlots[2].skills[0] = 5;
    ASSERT_TRUE(WriteSaveIndex());
    ReadSaveIndex(nullptr);
    ASSERT_EQ(SaveSlots.size(), 3u);
    EXPECT_EQ(SaveSlots[0].fileName, "a.sav");
    EXPECT_EQ(SaveSlots[0].line1, "Ann Marie the Adventurer");
    EXPECT_EQ(SaveSlots[0].line2, std::string(254, 'x'));
    EXPECT_EQ(SaveSlots[0].skills[6], 66);
    EXPECT_EQ(SaveSlots[1].fileName, "b.sav");
    EXPECT_EQ(SaveSlots[1].line1, std::string(253, 'y'));
    EXPECT_EQ(SaveSlots[2].fileName, "c.sav");
    EXPECT_EQ(SaveSlots[2].line1, "Cy the Adventurer");
    EXPECT_EQ(SaveSlots[2].skills[0], 5);

    // A save name that would break a line is refused.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SaveGame("two\nlines.sav"));
    testing::internal::GetCapturedStdout();
}

TEST_F(SavedGamesTest, WithoutAUserFolderNothingIsSavedAnywhere) {
    TempDir work;
    WriteWholeFile(work.file("plain"), "x");
    ScopedWorkingDir cwd(work.path());
    ASSERT_TRUE(cwd.ok());
    ScopedEnv blocked("VAULTMERE_USER_DIR", work.file("plain").c_str());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SaveGame("autosave.sav"));
    EXPECT_FALSE(WriteSaveIndex());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(FileExists(work.file("autosave.sav")));
    EXPECT_FALSE(FileExists(work.file("loadsave.dat")));
}

TEST_F(SavedGamesTest, LoadingANamedPipeOrAFolderFailsAtOnce) {
    ASSERT_EQ(mkfifo(user_.file("pipe.sav").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(user_.file("folder.sav").c_str(), 0700), 0);
    for (const std::string& name : {user_.file("pipe.sav"), std::string("pipe.sav"), user_.file("folder.sav")}) {
        SCOPED_TRACE(name);
        // In a child with an alarm, so that a load that blocks fails the test instead of hanging it.
        // The alarm covers the load only: the exit's leak check of a sanitizer build may take
        // long on a busy machine.
        EXPECT_EXIT(
            {
                alarm(10);
                const bool loaded = LoadGame(name.c_str());
                alarm(0);
                std::exit(loaded ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

namespace {

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (const SaveSlot& slot : SaveSlots) names.push_back(slot.fileName);
    return names;
}

void SetAge(const std::string& path, int seconds) {
    struct utimbuf times;
    times.actime = times.modtime = time(nullptr) - seconds;
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

}  // namespace

TEST_F(SavedGamesTest, ADamagedOrMissingIndexIsKeptAsideAndRebuiltFromTheSavesOnDisk) {
    // Two saves of the game (Bea's the newer), a file named like a save that is none, and an
    // index that lists Ada alone.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SaveGame("Ada.sav"));
    ASSERT_TRUE(SaveGame("Bea.sav"));
    testing::internal::GetCapturedStdout();
    WriteWholeFile(user_.file("Notes.sav"), "not a saved game at all");
    SetAge(user_.file("Ada.sav"), 7200);
    SetAge(user_.file("Bea.sav"), 3600);
    const std::string skills = "1\n2\n3\n4\n5\n6\n7\n";
    // Skill codes are any int32 the game writes, ten digits or a sign among them.
    const std::string adaOnly = "1\nAda.sav\nAda the Adventurer\non Floor 1 of \n2034410781\n-5\n3\n4\n5\n6\n7\n";
    struct Case {
        const char* label;
        bool remove;
        std::string index;
        bool damaged;
        std::vector<std::string> listed;
    };
    const std::vector<std::string> both = {"Bea.sav", "Ada.sav"};
    const Case cases[] = {
        {"noise", false, std::string("\x9c\x01\xf7Zq\x00\x83\xee\x12\n\xb4\x7f\xc2\x05m\xd9\x1a\x60\x3e\x88", 20), true,
         both},
        {"a count the records do not fill", false, "3\nAda.sav\nAda the Adventurer\non Floor 1 of \n" + skills, true,
         both},
        {"a skill that is no number", false, "1\nAda.sav\nAda the Adventurer\non Floor 1 of \n1\n2\nthree\n4\n5\n6\n7\n",
         true, both},
        {"a count that is no number", false, "garbage\n", true, both},
        {"a skill beyond int32", false, "1\nAda.sav\nAda the Adventurer\non Floor 1 of \n4294967296\n2\n3\n4\n5\n6\n7\n",
         true, both},
        {"deleted", true, "", false, both},
        {"a whole index is read as it is", false, adaOnly, false, {"Ada.sav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::remove(user_.file("loadsave.dat.bad").c_str());
        if (c.remove) {
            std::remove(user_.file("loadsave.dat").c_str());
        } else {
            WriteWholeFile(user_.file("loadsave.dat"), c.index);
        }
        testing::internal::CaptureStderr();
        ReadSaveIndex(nullptr);
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ListedNames(), c.listed);
        EXPECT_EQ(FileExists(user_.file("loadsave.dat.bad")), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(Read("loadsave.dat.bad"), c.index);
            EXPECT_NE(diagnostic.find("loadsave.dat.bad"), std::string::npos) << diagnostic;
        }
        // The rebuilt index is on disk: it reads back whole, and nothing more is set aside.
        std::remove(user_.file("loadsave.dat.bad").c_str());
        ReadSaveIndex(nullptr);
        EXPECT_EQ(ListedNames(), c.listed);
        EXPECT_FALSE(FileExists(user_.file("loadsave.dat.bad")));
    }
}

TEST_F(SavedGamesTest, ANewSaveNeverTakesTheNameOfAFileOnDisk) {
    // The index lists only the autosave; the other files are on disk without a record.
    struct Case {
        std::vector<std::string> files;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "Ada.sav"},
        {{"Ada.sav"}, "Ada_1.sav"},
        {{"Ada.sav", "Ada_1.sav"}, "Ada_2.sav"},
        {{"Ada_1.sav"}, "Ada.sav"},
        // The save of a hero named "bitmap_Ada" would be overwritten by Ada's thumbnail.
        {{"bitmap_Ada.sav"}, "Ada_1.sav"},
        {{"Ada.sav", "bitmap_Ada_1.sav"}, "Ada_2.sav"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        ScopedEnv user("VAULTMERE_USER_DIR", folder.path().c_str());
        WriteWholeFile(folder.file("loadsave.dat"), kOldIndex);
        for (const std::string& name : c.files) WriteWholeFile(folder.file(name), "an older hero's save");
        ReadSaveIndex(nullptr);
        EXPECT_EQ(MakeUniqueSaveFileName("Ada"), c.expected) << c.files.size() << " files";
    }
}

TEST_F(SavedGamesTest, ANewSaveNeverTakesANameTheGameUsesForItsOwnFiles) {
    // Names are looked up again ignoring case, so a name that differs only in case is taken.
    struct Case {
        const char* hero;
        std::vector<std::string> files;
        std::string record;
        const char* expected;
    };
    const Case cases[] = {
        {"autosave", {}, "", "autosave_1.sav"},
        {"AutoSave", {}, "", "AutoSave_1.sav"},
        {"HEROINTRAINING", {}, "", "HEROINTRAINING_1.sav"},
        // Its thumbnail would be the autosave's picture.
        {"bitmap_autosave", {}, "", "bitmap_autosave_1.sav"},
        {"Ada", {"ada.sav"}, "", "Ada_1.sav"},
        {"Ada", {}, "ADA.SAV", "Ada_1.sav"},
        {"Ada", {"BITMAP_ada_1.sav", "Ada.sav"}, "", "Ada_2.sav"},
        {"loadsave.dat", {}, "", "loadsave.dat.sav"},
        // Tess's picture, not written yet, is still hers.
        {"bitmap_Tess", {}, "Tess.sav", "bitmap_Tess_1.sav"},
        {"Bitmap_tess", {}, "TESS.sav", "Bitmap_tess_1.sav"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        ScopedEnv user("VAULTMERE_USER_DIR", folder.path().c_str());
        std::string index = "0\n";
        if (!c.record.empty()) index = "1\n" + c.record + "\nSomeone the Adventurer\non Floor 1 of \n1\n2\n3\n4\n5\n6\n7\n";
        WriteWholeFile(folder.file("loadsave.dat"), index);
        for (const std::string& name : c.files) WriteWholeFile(folder.file(name), "an older hero's save");
        ReadSaveIndex(nullptr);
        EXPECT_EQ(MakeUniqueSaveFileName(c.hero), c.expected) << c.hero;
    }
}

TEST_F(SavedGamesTest, ARebuiltIndexListsEverySaveWhateverItsNameAndNoThumbnail) {
    // Heroes named "bitmap_Cy" and "Dee": their saves are saves, whatever their names begin
    // with; Dee's thumbnail and a picture named like a save are not.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SaveGame("bitmap_Cy.sav"));
    ASSERT_TRUE(SaveGame("Dee.sav"));
    testing::internal::GetCapturedStdout();
    WriteWholeFile(user_.file("bitmap_Dee.sav"), "BM a thumbnail picture, no saved game");
    SetAge(user_.file("bitmap_Cy.sav"), 7200);
    SetAge(user_.file("Dee.sav"), 3600);
    std::remove(user_.file("loadsave.dat").c_str());
    ReadSaveIndex(nullptr);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Dee.sav", "bitmap_Cy.sav"}));
}

TEST_F(SavedGamesTest, ARebuiltIndexKeepsEveryFullRecordItCanFindAndNeverSpoilsTheClouds) {
    TempDir store;
    CloudOn cloud(store.path());
    ASSERT_TRUE(cloud.initialised);
    for (int i = 0; i < 7; ++i) CurrentPlayer->skillIds[i] = i;
    testing::internal::CaptureStdout();
    CurrentPlayer->name = "Bob";
    ASSERT_TRUE(SaveGame("Bob.sav"));
    CurrentPlayer->name = "Cy";
    ASSERT_TRUE(SaveGame("Cy.sav"));
    testing::internal::GetCapturedStdout();
    SetAge(user_.file("Bob.sav"), 7200);
    SetAge(user_.file("Cy.sav"), 3600);
    const std::string full = Read("loadsave.dat");
    ASSERT_EQ(CloudCopy("loadsave.dat"), full);
    const std::string skills = "\n0\n1\n2\n3\n4\n5\n6\n";
    ASSERT_EQ(full, "2\nCy.sav\nCy the Adventurer\non Floor 1 of " + skills +
                        "Bob.sav\nBob the Adventurer\non Floor 1 of " + skills);
    // A save no index has ever listed: its file name is all there is to show.
    WriteWholeFile(user_.file("Dee.sav"), Read("Bob.sav"));
    SetAge(user_.file("Dee.sav"), 10800);
    const std::string dee = "Dee.sav\nDee\n\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n";
    const std::string rebuilt = "3\nCy.sav\nCy the Adventurer\non Floor 1 of " + skills +
                                "Bob.sav\nBob the Adventurer\non Floor 1 of " + skills + dee;
    struct Case {
        const char* label;
        bool remove;
        std::string index;
    };
    const Case cases[] = {
        {"deleted", true, ""},
        {"garbage", false, "garbage\n"},
        {"damaged after its first record", false, "3\nCy.sav\nCy the Adventurer\non Floor 1 of " + skills + "Bo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::remove(user_.file("loadsave.dat.bad").c_str());
        if (c.remove) {
            std::remove(user_.file("loadsave.dat").c_str());
        } else {
            WriteWholeFile(user_.file("loadsave.dat"), c.index);
        }
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        ReadSaveIndex(nullptr);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Read("loadsave.dat"), rebuilt);
        EXPECT_EQ(CloudCopy("loadsave.dat"), rebuilt);
    }
    // Without the cloud, the records read before the damage are kept whole.
    enableSteamCloud = 0;
    ResetCloudStorageLookupForTests();
    WriteWholeFile(user_.file("loadsave.dat"), cases[2].index);
    testing::internal::CaptureStderr();
    ReadSaveIndex(nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read("loadsave.dat"), "3\nCy.sav\nCy the Adventurer\non Floor 1 of " + skills +
                                        "Bob.sav\nBob\n\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n" + dee);
}

namespace {

// The record of the cloud copies as the user folder holds it: the hashes noted for `name`
// ("<none>" when it has no line).
std::string RecordedCopy(const std::string& name) {
    const CloudSyncRecord record = CloudSyncRecord::Load();
    const CloudSyncRecord::Entry* entry = record.Find(name);
    if (entry == nullptr) return "<none>";
    return std::to_string(entry->local.crc) + "/" + std::to_string(entry->local.length) + " " +
           std::to_string(entry->cloud.crc) + "/" + std::to_string(entry->cloud.length);
}

std::string HashOf(const std::string& path) {
    CloudFileHash hash;
    if (!HashLocalFile(path, &hash)) return "<unreadable>";
    return std::to_string(hash.crc) + "/" + std::to_string(hash.length);
}

// The save is changed on the disk by something else right after it is put in place (before
// its cloud copy is made): the copy is still the save the game wrote.
std::string SaveBytesWritten;
bool SpoilTheSaveBeforeItsCopy(AtomicWriteStep step, const std::string& path) {
    if (step == AtomicWriteStep::Rename && path.find("/cloud/") != std::string::npos && EndsWith(path, "copied.sav.sum")) {
        const std::string save = path.substr(0, path.find("/store/")) + "/copied.sav";
        SaveBytesWritten = ReadWholeFile(save);
        WriteWholeFile(save, "spoilt");
    }
    return true;
}

}  // namespace

TEST_F(SavedGamesTest, WithTheCloudOnASaveSyncsEachCopyOnceTheRecordOnceAndNoPicture) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    FreeSaveThumbnail();
    SaveThumbnailSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 360, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(SaveThumbnailSurface, nullptr);
    // The save is synced before it replaces the old one: all the player waits for. After the
    // frame the cloud worker first syncs the bytes of the list of saves, placed without, and
    // makes the renames durable with one sync of the user folder, before any cloud copy; then
    // it syncs the cloud's copy of the save's sum, the save's cloud copy and the list's before
    // each replaces the old one, writes the record of the copies once, after the last copy, and
    // syncs the cloud folder and the user folder (the record's rename) once each. The pictures
    // (here and in the cloud) are not worth a sync.
    const std::vector<std::string> expected = {"data synced.sav"};
    const std::vector<std::string> expectedAfter = {"data loadsave.dat", "folder", "data %2Esynced.sav.sum",
                                                    "data synced.sav", "data loadsave.dat", "data cloud_sync.txt",
                                                    "folder", "folder"};
    for (const char* which : {"the first save of the folder", "a save over an earlier one"}) {
        SCOPED_TRACE(which);
        CurrentPlayer->name = which;
        SaveSyncs.clear();
        WorkerSyncs.clear();
        {
            HookGuard hook(NoteSync);
            testing::internal::CaptureStdout();
            const bool saved = SaveGame("synced.sav");
            testing::internal::GetCapturedStdout();
            ASSERT_TRUE(saved);
        }
        EXPECT_EQ(SaveSyncs, expected);
        EXPECT_EQ(WorkerSyncs, expectedAfter);
        // Every copy is whole and noted as what both sides hold.
        for (const char* name : {"synced.sav", "bitmap_synced.sav", "loadsave.dat"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(CloudCopy(name), Read(name));
            const std::string hash = HashOf(user_.file(name));
            EXPECT_EQ(RecordedCopy(name), hash + " " + hash);
        }
    }
}

TEST_F(SavedGamesTest, TheCloudCopyOfASaveIsTheSaveWrittenNotTheFileReadBack) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    SaveBytesWritten.clear();
    testing::internal::CaptureStdout();
    {
        HookGuard hook(SpoilTheSaveBeforeItsCopy);
        ASSERT_TRUE(SaveGame("copied.sav"));
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(Read("copied.sav"), "spoilt");
    ASSERT_GT(SaveBytesWritten.size(), 16u);
    const std::string copy = CloudCopy("copied.sav");
    EXPECT_TRUE(copy == SaveBytesWritten) << "the cloud copy holds " << copy.size() << " bytes ("
                                          << copy.substr(0, 8) << "...), the save written "
                                          << SaveBytesWritten.size();
}

TEST_F(SavedGamesTest, WithTheCloudOnAKillBetweenTheStepsOfASaveLosesNothing) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    SetCloudSaveCheckForTests([](const std::string&) { return true; });
    FreeSaveThumbnail();
    SaveThumbnailSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 360, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(SaveThumbnailSurface, nullptr);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SaveGame("kept.sav"));
    testing::internal::GetCapturedStdout();
    const std::string before = Read("kept.sav");
    // The steps the player waits for are killed with the cloud worker held (a kill there comes
    // before the cloud copies are written); the worker's own steps run after the save returned,
    // while the game goes on and at its exit, which waits for them.
    const struct {
        const char* label;
        const char* file;  // the file at whose step the game is killed
        AtomicWriteStep step;
        bool held;        // the cloud worker has not run when the kill comes
        bool savePlaced;  // the new save is in place in the user folder
        bool copyPlaced;  // and in the cloud
    } cases[] = {
        {"writing the save", "kept.sav", AtomicWriteStep::Write, false, false, false},
        {"writing the picture", "bitmap_kept.sav", AtomicWriteStep::Flush, true, true, false},
        {"writing the list of saves", "loadsave.dat", AtomicWriteStep::Write, true, true, false},
        // The list is placed whole at once; its bytes go to the disk after the frame.
        {"syncing the list of saves", "loadsave.dat", AtomicWriteStep::Sync, false, true, false},
        {"syncing the user folder", ".kept.sav.sum", AtomicWriteStep::SyncFolder, false, true, false},
        {"before the save's cloud copy", "%2Ekept.sav.sum", AtomicWriteStep::Rename, false, true, false},
        {"writing the save's cloud copy", "cloud/kept.sav", AtomicWriteStep::Write, false, true, false},
        {"placing the save's cloud copy", "cloud/kept.sav", AtomicWriteStep::Rename, false, true, false},
        {"copying the picture", "cloud/bitmap_kept.sav", AtomicWriteStep::Write, false, true, true},
        {"copying the list of saves", "cloud/loadsave.dat", AtomicWriteStep::Rename, false, true, true},
        {"writing the record of the copies", "cloud_sync.txt", AtomicWriteStep::Write, false, true, true},
        {"syncing the cloud folder", "cloud/%2Ekept.sav.sum", AtomicWriteStep::SyncFolder, false, true, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CurrentPlayer->name = "Round" + std::to_string(++round);
        const std::string old = Read("kept.sav");
        ASSERT_EQ(CloudCopy("kept.sav"), old);
        FailStep = c.step;
        FailFile = c.file;
        EXPECT_EXIT(
            {
                testing::internal::CaptureStdout();
                SetAtomicWriteHookForTests(KillOnOneFile);
                HoldCloudWorkForTests(c.held);
                SaveGame("kept.sav");
                // The exit waits for the cloud worker's steps (the kill comes among them).
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        const std::string placed = Read("kept.sav");
        EXPECT_EQ(placed != old, c.savePlaced);
        EXPECT_EQ(CloudCopy("kept.sav") == placed, c.copyPlaced || !c.savePlaced);
        // The next start: the newest whole save is kept on both sides, nothing is set aside.
        bool request = false;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        InitSteamCloud(request);
        const std::string said = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
        EXPECT_EQ(Read("kept.sav"), placed) << said;
        EXPECT_EQ(CloudCopy("kept.sav"), placed) << said;
        EXPECT_FALSE(FileExists(user_.file("kept.sav.bad"))) << said;
        ReadSaveIndex(nullptr);
        ASSERT_FALSE(SaveSlots.empty());
        EXPECT_EQ(SaveSlots[0].fileName, "kept.sav");
    }
    EXPECT_NE(Read("kept.sav"), before);
    SetCloudSaveCheckForTests(nullptr);
}


// Whether the cloud holds a copy of NAME, looked at without waiting for the cloud worker.
bool CloudHoldsNow(const std::string& name) {
    StoreRemoteStorage* storage = SteamRemoteStorage();
    return storage != nullptr && storage->FileExists(name.c_str());
}

TEST_F(SavedGamesTest, WithTheCloudOnTheCopiesAreWrittenAfterTheSaveAndTheNextSaveWaitsForThem) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    // A whole list of saves is there (the first save of a folder looks into the cloud's list
    // while it makes the missing one, and that look waits for the worker).
    WriteWholeFile(user_.file("loadsave.dat"), kOldIndex);
    // The worker is held: the first save returns with its cloud copies still to be written.
    HoldCloudWorkForTests(true);
    testing::internal::CaptureStdout();
    const bool first = SaveGame("first.sav");
    EXPECT_TRUE(CloudWorkPendingForTests()) << "the save waited for its cloud copies";
    EXPECT_FALSE(CloudHoldsNow("first.sav"));
    EXPECT_FALSE(CloudHoldsNow("loadsave.dat"));
    // The next save waits for them before it writes anything.
    CurrentPlayer->name = "Second";
    const bool second = SaveGame("second.sav");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(CloudHoldsNow("first.sav")) << "the second save did not wait for the first's cloud copies";
    // Both end whole, each noted in the record as what both sides hold, and the cloud's list of
    // saves is the last one written.
    for (const char* name : {"first.sav", "second.sav", "loadsave.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CloudCopy(name), Read(name));
        const std::string hash = HashOf(user_.file(name));
        EXPECT_EQ(RecordedCopy(name), hash + " " + hash);
    }
    ReadSaveIndex(nullptr);
    ASSERT_GE(SaveSlots.size(), 2u);
    EXPECT_EQ(SaveSlots[0].fileName, "second.sav");
    EXPECT_EQ(SaveSlots[1].fileName, "first.sav");
}

// The names of the entries of a /proc/self folder, its "." and ".." left out.
std::vector<std::string> ProcEntries(const char* folder) {
    std::vector<std::string> names;
    if (DIR* entries = opendir(folder)) {
        while (const dirent* entry = readdir(entries)) {
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        }
        closedir(entries);
    }
    return names;
}

// Whether this process holds a descriptor open on the file with that device and inode.
bool HoldsFileOpen(dev_t device, ino_t inode) {
    for (const std::string& name : ProcEntries("/proc/self/fd")) {
        struct stat info;
        if (fstat(std::atoi(name.c_str()), &info) == 0 && info.st_dev == device && info.st_ino == inode) return true;
    }
    return false;
}

TEST_F(SavedGamesTest, WithTheCloudOnTheSaveReplacedIsLetGoAfterTheSaveAndALoadReadsTheNewOne) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    CurrentPlayer->name = "Before";
    testing::internal::CaptureStdout();
    const bool first = SaveGame("replaced.sav");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);
    WaitForCloudWork();
    struct stat old;
    ASSERT_EQ(stat(user_.file("replaced.sav").c_str(), &old), 0);
    // The worker is held: the save returns with the old file's blocks not yet given back (the
    // file system frees a large file's blocks where its last reference goes, which is then the
    // worker, after the frame), and the old save is no longer in the folder.
    HoldCloudWorkForTests(true);
    CurrentPlayer->name = "After";
    testing::internal::CaptureStdout();
    const bool saved = SaveGame("replaced.sav");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(CloudWorkPendingForTests());
    struct stat now;
    ASSERT_EQ(stat(user_.file("replaced.sav").c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino);
    EXPECT_TRUE(HoldsFileOpen(old.st_dev, old.st_ino)) << "the replaced save was let go while the player waited";
    // A load right after the save, in the same process, reads the new save; the old file is
    // let go by then, and the cloud copy is the new save.
    EndCurrentGame();
    testing::internal::CaptureStdout();
    const bool loaded = LoadGame("replaced.sav");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_NE(CurrentPlayer, nullptr);
    EXPECT_EQ(CurrentPlayer->name, "After");
    EXPECT_FALSE(HoldsFileOpen(old.st_dev, old.st_ino)) << "the replaced save is still held open after the copies";
    EXPECT_EQ(CloudCopy("replaced.sav"), Read("replaced.sav"));
}

TEST_F(SavedGamesTest, WithTheCloudOnTheExitWaitsForTheCloudCopiesOfTheLastSave) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    EXPECT_EXIT(
        {
            testing::internal::CaptureStdout();
            HoldCloudWorkForTests(true);
            const bool saved = SaveGame("leaving.sav");
            // Nothing of the copies is written yet when the program leaves.
            std::exit(saved && CloudWorkPendingForTests() && !CloudHoldsNow("leaving.sav") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(CloudCopy("leaving.sav"), Read("leaving.sav"));
    EXPECT_EQ(CloudCopy("loadsave.dat"), Read("loadsave.dat"));
    const std::string hash = HashOf(user_.file("leaving.sav"));
    EXPECT_EQ(RecordedCopy("leaving.sav"), hash + " " + hash);
}

// The threads of this process (its entries in /proc/self/task).
int ThreadsNow() { return static_cast<int>(ProcEntries("/proc/self/task").size()); }

// The threads once the kernel has let go of those that were joined: a joined thread's entry
// may stay listed a moment after the join returns (its id is cleared before it is reaped).
// Waits up to two seconds for the count to come down to `expected`.
int ThreadsSettledAt(int expected) {
    int now = ThreadsNow();
    for (int i = 0; i < 2000 && now > expected; ++i) {
        usleep(1000);
        now = ThreadsNow();
    }
    return now;
}

TEST_F(SavedGamesTest, WithTheCloudOnNoWorkerThreadOutlivesTheCopiesOfASave) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    // Held, the worker is there with the save's copies still to write; once they are written
    // it is gone, and each later save has one of its own while its copies are written.
    for (const char* name : {"one.sav", "two.sav"}) {
        SCOPED_TRACE(name);
        HoldCloudWorkForTests(true);
        testing::internal::CaptureStdout();
        const bool saved = SaveGame(name);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(saved);
        ASSERT_TRUE(CloudWorkPendingForTests());
        const int working = ThreadsNow();
        WaitForCloudWork();
        EXPECT_EQ(working - ThreadsSettledAt(working - 1), 1) << "threads while the copies were held: " << working;
        EXPECT_EQ(CloudCopy(name), Read(name));
    }
}

TEST_F(SavedGamesTest, WithTheCloudOnAProcessForkedRightAfterASaveLeavesAtOnceWithTheCopiesWritten) {
    const std::string storeFolder = user_.file("store");
    ASSERT_EQ(mkdir(storeFolder.c_str(), 0700), 0);
    CloudOn cloud(storeFolder);
    ASSERT_TRUE(cloud.initialised);
    // The save's copies are still to be written when the process forks: the fork comes after
    // them, so the child has no worker of its parent's to wait for (nor one a leak check could
    // find stopped half way), and its exit, which waits for its own cloud work, leaves at once.
    HoldCloudWorkForTests(true);
    testing::internal::CaptureStdout();
    const bool saved = SaveGame("forked.sav");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(CloudWorkPendingForTests());
    EXPECT_EXIT(
        {
            alarm(10);
            int code = 0;
            if (CloudWorkPendingForTests()) code |= 1;
            if (!CloudHoldsNow("forked.sav")) code |= 2;
            if (ThreadsNow() != 1) code |= 4;
            std::exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(CloudWorkPendingForTests());
    EXPECT_EQ(CloudCopy("forked.sav"), Read("forked.sav"));
}

TEST_F(SavedGamesTest, ASaveRewrittenInPlaceWithItsOldSizeAndTimeIsNotTakenFromTheHeldBytes) {
    // The held bytes stand for the file only while it is the same file: one rewritten in place
    // with as many bytes, its modification time set back as it was (a copy keeping the times,
    // or two writes within one tick of the file system's clock), is hashed and read afresh.
    const std::string path = user_.file("rewritten.sav");
    const std::string before(256, 'A');
    const std::string after(256, 'B');
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(before.data(), 1, before.size(), f), before.size());
        std::fclose(f);
    }
    HoldSaveBytes(true);
    testing::internal::CaptureStdout();
    LoadGame(path.c_str());  // not a saved game: its bytes are held all the same
    testing::internal::GetCapturedStdout();
    struct stat held;
    ASSERT_EQ(stat(path.c_str(), &held), 0);
    uint32_t length = 0;
    uint32_t crc = 0;
    ASSERT_TRUE(HashOfHeldSave(path.c_str(), &length, &crc)) << "the unchanged file is not taken as held";
    EXPECT_EQ(crc, ExtendCrc32(0, before.data(), before.size()));
    {
        FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(after.data(), 1, after.size(), f), after.size());
        std::fclose(f);
    }
    const struct timespec times[2] = {held.st_atim, held.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    length = 0;
    crc = 0;
    const bool taken = HashOfHeldSave(path.c_str(), &length, &crc);
    HoldSaveBytes(false);
    EXPECT_FALSE(taken && crc != ExtendCrc32(0, after.data(), after.size()))
        << "the rewritten save was given the hash of the bytes held before";
}
