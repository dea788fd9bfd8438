// Pictures that tell a moment: the hero's disintegrate and vanish deaths crumble or fade the
// hero's own figure (the frames' opaque pixels lie on the hero's silhouette and grow fewer),
// the victory picture shows the hero and the fallen final boss, and the zoo banner shows
// creatures, and the intro's story pictures show the lord and the one who answers him over a
// caption that reads. Colours are compared as CIE76 distances in CIELAB (D65).
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const artw::ManifestEntry* Find(const std::vector<artw::ManifestEntry>& entries, const std::string& path) {
  for (const artw::ManifestEntry& e : entries)
    if (e.path == path) return &e;
  return nullptr;
}

// Opaque as the sprite files keep it: at least half alpha.
std::vector<bool> Mask(const artw::Canvas& c) {
  std::vector<bool> mask(static_cast<size_t>(c.width) * c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) mask[static_cast<size_t>(y) * c.width + x] = c.Get(x, y).a >= 128;
  return mask;
}

int Count(const std::vector<bool>& mask) {
  int n = 0;
  for (bool b : mask) n += b;
  return n;
}

using artseeing::DeltaE76;
using artseeing::Lab;
using artseeing::ToLab;

// A colour at every lighting from dark (0.3) to bright (1.4), for the distance to the nearest.
struct LitColour {
  explicit LitColour(artw::Rgba colour) {
    for (int i = 0; i <= 22; ++i) shades.push_back(ToLab(artw::Shade(colour, 0.3f + 0.05f * i)));
  }
  double DeltaTo(artw::Rgba p) const {
    const Lab lab = ToLab(p);
    double best = 1e9;
    for (const Lab& s : shades) best = std::min(best, DeltaE76(lab, s));
    return best;
  }
  std::vector<Lab> shades;
};

TEST(ArtScenes, HeroDeathFramesCrumbleTheHerosOwnSilhouette) {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest_hero.txt");
  struct Case {
    const char* death;
    const char* idle;
  };
  const Case cases[] = {
      {"sprites/hero/hero_die_disintegrated_l.spr", "sprites/hero/hero_idle_l.spr"},
      {"sprites/hero/hero_die_disintegrated_r.spr", "sprites/hero/hero_idle_r.spr"},
      {"sprites/hero/hero_vanish_r.spr", "sprites/hero/hero_idle_r.spr"},
      {"sprites/fhero/hero_die_disintegrated_l.xml", "sprites/fhero/hero_idle_l.xml"},
      {"sprites/fhero/hero_die_disintegrated_r.xml", "sprites/fhero/hero_idle_r.xml"},
      {"sprites/fhero/hero_vanish_r.xml", "sprites/fhero/hero_idle_r.xml"},
  };
  for (const Case& c : cases) {
    const artw::ManifestEntry* death = Find(entries, c.death);
    const artw::ManifestEntry* idle = Find(entries, c.idle);
    ASSERT_NE(death, nullptr) << c.death;
    ASSERT_NE(idle, nullptr) << c.idle;
    ASSERT_EQ(death->width, idle->width);
    ASSERT_EQ(death->height, idle->height);
    const std::vector<bool> hero = Mask(artw::DrawEntryFrame(*idle, 0, idle->frames));
    const int heroArea = Count(hero);
    ASSERT_GT(heroArea, 0);
    ASSERT_LT(heroArea, death->width * death->height / 2) << "the hero is a figure, not the whole frame";
    int previous = heroArea + 1;
    for (int f = 0; f < death->frames; ++f) {
      const std::vector<bool> frame = Mask(artw::DrawEntryFrame(*death, f, death->frames));
      const int area = Count(frame);
      int onHero = 0;
      for (size_t i = 0; i < frame.size(); ++i) onHero += frame[i] && hero[i];
      EXPECT_GE(onHero, area * 85 / 100) << c.death << " frame " << f << ": pixels off the hero's silhouette";
      EXPECT_LT(area, previous) << c.death << " frame " << f << ": the hero does not dissolve further";
      previous = area;
      if (f == 0) {
        EXPECT_GE(area, heroArea * 6 / 10) << c.death << ": the first frame still shows the hero";
      }
      if (f == death->frames - 1) {
        EXPECT_LE(area, heroArea / 4) << c.death << ": the last frame is nearly gone";
      }
    }
  }
}

