// Saving and loading a whole run: ten and twenty generated levels (depths 0 to 9, then 0 to 9
// again with other seeds) with the hero, monsters and items. Reports milliseconds per save and
// per load, the first save and the first load of the process apart ("first_ms": nothing warmed
// up before it), and the size of the file.
//
// Runs in the assembled game folder (the folder "game" beside this program, or the one named
// by VAULTMERE_GAME_ROOT); saves go to a temporary user folder, removed at the end. Generated
// objects whose classes have no save record yet are taken off the levels first. What saving and
// loading print goes to /dev/null.
//
// BM_SaveGameWithTheStore and BM_SaveGameRightAfterASaveWithTheStore save with the store running
// and the cloud on, as the game does (its store folder is a temporary folder too); they run
// last, as they leave the store running.
#include <benchmark/benchmark.h>

#include <chrono>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_heap_settings.h"
#include "bench/game_root.h"
#include "bench/quiet_stdout.h"
#include "bench/store_running.h"
#include "bench/temp_user_dir.h"
#include "shell/game_lifecycle.h"
#include "shell/saved_games.h"
#include "creatures/player.h"
#include "levelgen/level_content.h"
#include "bench/level_checker.h"
#include "levelgen/level_gfx.h"
#include "levels/level.h"
#include "levels/level_save.h"
#include "levels/object_queue.h"
#include "platform/vfs.h"
#include "shell/cloud_sync.h"
#include "store_platform/cloud_files.h"
#include "store_platform/store.h"

