// In-game frame benchmarks: painting one 1280 x 720 frame into the game's own video surface
// (made by SDL_SetVideoMode exactly as start-up makes the window, so every picture is blitted
// to the format the game really draws to) - a generated level around the hero, the HUD, the
// ticker with a few lines and the pointer (bench/play_scene.h) - and a whole frame pass
// (painting, the present of the video surface on the fixed frame clock, the animation step).
// For scale, clearing the same surface with memset. Each reports frames per second ("fps")
// and the allocations a frame makes ("allocs_per_frame"; a frame should make none).
//
// Runs in the assembled game folder: the folder "game" beside this program, or the one named
// by VAULTMERE_GAME_ROOT. With VAULTMERE_FRAME_PNG=file the last painted frame is written
// there as a PNG for a look at it.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/game_root.h"
#include "bench/play_scene.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/game_frame.h"
#include "core/random.h"
#include "creatures/player.h"
#include "creatures/monster.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "levelgen/level_content.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/object_queue.h"
#include "media/eye_candy.h"
#include "media/text.h"

// Every allocation of the process is counted, so each benchmark can report how many a frame
// makes.
std::atomic<uint64_t> AllocationCount{0};

void* operator new(size_t size) {
    ++AllocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replacement operators pair malloc with free themselves; GCC cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// The window and the scene, made once for all benchmarks.
class FrameBench {
public:
    static FrameBench& Get() {
        static FrameBench bench;
        return bench;
    }
    bool ok() const { return ok_; }
    PlayScene& scene() { return scene_; }

private:
    FrameBench() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::printf("frame_bench: %s\n", SDL_GetError());
            return;
        }
        SDL_Surface* window = SDL_SetVideoMode(1280, 720, 32, 0);
        if (window == nullptr) {
            std::printf("frame_bench: no video mode: %s\n", SDL_GetError());
            return;
        }
        ok_ = scene_.Open(GameRoot(), window, PlayScene::Setup());
    }

    bool ok_ = false;
    PlayScene scene_;
};

// Writes the screen surface as an RGB PNG when VAULTMERE_FRAME_PNG names a file.
void WriteFramePng() {
    const char* file = std::getenv("VAULTMERE_FRAME_PNG");
    if (file == nullptr || ScreenSurface == nullptr) return;
    SDL_Surface* s = ScreenSurface;
    std::unique_ptr<unsigned char[]> rgb(new unsigned char[static_cast<size_t>(s->w) * s->h * 3]);
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], s->format, &r, &g, &b);
            unsigned char* out = rgb.get() + (static_cast<size_t>(y) * s->w + x) * 3;
            out[0] = r;
            out[1] = g;
            out[2] = b;
        }
    }
    if (!stbi_write_png(file, s->w, s->h, 3, rgb.get(), s->w * 3)) {
        std::printf("frame_bench: could not write %s\n", file);
    }
}

void ReportFps(benchmark::State& state, uint64_t allocations) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Paints one frame untimed (the first frame loads the drawing art and fills the text cache),
// then one per iteration, each after `beforeEach` (when given) has run untimed; answers the
// allocations the timed frames made.
uint64_t PaintFrames(benchmark::State& state, const std::function<void()>& beforeEach = nullptr) {
    DrawGameScreen();
    uint64_t allocations = 0;
    for (auto _ : state) {
        if (beforeEach) {
            state.PauseTiming();
            beforeEach();
            state.ResumeTiming();
        }
        const uint64_t before = AllocationCount;
        DrawGameScreen();
        benchmark::DoNotOptimize(ScreenSurface->pixels);
        benchmark::ClobberMemory();
        allocations += AllocationCount - before;
    }
    return allocations;
}

// Painting only: what DrawGameScreen costs per frame.
void BM_DrawGameScreen(benchmark::State& state, bool explored) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    bench.scene().SetExplored(explored);
    const uint64_t allocations = PaintFrames(state);
    WriteFramePng();
    ReportFps(state, allocations);
}
BENCHMARK_CAPTURE(BM_DrawGameScreen, start_of_game, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawGameScreen, whole_level_seen, true)->Unit(benchmark::kMicrosecond);

// The whole HUD: the menu bar and the portrait loaded as a game loads them, the minimap at its
// largest size; the level explored.
class FullHud {
public:
    explicit FullHud(FrameBench& bench) : savedSize_(Layout.minimapSize) {
        static bool loaded = false;
        if (!loaded) {
            MenuBarLoad();
            LoadPortraits();
            loaded = true;
        }
        bench.scene().SetExplored(true);
        Layout.minimapSize = 3;
    }
    ~FullHud() { Layout.minimapSize = savedSize_; }
    FullHud(const FullHud&) = delete;
    FullHud& operator=(const FullHud&) = delete;

private:
    int32_t savedSize_;
};