TEST(ArtScenes, VictoryPictureShowsTheHeroAndTheFallenBossInTheShownMiddle) {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest_menus.txt");
  const artw::Rgba boss{0x9C, 0x2A, 0x8C, 255};  // the final boss's body (art_manifest_monsters.txt)
  struct Case {
    const char* path;
    const char* hero;  // the hero's body colour in the hero's manifest
  };
  const Case cases[] = {{"ui/zarnoch_victory_big.png", "#3A6FE0"}, {"ui/zarnoch_victory_big_fem.png", "pink"}};
  for (const Case& c : cases) {
    const artw::ManifestEntry* e = Find(entries, c.path);
    ASSERT_NE(e, nullptr) << c.path;
    ASSERT_EQ(e->width, 1600);
    ASSERT_EQ(e->height, 900);
    artw::Rgba heroColour;
    ASSERT_TRUE(artw::ParseColour(c.hero, &heroColour));
    const LitColour hero(heroColour);
    const LitColour fallen(boss);
    const artw::Canvas picture = artw::DrawEntryFrame(*e, 0, 1);
    // What a 1280 x 720 screen shows: the middle.
    int heroPixels = 0;
    int bossPixels = 0;
    std::set<int> colours;
    const int shown = 1280 * 720;
    for (int y = 90; y < 810; y += 2)
      for (int x = 160; x < 1440; x += 2) {
        const artw::Rgba p = picture.Get(x, y);
        heroPixels += hero.DeltaTo(p) < 8.0;
        bossPixels += fallen.DeltaTo(p) < 8.0;
        colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
      }
    EXPECT_GE(heroPixels * 4, shown / 100) << c.path << ": the hero";
    EXPECT_GE(bossPixels * 4, shown / 200) << c.path << ": the fallen boss";
    EXPECT_GE(colours.size(), 60u) << c.path << ": a plain gradient";
  }
}

// The hero's raised sword reads as a sword: a broad steel blade (not a thin scratch) that
// stays clear of his face and hair.
TEST(ArtScenes, VictoryPictureSwordIsBroadAndClearOfTheHeroesHead) {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest_menus.txt");
  for (const char* path : {"ui/zarnoch_victory_big.png", "ui/zarnoch_victory_big_fem.png"}) {
    SCOPED_TRACE(path);
    const artw::ManifestEntry* e = Find(entries, path);
    ASSERT_NE(e, nullptr);
    const artw::Canvas picture = artw::DrawEntryFrame(*e, 0, 1);
    // The hero stands right of the middle, over the fallen boss.
    const int x0 = picture.width / 2 - 200, x1 = picture.width / 2 + 400;
    const int y0 = picture.height / 5, y1 = picture.height * 4 / 5;
    // Steel: light grey with a cold (blue) cast; the eyes' whites and the gold are not.
    auto steel = [](artw::Rgba p) {
      const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
      return hi - lo < 48 && p.b >= p.r + 8 && (p.r + p.g + p.b) / 3 > 100;
    };
    // The face: the hero's skin (236, 190, 150) in its shades. The head: the face grown by a
    // quarter of its width sideways and downwards, and upwards by one and a half of its height
    // (the hair).
    auto skin = [](artw::Rgba p) {
      const float f = p.r / 236.0f;
      return f > 0.3f && std::fabs(p.g - 190 * f) <= 4 && std::fabs(p.b - 150 * f) <= 4;
    };
    int hx0 = x1, hx1 = x0, hy0 = y1, hy1 = y0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (skin(picture.Get(x, y))) {
          hx0 = std::min(hx0, x);
          hx1 = std::max(hx1, x);
          hy0 = std::min(hy0, y);
          hy1 = std::max(hy1, y);
        }
    ASSERT_LT(hx0, hx1) << "no face found";
    const int growX = (hx1 - hx0) / 4;
    int inHead = 0, blade = 0, broadRows = 0;
    for (int y = y0; y < y1; ++y) {
      int run = 0, longest = 0;
      for (int x = x0; x < x1; ++x) {
        const bool s = steel(picture.Get(x, y));
        run = s ? run + 1 : 0;
        longest = std::max(longest, run);
        if (!s) continue;
        ++blade;
        inHead += x >= hx0 - growX && x <= hx1 + growX && y >= hy0 - (hy1 - hy0) * 3 / 2 && y <= hy1 + growX;
      }
      broadRows += longest >= 10;
    }
    EXPECT_GE(blade, 1500) << "too little steel to read as a blade";
    EXPECT_GE(broadRows, 40) << "the blade is a thin line: rows with 10 px of steel side by side";
    EXPECT_EQ(inHead, 0) << "steel over the head (" << hx0 << "," << hy0 << " to " << hx1 << "," << hy1 << ")";
  }
}

