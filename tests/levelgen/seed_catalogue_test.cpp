// The seed catalogue: for a few fixed seeds, the text dump of the generated level (square
// kinds, rooms with their template names, placed objects, stair squares with their indices
// and spacing, room titles, door bits) and a hash of its tile layers must stay exactly as
// recorded in tests/levelgen/golden/seed_catalogue.txt.
//
// When a change to generation or to our data is meant to change the levels, record the file
// anew with scripts/regenerate_goldens.sh and review its diff.
#include <gtest/gtest.h>

#include <string>

#include "levelgen/level_gfx.h"
#include "support/golden_files.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

std::string BuildCatalogue() {
    const LevelGenCase cases[] = {
        {1, 0, false, false},  // seed, depth, quick, long dungeon
        {2, 3, true, false},
        {3, 9, false, false},
        {4, 14, true, true},
        {5, 1, false, false},  // stairs both ways, two of them first drawn too close together
    };
    std::string catalogue;
    for (const LevelGenCase& genCase : cases) {
        bool accepted = false;
        testing::internal::CaptureStdout();
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, &accepted);
        testing::internal::GetCapturedStdout();
        catalogue += "== seed " + std::to_string(genCase.seed) + " depth " + std::to_string(genCase.depth) +
                     (genCase.quick ? " quick" : " normal") + (genCase.extended ? " long" : "") +
                     (accepted ? "" : " (gave up)") + "\n";
        catalogue += DescribeLevel(*level);
        GenLevelGFXRep(level.get(), 0, 0, level->width, level->height);
        catalogue += DescribeTileLayers(*level);
    }
    return catalogue;
}

using SeedCatalogueTest = LevelGenTest;

TEST_F(SeedCatalogueTest, FixedSeedsGiveTheRecordedLevels) {
    LoadOurData();
    const std::string catalogue = BuildCatalogue();
    // The same seeds give the same levels within one run, too.
    EXPECT_EQ(BuildCatalogue(), catalogue);
    EXPECT_TRUE(MatchesGoldenFile("tests/levelgen/golden/seed_catalogue.txt", catalogue));
}

}  // namespace