// The whole HUD over the explored level: menu bar, portrait, belts and the minimap at its
// largest size.
void BM_DrawGameScreenFullHud(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    FullHud hud(bench);
    const uint64_t allocations = PaintFrames(state);
    WriteFramePng();
    ReportFps(state, allocations);
}
BENCHMARK(BM_DrawGameScreenFullHud)->Unit(benchmark::kMicrosecond);

// The first frame of a game: the full HUD over the explored level painted from an empty
// text cache, so every text of the frame, the belts' outlined key numbers among them, is
// rendered and composed afresh as when a game has just begun. The cache is emptied between
// frames (not timed).
void BM_DrawGameScreenFirstFrameOfAGame(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    FullHud hud(bench);
    // The first, untimed frame loads the drawing art once, as start-up has it before any game.
    const uint64_t allocations = PaintFrames(state, [] { ClearTextCache(); });
    WriteFramePng();
    ReportFps(state, allocations);
}
BENCHMARK(BM_DrawGameScreenFirstFrameOfAGame)->Unit(benchmark::kMicrosecond);

}  // namespace
// What a game's end does to the texts; builds that had no such step emptied the cache there.
void KeepRecentTextsOnly() __attribute__((weak));
namespace {

void EndAGameForTheTexts() {
    if (KeepRecentTextsOnly != nullptr) {
        KeepRecentTextsOnly();
    } else {
        ClearTextCache();
    }
}

// The first frame of the next game, as a player who starts one after another meets it: the
// game before drew its ticker lines (250 of them, each once) and frames of the full HUD, then
// ended as a game ends; the next game's first frame is timed. Untimed before each frame: the
// ticker lines, one full frame, the game's end.
void BM_DrawGameScreenFirstFrameOfTheNextGame(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    FullHud hud(bench);
    int game = 0;
    const uint64_t allocations = PaintFrames(state, [&game] {
        ++game;
        for (int i = 0; i < 250; ++i) {
            const std::string line = "Game " + std::to_string(game) + ": the test monster takes " + std::to_string(i) + " damage.";
            DrawText(10, 10, line.c_str(), kTextWhite, nullptr, TickerFont);
        }
        DrawGameScreen();
        EndAGameForTheTexts();
    });
    WriteFramePng();
    ReportFps(state, allocations);
}
BENCHMARK(BM_DrawGameScreenFirstFrameOfTheNextGame)->Unit(benchmark::kMicrosecond);

// The inventory window open over the full HUD with every backpack cell holding an item (one
// of each kind of the item database, in its order; every third a stack, so its count is
// drawn too). The pointer rests on the play field, so no item tooltip shows.
void BM_DrawGameScreenInventoryFullPack(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    FullHud hud(bench);
    std::vector<Item*> pack;
    for (const ItemDef* def : ItemDefLists.all) {
        if (static_cast<int32_t>(pack.size()) == kInventoryCells) break;
        Item* item = CreateItem(def);
        if (item == nullptr) continue;
        if (item->cursorSprite == nullptr) {
            delete item;
            continue;
        }
        if (pack.size() % 3 == 0) item->count = 2 + static_cast<int32_t>(pack.size() % 17);
        InventoryGrid.cells[pack.size()] = item;
        pack.push_back(item);
    }
    if (static_cast<int32_t>(pack.size()) < kInventoryCells) {
        state.SkipWithError("the item database has too few items with pictures for a full pack");
    } else {
        Layout.inventoryOpen = 1;
        const uint64_t allocations = PaintFrames(state);
        WriteFramePng();
        ReportFps(state, allocations);
        state.counters["items"] = static_cast<double>(pack.size());
    }
    Layout.inventoryOpen = 0;
    InventoryGrid.Clear();
    for (Item* item : pack) delete item;
}
BENCHMARK(BM_DrawGameScreenInventoryFullPack)->Unit(benchmark::kMicrosecond);

// The busy frame of a fight in a crowd, over the full HUD: 60 monsters awake on the squares in
// view round the hero (their health bars drawn over them), 64 glints playing (each held on
// its first frame) and 150 floating texts, each with its shadow, over the monsters.
void BM_DrawGameScreenBusy(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    FullHud hud(bench);
    Level* level = bench.scene().level();
    Player* hero = bench.scene().hero();
    CSRand(5);
    MTSeed(5);
    // The open squares in view, nearest the hero first (rings outward).
    std::vector<Monster*> crowd;
    for (int32_t ring = 1; ring < 12 && crowd.size() < 60; ++ring) {
        for (int32_t dy = -ring; dy <= ring && crowd.size() < 60; ++dy) {
            for (int32_t dx = -ring; dx <= ring && crowd.size() < 60; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring || dy < -4 || dy > 4) continue;
                const int32_t x = hero->x + dx;
                const int32_t y = hero->y + dy;
                const LevelCell* cell = level->GetCell(x, y);
                if (cell == nullptr || !cell->HasFlag(SquareFlag::Visible) || !cell->contents.empty()) continue;
                if (cell->type != SquareType::Floor) continue;
                if (Monster* m = SpawnMonster(*level, x, y, false, false, false)) {
                    m->statusFlags &= ~(Monster::kStatusAsleep | Monster::kStatusPacified);
                    crowd.push_back(m);
                }
            }
        }
    }
    bench.scene().SetExplored(true);
    LoadGlints();
    for (int32_t i = 0; i < 64; ++i) SpawnGlint(hero->x - 8 + i % 16, hero->y - 4 + (i / 16) * 2, nullptr);
    ClearEyeCandy();
    DrawGameScreen();  // places every creature's picture on the screen, where its text floats from
    static const char* const kTexts[] = {"-12", "Dodge!", "+3", "Resisted", "-7", "Critical!"};
    for (int32_t i = 0; i < 150; ++i) {
        const Monster* target = crowd.empty() ? nullptr : crowd[static_cast<size_t>(i) % crowd.size()];
        ShowFloatingText(target != nullptr ? target->bob : hero->bob, kTexts[i % 6]);
    }
    const uint64_t allocations = PaintFrames(state);
    state.counters["monsters"] = static_cast<double>(crowd.size());
    state.counters["glints"] = static_cast<double>(GlintCount());
    state.counters["floating_texts"] = static_cast<double>(EyeCandyCountForTests()) / 2.0;
    WriteFramePng();
    ClearEyeCandy();
    for (GlintSlot& slot : Glints) slot.active = 0;
    for (Monster* m : crowd) QueueObjectDeletion(m);
    DeleteQueuedObjects();
    ReportFps(state, allocations);
    if (crowd.size() < 60) state.SkipWithError("fewer than 60 open squares in view for the crowd");
}
BENCHMARK(BM_DrawGameScreenBusy)->Unit(benchmark::kMicrosecond);

