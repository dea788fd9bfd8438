// Generation as the player meets it: a whole level (layout, content, tile layers) with the
// monsters of every room placed, for seeds never generated before in the process, from a
// cold start (nothing warmed up: the first level pays for the art it is the first to use).
// Each level is dropped afterwards as a level change drops it (the level, then the sprites
// loaded for it), so the memory counters show what stays behind per level.
//
// Reported per level in milliseconds (each benchmark runs a fixed number of levels once,
// without the timing runs that would warm everything up first), with counters:
//   first_level_ms   the first level of the run alone
//   rss_growth_kb    growth of the resident memory per level after the first
//   heap_growth_kb   growth of the memory held in allocations per level after the first (what
//                    the program keeps, without what the allocator keeps back for reuse)
//   sprites_after_first  sprites in the sprite table after the first level was dropped
//   sprites_left     sprites still in the sprite table after the last level was dropped
//   late_heap_growth_kb, late_sprites_per_level   the same growth over the second half of the
//                    run only, when most art and item icons have been met once (what is kept
//                    for good is read the first time it is met: that part stops growing)
//   again_heap_growth_kb, again_sprites_per_level   the same growth over the first levels of the
//                    run made once more after it (not timed): levels whose every kind of monster,
//                    item and fixture was met before, so whatever they leave is left per level
//
// Runs in the assembled game folder (the folder "game" beside this program, or the one named
// by VAULTMERE_GAME_ROOT); what generation prints while it is timed goes to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/game_root.h"
#include "bench/quiet_stdout.h"
#include "bench/level_checker.h"
#include "levelgen/level_gfx.h"
#include "levelgen/monster_spawning.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "media/sprite.h"
#include "platform/vfs.h"

namespace {

bool GenerationDataReady() {
    static const bool ready = [] {
        const std::string root = GameRoot();
        if (chdir(root.c_str()) != 0) {
            std::printf("generation_bench: no game folder at %s\n", root.c_str());
            return false;
        }
        MountDataTree();
        if (!LoadGenerationData("game")) return false;
        InstallSampleGenerationRecords();
        return true;
    }();
    return ready;
}

// Resident memory of the process in kilobytes.
long ResidentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    long pages = 0;
    long resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Memory in live allocations, in kilobytes.
long HeapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// The monsters of every room placed, as a level's first visit places them (written here with
// calls older commits have too, so that a paired run against them measures the same work).
void PlaceRoomMonsters(Level& level) {
    Level* saved = CurrentLevel;
    CurrentLevel = &level;
    InitMonsterSpawning();
    for (RoomRecord* room : level.rooms) PopulateRoomWithMonsters(&level, room);
    ApplyDeferredObjectMoves();
    CurrentLevel = saved;
}

// Seeds are never repeated within the process: each benchmark takes the next ones.
uint32_t nextSeed = 1000;

// Depths go round 0..9 (the ordinary dungeon), one level per seed.
int32_t DepthOf(uint32_t seed) { return static_cast<int32_t>(seed % 10); }

// A level generated with its monsters and dropped again as a level change drops it (the
// level, then the sprites loaded for it); the number of its monsters.
int64_t GenerateAndDrop(uint32_t seed) {
    LevelGenCase genCase;
    genCase.seed = seed;
    genCase.depth = DepthOf(seed);
    std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
    GenLevelGFXRep(level.get(), 0, 0, level->width, level->height);
    PlaceRoomMonsters(*level);
    const auto monsters = static_cast<int64_t>(level->monsters.size());
    level.reset();
    SpriteMgr_FreeTransient();
    return monsters;
}

// Levels made again after a run, at most this many.
constexpr uint32_t kAgainLevels = 40;

// One level per iteration.
void BM_GenerateLevelWithMonstersFirstUse(benchmark::State& state) {
    if (!GenerationDataReady()) {
        state.SkipWithError("no game folder found (set VAULTMERE_GAME_ROOT)");
        return;
    }
    QuietStdout quiet;
    int64_t done = 0;
    double firstMs = 0.0;
    long afterFirstKb = 0;
    long heapAfterFirstKb = 0;
    size_t spritesAfterFirst = 0;
    const int64_t half = state.max_iterations / 2;
    long heapAtHalfKb = 0;
    size_t spritesAtHalf = 0;
    int64_t monsters = 0;
    const uint32_t firstSeed = nextSeed;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        monsters += GenerateAndDrop(nextSeed++);
        if (done == 0) {
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            afterFirstKb = ResidentKb();
            heapAfterFirstKb = HeapInUseKb();
            spritesAfterFirst = SpriteMgr_Count();
        }
        ++done;
        if (done == half) {
            heapAtHalfKb = HeapInUseKb();
            spritesAtHalf = SpriteMgr_Count();
        }
    }
    state.counters["first_level_ms"] = firstMs;
    state.counters["monsters_per_level"] = done > 0 ? static_cast<double>(monsters) / static_cast<double>(done) : 0.0;
    state.counters["rss_growth_kb"] =
        done > 1 ? static_cast<double>(ResidentKb() - afterFirstKb) / static_cast<double>(done - 1) : 0.0;
    state.counters["heap_growth_kb"] =
        done > 1 ? static_cast<double>(HeapInUseKb() - heapAfterFirstKb) / static_cast<double>(done - 1) : 0.0;
    state.counters["sprites_after_first"] = static_cast<double>(spritesAfterFirst);
    state.counters["sprites_left"] = static_cast<double>(SpriteMgr_Count());
    const double lateLevels = static_cast<double>(done - half);
    if (half > 0 && lateLevels > 0) {
        state.counters["late_heap_growth_kb"] = static_cast<double>(HeapInUseKb() - heapAtHalfKb) / lateLevels;
        state.counters["late_sprites_per_level"] =
            (static_cast<double>(SpriteMgr_Count()) - static_cast<double>(spritesAtHalf)) / lateLevels;
    }
    // The first levels once more: nothing of them is new any more.
    const uint32_t again = std::min<uint32_t>(kAgainLevels, static_cast<uint32_t>(done > 1 ? done - 1 : 0));
    if (again > 0) {
        GenerateAndDrop(firstSeed);  // the allocator's and the tables' own growth, once
        const long heapBeforeKb = HeapInUseKb();
        const size_t spritesBefore = SpriteMgr_Count();
        for (uint32_t i = 1; i <= again; ++i) GenerateAndDrop(firstSeed + i);
        state.counters["again_heap_growth_kb"] = static_cast<double>(HeapInUseKb() - heapBeforeKb) / again;
        state.counters["again_sprites_per_level"] =
            (static_cast<double>(SpriteMgr_Count()) - static_cast<double>(spritesBefore)) / again;
    }
}
BENCHMARK(BM_GenerateLevelWithMonstersFirstUse)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
