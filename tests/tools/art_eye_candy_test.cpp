// The notices that float up over creatures read at play size: the alert a monster shows as it
// notices the hero is a round badge of its own with a bold mark on it, not a thin stroke lost
// on the floor.
#include "tools/art_manifest.h"
#include "tests/tools/art_seeing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(EyeCandyArt, TheAlertIsABadgeWithABoldMark) {
  const std::vector<artw::ManifestEntry> entries = artseeing::SourceManifest("data/art_manifest.txt");
  const auto alert = std::find_if(entries.begin(), entries.end(),
                                  [](const artw::ManifestEntry& e) { return e.path == "ui/alert.png"; });
  ASSERT_NE(alert, entries.end());
  const artw::Canvas c = artw::DrawEntryFrame(*alert, 0, 1);
  // The badge: what is drawn, and its commonest colour, the ground of the mark.
  int x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
  std::map<std::tuple<int, int, int>, int> colours;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const artw::Rgba p = c.Get(x, y);
      if (p.a < 128) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      ++colours[std::make_tuple(p.r, p.g, p.b)];
    }
  ASSERT_GE(x1, 0) << "nothing drawn";
  EXPECT_GE(x1 - x0 + 1, 20) << "the badge is too narrow to find at a glance";
  EXPECT_GE(y1 - y0 + 1, 20);
  const auto fill = std::max_element(colours.begin(), colours.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  const artw::Rgba ground{static_cast<uint8_t>(std::get<0>(fill)), static_cast<uint8_t>(std::get<1>(fill)),
                          static_cast<uint8_t>(std::get<2>(fill)), 255};
  // The mark: pixels far from the badge's colour inside the badge, its rim (two pixels) left out.
  const float cx = (x0 + x1 + 1) / 2.0f, cy = (y0 + y1 + 1) / 2.0f;
  const float inner = std::min(x1 - x0 + 1, y1 - y0 + 1) / 2.0f - 2.5f;
  int mx0 = c.width, my0 = c.height, mx1 = -1, my1 = -1;
  std::map<int, int> rowWidth;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy > inner * inner) continue;
      if (artseeing::DeltaE76(c.Get(x, y), ground) < 40.0) continue;
      mx0 = std::min(mx0, x), my0 = std::min(my0, y), mx1 = std::max(mx1, x), my1 = std::max(my1, y);
      ++rowWidth[y];
    }
  ASSERT_GE(mx1, 0) << "no mark on the badge";
  EXPECT_GE(my1 - my0 + 1, 10) << "the mark is too short";
  int boldRows = 0;
  for (const auto& row : rowWidth) boldRows += row.second >= 2;
  EXPECT_GE(boldRows, 8) << "the mark's stroke is a single pixel wide";
}

}  // namespace
