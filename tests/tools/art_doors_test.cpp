// Door pictures as the game lays them out: a door is three squares of a wall, the doorway in the
// middle without a picture of its own, the two side pictures placed by their anchors (an
// east-west wall's door: the left piece by its square's left edge, the right one by its right
// edge; a north-south wall's door: both centred on their squares, standing on the bottom edge).
// Shut, the leaves fill the doorway from side to side; open, the doorway is clear.
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR
namespace {

// Every door's four pieces, by door ("dungeon/door_wood3x3", "dungeon/branch/cellars_door")
// and piece ("ew_top", ...).
std::map<std::string, std::map<std::string, artw::ManifestEntry>> Doors() {
  std::map<std::string, std::map<std::string, artw::ManifestEntry>> doors;
  for (const char* file : {"data/art_manifest.txt", "data/art_manifest_tilesets.txt"}) {
    for (const artw::ManifestEntry& e : artseeing::SourceManifest(file)) {
      if (e.shapeName != "door") continue;
      for (const char* piece : {"ew_top", "ew_bottom", "ns_left", "ns_right"}) {
        const std::string tail = std::string("_") + piece + ".spr";
        if (e.path.size() > tail.size() && e.path.compare(e.path.size() - tail.size(), tail.size(), tail) == 0)
          doors[e.path.substr(0, e.path.size() - tail.size())][piece] = e;
      }
    }
  }
  return doors;
}

// The three squares of a door side by side (`across`) or one above another, `size` pixels
// each, and where the drawn pieces are opaque.
struct DoorLayout {
  DoorLayout(bool across, int size) : across(across), size(size), w(across ? 3 * size : size), h(across ? size : 3 * size),
                                      opaque(static_cast<size_t>(w * h), false) {}
  // Lays a frame with its anchor: the left piece's left edge on its square's, the right piece's
  // right edge on its square's, the pieces of a north-south wall centred, standing on the bottom.
  void Lay(const artw::Canvas& frame, int square, bool rightEdge) {
    int x0 = 0, y0 = 0;
    if (across) {
      x0 = rightEdge ? (square + 1) * size - frame.width : square * size;
      y0 = size - frame.height;
    } else {
      x0 = size / 2 - frame.width / 2;
      y0 = (square + 1) * size - frame.height;
    }
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const int px = x0 + x, py = y0 + y;
        if (px >= 0 && py >= 0 && px < w && py < h && frame.Get(x, y).a >= 128) opaque[static_cast<size_t>(py * w + px)] = true;
      }
  }
  bool At(int x, int y) const { return opaque[static_cast<size_t>(y * w + x)]; }
  // The doorway square: along the wall `along` is 0..size, through it `through` is 0..size.
  bool Doorway(int along, int through) const { return across ? At(size + along, through) : At(through, size + along); }

  bool across;
  int size, w, h;
  std::vector<bool> opaque;
};

// The frame a door part shows: 0 shut; open, frame 2 of a north-south wall's door and 1 of an
// east-west wall's, the last one when the picture has fewer.
artw::Canvas Frame(const artw::ManifestEntry& e, bool open, bool across) {
  const int wanted = !open ? 0 : across ? 1 : 2;
  return artw::DrawEntryFrame(e, std::min(wanted, e.frames - 1), e.frames);
}

}  // namespace

TEST(DoorPictures, AShutDoorBarsItsDoorwayAndAnOpenOneLeavesItClear) {
  const auto doors = Doors();
  ASSERT_EQ(doors.size(), 6u) << "the default door and one per branch";
  for (const auto& door : doors) {
    ASSERT_EQ(door.second.size(), 4u) << door.first;
    for (const bool across : {true, false}) {
      const artw::ManifestEntry& first = door.second.at(across ? "ns_left" : "ew_top");
      const artw::ManifestEntry& second = door.second.at(across ? "ns_right" : "ew_bottom");
      const int size = first.height;  // a square of the picture's scale
      for (const bool open : {false, true}) {
        SCOPED_TRACE(door.first + (across ? " in an east-west wall" : " in a north-south wall") + (open ? ", open" : ", shut"));
        DoorLayout layout(across, size);
        layout.Lay(Frame(first, open, across), 0, false);
        layout.Lay(Frame(second, open, across), 2, true);
        // Along the wall: how much of the doorway's width a leaf bars (a line across it), and
        // how much of the doorway is covered at all.
        int barred = 0, covered = 0;
        for (int along = 0; along < size; ++along) {
          bool any = false;
          for (int through = 0; through < size; ++through) {
            any = any || layout.Doorway(along, through);
            covered += layout.Doorway(along, through) ? 1 : 0;
          }
          barred += any ? 1 : 0;
        }
        const double coveredShare = static_cast<double>(covered) / (size * size);
        if (!open) {
          EXPECT_EQ(barred, size) << "rows or columns of the doorway no leaf crosses: " << size - barred;
          EXPECT_GE(coveredShare, 0.9) << "the shut leaves leave the doorway's floor in view, like a gap with a beam across";
        } else {
          EXPECT_LE(coveredShare, 0.05) << "the open doorway is covered";
        }
      }
    }
  }
}
#endif
