// The teleporter as the player meets it on the floor: a pad that fills its square, never the
// question mark that reads as "unknown" on a map of pickups and signs.
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR
namespace {

// The frames of the manifest entry that makes `path`.
std::vector<artw::Canvas> FramesOf(const std::string& manifest, const std::string& path) {
  std::vector<artw::Canvas> frames;
  for (const artw::ManifestEntry& e : artseeing::SourceManifest(manifest))
    if (e.path == path)
      for (int f = 0; f < e.frames; ++f) frames.push_back(artw::DrawEntryFrame(e, f, e.frames));
  return frames;
}

// A question mark drawn at the teleporter's size, as the lettering of the art is drawn.
artw::Canvas QuestionMark(int width, int height) {
  std::vector<artw::ManifestEntry> entries;
  std::string error;
  const std::string line = "png q.png " + std::to_string(width) + " " + std::to_string(height) + " glyph white ?\n";
  EXPECT_TRUE(artw::ParseManifest(line, &entries, &error)) << error;
  return entries.empty() ? artw::Canvas(width, height) : artw::DrawEntryFrame(entries[0], 0, 1);
}

// The share of the picture that is mostly opaque.
double Coverage(const artw::Canvas& c) {
  int opaque = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) opaque += c.Get(x, y).a >= 128 ? 1 : 0;
  return static_cast<double>(opaque) / (c.width * c.height);
}

}  // namespace

TEST(TeleporterArt, APadFillsItsSquareAndIsNoQuestionMark) {
  const std::vector<artw::Canvas> frames = FramesOf("data/art_manifest.txt", "dungeon/portalB/portalB");
  ASSERT_FALSE(frames.empty()) << "no teleporter picture";
  // The measure tells the two apart: lettering leaves most of its square bare.
  const artw::Canvas mark = QuestionMark(frames[0].width, frames[0].height);
  ASSERT_LT(Coverage(mark), 0.4);
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_GE(Coverage(frames[f]), 0.4) << "a sign standing on the floor, not a pad lying on it";
    EXPECT_NE(frames[f].rgba, mark.rgba);
  }
}
#endif
