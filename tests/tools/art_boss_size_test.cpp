// A boss reads as the biggest thing of its depth: its front idle picture covers at least as many
// pixels as, and stands at least as tall as, that of every ordinary monster of its monster level.
#include "tests/tools/art_seeing.h"
#include "tools/art_manifest.h"
#include "tools/art_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#ifdef VAULTMERE_SOURCE_DIR

namespace {

struct Record {
  std::string name, idleDown;
  int level = 0;
  bool special = false;
};

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

// Every record of monDB.xml with its level, its special mark and the file of its idle-down picture.
std::vector<Record> Records(const std::string& xml) {
  std::vector<Record> out;
  for (size_t at = xml.find("<monster "); at != std::string::npos; at = xml.find("<monster ", at + 1)) {
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    Record r;
    r.name = Attribute(tag, "name");
    r.level = std::atoi(Attribute(tag, "level").c_str());
    r.special = Attribute(tag, "special") == "1";
    const size_t idle = xml.find("<idleSprite ", at);
    if (idle != std::string::npos) r.idleDown = Attribute(xml.substr(idle, xml.find('>', idle) - idle), "down");
    out.push_back(r);
  }
  return out;
}

struct Size {
  int pixels = 0, height = 0;
};

Size Measure(const artw::Canvas& c) {
  Size s;
  int top = c.height, bottom = -1;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.Get(x, y).a >= 128) {
        ++s.pixels;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  s.height = bottom >= top ? bottom - top + 1 : 0;
  return s;
}

}  // namespace

TEST(BossArt, EveryBossIsAtLeastAsLargeAndTallAsTheOrdinaryMonstersOfItsLevel) {
  // The branch bosses in their lairs and the final boss in both his forms.
  const char* const kBosses[] = {"Broodmother Grisk", "The Tidewife",       "Abbot Rimewhisper", "Forgemaster Ulgrath",
                                 "The Hollow King",   "Lord Zarnoch",       "Tougher Lord Zarnoch"};
  std::map<std::string, Size> sizes;  // idle-down file -> size of its first frame
  for (const artw::ManifestEntry& e : artseeing::SourceManifest("data/art_manifest_monsters.txt"))
    if (e.path.find("_idle_d.") != std::string::npos) sizes[e.path] = Measure(artw::DrawEntryFrame(e, 0, e.frames));
  const std::vector<Record> records = Records(artseeing::ReadSourceFile("data/game/monDB.xml"));
  ASSERT_GE(records.size(), 60u);
  for (const char* name : kBosses) {
    const auto boss = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.name == name; });
    ASSERT_NE(boss, records.end()) << name;
    ASSERT_TRUE(boss->special) << name;
    ASSERT_TRUE(sizes.count(boss->idleDown)) << name << ": " << boss->idleDown;
    const Size own = sizes[boss->idleDown];
    int ordinary = 0;
    for (const Record& r : records) {
      if (r.special || r.level != boss->level) continue;
      ASSERT_TRUE(sizes.count(r.idleDown)) << r.name << ": " << r.idleDown;
      const Size other = sizes[r.idleDown];
      EXPECT_GE(own.pixels, other.pixels) << name << " covers fewer pixels than " << r.name;
      EXPECT_GE(own.height, other.height) << name << " is shorter than " << r.name;
      ++ordinary;
    }
    EXPECT_GE(ordinary, 3) << name;
  }
}

#endif  // VAULTMERE_SOURCE_DIR
