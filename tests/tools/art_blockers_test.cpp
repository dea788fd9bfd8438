// Floor growths as the player sees them on the floor of the branches that place them: moss, which
// the hero walks over, lies low and flat a shade off the floor; coral, which bars the square,
// stands tall, shaded and in strong contrast. Colour distance is CIE76 (Euclidean distance in
// CIE L*a*b*, sRGB with the D65 white).
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR
namespace {

using artseeing::DeltaE76;
using artseeing::Lab;
using artseeing::ToLab;

artw::Canvas Drawn(const std::string& path) {
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_tilesets.txt"))
    if (e.path == path) return artw::DrawEntryFrame(e, 0, 1);
  ADD_FAILURE() << "no " << path;
  return artw::Canvas(1, 1);
}

// What a player sees of a picture laid on a floor colour.
struct Seen {
  double coverage = 0;   // share of the square mostly opaque
  double height = 0;     // rows from the top inked row to the bottom, a share of the square
  double deltaE = 0;     // mean distance of the inked pixels, blended over the floor, to the floor
  double lightness = 0;  // spread (standard deviation) of L* over the inked pixels: shading
};

Seen Look(const artw::Canvas& c, const artw::Rgba& floor) {
  const Lab floorLab = ToLab(floor);
  Seen s;
  int inked = 0, opaque = 0, top = c.height;
  double sumL = 0, sumL2 = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const artw::Rgba p = c.Get(x, y);
      if (p.a >= 128) ++opaque;
      if (p.a < 32) continue;
      ++inked;
      top = std::min(top, y);
      const Lab seen = ToLab(artseeing::Over(p, floor));
      s.deltaE += DeltaE76(seen, floorLab);
      sumL += seen.L;
      sumL2 += seen.L * seen.L;
    }
  const double n = std::max(1, inked);
  s.coverage = static_cast<double>(opaque) / (c.width * c.height);
  s.height = inked ? static_cast<double>(c.height - top) / c.height : 0;
  s.deltaE /= n;
  s.lightness = std::sqrt(std::max(0.0, sumL2 / n - (sumL / n) * (sumL / n)));
  return s;
}

// The mean colour of a branch tile sheet's first floor cell (row 3).
artw::Rgba FloorOf(const std::string& sheetPath) {
  const artw::Canvas sheet = Drawn(sheetPath);
  const int size = sheet.width / 8;
  double r = 0, g = 0, b = 0;
  for (int y = 3 * size; y < 4 * size; ++y)
    for (int x = 0; x < size; ++x) {
      const artw::Rgba p = sheet.Get(x, y);
      r += p.r;
      g += p.g;
      b += p.b;
    }
  const double n = static_cast<double>(size) * size;
  return artw::Rgba{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255};
}

}  // namespace

TEST(FloorGrowths, MossReadsAsFloorDetailAndCoralAsAnObstacle) {
  const artw::Canvas moss = Drawn("dungeon/blockers/moss_tuft.png");
  const artw::Canvas coral = Drawn("dungeon/blockers/coral.png");
  // Every branch places moss (data/game/branchDB.xml); coral must stand out on any floor too.
  for (const char* sheet : {"tilesets/cellars.png", "tilesets/galleries.png", "tilesets/crypts.png", "tilesets/warrens.png",
                            "tilesets/depths.png"}) {
    SCOPED_TRACE(sheet);
    const artw::Rgba floor = FloorOf(sheet);
    const Seen m = Look(moss, floor), c = Look(coral, floor);
    EXPECT_LE(m.deltaE, 20.0) << "moss stands out from the floor like a pickup";
    EXPECT_LE(m.lightness, 6.0) << "moss is shaded like a solid thing";
    EXPECT_GE(c.deltaE, 35.0) << "coral fades into the floor";
    EXPECT_GE(c.lightness, 12.0) << "coral is flat";
    EXPECT_GE(c.height, 0.85) << "coral is not tall";
    EXPECT_GE(c.coverage, 2.0 * m.coverage) << "coral fills no more of its square than moss";
  }
}
#endif
