// Stairs benchmarks: what a player waits for on the stairs of a ten-level game, from the stairs
// key (DescendStairs, which the key's step onto a staircase calls) to the first frame of the
// next level painted, on the game's own 1280 x 720 video surface with the whole HUD (the scene
// of bench/play_scene.h). The level change autosaves the whole game, then arrives on the level
// below: one already visited (BM_TakeStairsDownToAVisitedLevel, from the fifth level) or a new
// one, generated then (BM_TakeStairsDownToANewLevel, from the tenth level: its autosave holds
// all ten). Times in milliseconds. BM_TakeStairsDownToANewLevelWithTheStore does the latter
// with the store running and the cloud on (the autosave's cloud copy, the list of saves and
// the record of the copies written as in the game); it runs last, as it leaves the store running.
//
// BM_FirstFrameOnArrivalWith20MonstersInView paints only the first frame after arriving on a
// level where 20 monsters stand in view of the stairs (the level change has read the art of
// the monsters and items in view and made the minimap's picture, coded for the screen);
// "x_full_hud_frame" is that frame over a normal full-HUD frame of the same level painted
// right after it in the same iteration.
//
// The ten levels are made as a player makes them: the first is the scene's, the nine below
// by taking the stairs. Saves go to a temporary user folder, removed at the end. Runs in the
// assembled game folder (the folder "game" beside this program, or VAULTMERE_GAME_ROOT).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game_root.h"
#include "bench/quiet_stdout.h"
#include "bench/store_running.h"
#include "bench/temp_user_dir.h"
#include "bench/play_scene.h"
#include "bench/staircase.h"
#include "creatures/monster.h"
#include "creatures/player.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/portrait.h"
#include "interface/game_frame.h"
#include "levelgen/level_content.h"
#include "levels/level.h"
#include "levels/field_of_view.h"
#include "levels/level_cell.h"
#include "levels/object_queue.h"
#include "levels/play_flags.h"
#include "shell/cloud_sync.h"
#include "shell/shell_services.h"
#include "store_platform/cloud_files.h"
#include "store_platform/store.h"

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Down the first staircase down of the hero's level.
bool GoDown() {
    int32_t x = 0, y = 0, index = 0;
    Level* here = CurrentLevel;
    if (!FindStaircase(here, SquareType::StairsDown, &x, &y, &index)) return false;
    CurrentPlayer->PlaceOnLevel(x, y, here, 1);
    DescendStairs(index, here->branchId, here->depth + 1);
    return CurrentLevel != here;
}

// Up the staircase the hero stands beside (he arrived by it).
bool GoUp() {
    int32_t x = 0, y = 0, index = 0;
    Level* here = CurrentLevel;
    if (!FindStaircase(here, SquareType::StairsUp, &x, &y, &index)) return false;
    AscendStairs(index, here->branchId, here->depth - 1);
    return CurrentLevel != here;
}

// The window, the scene, the full HUD and a game of ten levels (of the extended game's fifteen)
// made by the stairs, once.
class StairsBench {
public:
    static StairsBench& Get() {
        static StairsBench bench;
        return bench;
    }
    bool ok() const { return ok_; }

    // Puts the hero on the level at `depth`, by the stairs.
    bool GoTo(int32_t depth) {
        while (CurrentLevel->depth > depth) {
            if (!GoUp()) return false;
        }
        while (CurrentLevel->depth < depth) {
            if (!GoDown()) return false;
        }
        return true;
    }

    ~StairsBench() {
        if (!opened_) return;
        QuietStdout quiet;
        // Back on the scene's level, which the scene deletes with the hero; the others go here.
        Level* first = scene_.level();
        Player* hero = scene_.hero();
        CurrentLevel = first;
        hero->PlaceOnLevel(first->startX, first->startY, first, 1);
        ApplyDeferredObjectMoves();
        for (Level* level : GameLevels) {
            if (level != first) delete level;
        }
        GameLevels.clear();
        scene_.Close();
    }

private:
    StairsBench() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (UseTemporaryUserDir("stairs_bench").empty()) return;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_Surface* window = SDL_SetVideoMode(1280, 720, 32, 0);
        if (window == nullptr) return;
        QuietStdout quiet;
        opened_ = true;
        if (!scene_.Open(GameRoot(), window, PlayScene::Setup())) return;
        MenuBarLoad();
        LoadPortraits();
        Layout.minimapSize = 3;
        TutorialFlag = false;
        // The longer dungeon of the extended game: the tenth level has stairs down, so the
        // hero can take them from a game of ten levels to a new eleventh one.
        scene_.hero()->extendedContent = 1;
        GameLevels.push_back(scene_.level());
        for (int32_t i = 0; i < 9; ++i) {
            if (!GoDown()) return;
        }
        ok_ = GameLevels.size() == 10;
    }

    bool opened_ = false;
    bool ok_ = false;
    PlayScene scene_;
};

