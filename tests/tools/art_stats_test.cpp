// Statistic icons: each of the 29 statistics shows a pictogram of its own, so a tooltip's or a
// bonus row's icon names the statistic; the six primary ones share one frame and the secondary
// ones another, so the family reads at a glance too.
#include "tools/art_manifest.h"
#include "tools/art_stats.h"
#include "tests/tools/art_seeing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// The tooltips' and the character panel's dark ground, which the icons are seen on.
const artw::Rgba kPanel{64, 52, 40, 255};

struct StatIcon {
  std::string word;
  artw::Canvas canvas;
};

std::vector<StatIcon> ProjectStatIcons() {
  const std::string prefix = "ui/icons/stat_";
  std::vector<StatIcon> out;
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest.txt")) {
    if (e.path.rfind(prefix, 0) != 0) continue;
    out.push_back(StatIcon{e.path.substr(prefix.size(), e.path.size() - prefix.size() - 4), artw::DrawEntryFrame(e, 0, 1)});
  }
  return out;
}

// The part of an icon inside its frame (an eighth of the width on each side).
artw::Canvas Inside(const artw::Canvas& c) {
  const int t = std::max(2, c.width / 8);
  artw::Canvas out(c.width - 2 * t, c.height - 2 * t);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.Set(x, y, c.Get(x + t, y + t));
  return out;
}

// The pictogram as the eye separates it from the frame's ground: inside the frame, the pixels
// that stand out (dE76 above 8) from the commonest colour there.
artw::Canvas Pictogram(const artw::Canvas& c) {
  const artw::Canvas inside = Inside(c);
  std::map<uint32_t, int> counts;
  auto key = [](artw::Rgba p) { return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b; };
  for (int y = 0; y < inside.height; ++y)
    for (int x = 0; x < inside.width; ++x) ++counts[key(artseeing::Over(inside.Get(x, y), kPanel))];
  uint32_t ground = 0;
  int most = -1;
  for (const auto& [k, n] : counts)
    if (n > most) most = n, ground = k;
  const artw::Rgba g{uint8_t(ground >> 16), uint8_t(ground >> 8), uint8_t(ground), 255};
  artw::Canvas out(inside.width, inside.height);
  for (int y = 0; y < inside.height; ++y)
    for (int x = 0; x < inside.width; ++x) {
      const artw::Rgba p = artseeing::Over(inside.Get(x, y), kPanel);
      if (artseeing::DeltaE76(p, g) > 8.0) out.Set(x, y, p);
    }
  return out;
}

// The frame: the icon with its middle (the pictogram's box) cleared.
artw::Canvas FrameOnly(const artw::Canvas& c) {
  artw::Canvas out = c;
  int bx = 0, by = 0, side = 0;
  artw::StatPictogramBox(c.width, c.height, &bx, &by, &side);
  for (int y = by; y < by + side; ++y)
    for (int x = bx; x < bx + side; ++x) out.Set(x, y, artw::Rgba{0, 0, 0, 0});
  return out;
}

}  // namespace

// Every two of the 29 icons differ where the eye looks, inside the frame: at least 30% of what
// either pictogram covers differs visibly, and each pictogram covers enough of its 12 x 12 box
// to be made out at the 16 pixels it is drawn at.
TEST(StatIcons, EveryStatisticShowsAPictogramOfItsOwn) {
  const std::vector<StatIcon> icons = ProjectStatIcons();
  ASSERT_EQ(icons.size(), 29u);
  std::vector<artw::Canvas> pictograms;
  for (const StatIcon& icon : icons) {
    ASSERT_EQ(icon.canvas.width, 16) << icon.word;
    pictograms.push_back(Pictogram(icon.canvas));
    int covered = 0;
    for (int y = 0; y < pictograms.back().height; ++y)
      for (int x = 0; x < pictograms.back().width; ++x) covered += pictograms.back().Get(x, y).a >= 128;
    EXPECT_GE(covered, 24) << icon.word << ": too little of a pictogram to read";
  }
  int alike = 0;
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) {
      const double share = artseeing::DifferingShare(pictograms[i], pictograms[j], kPanel);
      if (share < 0.3) ++alike;
      EXPECT_GE(share, 0.3) << icons[i].word << " and " << icons[j].word << " show one pictogram (differing share "
                            << share << ")";
    }
  EXPECT_EQ(alike, 0);
}

// The primary statistics wear one frame and the secondary ones another: within a family the
// frames are the same pixels; across the families they differ in outline and colour.
TEST(StatIcons, EachFamilyWearsOneFrameOfItsOwn) {
  const std::vector<StatIcon> icons = ProjectStatIcons();
  ASSERT_EQ(icons.size(), 29u);
  const StatIcon* firstPrimary = nullptr;
  const StatIcon* firstSecondary = nullptr;
  int primaries = 0;
  for (const StatIcon& icon : icons) {
    const bool primary = artw::IsPrimaryStatWord(icon.word);
    primaries += primary;
    const StatIcon*& first = primary ? firstPrimary : firstSecondary;
    if (first == nullptr) {
      first = &icon;
      continue;
    }
    EXPECT_EQ(FrameOnly(icon.canvas).rgba, FrameOnly(first->canvas).rgba) << icon.word << " and " << first->word;
  }
  EXPECT_EQ(primaries, 6);
  ASSERT_NE(firstPrimary, nullptr);
  ASSERT_NE(firstSecondary, nullptr);
  const artw::Canvas a = FrameOnly(firstPrimary->canvas), b = FrameOnly(firstSecondary->canvas);
  EXPECT_LE(artseeing::SilhouetteOverlap(a, b), 0.85) << "the two families' frames have one outline";
  EXPECT_GE(artseeing::MarkDeltaE(a, b, kPanel), 15.0) << "the two families' frames have one colour";
}

// Every statistic word of the game's icon files has its pictogram, and an unknown word none.
TEST(StatIcons, EveryStatisticWordHasItsPictogram) {
  const std::vector<std::string> words = artw::StatWords();
  ASSERT_EQ(words.size(), 29u);
  for (const std::string& word : words) {
    artw::Canvas c(12, 12);
    EXPECT_TRUE(artw::DrawStatPictogram(c, word)) << word;
  }
  artw::Canvas c(12, 12);
  EXPECT_FALSE(artw::DrawStatPictogram(c, "stubbornness")) << "the icon files spell it \"stubborness\"";
  EXPECT_FALSE(artw::DrawStatPictogram(c, "lathe")) << "the lathe shows the wand-burn icon";
}