TEST(ArtScenes, ZooBannerShowsCreaturesUnderItsTitle) {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  const artw::ManifestEntry* e = Find(entries, "ui/monsterZoo.png");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->width, 480);
  ASSERT_EQ(e->height, 200);
  const artw::Canvas banner = artw::DrawEntryFrame(*e, 0, 1);
  // Below the title: pixels far from the panel's colour and from the dark pen behind the bars,
  // bars excluded (they are grey): the creatures.
  int figure = 0;
  int area = 0;
  std::set<int> hues;
  const LitColour panel(e->colour);
  for (int y = 50; y < 190; ++y)
    for (int x = 10; x < 470; ++x) {
      ++area;
      const artw::Rgba p = banner.Get(x, y);
      const int hi = std::max({p.r, p.g, p.b});
      const int lo = std::min({p.r, p.g, p.b});
      if (hi - lo < 40 || panel.DeltaTo(p) < 15.0) continue;
      ++figure;
      float hue = 0.0f;
      if (hi == p.r) hue = std::fmod(60.0f * (p.g - p.b) / (hi - lo) + 360.0f, 360.0f);
      else if (hi == p.g) hue = 60.0f * (p.b - p.r) / (hi - lo) + 120.0f;
      else hue = 60.0f * (p.r - p.g) / (hi - lo) + 240.0f;
      hues.insert(static_cast<int>(hue) / 30);
    }
  EXPECT_GE(figure, area / 8) << "creatures fill the pen";
  EXPECT_GE(hues.size(), 3u) << "creatures of different colours";
}

