// Item icons that must not be mistaken for one another as seen in the inventory: bucklers are
// shields, not round caps or balls, and no quest item wears the look of a piece of equipment
// or food (the same outline in nearly the same colour).
#include "tools/art_manifest.h"
#include "tests/tools/art_seeing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::map<std::string, artw::Canvas> ProjectItemIcons() {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  std::map<std::string, artw::Canvas> out;
  for (const artw::ManifestEntry& e : entries)
    if (e.path.rfind("items/", 0) == 0) out[e.path.substr(6, e.path.size() - 10)] = artw::DrawEntryFrame(e, 0, 1);
  return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ItemIconLooks, BucklersHaveAShieldsOutlineNotACapsOrAnOrbs) {
  const auto icons = ProjectItemIcons();
  ASSERT_EQ(icons.count("puffball_cap"), 1u);
  ASSERT_EQ(icons.count("quest_orb"), 1u);
  int bucklers = 0;
  for (const auto& i : icons) {
    if (!EndsWith(i.first, "_buckler")) continue;
    ++bucklers;
    for (const char* round : {"puffball_cap", "quest_orb"}) {
      const double overlap = artseeing::SilhouetteOverlap(i.second, icons.at(round));
      EXPECT_LE(overlap, 0.75) << i.first << " has the outline of " << round << " (overlap " << overlap << ")";
    }
  }
  EXPECT_GE(bucklers, 5);
}

// Share of the convex hull of the opaque pixels (alpha >= 128, each a unit square) that they
// fill: near 1 for a compact shape, lower when a handle or spike sticks out of it.
double Solidity(const artw::Canvas& c) {
  std::vector<std::pair<long, long>> corners;
  long filled = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (c.Get(x, y).a < 128) continue;
      ++filled;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) corners.push_back({x + dx, y + dy});
    }
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  if (corners.size() < 3) return 0.0;
  auto cross = [](std::pair<long, long> o, std::pair<long, long> a, std::pair<long, long> b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  // Andrew's monotone chain.
  std::vector<std::pair<long, long>> hull(2 * corners.size());
  size_t k = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
    hull[k++] = corners[i];
  }
  for (size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
    hull[k++] = corners[i];
  }
  hull.resize(k - 1);
  long twiceArea = 0;
  for (size_t i = 0; i < hull.size(); ++i) {
    const auto& a = hull[i];
    const auto& b = hull[(i + 1) % hull.size()];
    twiceArea += a.first * b.second - b.first * a.second;
  }
  return twiceArea > 0 ? 2.0 * static_cast<double>(filled) / static_cast<double>(twiceArea) : 0.0;
}

TEST(ItemIconLooks, SolidityOfPlainShapes) {
  artw::Canvas square(32, 32), withHandle(32, 32);
  for (int y = 4; y < 20; ++y)
    for (int x = 4; x < 20; ++x) {
      square.Set(x, y, artw::Rgba{200, 200, 200, 255});
      withHandle.Set(x, y, artw::Rgba{200, 200, 200, 255});
    }
  for (int i = 0; i < 12; ++i)  // a thin handle running off the corner
    for (int w = 0; w < 3; ++w) withHandle.Set(19 + i, 19 + i - w, artw::Rgba{120, 80, 40, 255});
  EXPECT_NEAR(Solidity(square), 1.0, 1e-9);
  EXPECT_LT(Solidity(withHandle), 0.8);
  EXPECT_EQ(Solidity(artw::Canvas(32, 32)), 0.0);
}

// A buckler is a small shield strapped to the forearm: nothing sticks out of its outline, which
// would make it read as a hand mirror or a pan.
TEST(ItemIconLooks, BucklersHaveNoHandleStickingOut) {
  const auto icons = ProjectItemIcons();
  int bucklers = 0;
  for (const auto& i : icons) {
    if (!EndsWith(i.first, "_buckler")) continue;
    ++bucklers;
    EXPECT_GE(Solidity(i.second), 0.9) << i.first << " has something sticking out of its outline";
  }
  EXPECT_GE(bucklers, 5);
}

TEST(ItemIconLooks, NoQuestItemLooksLikeAnotherItem) {
  const auto icons = ProjectItemIcons();
  int quest = 0;
  for (const auto& q : icons) {
    if (q.first.rfind("quest_", 0) != 0) continue;
    ++quest;
    const artseeing::Lab colour = artseeing::MeanColour(q.second);
    for (const auto& other : icons) {
      if (other.first == q.first) continue;
      const double overlap = artseeing::SilhouetteOverlap(q.second, other.second);
      const double de = artseeing::DeltaE76(colour, artseeing::MeanColour(other.second));
      EXPECT_FALSE(overlap > 0.8 && de < 20.0)
          << q.first << " looks like " << other.first << " (outline overlap " << overlap << ", colour dE76 " << de << ")";
    }
  }
  EXPECT_GE(quest, 3);
  // The Titan Helm and the quest reliquary are both small boxy pieces: their colours differ.
  const double de = artseeing::DeltaE76(artseeing::MeanColour(icons.at("titan_helm")),
                                        artseeing::MeanColour(icons.at("quest_reliquary")));
  EXPECT_GE(de, 25.0) << "titan_helm is coloured like quest_reliquary";
}

