// Turn benchmark: one world turn (AdvanceTurn) on a 100 x 100 level where 100 awake monsters
// hunt the hero: stepping, searching paths round each other and striking. The same turn with
// 100, 400 and 1000 monsters (BM_TurnWithHuntingMonsters/N, counter "us_per_monster") shows
// whether a turn grows in step with its monsters.
// Times are reported in microseconds per turn.
//
// The monsters start spread over the level and close in on the hero; every 60 turns (outside
// the timing) they go back to their starting squares, so the closing in and the crowding
// round the hero are both measured. The hero dodges every blow, so no splats pile up; what
// the turn prints while it is timed goes to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/quiet_stdout.h"
#include "core/random.h"
#include "shell/turn_engine.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "levels/level.h"
#include "levels/path_finding.h"
#include "media/ticker.h"

namespace {

constexpr int32_t kSide = 100;
constexpr int32_t kTurnsPerRound = 60;

void Nothing() {}
void NothingOnLevel(Level*) {}

void RunHuntingTurns(benchmark::State& state, int32_t monsterCount) {
    const std::string records = "<monDB><monster name=\"Hunter\"><stats numFig=\"3\" numWiz=\"1\" numRog=\"1\"/></monster></monDB>";
    monDBLoadFromText(records.data(), records.size(), "monDB.xml");
    CSRand(1);
    MTSeed(1);

    std::unique_ptr<Level> level(new Level(0, 1));
    level->SetSize(kSide, kSide);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const bool border = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            level->GetCell(x, y)->type = border ? SquareType::Wall : SquareType::Floor;
        }
    }
    Level* savedLevel = CurrentLevel;
    Player* savedHero = CurrentPlayer;
    const TurnEngineCalls savedCalls = TurnCalls;
    CurrentLevel = level.get();
    BuildAStarForLevel();
    TurnCalls.monsterSpawning = Nothing;
    TurnCalls.spawnWanderingMonster = NothingOnLevel;
    TurnCalls.storeCallbacks = Nothing;

    Player* hero = new Player();
    hero->stat[kStatLife] = 1000000;
    hero->health = 1000000;
    hero->stat[kStatDodge] = 100;
    hero->PlaceOnLevel(kSide / 2, kSide / 2, level.get(), 1);
    CurrentPlayer = hero;
    MonsterRecord* record = monDBFindByName("Hunter");
    std::vector<Monster*> monsters;
    for (int32_t i = 0; i < monsterCount; ++i) {
        Monster* monster = new Monster(record);
        monster->noticed = true;
        monster->relentless = true;
        monsters.push_back(monster);
    }
    // Rows spread over the level around the hero: ten rows of ten, nine squares apart, for a
    // hundred; closer together for more.
    const int32_t columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(monsterCount))));
    const int32_t spacing = std::min<int32_t>(9, (kSide - 10) / columns);
    auto spread = [&]() {
        for (int32_t i = 0; i < monsterCount; ++i) {
            monsters[static_cast<size_t>(i)]->PlaceOnLevel(5 + (i % columns) * spacing,
                                                           5 + (i / columns) * spacing, level.get(), 1);
        }
    };
    spread();

    {
        QuietStdout quiet;
        int32_t turn = 0;
        for (auto _ : state) {
            if (++turn % kTurnsPerRound == 0) {
                state.PauseTiming();
                spread();
                state.ResumeTiming();
            }
            AdvanceTurn();
        }
    }
    state.counters["objects"] = static_cast<double>(level->objects.size());
    state.counters["us_per_monster"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * monsterCount * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    int32_t beside = 0;
    for (Monster* monster : monsters) beside += monster->IsAdjacentTo(hero) ? 1 : 0;
    state.counters["beside"] = beside;

    hero->PlaceOnLevel(0, 0, nullptr, 0);
    CurrentPlayer = savedHero;
    delete hero;
    level.reset();
    CurrentLevel = savedLevel;
    TurnCalls = savedCalls;
    ClearMonsterDB();
    ClearTicker();
    ClearTickerLogForTests();
}
void BM_TurnWithAHundredHuntingMonsters(benchmark::State& state) { RunHuntingTurns(state, 100); }
BENCHMARK(BM_TurnWithAHundredHuntingMonsters)->Unit(benchmark::kMicrosecond);

void BM_TurnWithHuntingMonsters(benchmark::State& state) {
    RunHuntingTurns(state, static_cast<int32_t>(state.range(0)));
}
BENCHMARK(BM_TurnWithHuntingMonsters)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