// WCAG contrast of two colours (relative luminance of sRGB).
double Wcag(artw::Rgba a, artw::Rgba b) {
  auto lum = [](artw::Rgba c) {
    auto ch = [](int v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The story pictures shown after the hero is made are pictures, not a blank panel: the lord
// (his magenta robe, darkened into the dusk) looms over the land in both, the hero in the
// hero's own colour answers in the second, the scene has many colours, and the caption's
// letters stand at 4.5:1 or more against the band they lie on.
TEST(ArtScenes, IntroPicturesShowTheLordAndTheHeroOverACaptionThatReads) {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest_menus.txt");
  struct Case {
    const char* path;
    const char* hero;  // the hero's body colour, or null when the picture shows no hero
  };
  const Case cases[] = {{"ui/zarnoch_intro1.png", nullptr},
                        {"ui/zarnoch_intro2.png", "#3A6FE0"},
                        {"ui/zarnoch_intro2_fem.png", "pink"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const artw::ManifestEntry* e = Find(entries, c.path);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->width, 760);
    ASSERT_EQ(e->height, 500);
    const artw::Canvas picture = artw::DrawEntryFrame(*e, 0, 1);
    // The caption's band: the picture's last ninth. Its commonest colour is the band, its
    // pixels far from that the letters; the worst letter pixel of the brightest tenth decides.
    const int band = picture.height / 9;
    std::map<int, int> counts;
    for (int y = picture.height - band + 2; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const artw::Rgba p = picture.Get(x, y);
        ++counts[p.r << 16 | p.g << 8 | p.b];
      }
    int ground = 0, most = 0;
    for (const auto& kv : counts)
      if (kv.second > most) most = kv.second, ground = kv.first;
    const artw::Rgba groundColour{static_cast<uint8_t>(ground >> 16), static_cast<uint8_t>(ground >> 8 & 0xFF),
                                  static_cast<uint8_t>(ground & 0xFF), 255};
    std::vector<double> letters;
    for (int y = picture.height - band + 2; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const double contrast = Wcag(picture.Get(x, y), groundColour);
        if (contrast > 2.0) letters.push_back(contrast);
      }
    ASSERT_GE(letters.size(), 300u) << "no caption on the band";
    std::sort(letters.begin(), letters.end());
    EXPECT_GE(letters[letters.size() * 9 / 10], 4.5) << "the caption's letters against their band";
    // Above the band: the scene.
    int lord = 0, hero = 0, area = 0;
    std::set<int> colours;
    artw::Rgba heroColour{};
    if (c.hero != nullptr) {
      ASSERT_TRUE(artw::ParseColour(c.hero, &heroColour));
    }
    const LitColour heroShades(heroColour);
    for (int y = 0; y < picture.height - band; y += 2)
      for (int x = 0; x < picture.width; x += 2) {
        ++area;
        const artw::Rgba p = picture.Get(x, y);
        lord += p.r >= p.g + 30 && p.b >= p.g + 30;
        if (c.hero != nullptr) hero += heroShades.DeltaTo(p) < 8.0;
        colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
      }
    EXPECT_GE(lord, area / 50) << "the lord in the sky";
    if (c.hero != nullptr) {
      EXPECT_GE(hero, area / 200) << "the hero on the near ground";
    }
    EXPECT_GE(colours.size(), 40u) << "a plain panel";
  }
}

// The auto-pickup switches name their category in letters a player reads: on the dark plate at
// the foot of each switch (off and on) the letters stand at least 8 pixels from the top of a
// tall letter to the foot of the lowest, at 4.5:1 or more against the plate, with no dark outline
// or shadow letters behind them (nothing on the plate darker than the plate).
TEST(ArtLabels, AutoPickupSwitchesNameTheirCategoryReadably) {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  int checked = 0;
  for (const artw::ManifestEntry& e : entries) {
    if (e.path.rfind("ui/gameplay/config_", 0) != 0 || e.width != 72 || e.height != 72) continue;
    SCOPED_TRACE(e.path);
    ++checked;
    const artw::Canvas picture = artw::DrawEntryFrame(e, 0, 1);
    // The plate: the commonest colour of the bottom fifth.
    std::map<int, int> counts;
    for (int y = picture.height * 4 / 5; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const artw::Rgba p = picture.Get(x, y);
        ++counts[p.r << 16 | p.g << 8 | p.b];
      }
    int plate = 0, most = 0;
    for (const auto& kv : counts)
      if (kv.second > most) most = kv.second, plate = kv.first;
    const artw::Rgba plateColour{static_cast<uint8_t>(plate >> 16), static_cast<uint8_t>(plate >> 8 & 0xFF),
                                 static_cast<uint8_t>(plate & 0xFF), 255};
    // The plate's rows: those of the lower half whose pixel left of the letters is the plate's.
    int top = picture.height, bottom = -1, darker = 0;
    std::vector<double> letters;
    for (int y = picture.height / 2; y < picture.height - 1; ++y) {
      if (picture.Get(2, y).r != plateColour.r || picture.Get(2, y).g != plateColour.g) continue;
      for (int x = 1; x < picture.width - 1; ++x) {
        const artw::Rgba p = picture.Get(x, y);
        const double contrast = Wcag(p, plateColour);
        if (p.r + p.g + p.b < plateColour.r + plateColour.g + plateColour.b) ++darker;
        if (contrast < 2.0) continue;
        letters.push_back(contrast);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(letters.size(), 40u) << "no label on the plate";
    std::sort(letters.begin(), letters.end());
    EXPECT_GE(letters[letters.size() * 9 / 10], 4.5) << "the letters against their plate";
    // From the top of a tall letter (b, d, f, h, k, l, t) to the foot of the lowest.
    const std::string word = e.path.substr(19, e.path.size() - 19 - 5);
    if (word.find_first_of("bdfhklt") != std::string::npos) {
      EXPECT_GE(bottom - top + 1, 8) << "letters too small to read";
    }
    EXPECT_EQ(darker, 0) << "dark outline or shadow letters on the plate";
  }
  EXPECT_EQ(checked, 24) << "twelve categories, off and on";
}

}  // namespace
