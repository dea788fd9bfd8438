// What a player reads at a glance: the hero leaves the creature on the square above him in
// view, every monster family has a body shape of its own (a hue variant may paint it in any
// colour), and every family stands out from each floor it is placed on. Colours are compared in
// CIELAB with CIEDE2000; shapes by the overlap (intersection over union) of their silhouettes.
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"
#include "tools/art_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR

namespace {

bool Has(const std::string& words, const std::string& word) {
  std::stringstream ss(words);
  std::string w;
  while (ss >> w)
    if (w == word || w.compare(0, word.size() + 1, word + "=") == 0) return true;
  return false;
}

// The idle pictures (first frame, four facings) of every family's plain member: the first set
// of each body plan that wears nothing.
struct Family {
  std::string stem;
  std::map<char, artw::Canvas> idle;
};

std::map<std::string, Family> Families() {
  std::map<std::string, Family> out;
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_monsters.txt")) {
    if (e.shapeName != "creature" || e.path.find("_idle_") == std::string::npos || Has(e.label, "wear")) continue;
    const std::string stem = artw::MonsterArtStem(e.path);
    Family& f = out[e.plan];
    if (f.stem.empty()) f.stem = stem;
    if (f.stem != stem) continue;
    const char facing = e.path[e.path.find("_idle_") + 6];
    f.idle[facing] = artw::DrawEntryFrame(e, 0, e.frames);
  }
  return out;
}

// What the floor tests read: the branches with their floor cells and the monsters their levels
// place, each tile sheet's picture, and the first frame of every idle sprite whose file name
// holds `part`.
std::vector<artw::BranchFloor> PlacedBranchFloors() {
  return artw::ReadBranchFloors(artseeing::ReadSourceFile("data/game/branchDB.xml"),
                                artseeing::ReadSourceFile("data/game/monDB.xml"),
                                artseeing::ReadSourceFile("data/game/rooms.xml"));
}

std::map<std::string, artw::Canvas> FloorSheets() {
  std::map<std::string, artw::Canvas> sheets;
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_tilesets.txt"))
    if (e.shapeName == "tilesheet") sheets[e.path] = artw::DrawEntryFrame(e, 0, 1);
  return sheets;
}

std::map<std::string, artw::Canvas> IdleFrames(const char* part) {
  std::map<std::string, artw::Canvas> idle;
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_monsters.txt"))
    if (e.path.find(part) != std::string::npos) idle[e.path] = artw::DrawEntryFrame(e, 0, e.frames);
  return idle;
}

}  // namespace

