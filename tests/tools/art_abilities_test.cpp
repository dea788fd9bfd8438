// Ability icons: every ability, the upgrades (seasoned, veteran, grand) too, shows a pictogram
// of its own inside its skill's frame, so the belt can be read without hovering; an upgrade adds
// one to three chevrons for its rank.
#include "tools/art_manifest.h"
#include "tools/art_skills.h"
#include "tests/tools/art_seeing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// The pictogram of an icon as the eye separates it from the ground: inside the frame, the
// pixels that stand out from the icon's ground colour (its most common one there), opaque, with
// the lowest quarter, where the rank chevrons sit, left empty so only the pictogram counts.
artw::Canvas Pictogram(const artw::Canvas& c) {
  const artw::Canvas inside = Inside(c);
  std::map<uint32_t, int> counts;
  auto key = [](artw::Rgba p) { return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b; };
  for (int y = 0; y < inside.height; ++y)
    for (int x = 0; x < inside.width; ++x) ++counts[key(inside.Get(x, y))];
  uint32_t ground = 0;
  int most = -1;
  for (const auto& [k, n] : counts)
    if (n > most) most = n, ground = k;
  const artw::Rgba g{uint8_t(ground >> 16), uint8_t(ground >> 8), uint8_t(ground), 255};
  const int t = std::max(2, c.width / 10);
  artw::Canvas out(inside.width, inside.height);
  for (int y = 0; y < inside.height; ++y)
    for (int x = 0; x < inside.width; ++x) {
      if (y + t >= c.height * 3 / 4) continue;
      const artw::Rgba p = inside.Get(x, y);
      if (artseeing::DeltaE76(p, g) > 8.0) out.Set(x, y, p);
    }
  return out;
}

// Within one skill every two abilities, upgrades included, show pictograms of their own, told
// apart without the rank chevrons: at least 30% of what either pictogram covers differs
// visibly. One pictogram repeated under other chevrons differs nowhere (0); two unlike
// pictures, even of one outline in two materials or two shapes in one colour, differ on nearly
// half or more of their pixels.
TEST(AbilityIcons, WithinASkillNoTwoAbilitiesShareAPictogram) {
  const std::vector<AbilityIcon> icons = ProjectAbilityIcons();
  ASSERT_GE(icons.size(), 100u);
  std::map<std::string, std::vector<const AbilityIcon*>> bySkill;
  for (const AbilityIcon& icon : icons) bySkill[icon.family].push_back(&icon);
  ASSERT_GE(bySkill.size(), 13u);
  for (const auto& [family, members] : bySkill) {
    EXPECT_GE(members.size(), 8u) << family;
    std::vector<artw::Canvas> pictograms;
    for (const AbilityIcon* icon : members) pictograms.push_back(Pictogram(icon->canvas));
    for (size_t i = 0; i < members.size(); ++i)
      for (size_t j = i + 1; j < members.size(); ++j) {
        const double share = artseeing::DifferingShare(pictograms[i], pictograms[j], kBelt);
        EXPECT_GE(share, 0.3) << family << ": " << members[i]->name << " and " << members[j]->name
                              << " show one pictogram (differing share " << share << ", silhouette overlap "
                              << artseeing::SilhouetteOverlap(pictograms[i], pictograms[j]) << ")";
      }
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
    // The upgrade improves an ability of its own skill.
    EXPECT_NE(byName.find(icon.family + "/" + base), byName.end()) << icon.name << " improves no ability of " << icon.family;
  }
  EXPECT_GE(upgrades, 30);
}

// The damage types a spell of the spell database deals: the attributes of its effects that name
// a type, and what the spell its blows pass on ("targetHitEffectBuff") deals.
std::set<std::string> DamageTypesOfSpell(const std::string& spells, const std::string& name, int depth = 0) {
  static const char* const kTypes[] = {"slashing", "piercing", "crushing", "conflagratory", "hyperborean", "voltaic",
                                       "toxic", "blasting", "righteous", "necromantic", "putrefying", "aethereal",
                                       "transmutative", "asphyxiative", "existential", "acidic"};
  std::set<std::string> out;
  const std::string open = "<spell name=\"" + name + "\"";
  const size_t at = spells.find(open);
  if (at == std::string::npos || depth > 2) return out;
  const size_t end = spells.find("</spell>", at);
  const std::string body = spells.substr(at, end == std::string::npos ? std::string::npos : end - at);
  for (const char* type : kTypes)
    if (std::regex_search(body, std::regex("<effect[^>]*\\s" + std::string(type) + "=\"[1-9]"))) out.insert(type);
  const std::regex passedOn("targetHitEffectBuff name=\"([^\"]+)\"");
  for (std::sregex_iterator m(body.begin(), body.end(), passedOn), last; m != last; ++m)
    for (const std::string& type : DamageTypesOfSpell(spells, (*m)[1].str(), depth + 1)) out.insert(type);
  return out;
}

// A damage type's pictogram means that damage wherever it is seen (the character panel's rows,
// the tooltips): an ability shows one only when it deals that type, so a belt icon never says
// "necromantic" for a mace's blow or "righteous" for keen sight.
TEST(AbilityIcons, AnAbilityShowsADamagePictogramOnlyForTheDamageItDeals) {
  const std::string skills = ReadSourceFile("data/game/skillDB.xml");
  const std::string spells = ReadSourceFile("data/game/spellDB.xml");
  ASSERT_FALSE(skills.empty());
  ASSERT_FALSE(spells.empty());
  const std::regex ability("<ability name=\"([^\"]+)\" icon=\"[^\"]*/([a-z_]+)\\.png\"");
  const std::regex spellOf("<spell name=\"([^\"]+)\"");
  int checked = 0, damagePictures = 0;
  for (std::sregex_iterator m(skills.begin(), skills.end(), ability), last; m != last; ++m) {
    const std::string abilityName = (*m)[1].str(), icon = (*m)[2].str();
    const std::string source = artw::AbilityPictureSource(icon);
    ++checked;
    if (source.rfind("damage ", 0) != 0) continue;
    ++damagePictures;
    const std::string type = source.substr(7);
    const size_t from = static_cast<size_t>(m->position(0));
    const std::string body = skills.substr(from, skills.find("</ability>", from) - from);
    std::smatch named;
    std::set<std::string> dealt;
    if (std::regex_search(body, named, spellOf)) dealt = DamageTypesOfSpell(spells, named[1].str());
    EXPECT_EQ(dealt.count(type), 1u) << abilityName << " shows the " << type << " pictogram but deals "
                                     << (dealt.empty() ? std::string("no damage") : *dealt.begin())
                                     << (dealt.size() > 1 ? " and more" : "");
  }
  EXPECT_GE(checked, 100);
  EXPECT_GE(damagePictures, 5);
}

}  // namespace

