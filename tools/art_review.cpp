// Measures of the generated art (see art_review.h).
#include "tools/art_review.h"

#include "media/image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace artw {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Converts one sRGB channel to linear light, for example 255 to 1.0 and 128 to about 0.216.
double Linear(uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The CIELAB companding function: the cube root above (6/29)^3, about 0.008856, and the linear
// segment below it.
double LabF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

// A pixel counts as outline ink when all three channels are below 30; alpha is not looked at.
bool IsOutline(Rgba p) { return p.r < 30 && p.g < 30 && p.b < 30; }

// The value of attribute `name` in the tag text, or empty.
std::string Attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a key from matching the end of a longer attribute name, so "name" does
  // not match inside "filename". Only the first match is used, and a value with no closing quote
  // yields empty.
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return std::string();
  const size_t from = at + key.size();
  const size_t to = tag.find('"', from);
  return to == std::string::npos ? std::string() : tag.substr(from, to - from);
}

int IntAttribute(const std::string& tag, const std::string& name, int fallback) {
  const std::string v = Attribute(tag, name);
  // A missing or empty value gives the fallback, and a value that is not a number gives 0 through
  // atoi.
  return v.empty() ? fallback : std::atoi(v.c_str());
}

// Every tag of the text whose name is one of `names`, in order ("</x>" for a closing one).
std::vector<std::string> Tags(const std::string& xml, const std::set<std::string>& names) {
  // A tag runs from each '<' to the next '>', with no regard for quotes. Its name is the run of
  // letters, digits and underscores after '<' or "</", so "<tile/>" is returned as a tile tag.
  std::vector<std::string> out;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const size_t end = xml.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = xml.substr(at, end - at + 1);
    size_t n = 1;
    if (tag.size() > 1 && tag[1] == '/') ++n;
    size_t stop = n;
    while (stop < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[stop])) || tag[stop] == '_')) ++stop;
    if (names.count(tag.substr(n, stop - n))) out.push_back(tag);
  }
  return out;
}

}  // namespace