// The stairs key to the first frame of the level below, the hero back up untimed after each:
// from depth 4 to the level at depth 5 visited before, or from depth 9 to a new level at depth
// 10, made then (its autosave holds all ten levels; the new level is dropped untimed after
// each, so that every descent makes it anew).
void TakeStairsDown(benchmark::State& state, bool toNewLevel) {
    StairsBench& bench = StairsBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded or the stairs not taken");
        return;
    }
    QuietStdout quiet;
    bool ok = bench.GoTo(toNewLevel ? 9 : 4);
    size_t savedLevels = 0;
    for (auto _ : state) {
        if (!ok) break;
        savedLevels = GameLevels.size();
        const auto start = std::chrono::steady_clock::now();
        ok = GoDown();
        DrawGameScreen();
        state.SetIterationTime(Milliseconds(start) / 1000.0);
        state.PauseTiming();
        Level* below = CurrentLevel;
        ok = ok && GoUp();
        if (toNewLevel && ok) {
            for (size_t i = 0; i < GameLevels.size(); ++i) {
                if (GameLevels[i] == below) {
                    GameLevels.erase(GameLevels.begin() + static_cast<std::ptrdiff_t>(i));
                    delete below;
                    break;
                }
            }
        }
        state.ResumeTiming();
    }
    state.counters["levels_saved"] = static_cast<double>(savedLevels);
    if (!ok) state.SkipWithError("the stairs could not be taken");
}

