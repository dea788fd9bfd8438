// Floor growths as the player sees them on the floor of the branches that place them: moss, which
// the hero walks over, lies low and flat a shade off the floor; coral, which bars the square,
// stands tall, shaded and in strong contrast. Colour distance is CIE76 (Euclidean distance in
// CIE L*a*b*, sRGB with the D65 white).
#include "tools/art_manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR
namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(VAULTMERE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Lab {
  double l = 0, a = 0, b = 0;
};

Lab ToLab(double r, double g, double b) {
  auto lin = [](double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double R = lin(r), G = lin(g), B = lin(b);
  const double x = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
  const double y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
  const double z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return Lab{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE76(const Lab& p, const Lab& q) {
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

std::vector<artw::ManifestEntry> Entries() {
  std::vector<artw::ManifestEntry> entries;
  std::string error;
  EXPECT_TRUE(artw::ParseManifest(ReadSource("data/art_manifest_tilesets.txt"), &entries, &error)) << error;
  return entries;
}

artw::Canvas Drawn(const std::string& path) {
  for (const artw::ManifestEntry& e : Entries())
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
  const Lab floorLab = ToLab(floor.r, floor.g, floor.b);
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
      const double a = p.a / 255.0;
      const Lab seen = ToLab(p.r * a + floor.r * (1 - a), p.g * a + floor.g * (1 - a), p.b * a + floor.b * (1 - a));
      s.deltaE += DeltaE76(seen, floorLab);
      sumL += seen.l;
      sumL2 += seen.l * seen.l;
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