// The explored level with 64 glints playing round the hero (each held on its first frame):
// the glints lie between the map's layers, so the squares under them are painted again.
void BM_DrawGameScreenWith64Glints(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    bench.scene().SetExplored(true);
    LoadGlints();
    CSRand(5);
    const Player* hero = bench.scene().hero();
    for (int32_t i = 0; i < 64; ++i) SpawnGlint(hero->x - 8 + i % 16, hero->y - 4 + (i / 16) * 2, nullptr);
    const uint64_t allocations = PaintFrames(state);
    state.counters["glints"] = static_cast<double>(GlintCount());
    WriteFramePng();
    for (GlintSlot& slot : Glints) slot.active = 0;
    ReportFps(state, allocations);
}
BENCHMARK(BM_DrawGameScreenWith64Glints)->Unit(benchmark::kMicrosecond);

// Frames that each show a line posted since the last one (a burst of messages): the line is
// posted between frames (not timed), so allocs_per_frame counts what the painting makes.
void BM_DrawGameScreenWithANewTickerLineEachFrame(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    bench.scene().SetExplored(true);
    int64_t line = 0;
    static const char* const kLines[] = {"The door creaks open.", "You hear distant footsteps.",
                                         "A cold wind blows through the hall.", "Something glitters on the floor."};
    const uint64_t allocations = PaintFrames(state, [&line] {
        ClearTicker();
        AddText(std::string(kLines[line % 4]) + " (" + std::to_string(line) + ")", true);
        ++line;
    });
    ClearTicker();
    ReportFps(state, allocations);
}
BENCHMARK(BM_DrawGameScreenWithANewTickerLineEachFrame)->Unit(benchmark::kMicrosecond);

// A whole frame pass of the play loop on the fixed frame clock (no 2 ms sleep): painting, the
// present of the video surface and the animation step.
void BM_FramePass(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    bench.scene().SetExplored(true);
    SetFixedFrameTime(16);
    DrawGameScreen();
    AdvanceFrame();
    const uint64_t before = AllocationCount;
    for (auto _ : state) {
        DrawGameScreen();
        AdvanceFrame();
        benchmark::ClobberMemory();
    }
    const uint64_t allocations = AllocationCount - before;
    WriteFramePng();
    ReportFps(state, allocations);
}
BENCHMARK(BM_FramePass)->Unit(benchmark::kMicrosecond);

// The floor a frame is measured against: writing every pixel of the same surface once.
void BM_ClearScreenMemset(benchmark::State& state) {
    FrameBench& bench = FrameBench::Get();
    if (!bench.ok()) {
        state.SkipWithError("the game folder could not be loaded");
        return;
    }
    SDL_Surface* s = ScreenSurface;
    const size_t bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
    const uint64_t before = AllocationCount;
    for (auto _ : state) {
        std::memset(s->pixels, 0, bytes);
        benchmark::DoNotOptimize(s->pixels);
        benchmark::ClobberMemory();
    }
    ReportFps(state, AllocationCount - before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ClearScreenMemset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
