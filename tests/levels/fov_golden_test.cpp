// The sight pass over generated levels, flag for flag: a fixed walk of viewers over two
// generated levels with their tile layers (every radius from 0 to 9, the level edges, a
// monster zoo found and not found, the whole map revealed now and then) must leave the
// recorded flags on every square after every pass. A checksum of all flag bytes after each
// pass must equal the recorded one (tests/levels/golden/fov_walk.txt; scripts/regenerate_goldens.sh
// records it anew after a meant change), so a cheaper pass cannot change what the hero sees or
// remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "core/save_stream.h"
#include "items_fixtures/chest.h"
#include "items_fixtures/dispenser.h"
#include "items_fixtures/shop_pedestal.h"
#include "items_fixtures/shrines.h"
#include "levelgen/level_load.h"
#include "levels/level.h"
#include "levels/field_of_view.h"
#include "levelgen/level_gfx.h"
#include "support/golden_files.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

// The sight pass alone: the room discovery that ends every pass in play is taken off for the
// walk and put back afterwards.
class FovGolden : public LevelGenTest {
protected:
    void SetUp() override {
        LevelGenTest::SetUp();
        savedHook_ = GetAfterSightPassHookForTests();
        SetAfterSightPassHook(nullptr);
    }
    void TearDown() override {
        SetAfterSightPassHook(savedHook_);
        ZooDiscovered = false;
        LevelGenTest::TearDown();
    }

    SightPassHook savedHook_ = nullptr;
};

// The walk: viewers drawn from a seeded generator, with the corners and edges mixed in, and
// twice (once the zoo is known) a viewer inside the zoo at (zooX, zooY).
uint64_t WalkChecksum(Level& level, uint32_t seed, int32_t zooX, int32_t zooY) {
    uint64_t hash = 14695981039346656037ull;
    MTSeed(seed);
    ZooDiscovered = false;
    for (int32_t pass = 0; pass < 240; ++pass) {
        int32_t x = static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(level.width)));
        int32_t y = static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(level.height)));
        switch (pass % 12) {
            case 3: x = 0; break;
            case 7: y = level.height - 1; break;
            case 11: x = level.width - 1; y = 0; break;
            default: break;
        }
        if (pass == 130 || pass == 200) {
            x = zooX;
            y = zooY;
        }
        const int32_t radius = pass % 10;
        if (pass == 120) ZooDiscovered = true;
        if (pass % 60 == 59) level.RevealMap();
        level.UpdateFieldOfView(x, y, radius);
        for (const LevelCell& cell : level.squares) {
            hash ^= cell.flags;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

TEST_F(FovGolden, AWalkOverGeneratedLevelsLeavesTheRecordedFlags) {
    LoadOurData();
    const LevelGenCase cases[] = {{1, 0, false, false}, {3, 9, false, false}};
    GoldenValues golden("tests/levels/golden/fov_walk.txt");
    for (const LevelGenCase& genCase : cases) {
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        testing::internal::GetCapturedStdout();
        CurrentLevel = level.get();
        GenLevelGFXRep(level.get(), 0, 0, level->width, level->height);
        // The floor of the fifth room becomes a monster zoo.
        ASSERT_GT(level->rooms.size(), 5u);
        const RoomRecord& zoo = *level->rooms[5];
        for (int32_t y = zoo.top; y < zoo.bottom; ++y) {
            for (int32_t x = zoo.left; x < zoo.right; ++x) {
                LevelCell* cell = level->GetCell(x, y);
                if (cell != nullptr && cell->type == SquareType::Floor) cell->type = SquareType::ZooFloor;
            }
        }
        const uint64_t sum =
            WalkChecksum(*level, genCase.seed, (zoo.left + zoo.right) / 2, (zoo.top + zoo.bottom) / 2);
        EXPECT_TRUE(golden.Matches(GenCaseKey(genCase), GoldenHex(sum)));
    }
}

// The low fixtures the hero sees past: chests, uber chests, vending machines, shop pedestals and
// Diggle-god statues.
bool SeenPast(GameObj* obj) {
    return dynamic_cast<Chest*>(obj) != nullptr || dynamic_cast<UberChest*>(obj) != nullptr ||
           dynamic_cast<Dispenser*>(obj) != nullptr || dynamic_cast<ShopPedestal*>(obj) != nullptr ||
           dynamic_cast<DiggleGod*>(obj) != nullptr;
}

// A level saved and loaded again, whether this build saved it or an older one (whose save
// blocks still say that every object hides what lies behind it), shows the hero the same squares
// as the level that was saved: the same walk leaves the same flags.
TEST_F(FovGolden, ALoadedLevelShowsWhatTheSavedOneShowedEvenFromAnOlderSave) {
    LoadOurData();
    const LevelGenCase genCases[] = {{1, 0, false, false}, {3, 9, false, false}};
    for (const LevelGenCase& genCase : genCases) {
        SCOPED_TRACE("seed " + std::to_string(genCase.seed));
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(level, nullptr);
        CurrentLevel = level.get();
        GenLevelGFXRep(level.get(), 0, 0, level->width, level->height);
        int32_t low = 0;
        for (GameObj* obj : level->objects) low += SeenPast(obj) ? 1 : 0;
        ASSERT_GT(low, 0) << "the level has none of the fixtures this test is about";
        SaveWriter current;
        ASSERT_TRUE(level->Save(current));
        // An older build wrote the sight flag every object then had.
        std::vector<GameObj*> lowered;
        for (GameObj* obj : level->objects) {
            if (SeenPast(obj) && obj->blocksSight == 0) {
                obj->blocksSight = 1;
                lowered.push_back(obj);
            }
        }
        SaveWriter older;
        ASSERT_TRUE(level->Save(older));
        for (GameObj* obj : lowered) obj->blocksSight = 0;
        const uint64_t want = WalkChecksum(*level, genCase.seed, level->width / 2, level->height / 2);
        const struct {
            const char* name;
            const SaveWriter* save;
        } saves[] = {{"this build's save", &current}, {"an older build's save", &older}};
        for (const auto& s : saves) {
            SCOPED_TRACE(s.name);
            SaveReader in(s.save->Buffer());
            in.version = kCurrentSaveVersion;
            Level* loaded = Level::LevelForLoading();
            testing::internal::CaptureStdout();
            LoadLevel(*loaded, in);
            testing::internal::GetCapturedStdout();
            ASSERT_FALSE(in.Failed());
            CurrentLevel = loaded;
            for (GameObj* obj : loaded->objects) {
                if (SeenPast(obj)) {
                    EXPECT_EQ(obj->blocksSight, 0) << obj->GetName() << " at " << obj->x << "," << obj->y;
                }
            }
            EXPECT_EQ(WalkChecksum(*loaded, genCase.seed, loaded->width / 2, loaded->height / 2), want);
            GameLevels.erase(std::remove(GameLevels.begin(), GameLevels.end(), loaded), GameLevels.end());
            delete loaded;
            CurrentLevel = level.get();
        }
    }
}

}  // namespace
