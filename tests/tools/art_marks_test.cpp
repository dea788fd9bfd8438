// The minimap's marks tell their kinds apart at every zoom: no two kinds share a picture or
// look alike, the hero is the brightest mark, and the stairs up and down are mirror shapes in
// colours of their own.
#include "tools/art_manifest.h"
#include "tools/art_marks.h"
#include "tests/tools/art_seeing.h"

#include <gtest/gtest.h>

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
