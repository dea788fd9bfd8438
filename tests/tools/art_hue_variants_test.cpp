// A horde leader, a named monster and every monster of a tinted record are drawn in a hue
// variant: the drawn number 0..356 is spread over the turns of the colour wheel that the art set
// may take (SafeHueShift). Whatever number is drawn, the creature must still stand out from every
// floor of each branch that places it (CIEDE2000 of the mean body colour and the floor cell's mean
// colour, at least 20), as its plain colours do; and the variants still differ in hue.
#include "creatures/monster_hues.h"
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"
#include "tools/art_review.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR

namespace {

struct Rolled {
  int shift = 0;
  artw::Lab body;
};

// Every shift the game may roll for the set, with the mean body colour it gives.
std::vector<Rolled> RolledHues(const artw::Canvas& front, const std::string& idleDown) {
  std::set<int> shifts;
  for (int draw = 0; draw <= kMaxHueDraw; ++draw) shifts.insert(SafeHueShift(idleDown, draw));
  std::vector<Rolled> out;
  for (int shift : shifts) out.push_back({shift, artw::MeanBodyLabShifted(front, shift)});
  return out;
}

}  // namespace

TEST(MonsterHueVariants, EveryHueAMonsterMayRollStandsOutFromEachFloorItIsPlacedOn) {
  std::map<std::string, artw::Canvas> sheets, fronts;
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_tilesets.txt"))
    if (e.shapeName == "tilesheet") sheets[e.path] = artw::DrawEntryFrame(e, 0, 1);
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_monsters.txt"))
    if (e.path.find("_idle_d.") != std::string::npos) fronts[e.path] = artw::DrawEntryFrame(e, 0, e.frames);
  const std::vector<artw::BranchFloor> branches = artw::ReadBranchFloors(
      artseeing::ReadSourceFile("data/game/branchDB.xml"), artseeing::ReadSourceFile("data/game/monDB.xml"),
      artseeing::ReadSourceFile("data/game/rooms.xml"));
  ASSERT_FALSE(branches.empty());
  std::map<std::string, std::vector<Rolled>> hues;  // idle-down file -> every hue it may roll
  int hidden = 0;
  for (const artw::BranchFloor& branch : branches) {
    ASSERT_TRUE(sheets.count(branch.tileset)) << branch.tileset;
    const artw::Canvas& sheet = sheets[branch.tileset];
    const int size = sheet.width / 8;
    for (const artw::PlacedMonster& m : branch.monsters) {
      ASSERT_TRUE(fronts.count(m.idleDown)) << m.idleDown;
      std::vector<Rolled>& rolled = hues[m.idleDown];
      if (rolled.empty()) rolled = RolledHues(fronts[m.idleDown], m.idleDown);
      // Variants differ in hue: at least a quarter of the wheel is open to every set.
      EXPECT_GE(rolled.size(), 90u) << m.name << " (" << artw::MonsterArtStem(m.idleDown) << ")";
      double worst = 1e9;
      int worstShift = 0;
      for (const auto& [col, row] : branch.floorCells) {
        const artw::Lab floor = artw::MeanAreaLab(sheet, col * size, row * size, size, size);
        for (const Rolled& r : rolled) {
          const double d = artw::DeltaE2000(r.body, floor);
          if (d < worst) worst = d, worstShift = r.shift;
        }
      }
      if (worst < 20.0) ++hidden;
      EXPECT_GE(worst, 20.0) << m.name << " (" << artw::MonsterArtStem(m.idleDown) << ") shifted by " << worstShift
                             << " degrees on the " << branch.name << " floor";
    }
  }
  EXPECT_EQ(hidden, 0);
}

// The drawn number is spread evenly, in order, over the safe runs; with every shift safe it is
// the number itself.
TEST(MonsterHueVariants, ADrawIsSpreadEvenlyOverTheSafeRuns) {
  const std::vector<HueRange> runs = {{0, 29}, {300, 329}};  // 60 safe shifts
  EXPECT_EQ(SpreadHueDraw(runs, 0), 0);
  EXPECT_EQ(SpreadHueDraw(runs, 178), 29);   // 178 * 60 / 357 = 29: the last of the first run
  EXPECT_EQ(SpreadHueDraw(runs, 179), 300);  // 30: the first of the second
  EXPECT_EQ(SpreadHueDraw(runs, kMaxHueDraw), 329);
  std::set<int> seen;
  for (int draw = 0; draw <= kMaxHueDraw; ++draw) {
    const int shift = SpreadHueDraw(runs, draw);
    EXPECT_TRUE((shift >= 0 && shift <= 29) || (shift >= 300 && shift <= 329)) << draw;
    seen.insert(shift);
  }
  EXPECT_EQ(seen.size(), 60u);  // every safe shift can be rolled
  for (int draw : {0, 91, 356}) EXPECT_EQ(SpreadHueDraw({}, draw), draw);
}

#endif  // VAULTMERE_SOURCE_DIR