void BM_TakeStairsDownToAVisitedLevel(benchmark::State& state) { TakeStairsDown(state, false); }
BENCHMARK(BM_TakeStairsDownToAVisitedLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TakeStairsDownToANewLevel(benchmark::State& state) { TakeStairsDown(state, true); }
BENCHMARK(BM_TakeStairsDownToANewLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

// Twenty monsters in the hero's view when he arrives on a level by the stairs; the first frame
// after each arrival is timed, and a normal frame after it.
void BM_FirstFrameOnArrivalWith20MonstersInView(benchmark::State& state) {
    StairsBench& bench = StairsBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded or the stairs not taken");
        return;
    }
    QuietStdout quiet;
    // On the level at depth 5, the square the hero arrives on when twenty free squares are
    // in view from it, else the first floor square (in steps of three) from which they are:
    // the staircase he arrives by is moved there (untimed, once), so that he arrives in view
    // of them. The monsters stand on those squares, asleep.
    // Up and down once first: the square the hero arrives on by the stairs each iteration
    // takes (down the first staircase of the level above).
    bool ok = bench.GoTo(5) && GoUp() && GoDown();
    int32_t inView = 0;
    int32_t spotX = -1;
    int32_t spotY = -1;
    std::vector<std::pair<int32_t, int32_t>> squares;
    Level* level = CurrentLevel;
    const int32_t arrivalX = CurrentPlayer->x;
    const int32_t arrivalY = CurrentPlayer->y;
    auto freeSquaresInView = [&](int32_t sx, int32_t sy) {
        CurrentPlayer->PlaceOnLevel(sx, sy, level, 1);
        squares.clear();
        for (int32_t y = sy - kBaseSightRadius; y <= sy + kBaseSightRadius && squares.size() < 20; ++y) {
            for (int32_t x = sx - kBaseSightRadius; x <= sx + kBaseSightRadius && squares.size() < 20; ++x) {
                const LevelCell* cell = level->GetCell(x, y);
                if ((x == sx && y == sy) || cell == nullptr || !cell->HasFlag(SquareFlag::Visible) ||
                    level->HasObjectAt(x, y) || !IsWalkableGround(*level, x, y)) {
                    continue;
                }
                squares.emplace_back(x, y);
            }
        }
        return squares.size() >= 20;
    };
    if (ok && freeSquaresInView(arrivalX, arrivalY)) {
        spotX = arrivalX;
        spotY = arrivalY;
    }
    for (int32_t sx = 1; ok && sx < level->width && spotX < 0; sx += 3) {
        for (int32_t sy = 1; sy < level->height && spotX < 0; sy += 3) {
            if (level->SquareKind(sx, sy) != SquareType::Floor || !IsWalkableGround(*level, sx, sy) ||
                level->HasObjectAt(sx, sy)) {
                continue;
            }
            if (freeSquaresInView(sx, sy)) {
                spotX = sx;
                spotY = sy;
            }
        }
    }
    if (spotX >= 0) {
        if (spotX != arrivalX || spotY != arrivalY) {
            LevelCell* from = level->GetCell(arrivalX, arrivalY);
            LevelCell* to = level->GetCell(spotX, spotY);
            to->type = from->type;
            to->stairIndex = from->stairIndex;
            from->type = SquareType::Floor;
        }
        for (const auto& square : squares) {
            if (SpawnMonster(*level, square.first, square.second, true, false, false) != nullptr) ++inView;
        }
        ApplyDeferredObjectMoves();
    }
    // One frame, untimed, before the first arrival: the process's first frame composes every
    // text of the HUD, makes the map's picture and touches its fresh pages (32 ms of the 30
    // arrivals' 57 ms when it was timed), which the game has done long before any stairs.
    if (ok) DrawGameScreen();
    double first = 0.0;
    double normal = 0.0;
    for (auto _ : state) {
        if (!ok) break;
        state.PauseTiming();
        ok = GoUp() && GoDown() && (spotX < 0 || (CurrentPlayer->x == spotX && CurrentPlayer->y == spotY));
        state.ResumeTiming();
        if (!ok) break;
        auto start = std::chrono::steady_clock::now();
        DrawGameScreen();
        const double ms = Milliseconds(start);
        state.SetIterationTime(ms / 1000.0);
        first += ms;
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        DrawGameScreen();
        normal += Milliseconds(start);
        state.ResumeTiming();
    }
    state.counters["monsters_in_view"] = inView;
    state.counters["full_hud_frame_ms"] = state.iterations() > 0 ? normal / static_cast<double>(state.iterations()) : 0.0;
    state.counters["x_full_hud_frame"] = normal > 0.0 ? first / normal : 0.0;
    if (!ok) state.SkipWithError("the stairs could not be taken");
    if (ok && inView < 20) {
        const std::string why = "only " + std::to_string(inView) + " monsters could be put in view of the stairs";
        state.SkipWithError(why.c_str());
    }
}
BENCHMARK(BM_FirstFrameOnArrivalWith20MonstersInView)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// Whether the autosave's cloud copy lies in the store's folder and holds exactly the bytes of
// the autosave in the user folder.
bool AutosaveCloudCopyMatches() {
    return bench_store::CloudCopyHolds(UseTemporaryUserDir("stairs_bench") + "/autosave.sav", "autosave.sav");
}

// The stairs key from the tenth level to the first frame of a new eleventh, with the store
// running and the cloud on: the autosave with its cloud copy, the list of saves and the record
// of the copies as far as the step waits for them (a build with the cloud worker writes them
// after the frame), the generation, the first frame. After each descent the bench waits
// (untimed) for the cloud copies ("cloud_after_ms": how long they took after the first frame)
// and reads the autosave's cloud copy back from the store's folder: it must equal the autosave.
void BM_TakeStairsDownToANewLevelWithTheStore(benchmark::State& state) {
    {
        QuietStdout quiet;
        if (!bench_store::StartTheStore("stairs_bench")) {
            state.SkipWithError("the store could not be started with the cloud on");
            return;
        }
    }
    StairsBench& bench = StairsBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded or the stairs not taken");
        return;
    }
    QuietStdout quiet;
    bool ok = bench.GoTo(9);
    bool copied = true;
    size_t savedLevels = 0;
    double after = 0.0;
    for (auto _ : state) {
        if (!ok) break;
        savedLevels = GameLevels.size();
        const auto start = std::chrono::steady_clock::now();
        ok = GoDown();
        DrawGameScreen();
        state.SetIterationTime(Milliseconds(start) / 1000.0);
        state.PauseTiming();
        after += bench_store::WaitForTheCloudCopies();
        copied = copied && AutosaveCloudCopyMatches();
        Level* below = CurrentLevel;
        ok = ok && GoUp();
        // The way back up autosaves too; its copies are written before the next descent, as
        // a player spends a while on a level before the next stairs.
        bench_store::WaitForTheCloudCopies();
        if (ok) {
            for (size_t i = 0; i < GameLevels.size(); ++i) {
                if (GameLevels[i] == below) {
                    GameLevels.erase(GameLevels.begin() + static_cast<std::ptrdiff_t>(i));
                    delete below;
                    break;
                }
            }
        }
        state.ResumeTiming();
    }
    state.counters["levels_saved"] = static_cast<double>(savedLevels);
    state.counters["cloud_after_ms"] = state.iterations() > 0 ? after / static_cast<double>(state.iterations()) : 0.0;
    if (!ok) state.SkipWithError("the stairs could not be taken");
    if (ok && !copied) state.SkipWithError("the autosave's cloud copy is missing or differs from the autosave");
}
// Last: it leaves the store running.
BENCHMARK(BM_TakeStairsDownToANewLevelWithTheStore)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
