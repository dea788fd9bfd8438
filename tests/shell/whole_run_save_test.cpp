// A whole run of ten generated levels (depths 0 to 9) with the hero, monsters and items saves,
// loads and saves again to the same bytes, saves to pinned bytes, and keeps the previous save
// when the disk refuses the rest of it. Generated objects whose classes have no save
// record yet are taken off the levels first (the coverage test lists those classes).
#include <gtest/gtest.h>
#include <physfs.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/game_lifecycle.h"
#include "shell/saved_games.h"
#include "creatures/player.h"
#include "items_fixtures/quest.h"
#include "levelgen/level_content.h"
#include "tools/level_gen_check.h"
#include "levelgen/level_gfx.h"
#include "levels/level.h"
#include "levels/level_save.h"
#include "levels/object_queue.h"
#include "support/golden_files.h"
#include "support/memory_limit.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

// Takes every object whose class cannot be saved yet off the level (doors stay: they are
// never saved). Returns how many objects are left.
size_t KeepSavableObjects(Level* level) {
    const std::vector<GameObj*> objects = level->objects;
    for (GameObj* obj : objects) {
        if (!IsDoorObject(obj) && !MissingSaveRecordClass(obj).empty()) delete obj;
    }
    return level->objects.size();
}

// Wakes a few monsters on open squares spread over the level.
void AddMonsters(Level* level, int32_t count) {
    Level* previous = CurrentLevel;
    CurrentLevel = level;
    int32_t added = 0;
    for (int32_t x = 5; x < level->width && added < count; x += 7) {
        for (int32_t y = 5; y < level->height && added < count; y += 3) {
            if (level->SquareKind(x, y) != SquareType::Floor || level->HasObjectAt(x, y)) continue;
            if (SpawnMonster(*level, x, y, false, false, false) != nullptr) ++added;
            break;
        }
    }
    ApplyDeferredObjectMoves();
    CurrentLevel = previous;
}

// Runs `body` in a child process whose files may not grow beyond `limit` bytes, as under a disk
// quota: a write past it fails with EFBIG (SIGXFSZ is ignored, so the child is not killed). The
// child's exit code: 0 when the body returned true, 1 when it returned false; -1 when the child
// could not run or ended otherwise.
int RunWithFileSizeLimit(size_t limit, const std::function<bool()>& body) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit fileSize;
        fileSize.rlim_cur = fileSize.rlim_max = static_cast<rlim_t>(limit);
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(3);
        const bool ok = body();
        std::fflush(stdout);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The seeded run: ten generated levels (depths 0 to 9, seeds 100 to 109) with four woken
// monsters each, the hero on the start square of the first. The databases are loaded afresh and
// released again for each test. No data tree is mounted: generation finds no art, whatever an
// earlier test in the process left mounted (what it places depends on the art it finds).
class WholeRunSave : public ::testing::Test {
protected:
    void SetUp() override {
        vfsWasInit_ = PHYSFS_isInit() != 0;
        if (vfsWasInit_) PHYSFS_deinit();
        env_ = std::make_unique<ScopedEnv>("VAULTMERE_USER_DIR", user_.path().c_str());
        cwd_ = std::make_unique<ScopedWorkingDir>(VAULTMERE_GAME_ROOT);
        ASSERT_TRUE(LoadGenerationData(std::string(VAULTMERE_SOURCE_DIR) + "/data/game"));
        InstallSampleGenerationRecords();
        testing::internal::CaptureStdout();
        for (int32_t depth = 0; depth < 10; ++depth) {
            LevelGenCase genCase;
            genCase.seed = 100 + static_cast<uint32_t>(depth);
            genCase.depth = depth;
            Level* level = GenerateLevelForCase(genCase, nullptr).release();
            GenLevelGFXRep(level, 0, 0, level->width, level->height);
            KeepSavableObjects(level);
            AddMonsters(level, 4);
            for (GameObj* obj : level->objects) {
                monsters_ += obj->IsMonster() != 0 ? 1 : 0;
                items_ += obj->IsItem() ? 1 : 0;
            }
            GameLevels.push_back(level);
        }
        testing::internal::GetCapturedStdout();
        Player* hero = new Player();
        hero->name = "Runner";
        CurrentPlayer = hero;
        CurrentLevel = GameLevels[0];
        hero->PlaceOnLevel(GameLevels[0]->startX, GameLevels[0]->startY, GameLevels[0], 0);
    }
    void TearDown() override {
        EndCurrentGame();
        ClearActiveQuests();
        SaveSlots.clear();
        ReleaseGenerationData();
        cwd_.reset();
        env_.reset();
        if (PHYSFS_isInit()) PHYSFS_deinit();
        if (vfsWasInit_) PHYSFS_init(nullptr);
    }
    // Saves the run quietly; true when the save went through.
    bool Save(const char* name) {
        testing::internal::CaptureStdout();
        const bool saved = SaveGame(name);
        testing::internal::GetCapturedStdout();
        return saved;
    }
    std::string Read(const std::string& name) const { return ReadWholeFile(user_.file(name)); }

