// Damage-type and resistance icons: every damage type has a pictogram of its own shape and look,
// and the resistance to a type is that very pictogram on one common shield.
#include "tools/art_damage.h"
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

// The character panel's background, which the icons are seen on.
const artw::Rgba kPanel{64, 52, 40, 255};

struct Icons {
  std::map<std::string, artw::Canvas> damage;  // by the word of the file name
  std::map<std::string, artw::Canvas> resist;
  std::map<std::string, std::string> label;    // file word -> the label it is drawn with
};

Icons ProjectIcons() {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  Icons out;
  const std::string prefix = "ui/icons/dmg_";
  for (const artw::ManifestEntry& e : entries) {
    if (e.path.rfind(prefix, 0) != 0) continue;
    std::string word = e.path.substr(prefix.size(), e.path.size() - prefix.size() - 4);
    const std::string tail = "_resist";
    const bool resist = word.size() > tail.size() && word.compare(word.size() - tail.size(), tail.size(), tail) == 0;
    if (resist) word.resize(word.size() - tail.size());
    (resist ? out.resist : out.damage)[word] = artw::DrawEntryFrame(e, 0, 1);
    out.label[word] = e.label;
  }
  return out;
}

artw::Canvas Pictogram(const std::string& type, int side) {
  artw::Canvas c(side, side);
  EXPECT_TRUE(artw::DrawDamagePictogram(c, type)) << type;
  return c;
}

TEST(DamageIcons, SixteenPictogramsOfTheirOwnShapeAndLook) {
  const Icons icons = ProjectIcons();
  ASSERT_EQ(icons.damage.size(), 16u);
  for (auto i = icons.damage.begin(); i != icons.damage.end(); ++i)
    for (auto j = std::next(i); j != icons.damage.end(); ++j) {
      EXPECT_NE(i->second.rgba, j->second.rgba) << i->first << " = " << j->first;
      const double overlap = artseeing::SilhouetteOverlap(i->second, j->second);
      const double de = artseeing::MeanDeltaE(i->second, j->second, kPanel);
      EXPECT_LE(overlap, 0.75) << i->first << " and " << j->first << " have nearly one outline";
      EXPECT_GE(de, 12.0) << i->first << " and " << j->first << " look alike (mean dE76 " << de << ")";
    }
}

TEST(DamageIcons, EveryGameDamageTypeHasItsPictogram) {
  // The words of the game's damage types, and the icon files' spellings of three of them.
  for (const char* type : {"crushing", "slashing", "blasting", "piercing", "conflagratory", "hyperborean", "voltaic",
                           "toxic", "righteous", "necromantic", "acidic", "putrefying", "transmutative", "aethereal",
                           "asphyxiative", "existential", "blast", "necromatic", "aphyxiative"}) {
    artw::Canvas c(16, 16);
    EXPECT_TRUE(artw::DrawDamagePictogram(c, type)) << type;
  }
  artw::Canvas c(16, 16);
  EXPECT_FALSE(artw::DrawDamagePictogram(c, "lukewarm"));
}

TEST(ResistanceIcons, EachIsItsDamagePictogramOnOneShield) {
  const Icons icons = ProjectIcons();
  ASSERT_EQ(icons.resist.size(), 16u);
  const artw::Canvas& first = icons.resist.begin()->second;
  int bx = 0, by = 0, side = 0;
  artw::ResistPictogramBox(first.width, first.height, &bx, &by, &side);
  ASSERT_GE(side, 8);
  for (const auto& r : icons.resist) {
    SCOPED_TRACE(r.first);
    ASSERT_EQ(icons.damage.count(r.first), 1u) << "a resistance without its damage icon";
    // One shield outline for all: the same silhouette as the first.
    EXPECT_EQ(artseeing::SilhouetteOverlap(r.second, first), 1.0);
    // The shield carries the type's own pictogram: every pixel of it, exactly; and no other
    // type's pictogram matches the shield's face as well.
    std::map<std::string, double> match;
    for (const auto& other : icons.damage) {
      const artw::Canvas mark = Pictogram(other.first, side);
      int opaque = 0, same = 0;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          if (mark.Get(x, y).a < 255) continue;
          ++opaque;
          same += r.second.Get(bx + x, by + y) == mark.Get(x, y);
        }
      match[other.first] = opaque ? static_cast<double>(same) / opaque : 0.0;
    }
    EXPECT_EQ(match[r.first], 1.0);
    for (const auto& m : match)
      if (m.first != r.first) {
        EXPECT_LT(m.second, 0.8) << "also shows " << m.first;
      }
  }
}

TEST(ResistanceIcons, ShieldsAreToldApartByTheirPictograms) {
  const Icons icons = ProjectIcons();
  const artw::Canvas& first = icons.resist.begin()->second;
  int bx = 0, by = 0, side = 0;
  artw::ResistPictogramBox(first.width, first.height, &bx, &by, &side);
  for (auto i = icons.resist.begin(); i != icons.resist.end(); ++i)
    for (auto j = std::next(i); j != icons.resist.end(); ++j) {
      EXPECT_NE(i->second.rgba, j->second.rgba) << i->first << " = " << j->first;
      const double overlap = artseeing::SilhouetteOverlap(Pictogram(i->first, side), Pictogram(j->first, side));
      const double de = artseeing::MeanDeltaE(i->second, j->second, kPanel);
      // Ten pixels leave less room for shape than sixteen.
      EXPECT_LE(overlap, 0.8) << i->first << " and " << j->first << " carry nearly one outline";
      EXPECT_GE(de, 6.0) << i->first << " and " << j->first << " look alike (mean dE76 " << de << ")";
    }
}

}  // namespace
