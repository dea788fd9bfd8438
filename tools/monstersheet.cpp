// Lays every monster set on the floor of each branch that places it, at play size (one map
// square is 64 pixels), one captioned block per branch, so that the art can be reviewed for
// monsters that melt into their floor or look like one another.
//
//   monstersheet SOURCE_DIR OUT.png [COLUMNS]
//   monstersheet SOURCE_DIR --hues > creatures/monster_hue_table.inc
//
// SOURCE_DIR is the source folder (its data/ is read: the art manifests, branchDB.xml,
// monDB.xml and rooms.xml). The pictures are drawn as the art maker draws them.
// With --hues it writes instead the game's table of the hue shifts each monster set may be
// drawn in (a hue variant must stand out from every floor that places the set by CIEDE2000
// 20, as its plain colours do): one row per set that some shift would hide.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sheet_files.h"
#include "tools/art_draw.h"
#include "tools/art_manifest.h"
#include "tools/art_review.h"

namespace {

constexpr int kSquare = 64;
constexpr int kCaption = 16;
constexpr int kHeader = 24;
constexpr int kGap = 4;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ReadManifest(const std::string& path, std::vector<artw::ManifestEntry>* out) {
  std::string error;
  if (!artw::ParseManifest(ReadText(path), out, &error)) {
    std::fprintf(stderr, "monstersheet: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Draws the picture scaled by a whole factor over the sheet at (x0, y0), blending its alpha.
void Paste(artw::Canvas& sheet, const artw::Canvas& pic, int sx, int sy, int w, int h, int x0, int y0, int scale) {
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x) sheet.Blend(x0 + x, y0 + y, pic.Get(sx + x / scale, sy + y / scale));
}

// The rows of the safe hue table: every set placed on some floor whose shifts are not all safe.
int WriteHueTable(const std::vector<artw::BranchFloor>& branches, const std::vector<artw::ManifestEntry>& monsters,
                  const std::vector<artw::ManifestEntry>& tiles) {
  constexpr double kMinDelta = 20.0;
  constexpr int kMaxShift = 356;  // the largest hue draw, rand() / 92
  std::map<std::string, std::vector<artw::Lab>> floors;  // idle-down file -> floors under it
  for (const artw::BranchFloor& b : branches) {
    artw::Canvas tileSheet;
    for (const artw::ManifestEntry& e : tiles)
      if (e.path == b.tileset) tileSheet = artw::DrawEntryFrame(e, 0, 1);
    const int cell = tileSheet.width / 8;
    if (cell <= 0) continue;
    for (const artw::PlacedMonster& m : b.monsters)
      for (const auto& [col, row] : b.floorCells)
        floors[m.idleDown].push_back(artw::MeanAreaLab(tileSheet, col * cell, row * cell, cell, cell));
  }
  std::printf("// Made by tools/monstersheet --hues: do not edit by hand.\n");
  for (const auto& [idleDown, under] : floors) {
    const artw::ManifestEntry* entry = nullptr;
    for (const artw::ManifestEntry& e : monsters)
      if (e.path == idleDown) entry = &e;
    if (entry == nullptr) {
      std::fprintf(stderr, "monstersheet: %s is not made by the manifest\n", idleDown.c_str());
      return 1;
    }
    const std::vector<int> shifts =
        artw::ShiftsStandingOut(artw::DrawEntryFrame(*entry, 0, entry->frames), under, kMinDelta, kMaxShift);
    if (static_cast<int>(shifts.size()) == kMaxShift + 1) continue;
    if (shifts.empty()) {
      std::fprintf(stderr, "monstersheet: %s stands out from its floors in no hue\n", idleDown.c_str());
      return 1;
    }
    std::printf("{\"%s\", \"%s\"},\n", idleDown.c_str(), artw::ShiftRuns(shifts).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: monstersheet SOURCE_DIR OUT.png [COLUMNS] | monstersheet SOURCE_DIR --hues\n");
    return 1;
  }
  const std::string src = argv[1];
  const std::string out = argv[2];
  const int columns = argc > 3 ? std::max(1, std::min(64, std::atoi(argv[3]))) : 12;
  std::vector<artw::ManifestEntry> monsters, tiles;
  if (!ReadManifest(src + "/data/art_manifest_monsters.txt", &monsters) ||
      !ReadManifest(src + "/data/art_manifest_tilesets.txt", &tiles))
    return 1;
  const std::vector<artw::BranchFloor> branches =
      artw::ReadBranchFloors(ReadText(src + "/data/game/branchDB.xml"), ReadText(src + "/data/game/monDB.xml"),
                             ReadText(src + "/data/game/rooms.xml"));
  if (branches.empty()) {
    std::fprintf(stderr, "monstersheet: no branches in %s/data/game/branchDB.xml\n", src.c_str());
    return 1;
  }
  if (out == "--hues") return WriteHueTable(branches, monsters, tiles);
  std::map<std::string, const artw::ManifestEntry*> byPath;
  for (const artw::ManifestEntry& e : monsters) byPath[e.path] = &e;

  // Each branch's distinct sets (one picture per art stem), in placement order.
  std::vector<std::vector<std::pair<std::string, std::string>>> shown;  // stem, idle-down file
  int height = kGap;
  for (const artw::BranchFloor& b : branches) {
    std::vector<std::pair<std::string, std::string>> sets;
    std::set<std::string> seen;
    for (const artw::PlacedMonster& m : b.monsters) {
      const std::string stem = artw::MonsterArtStem(m.idleDown);
      if (seen.insert(stem).second) sets.push_back({stem, m.idleDown});
    }
    const int rows = (static_cast<int>(sets.size()) + columns - 1) / columns;
    height += kHeader + rows * (kSquare + kCaption + kGap) + kGap;
    shown.push_back(sets);
  }
  const int cellW = kSquare + 2 * kGap + 40;
  artw::Canvas sheet(kGap + columns * cellW, height);
  sheet.FillRect(0, 0, sheet.width, sheet.height, artw::Rgba{24, 24, 28, 255});

  int y = kGap;
  int drawn = 0;
  for (size_t i = 0; i < branches.size(); ++i) {
    const artw::BranchFloor& b = branches[i];
    const std::string title = b.name + " (depths " + std::to_string(b.minDepth + 1) + "-" +
                              std::to_string(b.maxDepth + 1) + ")";
    artw::DrawLabel(sheet, title, sheet.width / 2, y + kHeader / 2, sheet.width - 8, kHeader - 6,
                    artw::Rgba{250, 236, 190, 255}, false);
    y += kHeader;
    artw::Canvas tileSheet;
    for (const artw::ManifestEntry& e : tiles)
      if (e.path == b.tileset) tileSheet = artw::DrawEntryFrame(e, 0, 1);
    const int cell = tileSheet.width / 8;
    for (size_t k = 0; k < shown[i].size(); ++k) {
      const int x = kGap + static_cast<int>(k % columns) * cellW + 20;
      const int top = y + static_cast<int>(k / columns) * (kSquare + kCaption + kGap);
      // The floor: the branch's floor cells taken in turn, so that every one is seen.
      if (cell > 0 && !b.floorCells.empty()) {
        const auto& fc = b.floorCells[k % b.floorCells.size()];
        Paste(sheet, tileSheet, fc.first * cell, fc.second * cell, cell, cell, x, top, kSquare / cell);
      }
      const auto it = byPath.find(shown[i][k].second);
      if (it != byPath.end()) {
        const artw::Canvas pic = artw::DrawEntryFrame(*it->second, 0, it->second->frames);
        Paste(sheet, pic, 0, 0, pic.width, pic.height, x, top, kSquare / std::max(1, pic.width));
        ++drawn;
      } else {
        std::fprintf(stderr, "monstersheet: %s is not made by the manifest\n", shown[i][k].second.c_str());
      }
      artw::DrawLabel(sheet, shown[i][k].first, x + kSquare / 2, top + kSquare + kCaption / 2, cellW - 4,
                      kCaption - 3, artw::Rgba{220, 220, 210, 255}, false);
    }
    y += ((static_cast<int>(shown[i].size()) + columns - 1) / columns) * (kSquare + kCaption + kGap) + kGap;
  }
  if (!sheets::WriteSheet(sheet, out, "monstersheet")) return 1;
  std::printf("monstersheet: %d monsters on %zu branch floors in %s (%d x %d)\n", drawn, branches.size(),
              out.c_str(), sheet.width, sheet.height);
  return 0;
}
