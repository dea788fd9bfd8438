// The tile layers of generated levels, square for square: for the seeds of the seed catalogue
// (and a few quick ones) the graphics pass run over the whole generated level must pick the
// recorded tiles and draw the recorded random numbers. A checksum of the three layers (each
// tile named by the branch entry it is) and of both generators afterwards must equal the
// recorded one, so a faster graphics pass cannot change what any level looks like. The
// checksums are lines of tests/levelgen/golden/tile_layers.txt (scripts/regenerate_goldens.sh
// records them anew after a meant change).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/random.h"
#include "levels/branch_db.h"
#include "levelgen/level_gfx.h"
#include "support/golden_files.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

struct Fnv {
    uint64_t hash = 14695981039346656037ull;
    void Add(const std::string& text) {
        for (char c : text) Byte(static_cast<uint8_t>(c));
        Byte(0);
    }
    void Add(uint32_t value) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Byte(uint8_t b) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
};

// The branch entry each tile pointer is: "t:<name>", "f:<floor index>", "d:<decor index>".
std::map<const BranchTileRange*, std::string> TileNames(BranchRecord* branch) {
    std::map<const BranchTileRange*, std::string> names;
    if (branch == nullptr) return names;
    for (const auto& entry : branch->tiles) names[&entry.second] = "t:" + entry.first;
    for (size_t i = 0; i < branch->floors.size(); ++i) names[&branch->floors[i]] = "f:" + std::to_string(i);
    for (size_t i = 0; i < branch->wallDecor.size(); ++i) names[&branch->wallDecor[i]] = "d:" + std::to_string(i);
    return names;
}

// `unknown` counts the tiles that are no entry of the level's branch.
uint64_t LayerChecksum(const Level& level, int32_t* unknown) {
    const std::map<const BranchTileRange*, std::string> names = TileNames(level.GetBranchRecord());
    Fnv fnv;
    for (const std::vector<BranchTileRange*>* layer : {&level.baseTileMap, &level.wallTileMap, &level.topTileMap}) {
        for (const BranchTileRange* tile : *layer) {
            if (tile == nullptr) {
                fnv.Add(std::string("-"));
                continue;
            }
            auto it = names.find(tile);
            if (it == names.end()) ++*unknown;
            fnv.Add(it != names.end() ? it->second : std::string("?"));
        }
    }
    // Both generators where the pass left them.
    fnv.Add(static_cast<uint32_t>(CRand()));
    fnv.Add(MTRandom32());
    return fnv.hash;
}

using TileLayersGolden = LevelGenTest;

TEST_F(TileLayersGolden, GeneratedLevelsGetTheRecordedTiles) {
    LoadOurData();
    const LevelGenCase cases[] = {
        {1, 0, false, false},  // seed, depth, quick, long dungeon
        {2, 3, true, false},
        {3, 9, false, false},  // its two lone pools
        {4, 14, true, true},
        {5, 5, false, false},
        {6, 7, true, false},
    };
    GoldenValues golden("tests/levelgen/golden/tile_layers.txt");
    for (const LevelGenCase& genCase : cases) {
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        CurrentLevel = level.get();
        GenLevelGFXRep(level.get(), 0, 0, level->width, level->height);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(level->HasSquareMapsForTests());
        int32_t unknown = 0;
        const uint64_t sum = LayerChecksum(*level, &unknown);
        EXPECT_EQ(unknown, 0);
        EXPECT_TRUE(golden.Matches(GenCaseKey(genCase), GoldenHex(sum)));
    }
}

}  // namespace