// Linear RGB goes through the sRGB-to-XYZ matrix and is divided by the D65 white (0.95047, 1,
// 1.08883). White (255, 255, 255) therefore comes out at L = 100 with a and b near 0.
Lab ToLab(Rgba c) {
  const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const Lab& p, const Lab& q) {
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
  const double cm = (c1 + c2) / 2;
  const double cm7 = std::pow(cm, 7);
  // g stretches a* for low mean chroma, so that near-greys get hue differences closer to what is
  // seen.
  const double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = std::atan2(b, a) * 180.0 / kPiD;
    return h < 0 ? h + 360.0 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.L - p.L, dC = c2p - c1p;
  double dh = 0;
  // When either primed chroma is zero the hue is undefined. The hue difference then stays 0, so
  // only lightness and chroma count.
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(dh * kPiD / 360.0);
  const double lm = (p.L + q.L) / 2, cmp = (c1p + c2p) / 2;
  // The mean hue takes the shorter arc. For example, h1 = 350 and h2 = 10 differ by more than 180,
  // and their sum of 360 is not below 360, so hm = (360 - 360) / 2 = 0. With a zero chroma the
  // plain sum is kept.
  double hm = h1 + h2;
  if (c1p * c2p != 0) {
    if (std::fabs(h1 - h2) <= 180) hm = (h1 + h2) / 2;
    else hm = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos((hm - 30) * kPiD / 180) + 0.24 * std::cos(2 * hm * kPiD / 180) +
                   0.32 * std::cos((3 * hm + 6) * kPiD / 180) - 0.20 * std::cos((4 * hm - 63) * kPiD / 180);
  const double dTheta = 30 * std::exp(-((hm - 275) / 25) * ((hm - 275) / 25));
  const double cmp7 = std::pow(cmp, 7);
  const double rc = 2 * std::sqrt(cmp7 / (cmp7 + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
  const double sc = 1 + 0.045 * cmp, sh = 1 + 0.015 * cmp * t;
  // The rotation term couples chroma and hue differences for blues, where dTheta peaks at hue 275.
  const double rt = -std::sin(2 * dTheta * kPiD / 180) * rc;
  const double l = dL / sl, c = dC / sc, h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// Averages are taken in Lab, not RGB. With no body pixels the result is Lab zero and found is set
// false.
Lab MeanBodyLab(const Canvas& c, bool* found) {
  Lab sum;
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Rgba p = c.Get(x, y);
      if (p.a < 128 || IsOutline(p)) continue;
      const Lab l = ToLab(p);
      sum.L += l.L;
      sum.a += l.a;
      sum.b += l.b;
      ++n;
    }
  if (found) *found = n > 0;
  if (n == 0) return sum;
  return Lab{sum.L / n, sum.a / n, sum.b / n};
}

double ShareOfBodyApartFrom(const Canvas& c, const Lab& colour, double minDelta) {
  // Keys hold RGB only, so ToLab runs once per distinct colour, and pixels that differ only in
  // alpha share one key.
  std::map<uint32_t, int> counts;  // a creature is drawn in a few colours: measure each once
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Rgba p = c.Get(x, y);
      if (p.a < 128 || IsOutline(p)) continue;
      ++counts[(uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b];
    }
  int body = 0, apart = 0;
  for (const auto& [key, count] : counts) {
    const Rgba p{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key), 255};
    body += count;
    if (DeltaE2000(ToLab(p), colour) >= minDelta) apart += count;
  }
  return body == 0 ? 0.0 : static_cast<double>(apart) / body;
}

// Every pixel of the rectangle counts, transparent ones included. A width or height of 0 or less
// gives Lab zero.
Lab MeanAreaLab(const Canvas& c, int x0, int y0, int w, int h) {
  Lab sum;
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const Lab l = ToLab(c.Get(x, y));
      sum.L += l.L;
      sum.a += l.a;
      sum.b += l.b;
      ++n;
    }
  if (n == 0) return sum;
  return Lab{sum.L / n, sum.a / n, sum.b / n};
}

double SilhouetteOverlap(const Canvas& a, const Canvas& b) {
  int both = 0, either = 0;
  const int w = std::max(a.width, b.width), h = std::max(a.height, b.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool p = a.Get(x, y).a >= 128, q = b.Get(x, y).a >= 128;
      both += p && q;
      either += p || q;
    }
  // For example, 30 pixels opaque in both and 50 in either give 0.6.
  return either ? static_cast<double>(both) / either : 1.0;
}

std::string MonsterArtStem(const std::string& spritePath) {
  const std::string prefix = "sprites/monsters/";
  // For example, "sprites/monsters/bat/idle.png" gives "bat". With no slash after the stem the
  // rest of the path is returned, and any other prefix gives empty.
  if (spritePath.compare(0, prefix.size(), prefix) != 0) return std::string();
  const size_t slash = spritePath.find('/', prefix.size());
  return spritePath.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
}

std::vector<BranchFloor> ReadBranchFloors(const std::string& branchXml, const std::string& monsterXml,
                                          const std::string& roomXml) {
  std::vector<BranchFloor> branches;
  // Tags before the first branch and all closing tags are skipped. A repeated leveldata or tileset
  // overwrites the earlier one, and any other tag whose name attribute is "floor" adds its startX,
  // startY cell.
  for (const std::string& tag : Tags(branchXml, {"branch", "leveldata", "tileset", "tile"})) {
    if (tag.compare(0, 8, "<branch ") == 0) {
      branches.emplace_back();
      branches.back().name = Attribute(tag, "name");
    } else if (branches.empty() || tag[1] == '/') {
      continue;
    } else if (tag.compare(0, 10, "<leveldata") == 0) {
      branches.back().minDepth = IntAttribute(tag, "min", 0);
      branches.back().maxDepth = IntAttribute(tag, "max", 0);
    } else if (tag.compare(0, 8, "<tileset") == 0) {
      branches.back().tileset = Attribute(tag, "name");
    } else if (Attribute(tag, "name") == "floor") {
      branches.back().floorCells.push_back({IntAttribute(tag, "startX", 0), IntAttribute(tag, "startY", 0)});
    }
  }

  // The depths of the rooms that place a monster by name.
  std::map<std::string, std::set<int>> named;
  // A room starts with max -1 so that its monsters add no depth until its flags give a range
  // (defaults 0 and 14).
  int roomMin = 0, roomMax = -1;
  for (const std::string& tag : Tags(roomXml, {"room", "flags", "monster"})) {
    if (tag.compare(0, 6, "<room ") == 0) {
      roomMin = 0;
      roomMax = -1;
    } else if (tag.compare(0, 6, "<flags") == 0) {
      roomMin = IntAttribute(tag, "minLevel", 0);
      roomMax = IntAttribute(tag, "maxLevel", 14);
    } else if (tag.compare(0, 8, "<monster") == 0 && !Attribute(tag, "name").empty()) {
      for (int d = roomMin; d <= roomMax; ++d) named[Attribute(tag, "name")].insert(d);
    }
  }

  // The records of the monster data, a nested one taking its parent's art unless it names its
  // own, and the depths each is placed on.
  struct Open {
    std::string name, shown, idleDown;
    int level = 0;
    bool special = false;
  };
  std::vector<Open> stack;
  std::vector<std::pair<PlacedMonster, std::set<int>>> records;
  // Records nest, and each open record inherits its parent's level and idle art when it opens. An
  // idleSprite with a "down" attribute then sets the art of the innermost open record. A record is
  // finished at its closing tag, so a child is listed before its parent.
  for (const std::string& tag : Tags(monsterXml, {"monster", "idleSprite"})) {
    if (tag.compare(0, 10, "</monster>") == 0) {
      if (stack.empty()) continue;
      const Open done = stack.back();
      stack.pop_back();
      std::set<int> depths;
      // A non-special record is placed from one level above to one below its own, with negatives
      // clamped to 0. For example, level 0 gives {0, 1} and level 4 gives {3, 4, 5}. Rooms naming
      // it by name or displayName add their depths, and a record with no depth at all keeps its
      // own level.
      if (!done.special)
        for (int d = done.level - 1; d <= done.level + 1; ++d) depths.insert(std::max(0, d));
      for (const std::string& key : {done.name, done.shown})
        if (!key.empty() && named.count(key)) depths.insert(named[key].begin(), named[key].end());
      if (depths.empty()) depths.insert(done.level);
      records.push_back({PlacedMonster{done.name, done.idleDown}, depths});
    } else if (tag.compare(0, 9, "<monster ") == 0) {
      Open open;
      if (!stack.empty()) open.idleDown = stack.back().idleDown;
      open.name = Attribute(tag, "name");
      open.shown = Attribute(tag, "displayName");
      open.level = IntAttribute(tag, "level", stack.empty() ? 0 : stack.back().level);
      open.special = IntAttribute(tag, "special", 0) != 0;
      stack.push_back(open);
    } else if (!stack.empty() && !Attribute(tag, "down").empty()) {
      stack.back().idleDown = Attribute(tag, "down");
    }
  }

  // Each depth goes to the first branch in file order whose range holds it, so overlapping ranges
  // give a depth to only one branch. A monster is added once to every branch that owns any of its
  // depths.
  for (BranchFloor& branch : branches)
    for (const auto& [monster, depths] : records) {
      bool here = false;
      for (int d : depths) {
        // A depth belongs to the first branch whose range holds it.
        for (const BranchFloor& b : branches)
          if (d >= b.minDepth && d <= b.maxDepth) {
            here = here || &b == &branch;
            break;
          }
      }
      if (here) branch.monsters.push_back(monster);
    }
  return branches;
}

Lab MeanBodyLabShifted(const Canvas& picture, int degrees) {
  std::map<uint32_t, int> counts;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const Rgba p = picture.Get(x, y);
      if (p.a < 128) continue;
      // This key keeps alpha, so one colour at two alphas is shifted and counted twice. The
      // outline test comes after the shift, and each colour is weighted by its pixel count.
      ++counts[(uint32_t{p.r} << 24) | (uint32_t{p.g} << 16) | (uint32_t{p.b} << 8) | p.a];
    }
  Lab sum;
  int n = 0;
  for (const auto& [key, count] : counts) {
    const uint8_t in[3] = {static_cast<uint8_t>(key >> 24), static_cast<uint8_t>(key >> 16),
                           static_cast<uint8_t>(key >> 8)};
    uint8_t turned[3];
    HueShiftColour(in, static_cast<float>(degrees), turned);
    const Rgba p{turned[0], turned[1], turned[2], static_cast<uint8_t>(key)};
    if (IsOutline(p)) continue;
    const Lab l = ToLab(p);
    sum.L += l.L * count;
    sum.a += l.a * count;
    sum.b += l.b * count;
    n += count;
  }
  if (n == 0) return sum;
  return Lab{sum.L / n, sum.a / n, sum.b / n};
}

std::vector<int> ShiftsStandingOut(const Canvas& picture, const std::vector<Lab>& floors, double minDelta,
                                   int maxShift) {
  std::vector<int> out;
  // Each whole degree from 0 to maxShift inclusive is tried, and the result is in ascending order.
  // With no floors, every shift counts as standing out.
  for (int d = 0; d <= maxShift; ++d) {
    const Lab body = MeanBodyLabShifted(picture, d);
    bool clear = true;
    for (const Lab& floor : floors)
      if (DeltaE2000(body, floor) < minDelta) clear = false;
    if (clear) out.push_back(d);
  }
  return out;
}

// Runs of consecutive values are joined: {0, 1, 2, 5, 7, 8} gives "0-2 5-5 7-8", and an empty list
// gives "". The values must be ascending for the runs to be found.
std::string ShiftRuns(const std::vector<int>& shifts) {
  std::string out;
  for (size_t i = 0; i < shifts.size();) {
    size_t j = i;
    while (j + 1 < shifts.size() && shifts[j + 1] == shifts[j] + 1) ++j;
    if (!out.empty()) out += ' ';
    out += std::to_string(shifts[i]) + "-" + std::to_string(shifts[j]);
    i = j + 1;
  }
  return out;
}

}  // namespace artw