// The icons that itemDB.xml names, by their path ("items/x.png").
std::vector<std::string> ItemDbIconFiles() {
  const std::string db = artseeing::ReadSourceFile("data/game/itemDB.xml");
  std::vector<std::string> files;
  const std::string key = "iconFile=\"";
  for (size_t at = db.find(key); at != std::string::npos; at = db.find(key, at + 1)) {
    const size_t start = at + key.size();
    const size_t end = db.find('"', start);
    if (end == std::string::npos) break;
    files.push_back(db.substr(start, end - start));
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// Icons of one outline (the same alpha mask: the weapons of one kind in twenty metals, the
// rings of ten gems...) are told apart by colour alone, so their colours differ enough to see
// at play size on the inventory's brown: a mean CIE76 difference of 10 or more over their
// pixels.
TEST(ItemIconLooks, IconsOfOneOutlineDifferInColour) {
  const artw::Rgba inventory{0x35, 0x26, 0x1A, 255};
  const double kApart = 10.0;
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  std::map<std::string, const artw::ManifestEntry*> byPath;
  for (const artw::ManifestEntry& e : entries) byPath[e.path] = &e;
  std::map<std::vector<bool>, std::vector<std::pair<std::string, artw::Canvas>>> byOutline;
  const std::vector<std::string> files = ItemDbIconFiles();
  ASSERT_GE(files.size(), 200u);
  for (const std::string& file : files) {
    const auto e = byPath.find(file);
    ASSERT_NE(e, byPath.end()) << file << " is not drawn by the art manifest";
    artw::Canvas icon = artw::DrawEntryFrame(*e->second, 0, 1);
    std::vector<bool> mask;
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x) mask.push_back(icon.Get(x, y).a >= 128);
    byOutline[mask].emplace_back(file, std::move(icon));
  }
  int shared = 0;
  std::vector<std::string> close;
  for (const auto& group : byOutline) {
    const auto& icons = group.second;
    if (icons.size() > 1) ++shared;
    for (size_t i = 0; i < icons.size(); ++i)
      for (size_t j = i + 1; j < icons.size(); ++j) {
        const double de = artseeing::MarkDeltaE(icons[i].second, icons[j].second, inventory);
        if (de < kApart) {
          std::ostringstream line;
          line << icons[i].first << " / " << icons[j].first << ": " << de;
          close.push_back(line.str());
        }
      }
  }
  EXPECT_GE(shared, 5) << "the weapons of one kind share an outline";
  std::ostringstream all;
  for (const std::string& line : close) all << "\n  " << line;
  EXPECT_TRUE(close.empty()) << close.size() << " pairs of one outline look alike:" << all.str();
}

// Icons a player took for one another at play size, though they passed the bar above: the pale
// weapon metals (bone, dawn rose, sovereign gold), the bone and silver amulets, the opal and
// diamond rings, the quilted and celestial bucklers, the steak and the fresh one, the windlass
// and siege crossbows, the plate and mithral girdles, the garnet and onyx rings. Each pair now
// differs by twice that bar, where the eye finds them.
TEST(ItemIconLooks, PairsOnceTakenForOneAnotherDifferClearly) {
  const artw::Rgba inventory{0x35, 0x26, 0x1A, 255};
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  std::map<std::string, const artw::ManifestEntry*> byPath;
  for (const artw::ManifestEntry& e : entries) byPath[e.path] = &e;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* kind : {"blade", "hatchet", "cudgel", "quarterstaff"}) {
    const std::string k = kind;
    pairs.emplace_back("wyrmbone_" + k, "dawnwrought_" + k);
    pairs.emplace_back("wyrmbone_" + k, "sovereign_" + k);
    pairs.emplace_back("dawnwrought_" + k, "sovereign_" + k);
  }
  pairs.emplace_back("bone_amulet", "silver_amulet");
  pairs.emplace_back("opal_ring", "diamond_ring");
  pairs.emplace_back("quilted_buckler", "celestial_buckler");
  pairs.emplace_back("steak", "fresh_steak");
  pairs.emplace_back("windlass_crossbow", "siege_crossbow");
  pairs.emplace_back("plate_girdle", "mithral_girdle");
  pairs.emplace_back("garnet_ring", "onyx_ring");
  for (const auto& pair : pairs) {
    const auto a = byPath.find("items/" + pair.first + ".png");
    const auto b = byPath.find("items/" + pair.second + ".png");
    ASSERT_NE(a, byPath.end()) << pair.first;
    ASSERT_NE(b, byPath.end()) << pair.second;
    const double de = artseeing::MarkDeltaE(artw::DrawEntryFrame(*a->second, 0, 1),
                                            artw::DrawEntryFrame(*b->second, 0, 1), inventory);
    EXPECT_GE(de, 20.0) << pair.first << " / " << pair.second;
  }
}

}  // namespace
