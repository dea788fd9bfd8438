// Crowds of hunting monsters closing in on the hero over a hundred turns: the square of every
// monster after every turn, folded into one digest, is pinned. Each monster's way - its direct
// steps, the searched steps round the crowd and round walls, water and blocked squares, and
// every tie between equally short ways - shows in the digest, so a faster turn has to walk
// every monster exactly where it walked before. The digests are lines of
// tests/creatures/golden/monster_crowds.txt (scripts/regenerate_goldens.sh).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "levels/path_finding.h"
#include "shell/turn_engine.h"
#include "support/golden_files.h"
#include "tests/creatures/fight_fixture.h"
#include "tests/support/quiet_turn_calls.h"

namespace {

struct CrowdCase {
    const char* name;
    uint32_t layoutSeed;  // walls, water, blocked squares and stairs
    uint32_t gameSeed;    // the game's generators
    int32_t side;
    int32_t hunters;
    int32_t turns;
    bool liquids;  // water pools, diagonal walls, blocked squares and stairs besides walls
};

// Printed by its name: test listings then read the same from build to build (the bytes of the
// name's pointer would not).
void PrintTo(const CrowdCase& c, std::ostream* out) { *out << c.name; }

uint64_t Fold(uint64_t digest, int32_t value) {
    for (int32_t byte = 0; byte < 4; ++byte) {
        digest ^= static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * byte));
        digest *= 1099511628211ull;
    }
    return digest;
}

// The map of a case: a walled room with wall runs across it and, for the liquid cases, water
// pools, diagonal walls, blocked floor and stairs.
std::vector<std::string> CrowdMap(const CrowdCase& c) {
    std::mt19937 layout(c.layoutSeed);
    auto roll = [&layout](int32_t below) { return static_cast<int32_t>(layout() % static_cast<uint32_t>(below)); };
    std::vector<std::string> rows(static_cast<size_t>(c.side), std::string(static_cast<size_t>(c.side), '.'));
    auto set = [&](int32_t x, int32_t y, char letter) {
        if (x > 0 && y > 0 && x < c.side - 1 && y < c.side - 1) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = letter;
    };
    for (int32_t i = 0; i < c.side; ++i) {
        rows[0][static_cast<size_t>(i)] = '#';
        rows[static_cast<size_t>(c.side - 1)][static_cast<size_t>(i)] = '#';
        rows[static_cast<size_t>(i)][0] = '#';
        rows[static_cast<size_t>(i)][static_cast<size_t>(c.side - 1)] = '#';
    }
    for (int32_t run = 0; run < c.side / 4; ++run) {
        const int32_t x = 1 + roll(c.side - 2);
        const int32_t y = 1 + roll(c.side - 2);
        const int32_t length = 3 + roll(8);
        const bool across = roll(2) == 0;
        for (int32_t i = 0; i < length; ++i) set(across ? x + i : x, across ? y : y + i, '#');
    }
    if (c.liquids) {
        for (int32_t pool = 0; pool < c.side / 8; ++pool) {
            const int32_t x = 1 + roll(c.side - 2);
            const int32_t y = 1 + roll(c.side - 2);
            for (int32_t dy = 0; dy < 3; ++dy) {
                for (int32_t dx = 0; dx < 4; ++dx) set(x + dx, y + dy, '~');
            }
        }
        for (int32_t line = 0; line < c.side / 8; ++line) {
            const int32_t x = 1 + roll(c.side - 2);
            const int32_t y = 1 + roll(c.side - 2);
            const int32_t step = roll(2) == 0 ? 1 : -1;
            for (int32_t i = 0; i < 6; ++i) set(x + i * step, y + i, '#');
        }
        for (int32_t i = 0; i < c.side / 2; ++i) set(1 + roll(c.side - 2), 1 + roll(c.side - 2), 'B');
        for (int32_t i = 0; i < 6; ++i) set(1 + roll(c.side - 2), 1 + roll(c.side - 2), i % 2 == 0 ? '<' : '>');
    }
    return rows;
}

