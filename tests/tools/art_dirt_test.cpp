// The "Patch of Dirt", the spot the hero digs in, as the player sees it on the floor: a low,
// flat patch of loose earth with a ragged edge, not a shaded ball with a shine on it (which
// reads as a boulder or a thing to pick up). Lightness is CIE L* (sRGB, D65 white).
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR
namespace {

// What the eye takes from a picture's silhouette (alpha >= 128) and its shading.
struct Patch {
  double depthToWidth = 0;  // rows inked over columns inked
  double shine = 0;         // the lightest pixel's L* above the mean L*
  double slope = 0;         // L* lost from the upper-left corner of the inked box to the lower right
  double ragged = 0;        // spread of the rim's distance from the middle, against an ellipse
};

Patch Measure(const artw::Canvas& c) {
  Patch m;
  int x0 = c.width, x1 = -1, y0 = c.height, y1 = -1, n = 0;
  double sumL = 0, maxL = 0, sx = 0, sy = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (c.Get(x, y).a < 128) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
      const double L = artseeing::ToLab(c.Get(x, y)).L;
      sumL += L;
      maxL = std::max(maxL, L);
      sx += x;
      sy += y;
      ++n;
    }
  if (n == 0) return m;
  const double cx = sx / n, cy = sy / n;
  m.depthToWidth = static_cast<double>(y1 - y0 + 1) / (x1 - x0 + 1);
  m.shine = maxL - sumL / n;
  // The plane L* = a + b u + c v fitted (least squares) over the inked pixels, u and v running
  // from -1/2 to 1/2 across the inked box: b + c is the light lost from the upper-left corner to
  // the lower-right one. A mean of one half against the other would halve a steady slope and
  // let pebbles hide it.
  double suu = 0, svv = 0, suv = 0, sul = 0, svl = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (c.Get(x, y).a < 128) continue;
      const double L = artseeing::ToLab(c.Get(x, y)).L;
      const double u = (x - cx) / (x1 - x0 + 1), v = (y - cy) / (y1 - y0 + 1);
      suu += u * u, svv += v * v, suv += u * v, sul += u * L, svl += v * L;
    }
  // u and v have mean 0 (they are taken from the centroid), so the normal equations lose a.
  const double det = suu * svv - suv * suv;
  if (det > 1e-9) {
    const double b = (sul * svv - svl * suv) / det, cc = (svl * suu - sul * suv) / det;
    m.slope = -(b + cc);
  }
  // Out from the middle in 36 directions to the last inked pixel, each distance over that of
  // the ellipse filling the picture's inked box in the same direction: 1 all round for an oval.
  const double a = (x1 - x0 + 1) / 2.0, b = (y1 - y0 + 1) / 2.0;
  double lo = 1e9, hi = 0;
  for (int i = 0; i < 36; ++i) {
    const double t = i * 3.14159265358979 / 18.0, dx = std::cos(t), dy = std::sin(t);
    double r = 0;
    for (double s = 0; s < c.width + c.height; s += 0.25) {
      const int x = static_cast<int>(std::floor(cx + 0.5 + s * dx)), y = static_cast<int>(std::floor(cy + 0.5 + s * dy));
      if (x < 0 || y < 0 || x >= c.width || y >= c.height) break;
      if (c.Get(x, y).a >= 128) r = s;
    }
    const double oval = a * b / std::sqrt(b * b * dx * dx + a * a * dy * dy);
    lo = std::min(lo, r / oval);
    hi = std::max(hi, r / oval);
  }
  m.ragged = hi - lo;
  return m;
}

artw::Canvas Dirt() {
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest.txt"))
    if (e.path == "dungeon/patch_of_dirt.spr") return artw::DrawEntryFrame(e, 0, 1);
  ADD_FAILURE() << "no dungeon/patch_of_dirt.spr in the manifest";
  return artw::Canvas(1, 1);
}

}  // namespace

TEST(PatchOfDirt, LiesLowAndFlatOnTheFloorWithARaggedEdge) {
  const Patch m = Measure(Dirt());
  EXPECT_LE(m.depthToWidth, 0.7) << "the patch stands as tall as it is wide, like a ball";
  EXPECT_LE(m.shine, 15.0) << "a shine stands out on the patch, as on something round and hard";
  EXPECT_LE(std::fabs(m.slope), 4.0) << "the patch is lit from one side and shaded on the other, like a bulge";
  EXPECT_GE(m.ragged, 0.15) << "the patch's edge is a smooth oval";
}

// The slope alone tells the patch lit from one side: the very picture with its light falling
// off from the upper left to the lower right (a fifth brighter at one corner, a fifth darker at
// the other) keeps its outline, edge and shine but no longer lies flat.
TEST(PatchOfDirt, TheSlopeAloneCatchesAPatchShadedFromOneSide) {
  artw::Canvas lit = Dirt();
  for (int y = 0; y < lit.height; ++y)
    for (int x = 0; x < lit.width; ++x) {
      const artw::Rgba p = lit.Get(x, y);
      if (p.a == 0) continue;
      const float t = static_cast<float>(x + y) / (lit.width + lit.height - 2);
      lit.Set(x, y, artw::WithAlpha(artw::Shade(p, 1.2f - 0.4f * t), p.a));
    }
  const Patch flat = Measure(Dirt());
  const Patch m = Measure(lit);
  EXPECT_GT(m.slope, 4.0);
  EXPECT_LE(m.depthToWidth, 0.7);
  EXPECT_LE(m.shine, 15.0);
  EXPECT_GE(m.ragged, 0.15);
  // Lit from the other side, the slope turns negative: the test takes its size.
  artw::Canvas other = Dirt();
  for (int y = 0; y < other.height; ++y)
    for (int x = 0; x < other.width; ++x) {
      const artw::Rgba p = other.Get(x, y);
      if (p.a == 0) continue;
      const float t = static_cast<float>(x + y) / (other.width + other.height - 2);
      other.Set(x, y, artw::WithAlpha(artw::Shade(p, 0.8f + 0.4f * t), p.a));
    }
  EXPECT_LT(Measure(other).slope, -4.0);
  EXPECT_LE(std::fabs(flat.slope), 4.0);
}

// The measures tell the old picture of the spot, a ball drawn with a shine, from a patch.
TEST(PatchOfDirt, TheMeasuresCatchAShadedBall) {
  artw::Canvas ball(32, 32);
  const artw::ShapeFn puddle = artw::FindShape("puddle");
  ASSERT_NE(puddle, nullptr);
  artw::ShapeArgs args;
  args.colour = artw::Rgba{0x5C, 0x40, 0x28, 255};
  puddle(ball, args);
  const Patch m = Measure(ball);
  EXPECT_GT(m.depthToWidth, 0.7);
  EXPECT_GT(m.shine, 15.0);
  EXPECT_LT(m.ragged, 0.15);
}
#endif
