// The shore of every liquid square, for each of the 256 ways its eight neighbours can be dry:
// the tiles the pass picks, drawn from a shipped tile sheet through the cells branchDB names,
// show land exactly where the ground around the square is dry.
#include "levelgen/level_gfx.h"
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <utility>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR
namespace {

// One sample point of a square, in 32ths of its side, and the neighbours whose dryness puts land
// there: a point on a side's rim shows land when that side is dry; a corner point when either
// side or the corner square is dry; the middle never.
struct Probe {
  const char* where;
  int x, y;
  uint8_t dryMakesLand;
};

std::vector<Probe> Probes() {
  using namespace Neighbour;
  return {
      {"top, left of middle", 10, 1, U},        {"top middle", 16, 1, U},
      {"top, right of middle", 22, 1, U},       {"bottom, left of middle", 10, 30, D},
      {"bottom middle", 16, 30, D},             {"bottom, right of middle", 22, 30, D},
      {"left, above middle", 1, 10, L},         {"left middle", 1, 16, L},
      {"left, below middle", 1, 22, L},         {"right, above middle", 30, 10, R},
      {"right middle", 30, 16, R},              {"right, below middle", 30, 22, R},
      {"top left corner", 0, 0, U | L | UL},    {"top right corner", 31, 0, U | R | UR},
      {"bottom left corner", 0, 31, D | L | DL}, {"bottom right corner", 31, 31, D | R | DR},
      {"middle", 16, 16, 0},
  };
}

class ShoreSheet {
public:
  ShoreSheet() {
    const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest_tilesets.txt");
    for (const artw::ManifestEntry& e : entries)
      if (e.path == "tilesets/cellars.png") sheet_ = artw::DrawEntryFrame(e, 0, 1);
    size_ = sheet_.width / 8;
    const std::string xml = artseeing::ReadSourceFile("data/game/branchDB.xml");
    const std::string first = xml.substr(0, xml.find("</branch>"));
    const std::regex tileRe("<tile name=\"(water[^\"]*)\" startX=\"(\\d+)\" startY=\"(\\d+)\"");
    for (auto t = std::sregex_iterator(first.begin(), first.end(), tileRe); t != std::sregex_iterator(); ++t)
      cells_[(*t)[1]] = {std::stoi((*t)[2]), std::stoi((*t)[3])};
  }
  bool Ready() const { return size_ > 0 && !cells_.empty(); }

  // Whether the two tiles, the second drawn over the base, show land at the probe.
  bool Land(const LiquidEdgeTiles& tiles, int px, int py) const {
    for (LevelTile t : {tiles.base, tiles.second}) {
      if (t == LevelTile::None) continue;
      const auto cell = cells_.find(LevelTileNameForTests(t));
      EXPECT_NE(cell, cells_.end()) << LevelTileNameForTests(t);
      if (cell == cells_.end()) continue;
      if (sheet_.Get(cell->second.first * size_ + px * size_ / 32, cell->second.second * size_ + py * size_ / 32).a >= 128)
        return true;
    }
    return false;
  }

  // The square as the game paints it: the base tile, then the second one over it.
  artw::Canvas Drawn(const LiquidEdgeTiles& tiles) const {
    artw::Canvas out(size_, size_);
    for (LevelTile t : {tiles.base, tiles.second}) {
      if (t == LevelTile::None) continue;
      const auto cell = cells_.find(LevelTileNameForTests(t));
      EXPECT_NE(cell, cells_.end()) << LevelTileNameForTests(t);
      if (cell == cells_.end()) continue;
      for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
          const artw::Rgba px = sheet_.Get(cell->second.first * size_ + x, cell->second.second * size_ + y);
          if (px.a >= 128) out.Set(x, y, px);
        }
    }
    return out;
  }

private:
  artw::Canvas sheet_;
  int size_ = 0;
  std::map<std::string, std::pair<int, int>> cells_;
};

std::string Pattern(uint8_t dry) {
  using namespace Neighbour;
  auto c = [dry](uint8_t bit) { return (dry & bit) ? 'o' : '~'; };
  return std::string{c(UL), c(U), c(UR), '/', c(L), 'X', c(R), '/', c(DL), c(D), c(DR)};
}

bool Water(const artw::Canvas& c, int x, int y) { return c.Get(x, y).a < 128; }

// The light line of foam that marks where the land meets the water (the earth is dark).
bool Foam(const artw::Canvas& c, int x, int y) { return !Water(c, x, y) && artseeing::ToLab(c.Get(x, y)).L > 65; }

}  // namespace

// Foam is drawn only where the shore meets the water. Two tiles drawn over each other may
// leave one tile's foam on the other's land; a lone pool drawn as two caps did so in its
// rounded corners.
TEST(ShorePatterns, TheShoreLineOfTheDrawnSquareBordersWaterEverywhere) {
  const ShoreSheet sheet;
  ASSERT_TRUE(sheet.Ready());
  int wrong = 0, foamSeen = 0;
  for (int mask = 0; mask < 256; ++mask) {
    const uint8_t dry = static_cast<uint8_t>(mask);
    const LiquidEdgeTiles tiles = LiquidTilesForDryNeighbours(dry);
    const artw::Canvas drawn = sheet.Drawn(tiles);
    int stray = 0;
    for (int y = 0; y < drawn.height; ++y)
      for (int x = 0; x < drawn.width; ++x) {
        if (!Foam(drawn, x, y)) continue;
        ++foamSeen;
        bool bordersWater = false;
        for (const auto& [dx, dy] : {std::pair<int, int>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < drawn.width && ny < drawn.height && Water(drawn, nx, ny))
            bordersWater = true;
        }
        stray += bordersWater ? 0 : 1;
      }
    if (stray > 0) {
      ++wrong;
      ADD_FAILURE() << Pattern(dry) << " (o dry) drawn as " << LevelTileNameForTests(tiles.base) << " + "
                    << LevelTileNameForTests(tiles.second) << ": " << stray << " foam pixels on dry ground";
    }
  }
  EXPECT_GT(foamSeen, 0) << "no foam found on any shore";
  EXPECT_EQ(wrong, 0) << "neighbourhoods drawn with foam away from the water";
}

TEST(ShorePatterns, EveryNeighbourhoodShowsLandExactlyWhereTheGroundIsDry) {
  const ShoreSheet sheet;
  ASSERT_TRUE(sheet.Ready());
  int wrong = 0;
  for (int mask = 0; mask < 256; ++mask) {
    const uint8_t dry = static_cast<uint8_t>(mask);
    const LiquidEdgeTiles tiles = LiquidTilesForDryNeighbours(dry);
    bool right = true;
    for (const Probe& p : Probes()) {
      const bool wantLand = (dry & p.dryMakesLand) != 0;
      if (sheet.Land(tiles, p.x, p.y) != wantLand) {
        right = false;
        ADD_FAILURE() << Pattern(dry) << " (o dry) drawn as " << LevelTileNameForTests(tiles.base) << " + "
                      << LevelTileNameForTests(tiles.second) << ": " << p.where << " shows "
                      << (wantLand ? "water, not land" : "land, not water");
      }
    }
    wrong += right ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0) << "neighbourhoods drawn with a wrong shore";
}

#endif