    TempDir user_;
    std::unique_ptr<ScopedEnv> env_;
    std::unique_ptr<ScopedWorkingDir> cwd_;
    bool vfsWasInit_ = false;
    size_t monsters_ = 0;
    size_t items_ = 0;
};

TEST_F(WholeRunSave, TenGeneratedLevelsSaveLoadAndSaveAgainToTheSameBytes) {
    ASSERT_TRUE(Save("run.sav"));
    EXPECT_GT(monsters_, 10u);
    EXPECT_GT(items_, 10u);
    const std::string first = Read("run.sav");
    EndCurrentGame();

    testing::internal::CaptureStdout();
    const bool loaded = LoadGame("run.sav");
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << printed.substr(printed.size() > 2000 ? printed.size() - 2000 : 0);
    ASSERT_EQ(GameLevels.size(), 10u);
    for (int32_t depth = 0; depth < 10; ++depth) EXPECT_EQ(GameLevels[depth]->depth, depth);
    EXPECT_EQ(CurrentLevel, GameLevels[0]);
    ASSERT_TRUE(Save("again.sav"));
    const std::string second = Read("again.sav");
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first) << "the second save differs";
    // The save goes to the disk as it is made: saving the ten levels (five megabytes) needs
    // less memory than a copy of them would (its file is written in a child process, with its
    // memory held to two megabytes more than it holds now).
    if (kMemoryLimitsWork) {
        testing::internal::CaptureStdout();
        const bool savedWithLittleMemory = RunWithMemoryLimit(2u << 20, [] { return SaveGame("lean.sav"); });
        testing::internal::GetCapturedStdout();
        EXPECT_GT(first.size(), 4u << 20);
        EXPECT_TRUE(savedWithLittleMemory);
        EXPECT_TRUE(Read("lean.sav") == first) << "the save made with little memory differs";
    }
}

// The bytes of the seeded run's save, pinned: a change to how the game is written (the order,
// width or encoding of any field) shows here. A change to the generation data or to what
// generation makes of it changes them too; the pin is then recorded again from a writer known
// to be unchanged (scripts/regenerate_goldens.sh writes tests/shell/golden/whole_run_save.txt).
TEST_F(WholeRunSave, TheSeededTenLevelRunSavesToItsRecordedBytes) {
    ASSERT_TRUE(Save("run.sav"));
    const std::string bytes = Read("run.sav");
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    GoldenValues golden("tests/shell/golden/whole_run_save.txt");
    EXPECT_TRUE(golden.Matches("bytes", std::to_string(bytes.size())));
    EXPECT_TRUE(golden.Matches("crc32", GoldenHex(crc)));
}

// A disk quota reached in the middle of the ten levels (the file-size limit of a child process,
// whose writes beyond it then fail with EFBIG): the previous save and index stay as they were,
// nothing temporary is left, and the save says it failed and why.
TEST_F(WholeRunSave, AFileSizeLimitReachedInTheMiddleOfTheSaveKeepsThePreviousSaveAndIndex) {
    ASSERT_TRUE(Save("run.sav"));
    const size_t whole = Read("run.sav").size();
    ASSERT_GT(whole, 1u << 20);
    WriteWholeFile(user_.file("run.sav"), "the previous game");
    const std::string index = Read("loadsave.dat");
    ASSERT_FALSE(index.empty());

    testing::internal::CaptureStdout();
    const int result = RunWithFileSizeLimit(whole / 2, [] {
        const bool saved = SaveGame("run.sav");
        std::printf("[the save's error: %s]\n", LastSaveGameError().c_str());
        return saved;
    });
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1) << "0: the save reported success; otherwise the child broke\n" << printed;
    EXPECT_NE(printed.find("[the save's error: "), std::string::npos) << printed;
    EXPECT_NE(printed.find(std::strerror(EFBIG)), std::string::npos) << printed;
    EXPECT_TRUE(Read("run.sav") == "the previous game") << "the previous save was replaced";
    EXPECT_EQ(Read("loadsave.dat"), index);
    EXPECT_FALSE(FileExists(user_.file("run.sav.tmp")));
    EXPECT_FALSE(FileExists(user_.file("loadsave.dat.tmp")));
}

}  // namespace
