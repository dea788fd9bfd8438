// A horde leader, a champion and a tinted record are drawn in a hue variant rolled at random
// (any shift of 0 to 356 degrees). Whatever hue it rolls, the creature must still stand out
// from every floor of each branch that places it, as its plain colours do.
#include "media/image.h"
#include "tools/art_manifest.h"
#include "tools/art_review.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR

namespace {

std::string ReadText(const std::string& relative) {
  std::ifstream in(std::string(VAULTMERE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

artw::Canvas Shifted(const artw::Canvas& c, int degrees) {
  artw::Canvas out = c;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      artw::Rgba px = c.Get(x, y);
      const uint8_t in[3] = {px.r, px.g, px.b};
      uint8_t o[3];
      HueShiftColour(in, static_cast<float>(degrees), o);
      px.r = o[0];
      px.g = o[1];
      px.b = o[2];
      out.Set(x, y, px);
    }
  return out;
}

}  // namespace

TEST(MonsterHueVariants, EveryHueAMonsterMayRollStandsOutFromEachFloorItIsPlacedOn) {
  std::vector<artw::ManifestEntry> entries;
  std::string error;
  ASSERT_TRUE(artw::ParseManifest(ReadText("data/art_manifest_monsters.txt"), &entries, &error)) << error;
  std::vector<artw::ManifestEntry> tiles;
  ASSERT_TRUE(artw::ParseManifest(ReadText("data/art_manifest_tilesets.txt"), &tiles, &error)) << error;
  std::map<std::string, artw::Canvas> sheets, fronts;
  for (const artw::ManifestEntry& e : tiles)
    if (e.shapeName == "tilesheet") sheets[e.path] = artw::DrawEntryFrame(e, 0, 1);
  for (const artw::ManifestEntry& e : entries)
    if (e.path.find("_idle_d.") != std::string::npos) fronts[e.path] = artw::DrawEntryFrame(e, 0, e.frames);
  const std::vector<artw::BranchFloor> branches = artw::ReadBranchFloors(
      ReadText("data/game/branchDB.xml"), ReadText("data/game/monDB.xml"), ReadText("data/game/rooms.xml"));
  ASSERT_FALSE(branches.empty());
  constexpr int kStep = 6, kMaxShift = 356;  // a rolled variant is a random draw / 92
  std::map<std::string, std::vector<artw::Lab>> hues;  // idle-down file -> mean body colour per step
  int hidden = 0;
  for (const artw::BranchFloor& branch : branches) {
    ASSERT_TRUE(sheets.count(branch.tileset)) << branch.tileset;
    const artw::Canvas& sheet = sheets[branch.tileset];
    const int size = sheet.width / 8;
    for (const artw::PlacedMonster& m : branch.monsters) {
      ASSERT_TRUE(fronts.count(m.idleDown)) << m.idleDown;
      std::vector<artw::Lab>& labs = hues[m.idleDown];
      if (labs.empty())
        for (int d = 0; d <= kMaxShift; d += kStep) labs.push_back(artw::MeanBodyLab(Shifted(fronts[m.idleDown], d)));
      double worst = 1e9;
      int worstShift = 0;
      for (const auto& [col, row] : branch.floorCells) {
        const artw::Lab floor = artw::MeanAreaLab(sheet, col * size, row * size, size, size);
        for (size_t i = 0; i < labs.size(); ++i) {
          const double d = artw::DeltaE2000(labs[i], floor);
          if (d < worst) worst = d, worstShift = static_cast<int>(i) * kStep;
        }
      }
      if (worst < 20.0) ++hidden;
      EXPECT_GE(worst, 20.0) << m.name << " (" << artw::MonsterArtStem(m.idleDown) << ") shifted by " << worstShift
                             << " degrees on the " << branch.name << " floor";
    }
  }
  EXPECT_EQ(hidden, 0);
}

#endif  // VAULTMERE_SOURCE_DIR
