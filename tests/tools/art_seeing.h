// What the eye sees of generated pictures, for the art tests: colours in CIE L*a*b* (sRGB, D65
// white), the CIE76 colour difference (Euclidean distance in L*a*b*; about 2.3 is just
// noticeable, above 10 two colours read as different), pictures laid over a backdrop as the
// game shows them, and the overlap of two silhouettes (alpha masks).
#pragma once

#include <gtest/gtest.h>

#include "tools/art_manifest.h"
#include "tools/art_review.h"
#include "tools/art_writer.h"
#include "support/source_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace artseeing {

using artw::Lab;
using artw::SilhouetteOverlap;  // share of the pixels either covers that both cover: 1 for one shape
using artw::ToLab;

inline double DeltaE76(const Lab& p, const Lab& q) {
  return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

inline double DeltaE76(artw::Rgba p, artw::Rgba q) { return DeltaE76(ToLab(p), ToLab(q)); }

// The pixel as seen over an opaque backdrop.
inline artw::Rgba Over(artw::Rgba px, artw::Rgba backdrop) {
  const double t = px.a / 255.0;
  auto mix = [t](uint8_t f, uint8_t b) { return static_cast<uint8_t>(std::lround(b + (f - b) * t)); };
  return artw::Rgba{mix(px.r, backdrop.r), mix(px.g, backdrop.g), mix(px.b, backdrop.b), 255};
}

// Mean CIE76 difference, pixel by pixel, of two pictures of one size laid over the backdrop.
inline double MeanDeltaE(const artw::Canvas& p, const artw::Canvas& q, artw::Rgba backdrop) {
  double sum = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) sum += DeltaE76(Over(p.Get(x, y), backdrop), Over(q.Get(x, y), backdrop));
  return sum / std::max(1, p.width * p.height);
}

// Mean CIE76 difference over the pixels where either picture is drawn (alpha >= 128): how
// different two marks look where the eye finds them, however small they are.
inline double MarkDeltaE(const artw::Canvas& p, const artw::Canvas& q, artw::Rgba backdrop) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.Get(x, y).a < 128 && q.Get(x, y).a < 128) continue;
      sum += DeltaE76(Over(p.Get(x, y), backdrop), Over(q.Get(x, y), backdrop));
      ++n;
    }
  return n ? sum / n : 0.0;
}

// Mean L*a*b* colour of the opaque pixels (alpha >= 128).
inline Lab MeanColour(const artw::Canvas& c) {
  Lab sum;
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const artw::Rgba px = c.Get(x, y);
      if (px.a < 128) continue;
      const Lab l = ToLab(px);
      sum.L += l.L;
      sum.a += l.a;
      sum.b += l.b;
      ++n;
    }
  if (n) {
    sum.L /= n;
    sum.a /= n;
    sum.b /= n;
  }
  return sum;
}

// The share of the pixels either picture covers (alpha >= 128) where the two, laid over the
// backdrop, differ by more than 20 in dE76 (twice what reads as another colour): 0 for one
// picture repeated, about half or more for two unlike pictures.
inline double DifferingShare(const artw::Canvas& p, const artw::Canvas& q, artw::Rgba backdrop) {
  int differing = 0, covered = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.Get(x, y).a < 128 && q.Get(x, y).a < 128) continue;
      ++covered;
      differing += DeltaE76(Over(p.Get(x, y), backdrop), Over(q.Get(x, y), backdrop)) > 20.0;
    }
  return covered ? static_cast<double>(differing) / covered : 0.0;
}

#ifdef VAULTMERE_SOURCE_DIR
// A file of the source tree, by its path from the top ("data/art_manifest.txt").
using ::ReadSourceFile;

// The entries of one of the project's art manifests; a manifest that does not parse fails the
// test that reads it.
inline std::vector<artw::ManifestEntry> SourceManifest(const std::string& relative) {
  std::vector<artw::ManifestEntry> entries;
  std::string error;
  EXPECT_TRUE(artw::ParseManifest(ReadSourceFile(relative), &entries, &error)) << relative << ": " << error;
  return entries;
}
#endif

}  // namespace artseeing
