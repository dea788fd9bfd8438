// Measures of what the eye sees in the generated art, for its tests and review sheets: CIELAB
// colours and their CIEDE2000 difference, the overlap of two silhouettes, and which monster
// families stand on which branch floor (read from the branch, monster and room data).
#pragma once

#include "tools/art_writer.h"

#include <string>
#include <utility>
#include <vector>

namespace artw {

struct Lab {
  double L = 0, a = 0, b = 0;
};

// An sRGB colour in CIELAB (D65 white).
Lab ToLab(Rgba c);

// The CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE2000(const Lab& x, const Lab& y);

// The mean CIELAB colour of a picture's opaque pixels (alpha >= 128), leaving out the near-black
// outline every creature is drawn with; `found` is false when nothing is left.
Lab MeanBodyLab(const Canvas& c, bool* found = nullptr);

// The share (0..1) of the picture's body pixels (as MeanBodyLab counts them) whose colour differs
// from `colour` by at least `minDelta` (CIEDE2000); 0 when the picture has no body.
double ShareOfBodyApartFrom(const Canvas& c, const Lab& colour, double minDelta);

// The mean CIELAB colour of the pixels of a rectangle.
Lab MeanAreaLab(const Canvas& c, int x0, int y0, int w, int h);

// Intersection over union of the opaque pixels (alpha >= 128) of two pictures of one size;
// 1 when both are empty (two empty pictures are one shape).
double SilhouetteOverlap(const Canvas& a, const Canvas& b);

// A monster as the level generator places it on a branch.
struct PlacedMonster {
  std::string name;      // the record's name
  std::string idleDown;  // the sprite file of its idle picture seen from the front
};

// A branch of the dungeon with its floor cells and the monsters placed on its levels: every
// record a level of the branch can draw (its own level, one below for a horde and one above
// for a boosted roll), and the records rooms allowed there place by name.
struct BranchFloor {
  std::string name;
  std::string tileset;  // picture path of the tile sheet
  int minDepth = 0, maxDepth = 0;
  std::vector<std::pair<int, int>> floorCells;  // column, row of each "floor" tile
  std::vector<PlacedMonster> monsters;
};

std::vector<BranchFloor> ReadBranchFloors(const std::string& branchXml, const std::string& monsterXml,
                                          const std::string& roomXml);

// The art stem of a monster sprite path ("sprites/monsters/<stem>/...").
std::string MonsterArtStem(const std::string& spritePath);

// The mean body colour (as MeanBodyLab) of the picture turned round the colour wheel by
// `degrees`, each pixel as the game turns a monster's art for a hue variant (HueShiftColour).
Lab MeanBodyLabShifted(const Canvas& picture, int degrees);

// The whole-degree hue shifts 0..maxShift in which the picture's mean body colour stays at least
// `minDelta` (CIEDE2000) from every one of the floor colours.
std::vector<int> ShiftsStandingOut(const Canvas& picture, const std::vector<Lab>& floors, double minDelta,
                                   int maxShift);

// The same shifts written as runs "first-last" joined by spaces ("0-356" when all stand out).
std::string ShiftRuns(const std::vector<int>& shifts);

}  // namespace artw
