// Ability icons: every ability shows a picture of its own inside its skill's frame, so the belt
// can be read without hovering; an upgrade (seasoned, veteran, grand) shows the picture of the
// ability it improves with one to three chevrons.
#include "tools/art_manifest.h"
#include "tests/tools/art_seeing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const artw::Rgba kBelt{64, 52, 40, 255};

struct AbilityIcon {
  std::string family;
  std::string name;
  artw::Canvas canvas;
};

std::vector<AbilityIcon> ProjectAbilityIcons() {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  std::vector<AbilityIcon> out;
  for (const artw::ManifestEntry& e : entries) {
    if (e.shapeName != "ability") continue;
    std::stringstream words(e.label);
    AbilityIcon icon;
    words >> icon.family >> icon.name;
    icon.canvas = artw::DrawEntryFrame(e, 0, 1);
    out.push_back(icon);
  }
  return out;
}

// The ability an upgrade improves, and which upgrade it is (0 for the ability itself).
std::string BaseName(const std::string& name, int* rank) {
  *rank = 0;
  const char* prefixes[] = {"seasoned_", "veteran_", "grand_"};
  for (int i = 0; i < 3; ++i) {
    const std::string pre = prefixes[i];
    if (name.rfind(pre, 0) == 0) {
      *rank = i + 1;
      return name.substr(pre.size());
    }
  }
  return name;
}

// The part of an icon inside its frame (a tenth of the width on each side).
artw::Canvas Inside(const artw::Canvas& c) {
  const int t = std::max(2, c.width / 10);
  artw::Canvas out(c.width - 2 * t, c.height - 2 * t);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.Set(x, y, c.Get(x + t, y + t));
  return out;
}

TEST(AbilityIcons, EveryAbilityLooksUnlikeEveryOther) {
  const std::vector<AbilityIcon> icons = ProjectAbilityIcons();
  ASSERT_GE(icons.size(), 100u);
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) {
      const AbilityIcon& a = icons[i];
      const AbilityIcon& b = icons[j];
      EXPECT_NE(a.canvas.rgba, b.canvas.rgba) << a.name << " = " << b.name;
      int rankA = 0, rankB = 0;
      if (BaseName(a.name, &rankA) == BaseName(b.name, &rankB)) continue;  // one ability, two ranks
      // Different abilities: inside the frame the pictures differ clearly pixel by pixel as
      // seen on the belt, even within one skill's frame.
      const double de = artseeing::MeanDeltaE(Inside(a.canvas), Inside(b.canvas), kBelt);
      EXPECT_GE(de, 10.0) << a.family << "/" << a.name << " and " << b.family << "/" << b.name
                          << " look alike (mean dE76 " << de << ")";
    }
}

TEST(AbilityIcons, UpgradesShowTheirAbilityWithOneChevronPerRank) {
  const std::vector<AbilityIcon> icons = ProjectAbilityIcons();
  std::map<std::string, const AbilityIcon*> byName;
  for (const AbilityIcon& icon : icons) byName[icon.family + "/" + icon.name] = &icon;
  int upgrades = 0;
  for (const AbilityIcon& icon : icons) {
    int rank = 0;
    const std::string base = BaseName(icon.name, &rank);
    // Light chevron pixels in the strip above the bottom rim, counted as separate marks.
    const artw::Canvas& c = icon.canvas;
    int marks = 0;
    bool inMark = false;
    for (int x = 0; x < c.width; ++x) {
      bool light = false;
      for (int y = c.height * 3 / 4; y < c.height - 3; ++y) {
        const artw::Rgba p = c.Get(x, y);
        light = light || (p.r == 250 && p.g == 246 && p.b == 232);
      }
      if (light && !inMark) ++marks;
      inMark = light;
    }
    EXPECT_EQ(marks, rank) << icon.family << "/" << icon.name;
    if (rank == 0) continue;
    ++upgrades;
    // The upgrade is nearer to its own ability than to any other of its skill.
    const auto own = byName.find(icon.family + "/" + base);
    ASSERT_NE(own, byName.end()) << icon.name << " improves no ability of " << icon.family;
    const double toOwn = artseeing::MeanDeltaE(c, own->second->canvas, kBelt);
    for (const AbilityIcon& other : icons) {
      int otherRank = 0;
      const std::string otherBase = BaseName(other.name, &otherRank);
      if (other.family != icon.family || otherRank != 0 || otherBase == base) continue;
      EXPECT_LT(toOwn, artseeing::MeanDeltaE(c, other.canvas, kBelt)) << icon.name << " looks more like " << other.name;
    }
  }
  EXPECT_GE(upgrades, 30);
}

}  // namespace
