// Item icons that must not be mistaken for one another as seen in the inventory: bucklers are
// shields, not round caps or balls, and no quest item wears the look of a piece of equipment
// or food (the same outline in nearly the same colour).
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

}  // namespace
