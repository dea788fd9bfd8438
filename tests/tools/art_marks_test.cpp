// The minimap's marks tell their kinds apart at every zoom: no two kinds share a picture or
// look alike, the hero is the brightest mark, and the stairs up and down are mirror shapes in
// colours of their own.
#include "tools/art_manifest.h"
#include "tools/art_marks.h"
#include "tools/art_review.h"
#include "tests/tools/art_seeing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The minimap's unexplored background and its floor, the colours the marks are seen on.
const artw::Rgba kBackdrops[] = {{16, 14, 12, 255}, {32, 32, 32, 255}};
const int kSizes[] = {5, 8, 11, 14};

// The kind and zoom of a mark file: "ui/icons/minimap_stairsup_3x.png" is stairsup at 11 px.
bool MarkOfPath(const std::string& path, std::string* kind) {
  const std::string prefix = "ui/icons/minimap_";
  if (path.rfind(prefix, 0) != 0) return false;
  std::string name = path.substr(prefix.size(), path.size() - prefix.size() - 4);
  for (const char* zoom : {"_1x", "_2x", "_3x", "_4x"})
    if (name.size() > 3 && name.compare(name.size() - 3, 3, zoom) == 0) name.resize(name.size() - 3);
  *kind = name;
  return true;
}

// Every mark the project's manifest lists, by size and kind.
std::map<int, std::map<std::string, artw::Canvas>> ProjectMarks() {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  std::map<int, std::map<std::string, artw::Canvas>> out;
  for (const artw::ManifestEntry& e : entries) {
    std::string kind;
    if (MarkOfPath(e.path, &kind)) out[e.width][kind] = artw::DrawEntryFrame(e, 0, 1);
  }
  return out;
}

TEST(MinimapMarkArt, EveryKindHasItsOwnPictureAtEverySize) {
  const auto marks = ProjectMarks();
  for (int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    ASSERT_EQ(marks.count(size), 1u);
    const auto& bySize = marks.at(size);
    EXPECT_EQ(bySize.size(), 22u);
    for (auto i = bySize.begin(); i != bySize.end(); ++i)
      for (auto j = std::next(i); j != bySize.end(); ++j) {
        EXPECT_NE(i->second.rgba, j->second.rgba) << i->first << " = " << j->first;
        // The hero is one or the other, never both on one map: they only need to differ.
        if (i->first.find("player") != std::string::npos && j->first.find("player") != std::string::npos) continue;
        // Seen on the map: where the marks are drawn their pixels differ on average by a clear
        // step (CIE76 dE >= 20), or the two silhouettes are different shapes.
        for (const artw::Rgba& backdrop : kBackdrops) {
          const double de = artseeing::MarkDeltaE(i->second, j->second, backdrop);
          const double overlap = artseeing::SilhouetteOverlap(i->second, j->second);
          EXPECT_TRUE(de >= 20.0 || overlap <= 0.7)
              << i->first << " and " << j->first << " look alike: mean dE76 " << de << ", overlap " << overlap;
        }
      }
  }
}

TEST(MinimapMarkArt, HeroIsTheBrightestAndTheStairsPointTheirWay) {
  const auto marks = ProjectMarks();
  for (int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    const auto& m = marks.at(size);
    for (const char* hero : {"player", "fplayer"})
      for (const auto& other : m) {
        if (other.first == "player" || other.first == "fplayer") continue;
        EXPECT_GT(artseeing::MeanColour(m.at(hero)).L, artseeing::MeanColour(other.second).L + 5.0)
            << hero << " is not brighter than " << other.first;
      }
    // Up is wide at the bottom, down wide at the top; and in two clearly different colours.
    auto topHeavy = [](const artw::Canvas& c) {
      int top = 0, bottom = 0;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          if (c.Get(x, y).a < 128) continue;
          if (y < c.height / 2) ++top;
          if (y >= c.height - c.height / 2) ++bottom;
        }
      return top - bottom;
    };
    EXPECT_LT(topHeavy(m.at("stairsup")), 0);
    EXPECT_GT(topHeavy(m.at("stairsdown")), 0);
    EXPECT_GT(artseeing::DeltaE76(artseeing::MeanColour(m.at("stairsup")), artseeing::MeanColour(m.at("stairsdown"))), 40.0);
  }
}

// The minimap's floor and wall colours (interface/minimap.cpp), the squares a mark stands on.
const artw::Rgba kFloor{32, 32, 32, 255};
const artw::Rgba kWall{192, 192, 192, 255};

bool IsHero(const std::string& kind) { return kind == "player" || kind == "fplayer"; }

// WCAG relative luminance (0 black .. 1 white) of an sRGB colour.
double RelativeLuminance(artw::Rgba c) {
  auto linear = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The mean relative luminance of a mark's body: its opaque pixels less the near-black outline
// every mark of 8 pixels and more wears (the pixels artw::MeanBodyLab counts). The outline is
// the same for all; counting it would measure a shape's rim, not how bright the mark is.
double BodyLuminance(const artw::Canvas& c) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const artw::Rgba p = c.Get(x, y);
      if (p.a < 128 || (p.r < 30 && p.g < 30 && p.b < 30)) continue;
      sum += RelativeLuminance(p);
      ++n;
    }
  return n ? sum / n : 0.0;
}

double MeanDeltaE2000(const artw::Canvas& p, const artw::Canvas& q) {
  return artw::DeltaE2000(artw::MeanBodyLab(p), artw::MeanBodyLab(q));
}