namespace {

bool DataReady() {
    static const bool ready = [] {
        const std::string root = GameRoot();
        if (chdir(root.c_str()) != 0) {
            std::printf("save_bench: no game folder at %s\n", root.c_str());
            return false;
        }
        UseTheGamesHeapSettings();
        MountDataTree();
        if (!LoadGenerationData("game")) return false;
        InstallSampleGenerationRecords();
        if (UseTemporaryUserDir("save_bench").empty()) return false;
        return true;
    }();
    return ready;
}

// A game of `levels` levels, current: the hero on the start square of the first level. Depths
// run 0 to 9 and start again, each level with its own seed.
void BuildRun(int32_t levels) {
    for (int32_t n = 0; n < levels; ++n) {
        LevelGenCase genCase;
        genCase.seed = 100 + static_cast<uint32_t>(n);
        genCase.depth = n % 10;
        Level* level = GenerateLevelForCase(genCase, nullptr).release();
        GenLevelGFXRep(level, 0, 0, level->width, level->height);
        const std::vector<GameObj*> objects = level->objects;
        for (GameObj* obj : objects) {
            if (!IsDoorObject(obj) && !MissingSaveRecordClass(obj).empty()) delete obj;
        }
        CurrentLevel = level;
        int32_t added = 0;
        for (int32_t x = 5; x < level->width && added < 4; x += 7) {
            for (int32_t y = 5; y < level->height; y += 3) {
                if (level->SquareKind(x, y) != SquareType::Floor || level->HasObjectAt(x, y)) continue;
                if (SpawnMonster(*level, x, y, false, false, false) != nullptr) ++added;
                break;
            }
        }
        ApplyDeferredObjectMoves();
        GameLevels.push_back(level);
    }
    Player* hero = new Player();
    hero->name = "Runner";
    CurrentPlayer = hero;
    CurrentLevel = GameLevels[0];
    hero->PlaceOnLevel(GameLevels[0]->startX, GameLevels[0]->startY, GameLevels[0], 0);
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

long FileSize(const std::string& name) {
    const char* dir = std::getenv("VAULTMERE_USER_DIR");
    FILE* file = std::fopen((std::string(dir != nullptr ? dir : ".") + "/" + name).c_str(), "rb");
    if (file == nullptr) return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// The first save of the process is timed on its own: the first use is what a player waits for.
void BM_SaveGame(benchmark::State& state) {
    if (!DataReady()) {
        state.SkipWithError("no game folder found (set VAULTMERE_GAME_ROOT)");
        return;
    }
    QuietStdout quiet;
    BuildRun(static_cast<int32_t>(state.range(0)));
    bool ok = true;
    double first = -1.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = SaveGame("bench.sav") && ok;
        const double ms = Milliseconds(start);
        if (first < 0.0) first = ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["first_ms"] = first;
    state.counters["bytes"] = static_cast<double>(FileSize("bench.sav"));
    if (!ok) state.SkipWithError("the save failed");
    EndCurrentGame();
}
BENCHMARK(BM_SaveGame)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
    if (!DataReady()) {
        state.SkipWithError("no game folder found (set VAULTMERE_GAME_ROOT)");
        return;
    }
    QuietStdout quiet;
    BuildRun(static_cast<int32_t>(state.range(0)));
    const bool saved = SaveGame("bench.sav");
    EndCurrentGame();
    bool ok = saved;
    bool whole = true;
    double first = -1.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = LoadGame("bench.sav") && ok;
        const double ms = Milliseconds(start);
        if (first < 0.0) first = ms;
        state.SetIterationTime(ms / 1000.0);
        // Untimed: the load brought back every level of the run and the hero on one of them.
        whole = whole && GameLevels.size() == static_cast<size_t>(state.range(0)) && CurrentPlayer != nullptr &&
                CurrentLevel != nullptr;
        EndCurrentGame();
    }
    state.counters["first_ms"] = first;
    state.counters["bytes"] = static_cast<double>(FileSize("bench.sav"));
    if (!ok) state.SkipWithError("the load failed");
    if (ok && !whole) state.SkipWithError("the load did not bring back every level and the hero");
}
BENCHMARK(BM_LoadGame)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor a save is measured against: the bytes of the same game's save written once to a
// new file of the same folder and synced to the disk (what no save can do without), in the
// same run. compare.sh prints BM_SaveGame over this, round by round.
void BM_WriteAndSyncTheSaveBytes(benchmark::State& state) {
    if (!DataReady()) {
        state.SkipWithError("no game folder found (set VAULTMERE_GAME_ROOT)");
        return;
    }
    std::vector<char> bytes;
    {
        QuietStdout quiet;
        BuildRun(static_cast<int32_t>(state.range(0)));
        const bool saved = SaveGame("bench.sav");
        EndCurrentGame();
        if (!saved) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    const std::string saveFile = UseTemporaryUserDir("save_bench") + "/bench.sav";
    if (FILE* file = std::fopen(saveFile.c_str(), "rb")) {
        bytes.resize(static_cast<size_t>(FileSize("bench.sav")));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
        std::fclose(file);
    }
    const std::string copy = UseTemporaryUserDir("save_bench") + "/bytes.bin";
    bool ok = !bytes.empty();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        unlink(copy.c_str());
        const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ok;
        ok = fd >= 0 && fsync(fd) == 0 && ok;
        if (fd >= 0) close(fd);
        state.SetIterationTime(Milliseconds(start) / 1000.0);
    }
    unlink(copy.c_str());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    if (!ok) state.SkipWithError("the bytes could not be written");
}
BENCHMARK(BM_WriteAndSyncTheSaveBytes)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Whether the cloud copy of the save lies in the store's folder and holds exactly the save's
// bytes on the disk of the user folder.
bool CloudCopyMatches(const char* name) {
    return bench_store::CloudCopyHolds(UseTemporaryUserDir("save_bench") + "/" + name, name);
}

// Starts the store with the cloud on and plays a run of state.range(0) levels to save; false,
// with the case marked skipped, when the game folder or the store cannot be had.
bool StartTheStoreAndBuildARun(benchmark::State& state) {
    if (!DataReady()) {
        state.SkipWithError("no game folder found (set VAULTMERE_GAME_ROOT)");
        return false;
    }
    if (!bench_store::StartTheStore("save_bench")) {
        state.SkipWithError("the store could not be started with the cloud on");
        return false;
    }
    BuildRun(static_cast<int32_t>(state.range(0)));
    return true;
}

// A save with the store running and the cloud on, as a player waits for it: the save, its
// sum, picture and the list of saves, and whatever of the cloud copies and the record of the
// copies the save itself waits for (a build that writes them after the frame, on the cloud
// worker, does not wait for them). After each timed save the bench waits (untimed) until the
// cloud copies are written - "cloud_after_ms", the time the copies took after the save
// returned, on the worker while the game goes on - and reads the cloud copy back from the
// store's folder: it must equal the save. A save that follows another at once waits for the
// other's copies: BM_SaveGameRightAfterASaveWithTheStore times that.
void BM_SaveGameWithTheStore(benchmark::State& state) {
    QuietStdout quiet;
    if (!StartTheStoreAndBuildARun(state)) return;
    bool ok = true;
    bool copied = true;
    double first = -1.0;
    double after = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = SaveGame("bench.sav") && ok;
        const double ms = Milliseconds(start);
        if (first < 0.0) first = ms;
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        after += bench_store::WaitForTheCloudCopies();
        copied = copied && CloudCopyMatches("bench.sav");
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
    state.counters["cloud_after_ms"] = state.iterations() > 0 ? after / static_cast<double>(state.iterations()) : 0.0;
    state.counters["bytes"] = static_cast<double>(FileSize("bench.sav"));
    if (!ok) state.SkipWithError("the save failed");
    if (ok && !copied) state.SkipWithError("the cloud copy is missing or differs from the save");
    EndCurrentGame();
}
BENCHMARK(BM_SaveGameWithTheStore)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Saves one right after the other with the store running: each timed save also waits for the
// cloud copies of the one before it (what a player saving twice in a row waits for). After the
// last, the bench waits for its copies and checks that the cloud copy equals the save.
void BM_SaveGameRightAfterASaveWithTheStore(benchmark::State& state) {
    QuietStdout quiet;
    if (!StartTheStoreAndBuildARun(state)) return;
    bool ok = SaveGame("bench.sav");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = SaveGame("bench.sav") && ok;
        state.SetIterationTime(Milliseconds(start) / 1000.0);
    }
    bench_store::WaitForTheCloudCopies();
    const bool copied = CloudCopyMatches("bench.sav");
    state.counters["bytes"] = static_cast<double>(FileSize("bench.sav"));
    if (!ok) state.SkipWithError("the save failed");
    if (ok && !copied) state.SkipWithError("the cloud copy is missing or differs from the save");
    EndCurrentGame();
}
BENCHMARK(BM_SaveGameRightAfterASaveWithTheStore)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