class MonsterCrowdTest : public FightTest, public ::testing::WithParamInterface<CrowdCase> {
protected:
    void SetUp() override {
        FightTest::SetUp();
        savedCalls_ = TurnCalls;
        QuietTurnCalls();
        // Every blow misses: nobody dies, the crowd stays whole.
        hero_.stat[kStatLife] = 1000000;
        hero_.health = 1000000;
        hero_.stat[kStatDodge] = 100;
    }
    void TearDown() override {
        ApplyDeferredObjectMoves();
        DeleteQueuedObjects();
        hero_.PlaceOnLevel(0, 0, nullptr, 0);
        room_.reset();
        TurnCalls = savedCalls_;
        FightTest::TearDown();
    }
    // The open square nearest (x, y) in scan order round it, for the hero.
    void PlaceHeroNear(int32_t x, int32_t y) {
        Level* level = room_->get();
        for (int32_t reach = 0; reach < level->width; ++reach) {
            for (int32_t dy = -reach; dy <= reach; ++dy) {
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    const int32_t sx = x + dx;
                    const int32_t sy = y + dy;
                    if (level->SquareKind(sx, sy) != SquareType::Floor) continue;
                    if (level->IsSquareBlocked(sx, sy, true, true)) continue;
                    hero_.PlaceOnLevel(sx, sy, level, 1);
                    return;
                }
            }
        }
    }

    std::unique_ptr<ScopedTestLevel> room_;
    TurnEngineCalls savedCalls_{};
};

TEST_P(MonsterCrowdTest, EveryMonsterWalksThePinnedWayTurnAfterTurn) {
    const CrowdCase& c = GetParam();
    room_.reset(new ScopedTestLevel(CrowdMap(c)));
    Level* level = room_->get();
    BuildAStarForLevel();
    CSRand(c.gameSeed);
    MTSeed(c.gameSeed);
    PlaceHeroNear(c.side / 2, c.side / 2);

    // Hunters on every other square of every other row, row by row, as far as they go.
    std::vector<Monster*> hunters;
    for (int32_t y = 2; y < c.side - 1 && static_cast<int32_t>(hunters.size()) < c.hunters; y += 2) {
        for (int32_t x = 2; x < c.side - 1 && static_cast<int32_t>(hunters.size()) < c.hunters; x += 3) {
            if (!level->IsSquarePassableForMonster(nullptr, x, y, 0) || level->IsSquareBlocked(x, y, true, true)) continue;
            Monster* monster = new Monster(monDBFindByName("Diggle"));
            monster->noticed = true;
            monster->relentless = true;
            monster->PlaceOnLevel(x, y, level, 1);
            hunters.push_back(monster);
        }
    }
    ASSERT_EQ(static_cast<int32_t>(hunters.size()), c.hunters);

    // The hero moves to a new corner of the room every twenty-five turns, so the crowd
    // breaks up and searches its way round again.
    const int32_t quarter = c.side / 4;
    const int32_t heroStops[4][2] = {{quarter, quarter}, {3 * quarter, quarter}, {3 * quarter, 3 * quarter}, {quarter, 3 * quarter}};
    uint64_t digest = 14695981039346656037ull;
    int32_t closeAtTheEnd = 0;
    for (int32_t turn = 0; turn < c.turns; ++turn) {
        if (turn > 0 && turn % 25 == 0) PlaceHeroNear(heroStops[(turn / 25) % 4][0], heroStops[(turn / 25) % 4][1]);
        AdvanceTurn();
        digest = Fold(digest, turn);
        for (const Monster* monster : hunters) {
            digest = Fold(digest, monster->x);
            digest = Fold(digest, monster->y);
        }
    }
    for (const Monster* monster : hunters) {
        if (std::abs(monster->x - hero_.x) + std::abs(monster->y - hero_.y) <= 9) ++closeAtTheEnd;
    }
    // The crowd did close in, so the searches round it ran.
    EXPECT_GE(closeAtTheEnd, 16);
    EXPECT_TRUE(GoldenValues("tests/creatures/golden/monster_crowds.txt").Matches(c.name, GoldenHex(digest)));
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, MonsterCrowdTest,
    ::testing::Values(CrowdCase{"WalledRoom300", 11, 1, 60, 300, 100, false},
                      CrowdCase{"WaterAndBlockers200", 23, 7, 50, 200, 100, true}),
    [](const ::testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

}  // namespace