// The hero's frames are twice a square's width and half as tall again: standing on his square
// he may only show the top of his head above it, so the creature there stays in view.
TEST(HeroFigure, AboveHisOwnSquareTheHeroShowsNoMoreThanTheTopOfHisHead) {
  int checked = 0;
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_hero.txt")) {
    if (e.shapeName != "creature") continue;
    // A swing reaches into the square attacked, level-up stars rise and the drowning water
    // fills the picture: those are moments of an action, not the figure.
    if (Has(e.label, "atk") || e.label.find("hold=stars") != std::string::npos ||
        e.label.find("hold=waves") != std::string::npos)
      continue;
    ASSERT_EQ(e.width, 40) << e.path;  // stored at half size: 80 x 112 on screen
    ASSERT_EQ(e.height, 56) << e.path;
    const int square = 32;             // one map square, stored
    const int top = e.height - square, left = (e.width - square) / 2;
    for (int f = 0; f < e.frames; ++f) {
      const artw::Canvas c = artw::DrawEntryFrame(e, f, e.frames);
      int above = 0, lo = e.width, hi = -1, highest = top;
      for (int y = 0; y < top; ++y)
        for (int x = 0; x < e.width; ++x)
          if (c.Get(x, y).a >= 128) {
            ++above;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            highest = std::min(highest, y);
          }
      // At most a cap over the middle, under half the square wide and a sixth of it high.
      EXPECT_LE(above, square * square / 32) << e.path << " frame " << f;
      if (above > 0) {
        EXPECT_LE(hi - lo + 1, square * 7 / 16) << e.path << " frame " << f;
        EXPECT_GE(highest, top - square / 6) << e.path << " frame " << f;
        EXPECT_GE(lo, left + square / 4) << e.path << " frame " << f;
        EXPECT_LT(hi, left + square * 3 / 4) << e.path << " frame " << f;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

// Two families are told apart by their shape alone: in no facing do their silhouettes overlap
// by more than three quarters. And their colours differ clearly in at least one facing's mean body
// colour, so that a glance tells them apart before the shape is read.
TEST(MonsterFamilies, EveryTwoFamiliesDifferInSilhouetteAndInColour) {
  const std::map<std::string, Family> families = Families();
  ASSERT_GE(families.size(), 39u);
  constexpr double kMaxOverlap = 0.75;
  constexpr double kMinColourDistance = 12.0;
  for (auto a = families.begin(); a != families.end(); ++a) {
    ASSERT_EQ(a->second.idle.size(), 4u) << a->first;
    for (auto b = std::next(a); b != families.end(); ++b) {
      double overlap = 0, distance = 0;
      for (const auto& [facing, picture] : a->second.idle) {
        const artw::Canvas& other = b->second.idle.at(facing);
        overlap = std::max(overlap, artw::SilhouetteOverlap(picture, other));
        distance = std::max(distance, artw::DeltaE2000(artw::MeanBodyLab(picture), artw::MeanBodyLab(other)));
      }
      EXPECT_LE(overlap, kMaxOverlap) << a->first << " (" << a->second.stem << ") and " << b->first << " ("
                                      << b->second.stem << ") share a silhouette";
      EXPECT_GE(distance, kMinColourDistance) << a->first << " (" << a->second.stem << ") and " << b->first
                                              << " (" << b->second.stem << ") are one colour";
    }
  }
}

// Every monster set a branch's levels can place stands out from that branch's floor: its mean
// body colour differs from the floor's mean by at least 20 (CIEDE2000).
TEST(MonsterFamilies, EveryMonsterStandsOutFromEachFloorItIsPlacedOn) {
  const std::vector<artw::BranchFloor> branches = PlacedBranchFloors();
  ASSERT_EQ(branches.size(), 5u);
  std::map<std::string, artw::Canvas> sheets = FloorSheets();
  std::map<std::string, artw::Canvas> fronts = IdleFrames("_idle_d.");  // idle-down sprite file -> first frame
  std::set<std::string> placed;
  for (const artw::BranchFloor& branch : branches) {
    ASSERT_TRUE(sheets.count(branch.tileset)) << branch.name << ": " << branch.tileset;
    ASSERT_FALSE(branch.floorCells.empty()) << branch.name;
    ASSERT_GE(branch.monsters.size(), 8u) << branch.name;
    const artw::Canvas& sheet = sheets[branch.tileset];
    const int size = sheet.width / 8;
    for (const auto& [col, row] : branch.floorCells) {
      const artw::Lab floor = artw::MeanAreaLab(sheet, col * size, row * size, size, size);
      for (const artw::PlacedMonster& m : branch.monsters) {
        ASSERT_TRUE(fronts.count(m.idleDown)) << m.name << ": " << m.idleDown;
        const double d = artw::DeltaE2000(artw::MeanBodyLab(fronts[m.idleDown]), floor);
        EXPECT_GE(d, 20.0) << m.name << " (" << artw::MonsterArtStem(m.idleDown) << ") on the " << branch.name
                           << " floor " << col << "," << row;
        placed.insert(m.name);
      }
    }
  }
  // The bosses of the deepest branches are among those placed.
  EXPECT_TRUE(placed.count("The Hollow King"));
  EXPECT_TRUE(placed.count("Forgemaster Ulgrath"));
}

namespace {

// Relative luminance (0 black, 1 white) of a CIELAB lightness, D65 white.
double LuminanceOfLightness(double l) {
  const double f = (l + 16.0) / 116.0;
  return l > 8.0 ? f * f * f : l / 903.3;
}

// The luminance contrast ratio of two lightnesses: 1 for one brightness, 21 for black on white.
double LightnessRatio(double l1, double l2) {
  const double a = LuminanceOfLightness(l1), b = LuminanceOfLightness(l2);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

// A hue apart from the floor is not enough where the eye reads little more than brightness (a
// dim screen, a glance, a colour-blind player): a dark green body on a mid brown floor is a hole
// in it. So in every facing the mean body of every monster set a branch places is at least twice
// as bright as that branch's floor cells, or at most half as bright (a luminance contrast ratio
// of 2:1 or more).
//
// The sets below, on the branch named, are still under that bar (the figure is their lowest
// ratio) and wait for their family's recolouring; the list may only shrink: a set on it that
// now clears the bar fails the test until it is taken off.
const std::set<std::pair<std::string, std::string>>& StillDimOnTheirFloor() {
  static const std::set<std::pair<std::string, std::string>> dim = {
      {"basaltgargoyle", "Cinder Warrens"},  // 1.19
      {"basaltgargoyle", "Hollow Depths"},  // 1.39
      {"bloodwing", "Frostbitten Crypts"},  // 1.47
      {"bogleech", "Mossy Cellars"},  // 1.02
      {"brax", "Frostbitten Crypts"},  // 1.24
      {"cinderstinger", "Cinder Warrens"},  // 1.69
      {"cinderstinger", "Hollow Depths"},  // 1.97
      {"collector", "Frostbitten Crypts"},  // 1.88
      {"forgemaster", "Cinder Warrens"},  // 1.12
      {"gargoyle", "Cinder Warrens"},  // 1.31
      {"gargoyle", "Frostbitten Crypts"},  // 1.02
      {"gnoll", "Drowned Galleries"},  // 1.12
      {"gnoll", "Mossy Cellars"},  // 1.06
      {"imp", "Drowned Galleries"},  // 1.03
      {"imp", "Mossy Cellars"},  // 1.10
      {"mudnewt", "Mossy Cellars"},  // 1.52
      {"stalker", "Frostbitten Crypts"},  // 1.27
      {"stinger", "Cinder Warrens"},  // 1.69
      {"stinger", "Frostbitten Crypts"},  // 1.01
      {"stormgargoyle", "Hollow Depths"},  // 1.78
      {"toad", "Drowned Galleries"},  // 1.79
      {"toad", "Mossy Cellars"},  // 1.68
      {"troll", "Frostbitten Crypts"},  // 1.17
  };
  return dim;
}

TEST(MonsterFamilies, EveryMonsterStandsOutFromEachFloorItIsPlacedOnByBrightness) {
  const std::vector<artw::BranchFloor> branches = PlacedBranchFloors();
  ASSERT_EQ(branches.size(), 5u);
  std::map<std::string, artw::Canvas> sheets = FloorSheets();
  std::map<std::string, artw::Canvas> idle = IdleFrames("_idle_");  // idle sprite file -> first frame
  constexpr double kLeastRatio = 2.0;
  int checked = 0;
  std::map<std::pair<std::string, std::string>, double> lowest;  // (art stem, branch) -> lowest ratio
  for (const artw::BranchFloor& branch : branches) {
    ASSERT_TRUE(sheets.count(branch.tileset)) << branch.name << ": " << branch.tileset;
    ASSERT_FALSE(branch.floorCells.empty()) << branch.name;
    const artw::Canvas& sheet = sheets[branch.tileset];
    const int size = sheet.width / 8;
    std::set<std::string> seen;
    for (const artw::PlacedMonster& m : branch.monsters) {
      if (!seen.insert(m.idleDown).second) continue;
      const size_t at = m.idleDown.find("_idle_d.");
      ASSERT_NE(at, std::string::npos) << m.name << ": " << m.idleDown;
      for (const char facing : {'u', 'd', 'l', 'r'}) {
        std::string file = m.idleDown;
        file[at + 6] = facing;
        ASSERT_TRUE(idle.count(file)) << m.name << ": " << file;
        const double body = artw::MeanBodyLab(idle[file]).L;
        for (const auto& [col, row] : branch.floorCells) {
          const double floor = artw::MeanAreaLab(sheet, col * size, row * size, size, size).L;
          const double ratio = LightnessRatio(body, floor);
          ++checked;
          const std::pair<std::string, std::string> key(artw::MonsterArtStem(m.idleDown), branch.name);
          lowest[key] = lowest.count(key) ? std::min(lowest[key], ratio) : ratio;
          if (StillDimOnTheirFloor().count(key)) continue;
          EXPECT_GE(ratio, kLeastRatio) << m.name << " (" << file << ", body L* " << body << ") on the " << branch.name
                                        << " floor " << col << "," << row << " (L* " << floor << ")";
        }
      }
    }
  }
  EXPECT_GT(checked, 400);
  for (const auto& key : StillDimOnTheirFloor()) {
    ASSERT_TRUE(lowest.count(key)) << key.first << " is not placed on the " << key.second << " floor";
    EXPECT_LT(lowest[key], kLeastRatio) << key.first << " now stands out from the " << key.second
                                        << " floor by brightness: take it off the list";
  }
}

// A hue variant may paint a family in another's colour, but the plain members of two families
// differ clearly in colour from whichever side they are seen: in each facing their mean body
// colours are at least 12 apart (CIEDE2000).
TEST(MonsterFamilies, EveryTwoFamiliesDifferInColourInEveryFacing) {
  const std::map<std::string, Family> families = Families();
  ASSERT_GE(families.size(), 39u);
  constexpr double kMinColourDistance = 12.0;
  int alike = 0;
  for (auto a = families.begin(); a != families.end(); ++a) {
    ASSERT_EQ(a->second.idle.size(), 4u) << a->first;
    for (auto b = std::next(a); b != families.end(); ++b)
      for (const auto& [facing, picture] : a->second.idle) {
        const double d =
            artw::DeltaE2000(artw::MeanBodyLab(picture), artw::MeanBodyLab(b->second.idle.at(facing)));
        if (d < kMinColourDistance) ++alike;
        EXPECT_GE(d, kMinColourDistance) << a->first << " (" << a->second.stem << ") and " << b->first << " ("
                                         << b->second.stem << ") are one colour seen from facing " << facing;
      }
  }
  EXPECT_EQ(alike, 0);
}

// A mean colour can be kept from the floor's by a bright crown and eyes while most of the body
// sits on the floor's colour. So in every facing, most of the body's pixels (more than half of
// those MeanBodyLab counts) of every monster set a branch places differ by at least 20
// (CIEDE2000) from the mean of each of that branch's floor cells.
TEST(MonsterFamilies, MostOfEveryMonstersBodyStandsOutFromEachFloorItIsPlacedOn) {
  const std::vector<artw::BranchFloor> branches = PlacedBranchFloors();
  ASSERT_EQ(branches.size(), 5u);
  std::map<std::string, artw::Canvas> sheets = FloorSheets();
  std::map<std::string, artw::Canvas> idle = IdleFrames("_idle_");  // idle sprite file -> first frame
  int hidden = 0, checked = 0;
  for (const artw::BranchFloor& branch : branches) {
    ASSERT_TRUE(sheets.count(branch.tileset)) << branch.name << ": " << branch.tileset;
    ASSERT_FALSE(branch.floorCells.empty()) << branch.name;
    const artw::Canvas& sheet = sheets[branch.tileset];
    const int size = sheet.width / 8;
    std::set<std::string> seen;  // a set placed by several records is measured once per branch
    for (const artw::PlacedMonster& m : branch.monsters) {
      if (!seen.insert(m.idleDown).second) continue;
      const size_t at = m.idleDown.find("_idle_d.");
      ASSERT_NE(at, std::string::npos) << m.name << ": " << m.idleDown;
      for (const char facing : {'u', 'd', 'l', 'r'}) {
        std::string file = m.idleDown;
        file[at + 6] = facing;
        ASSERT_TRUE(idle.count(file)) << m.name << ": " << file;
        for (const auto& [col, row] : branch.floorCells) {
          const artw::Lab floor = artw::MeanAreaLab(sheet, col * size, row * size, size, size);
          const double share = artw::ShareOfBodyApartFrom(idle[file], floor, 20.0);
          ++checked;
          if (share <= 0.5) ++hidden;
          EXPECT_GT(share, 0.5) << m.name << " (" << file << "): only " << share * 100
                                << "% of its body stands out from the " << branch.name << " floor " << col
                                << "," << row;
        }
      }
    }
  }
  EXPECT_GT(checked, 400);
  EXPECT_EQ(hidden, 0);
}

#endif  // VAULTMERE_SOURCE_DIR

TEST(ArtMeasures, CiedeDifferencesMatchPublishedPairsAndSilhouettesOverlapAsDrawn) {
  // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data.
  const struct {
    artw::Lab x, y;
    double d;
  } pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
  };
  for (const auto& p : pairs) EXPECT_NEAR(artw::DeltaE2000(p.x, p.y), p.d, 1e-3);
  const artw::Lab white = artw::ToLab({255, 255, 255, 255});
  EXPECT_NEAR(white.L, 100.0, 0.01);
  EXPECT_NEAR(white.a, 0.0, 0.01);

  artw::Canvas a(4, 4), b(4, 4);
  for (int x = 0; x < 4; ++x) {
    a.Set(x, 0, {1, 1, 1, 255});
    a.Set(x, 1, {1, 1, 1, 255});
    b.Set(x, 1, {200, 1, 1, 255});
    b.Set(x, 2, {200, 1, 1, 255});
  }
  EXPECT_DOUBLE_EQ(artw::SilhouetteOverlap(a, b), 4.0 / 12.0);
  EXPECT_DOUBLE_EQ(artw::SilhouetteOverlap(a, a), 1.0);
  bool found = true;
  artw::MeanBodyLab(a, &found);  // all outline ink: no body
  EXPECT_FALSE(found);
  EXPECT_EQ(artw::ShareOfBodyApartFrom(a, white, 20.0), 0.0);

  // Three body pixels of a floor's grey and one red: a quarter stands out from the grey, all of
  // it from black; the outline ink is not body.
  artw::Canvas c(4, 1);
  c.Set(0, 0, {120, 120, 120, 255});
  c.Set(1, 0, {121, 120, 119, 255});
  c.Set(2, 0, {120, 120, 120, 255});
  c.Set(3, 0, {200, 30, 30, 255});
  artw::Canvas inked = c;
  inked.Set(1, 0, {1, 1, 1, 255});
  const artw::Lab grey = artw::ToLab({120, 120, 120, 255});
  EXPECT_DOUBLE_EQ(artw::ShareOfBodyApartFrom(c, grey, 20.0), 0.25);
  EXPECT_DOUBLE_EQ(artw::ShareOfBodyApartFrom(inked, grey, 20.0), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(artw::ShareOfBodyApartFrom(c, artw::ToLab({0, 0, 0, 255}), 20.0), 1.0);
}