// How far apart colours must be to be told apart at a glance on a mark a few pixels wide.
// CIEDE2000 2.3 is a just noticeable difference, 10 a clear one between large patches; small
// patches look alike sooner, so two marks need 15, and a mark that must be found by its colour
// alone (the hero, the stairs) 20 from every other mark.
constexpr double kMarksApart = 15.0;
constexpr double kOwnColourApart = 20.0;
// Two silhouettes are different shapes when at most 70 % of the pixels either covers are
// covered by both (intersection over union).
constexpr double kShapesApart = 0.7;
// A mark that must own its colour: at most a fifth of any other mark (a small accent) may wear
// it.
constexpr double kOwnColourShare = 0.8;
// The hero's luminance contrast with every other mark, (Y1 + 0.05) / (Y2 + 0.05) as WCAG reckons
// contrast: a quarter brighter than the next brightest, clearly more than the few per cent the
// eye barely notices.
constexpr double kHeroBrighter = 1.25;

TEST(MinimapMarkArt, HeroIsTheBrightestMarkInAColourNoOtherWears) {
  const auto marks = ProjectMarks();
  for (int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    ASSERT_EQ(marks.count(size), 1u);
    const auto& m = marks.at(size);
    for (const char* hero : {"player", "fplayer"}) {
      ASSERT_EQ(m.count(hero), 1u) << hero;
      const artw::Canvas& h = m.at(hero);
      const double heroY = BodyLuminance(h);
      for (const auto& [kind, picture] : m) {
        if (IsHero(kind)) continue;
        const double contrast = (heroY + 0.05) / (BodyLuminance(picture) + 0.05);
        EXPECT_GE(contrast, kHeroBrighter) << hero << " is not clearly brighter than " << kind << ": "
                                           << heroY << " against " << BodyLuminance(picture);
        EXPECT_GE(MeanDeltaE2000(h, picture), kOwnColourApart) << hero << " and " << kind << " share a colour";
        EXPECT_GE(artw::ShareOfBodyApartFrom(picture, artw::MeanBodyLab(h), kMarksApart), kOwnColourShare)
            << kind << " wears the colour of " << hero;
      }
    }
  }
}

TEST(MinimapMarkArt, EveryTwoKindsDifferInColourOrInShape) {
  const auto marks = ProjectMarks();
  for (int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    ASSERT_EQ(marks.count(size), 1u);
    const auto& m = marks.at(size);
    for (auto i = m.begin(); i != m.end(); ++i)
      for (auto j = std::next(i); j != m.end(); ++j) {
        if (IsHero(i->first) && IsHero(j->first)) continue;  // never both on one map
        const double de = MeanDeltaE2000(i->second, j->second);
        const double overlap = artw::SilhouetteOverlap(i->second, j->second);
        EXPECT_TRUE(de >= kMarksApart || overlap <= kShapesApart)
            << i->first << " and " << j->first << ": mean colours CIEDE2000 " << de << " apart, silhouettes overlap "
            << overlap;
      }
  }
}

TEST(MinimapMarkArt, TheStairsWearColoursNoOtherMarkWears) {
  const auto marks = ProjectMarks();
  for (int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    ASSERT_EQ(marks.count(size), 1u);
    const auto& m = marks.at(size);
    for (const char* stairs : {"stairsup", "stairsdown"}) {
      ASSERT_EQ(m.count(stairs), 1u) << stairs;
      const artw::Canvas& s = m.at(stairs);
      for (const auto& [kind, picture] : m) {
        if (kind == stairs) continue;
        EXPECT_GE(MeanDeltaE2000(s, picture), kOwnColourApart) << stairs << " and " << kind << " share a colour";
        EXPECT_GE(artw::ShareOfBodyApartFrom(picture, artw::MeanBodyLab(s), kMarksApart), kOwnColourShare)
            << kind << " wears the colour of " << stairs;
      }
    }
  }
}

// A mark stands out of the floor by its colour, and out of a wall by its colour or, from 8
// pixels up, by its black outline.
TEST(MinimapMarkArt, EveryMarkReadsOnTheFloorAndOnAWall) {
  const artw::Lab floor = artw::ToLab(kFloor), wall = artw::ToLab(kWall);
  const auto marks = ProjectMarks();
  for (int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    ASSERT_EQ(marks.count(size), 1u);
    for (const auto& [kind, picture] : marks.at(size)) {
      const artw::Lab body = artw::MeanBodyLab(picture);
      EXPECT_GE(artw::DeltaE2000(body, floor), kMarksApart) << kind << " melts into the floor";
      if (size < 8) {
        EXPECT_GE(artw::DeltaE2000(body, wall), kMarksApart) << kind << " melts into a wall";
        continue;
      }
      int bareRim = 0;  // opaque pixels at the silhouette's edge that are not dark
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const artw::Rgba p = picture.Get(x, y);
          if (p.a < 128 || (p.r < 30 && p.g < 30 && p.b < 30)) continue;
          const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1 || picture.Get(x - 1, y).a < 128 ||
                            picture.Get(x + 1, y).a < 128 || picture.Get(x, y - 1).a < 128 ||
                            picture.Get(x, y + 1).a < 128;
          bareRim += edge;
        }
      EXPECT_EQ(bareRim, 0) << kind << " has no dark outline all round";
    }
  }
}

TEST(MinimapMarkArt, UnknownKindStillDrawsAMark) {
  artw::Canvas c(8, 8);
  artw::ShapeArgs a;
  a.colour = {200, 40, 36, 255};
  a.label = "nosuchkind";
  artw::FindMarkShape("mapmark")(c, a);
  int opaque = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) opaque += c.Get(x, y).a >= 128;
  EXPECT_GT(opaque, 10);
}

}  // namespace
