// The level-wide content over generated levels of every depth: the quest shrine, teleporter
// pairs, money piles, closet and chest levers and the final boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/tweak.h"
#include "creatures/monster.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/passages.h"
#include "tools/level_gen_check.h"
#include "levels/level.h"
#include "levels/room_templates.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

class LevelContentRulesTest : public LevelGenTest {};

template <class T>
T* FirstOn(Level& level, int32_t x, int32_t y) {
    LevelCell* cell = level.GetCell(x, y);
    if (cell == nullptr) return nullptr;
    for (GameObj* obj : cell->contents) {
        if (T* t = dynamic_cast<T*>(obj)) return t;
    }
    return nullptr;
}

TEST_F(LevelContentRulesTest, GeneratedLevelsCarryTheirLevelWideContent) {
    LoadOurData();
    for (const bool quick : {false, true}) {
        for (int32_t depth = 0; depth <= 9; ++depth) {
            for (uint32_t seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE(testing::Message() << (quick ? "quick" : "normal") << " depth " << depth << " seed "
                                                << seed);
                LevelGenCase genCase;
                genCase.seed = seed;
                genCase.depth = depth;
                genCase.quick = quick;
                testing::internal::CaptureStdout();
                std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
                testing::internal::GetCapturedStdout();
                ASSERT_NE(level, nullptr);

                // One quest shrine, in a room that allows fixtures.
                ASSERT_NE(level->questBlocker, nullptr);
                const RoomTemplate* shrineRoom =
                    level->GetRoomTemplate(level->GetCell(level->questBlocker->x, level->questBlocker->y)->room);
                EXPECT_TRUE(shrineRoom == nullptr || shrineRoom->noblockers == 0);

                int32_t piles = 0;
                int32_t bosses = 0;
                for (GameObj* obj : level->objects) {
                    if (dynamic_cast<Zorkmids*>(obj) != nullptr) ++piles;
                    if (auto* teleporter = dynamic_cast<Teleporter*>(obj)) {
                        // Teleporters come in pairs leading to each other.
                        Teleporter* partner = FirstOn<Teleporter>(*level, teleporter->partnerX, teleporter->partnerY);
                        ASSERT_NE(partner, nullptr);
                        EXPECT_EQ(partner->partnerX, teleporter->x);
                        EXPECT_EQ(partner->partnerY, teleporter->y);
                    }
                    if (auto* lever = dynamic_cast<Lever*>(obj)) {
                        if (lever->kind == 3) {
                            // A chest lever opens the uber chest on its target square.
                            UberChest* chest = FirstOn<UberChest>(*level, lever->targetX, lever->targetY);
                            ASSERT_NE(chest, nullptr);
                            EXPECT_EQ(lever->linked, chest);
                        }
                    }
                    if (auto* monster = dynamic_cast<Monster*>(obj)) {
                        if (monster->customName == "Lord Zarnoch") {
                            ++bosses;
                            EXPECT_TRUE(monster->isNamed);
                            EXPECT_EQ(level->SquareKind(monster->x, monster->y), SquareType::Floor);
                        }
                    }
                }
                // Thirty piles of money, a quarter of them (7) in a quick game, each on a square of
                // its own.
                EXPECT_GE(piles, quick ? 7 : 30);
                // The final boss waits on the last level only.
                EXPECT_EQ(bosses, depth == 9 ? 1 : 0);
            }
        }
    }
}

}  // namespace
