// Statistic pictograms and the two family frames that carry them.
#include "tools/art_stats.h"

#include "tools/art_pen.h"

#include <cmath>
#include <sstream>

namespace artw {

namespace {

// One row per statistic: `word` is matched exactly against the first word of a shape's label, and
// `primary` chooses the frame family (medallion or tile) the pictogram sits in.
struct StatKind {
  const char* word;
  bool primary;
  Rgba colour;  // the colour the game writes the statistic's numbers in
};

// The order matters: StatWords hands out the words in this order, so the six primary rows stay
// first. Each word here also needs its own branch in Pictogram, or it is reported as drawn with
// only the Finish pass.
const StatKind kStats[] = {
    {"burliness", true, {232, 45, 45, 255}},         {"sagacity", true, {86, 158, 255, 255}},
    {"nimbleness", true, {255, 220, 24, 255}},       {"caddishness", true, {248, 137, 29, 255}},
    {"stubborness", true, {208, 106, 255, 255}},     {"savvy", true, {55, 193, 37, 255}},
    {"life", false, {255, 150, 150, 255}},           {"mana", false, {150, 200, 255, 255}},
    {"meleepower", false, {228, 83, 69, 255}},       {"magicpower", false, {134, 184, 212, 255}},
    {"crit", false, {255, 173, 148, 255}},           {"haywire", false, {143, 202, 255, 255}},
    {"dodge", false, {228, 202, 133, 255}},          {"block", false, {226, 155, 86, 255}},
    {"counter", false, {255, 137, 147, 255}},        {"edr", false, {242, 236, 167, 255}},
    {"armourabsorption", false, {235, 215, 197, 255}}, {"magicresistance", false, {200, 147, 190, 255}},
    {"sneakiness", false, {208, 237, 130, 255}},     {"liferegen", false, {250, 125, 125, 255}},
    {"manaregen", false, {130, 185, 255, 255}},      {"wandburn", false, {151, 95, 255, 255}},
    {"traplevel", false, {233, 132, 59, 255}},       {"trapsense", false, {215, 198, 38, 255}},
    {"sight", false, {216, 216, 216, 255}},          {"smithing", false, {198, 100, 86, 255}},
    {"tinkerer", false, {222, 193, 104, 255}},       {"alchemy", false, {159, 181, 175, 255}},
    {"reflection", false, {151, 95, 255, 255}},
};

// A linear scan with an exact, case-sensitive compare that returns the first match. An empty or
// unknown word gives null, and every caller treats null as "no such statistic".
const StatKind* FindStat(const std::string& word) {
  for (const StatKind& s : kStats)
    if (word == s.word) return &s;
  return nullptr;
}

// The grounds inside the two frames: dark, so that every pictogram's colour stands out on them.
const Rgba kPrimaryGround{46, 32, 22, 255};
const Rgba kSecondaryGround{14, 36, 40, 255};

// Draws a drop as a triangle with its tip at `top`, ending in a base at top + 1.5r, capped by a
// circle of radius r centred at top + 1.75r, so the circle overlaps the base. For mana (top 0.02,
// r 0.34) the bottom reaches 0.02 + 2.75 × 0.34 = 0.955, still inside the unit square.
void Drop(const Pen& p, float cx, float top, float r, Rgba k) {
  p.Poly({cx, top, cx + r * 0.9f, top + r * 1.5f, cx - r * 0.9f, top + r * 1.5f}, k);
  p.Ellipse(cx, top + r * 1.75f, r, r, k);
}

// Every coordinate below is a fraction of the canvas between 0 and 1, so the same figure scales to
// any square. The word picks one branch, and Finish then runs once after the shapes are laid down.
void Pictogram(Canvas& c, const StatKind& s) {
  Pen p(c);
  const std::string w = s.word;
  const Rgba k = s.colour;
  const Rgba light{250, 246, 232, 255};
  const Rgba dark{20, 16, 14, 255};
  if (w == "burliness") {  // a dumbbell
    p.Box(0.04f, 0.24f, 0.28f, 0.76f, k);
    p.Box(0.72f, 0.24f, 0.96f, 0.76f, k);
    p.Box(0.28f, 0.42f, 0.72f, 0.58f, Rgba{190, 190, 196, 255});
  } else if (w == "sagacity") {  // an open book
    p.Poly({0.02f, 0.18f, 0.48f, 0.28f, 0.48f, 0.90f, 0.02f, 0.80f}, k);
    p.Poly({0.52f, 0.28f, 0.98f, 0.18f, 0.98f, 0.80f, 0.52f, 0.90f}, k);
    p.Line(0.14f, 0.44f, 0.38f, 0.50f, 0.08f, light);
    p.Line(0.62f, 0.50f, 0.86f, 0.44f, 0.08f, light);
  } else if (w == "nimbleness") {  // a wing
    p.Poly({0.06f, 0.86f, 0.30f, 0.30f, 0.94f, 0.06f, 0.82f, 0.34f, 0.96f, 0.38f, 0.74f, 0.60f, 0.86f, 0.66f,
            0.50f, 0.86f}, k);
  } else if (w == "caddishness") {  // a gentleman's top hat
    p.Box(0.24f, 0.06f, 0.76f, 0.70f, k);
    p.FlatBox(0.24f, 0.52f, 0.76f, 0.64f, dark);
    p.Box(0.02f, 0.70f, 0.98f, 0.88f, k);
  } else if (w == "stubborness") {  // a mountain with a snowy peak
    p.Poly({0.5f, 0.06f, 0.98f, 0.92f, 0.02f, 0.92f}, k);
    p.Flat({0.5f, 0.06f, 0.70f, 0.42f, 0.30f, 0.42f}, light);
  } else if (w == "savvy") {  // a key
    p.Ellipse(0.28f, 0.30f, 0.24f, 0.24f, k);
    p.Spot(0.28f, 0.30f, 0.08f, 0.08f, dark);
    p.Line(0.40f, 0.42f, 0.88f, 0.90f, 0.16f, k);
    p.Line(0.70f, 0.72f, 0.86f, 0.56f, 0.14f, k);
  } else if (w == "life") {  // a heart
    p.Ellipse(0.30f, 0.34f, 0.26f, 0.26f, k);
    p.Ellipse(0.70f, 0.34f, 0.26f, 0.26f, k);
    p.Poly({0.05f, 0.42f, 0.95f, 0.42f, 0.5f, 0.96f}, k);
  } else if (w == "mana") {  // a drop
    Drop(p, 0.5f, 0.02f, 0.34f, k);
  } else if (w == "meleepower") {  // a sword, point up
    p.Poly({0.5f, 0.0f, 0.62f, 0.16f, 0.62f, 0.64f, 0.38f, 0.64f, 0.38f, 0.16f}, Rgba{214, 220, 228, 255});
    p.Box(0.14f, 0.64f, 0.86f, 0.76f, k);
    p.Box(0.42f, 0.76f, 0.58f, 1.0f, k);
  } else if (w == "magicpower") {  // a four-pointed star
    p.Poly({0.5f, 0.0f, 0.62f, 0.38f, 1.0f, 0.5f, 0.62f, 0.62f, 0.5f, 1.0f, 0.38f, 0.62f, 0.0f, 0.5f, 0.38f, 0.38f},
           k);
  } else if (w == "crit") {  // a target
    p.Ellipse(0.5f, 0.5f, 0.48f, 0.48f, k);
    p.Spot(0.5f, 0.5f, 0.32f, 0.32f, dark);
    p.Spot(0.5f, 0.5f, 0.17f, 0.17f, k);
  } else if (w == "haywire") {  // a tangled spiral
    // Fourteen segments turn 0.9 radians each while the radius grows by 0.03. The spiral runs from
    // radius 0.06 out to 0.06 + 14 × 0.03 = 0.48, just short of the canvas edge around the 0.5
    // centre.
    for (int i = 0; i < 14; ++i) {
      const float a0 = i * 0.9f, a1 = (i + 1) * 0.9f;
      const float r0 = 0.06f + 0.03f * i, r1 = 0.06f + 0.03f * (i + 1);
      p.Line(0.5f + r0 * std::cos(a0), 0.5f + r0 * std::sin(a0), 0.5f + r1 * std::cos(a1), 0.5f + r1 * std::sin(a1),
             0.12f, k);
    }
  } else if (w == "dodge") {  // an arrow swerving round a post
    p.Box(0.08f, 0.10f, 0.24f, 0.90f, Rgba{150, 110, 70, 255});
    p.Line(0.40f, 0.86f, 0.56f, 0.40f, 0.14f, k);
    p.Line(0.56f, 0.40f, 0.78f, 0.24f, 0.14f, k);
    p.Poly({0.98f, 0.06f, 0.88f, 0.46f, 0.62f, 0.14f}, k);
  } else if (w == "block") {  // a heater shield
    p.Poly({0.08f, 0.04f, 0.92f, 0.04f, 0.92f, 0.50f, 0.5f, 0.98f, 0.08f, 0.50f}, k);
    p.Flat({0.44f, 0.04f, 0.56f, 0.04f, 0.56f, 0.86f, 0.44f, 0.86f}, Shade(k, 0.6f));
  } else if (w == "counter") {  // two arrows turned on each other
    p.Line(0.06f, 0.28f, 0.66f, 0.28f, 0.14f, k);
    p.Poly({0.98f, 0.28f, 0.62f, 0.04f, 0.62f, 0.52f}, k);
    p.Line(0.34f, 0.74f, 0.94f, 0.74f, 0.14f, k);
    p.Poly({0.02f, 0.74f, 0.38f, 0.50f, 0.38f, 0.98f}, k);
  } else if (w == "edr") {  // a blow pressed down onto a bar
    p.Line(0.5f, 0.02f, 0.5f, 0.40f, 0.22f, k);
    p.Poly({0.14f, 0.38f, 0.86f, 0.38f, 0.5f, 0.72f}, k);
    p.Box(0.04f, 0.80f, 0.96f, 0.98f, Rgba{170, 176, 186, 255});
  } else if (w == "armourabsorption") {  // a breastplate
    p.Poly({0.02f, 0.10f, 0.32f, 0.02f, 0.5f, 0.16f, 0.68f, 0.02f, 0.98f, 0.10f, 0.86f, 0.44f, 0.86f, 0.96f, 0.14f,
            0.96f, 0.14f, 0.44f}, k);
    p.FlatBox(0.46f, 0.24f, 0.54f, 0.90f, Shade(k, 0.55f));
  } else if (w == "magicresistance") {  // a warding ring round a spark
    p.Band(0.5f, 0.5f, 0.48f, 0.32f, 1.0f, k);
    p.Spot(0.5f, 0.5f, 0.14f, 0.14f, light);
  } else if (w == "sneakiness") {  // two footprints
    p.Ellipse(0.30f, 0.62f, 0.18f, 0.30f, k);
    p.Ellipse(0.70f, 0.36f, 0.18f, 0.30f, k);
  } else if (w == "liferegen") {  // a healer's cross
    p.Box(0.34f, 0.02f, 0.66f, 0.98f, k);
    p.Box(0.02f, 0.34f, 0.98f, 0.66f, k);
  } else if (w == "manaregen") {  // drops that keep coming
    Drop(p, 0.5f, 0.0f, 0.18f, k);
    Drop(p, 0.22f, 0.44f, 0.18f, k);
    Drop(p, 0.78f, 0.44f, 0.18f, k);
  } else if (w == "wandburn") {  // a wand burning at its tip
    p.Line(0.10f, 0.92f, 0.56f, 0.46f, 0.16f, Rgba{150, 100, 60, 255});
    p.Poly({0.78f, 0.0f, 0.98f, 0.34f, 0.86f, 0.56f, 0.60f, 0.58f, 0.50f, 0.38f, 0.66f, 0.26f}, k);
    p.Spot(0.72f, 0.42f, 0.10f, 0.10f, Rgba{255, 220, 120, 255});
  } else if (w == "traplevel") {  // the open jaws of a trap
    p.Box(0.02f, 0.78f, 0.98f, 0.96f, k);
    // The teeth make one polygon that starts at the box's top-left. Each of the four teeth adds an
    // apex at y 0.10 in the middle of a 0.24-wide span, then returns to 0.78 at the span's end.
    // For example, tooth 0 peaks at x 0.14 and lands at 0.26, and tooth 3 lands at 0.02 + 0.96 =
    // 0.98, the box's right edge.
    std::vector<float> teeth = {0.02f, 0.78f};
    for (int i = 0; i < 4; ++i) {
      teeth.push_back(0.02f + 0.24f * i + 0.12f);
      teeth.push_back(0.10f);
      teeth.push_back(0.02f + 0.24f * (i + 1));
      teeth.push_back(0.78f);
    }
    p.Poly(teeth, Rgba{214, 220, 228, 255});
  } else if (w == "trapsense") {  // a warning sign
    p.Poly({0.5f, 0.0f, 1.0f, 0.96f, 0.0f, 0.96f}, k);
    p.FlatBox(0.43f, 0.30f, 0.57f, 0.66f, dark);
    p.FlatBox(0.43f, 0.74f, 0.57f, 0.86f, dark);
  } else if (w == "sight") {  // an eye
    p.Poly({0.0f, 0.5f, 0.2f, 0.22f, 0.5f, 0.12f, 0.8f, 0.22f, 1.0f, 0.5f, 0.8f, 0.78f, 0.5f, 0.88f, 0.2f, 0.78f}, k);
    p.Spot(0.5f, 0.5f, 0.22f, 0.22f, Rgba{60, 120, 200, 255});
    p.Spot(0.5f, 0.5f, 0.10f, 0.10f, dark);
  } else if (w == "smithing") {  // an anvil
    p.Poly({0.0f, 0.20f, 0.98f, 0.20f, 0.98f, 0.44f, 0.72f, 0.50f, 0.66f, 0.74f, 0.90f, 0.96f, 0.10f, 0.96f, 0.34f,
            0.74f, 0.28f, 0.50f, 0.14f, 0.42f}, k);
  } else if (w == "tinkerer") {  // a cog
    for (int i = 0; i < 6; ++i) {
      // Six spokes at 60° steps, each reaching 0.44 from the centre, stick out past the 0.32 body
      // disc to form the teeth.
      const float a = i * shapes::kPi / 3;
      p.Line(0.5f, 0.5f, 0.5f + 0.44f * std::cos(a), 0.5f + 0.44f * std::sin(a), 0.22f, k);
    }
    p.Ellipse(0.5f, 0.5f, 0.32f, 0.32f, k);
    p.Spot(0.5f, 0.5f, 0.12f, 0.12f, dark);
  } else if (w == "alchemy") {  // a round-bellied flask
    p.Box(0.38f, 0.02f, 0.62f, 0.42f, k);
    p.Ellipse(0.5f, 0.66f, 0.40f, 0.32f, k);
    p.Spot(0.5f, 0.74f, 0.28f, 0.16f, Rgba{90, 220, 120, 255});
  } else if (w == "reflection") {  // a hand mirror
    p.Ellipse(0.60f, 0.38f, 0.36f, 0.36f, k);
    p.Spot(0.60f, 0.38f, 0.24f, 0.24f, Rgba{200, 230, 250, 255});
    p.Line(0.34f, 0.66f, 0.08f, 0.94f, 0.16f, k);
  }
  p.Finish();
}

// The rim is painted first and the ground over it, so only a thin ring of rim colour stays
// visible. On the medallion that ring lies between the 1-pixel and 2.5-pixel insets. The tile's
// corner points are given as fractions of width and height, so they are divided by w and h.
void Frame(Canvas& c, bool primary, Rgba rim) {
  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
  if (primary) {  // a round medallion
    shapes::FillEllipse(c, w / 2, h / 2, w / 2 - 1.0f, h / 2 - 1.0f, rim);
    shapes::FillEllipse(c, w / 2, h / 2, w / 2 - 2.5f, h / 2 - 2.5f, kPrimaryGround);
  } else {  // a square tile with cut corners
    // The corner cut grows with the tile but never falls below 1.5 pixels. At w = 32 it is 4
    // pixels; at w = 8, w/8 is 1, so 1.5 is used.
    const float cut = std::max(1.5f, w / 8);
    const std::vector<float> outer = {cut / w, 1 / h, 1 - cut / w, 1 / h, 1 - 1 / w, cut / h, 1 - 1 / w, 1 - cut / h,
                                      1 - cut / w, 1 - 1 / h, cut / w, 1 - 1 / h, 1 / w, 1 - cut / h, 1 / w, cut / h};
    shapes::FillPolygon(c, outer, rim);
    for (int y = 2; y < c.height - 2; ++y)
      for (int x = 2; x < c.width - 2; ++x) c.Set(x, y, kSecondaryGround);
  }
  // The dark outline comes last so that it goes round everything the frame drew.
  shapes::Outline(c, Rgba{14, 12, 10, 255});
}

// Stream extraction skips leading blanks and stops at the next one. A label of only blanks or an
// empty label gives an empty word, which FindStat rejects.
std::string FirstWord(const std::string& label) {
  std::stringstream words(label);
  std::string w;
  words >> w;
  return w;
}

// An unknown word still gets a frame, a medallion because null counts as primary, but no
// pictogram: the function returns before any blending. The label's colour `a.colour` becomes the
// frame's rim.
void Stat(Canvas& c, const ShapeArgs& a) {
  const std::string word = FirstWord(a.label);
  const StatKind* s = FindStat(word);
  Frame(c, s == nullptr || s->primary, a.colour);
  int x = 0, y = 0, side = 0;
  StatPictogramBox(c.width, c.height, &x, &y, &side);
  // The pictogram is drawn on its own square canvas and then blended pixel by pixel onto the icon
  // at (x, y), so its drawing never touches the frame directly.
  Canvas mark(side, side);
  if (!DrawStatPictogram(mark, word)) return;
  for (int my = 0; my < side; ++my)
    for (int mx = 0; mx < side; ++mx) c.Blend(x + mx, y + my, mark.Get(mx, my));
}

}  // namespace

// Only the exact name "stat" is served here; any other name gets null.
ShapeFn FindStatShape(const std::string& name) { return name == "stat" ? Stat : nullptr; }

// Copies the words in table order, so primary words come first.
std::vector<std::string> StatWords() {
  std::vector<std::string> out;
  for (const StatKind& s : kStats) out.push_back(s.word);
  return out;
}

// Unknown words count as not primary here, whereas Stat frames them as primary.
bool IsPrimaryStatWord(const std::string& word) {
  const StatKind* s = FindStat(word);
  return s != nullptr && s->primary;
}

// The unknown-word check happens before any drawing, so on false the canvas is left as it was.
bool DrawStatPictogram(Canvas& c, const std::string& word) {
  const StatKind* s = FindStat(word);
  if (s == nullptr) return false;
  Pictogram(c, *s);
  return true;
}

// The side is three quarters of the shorter edge, at least 4, and centred. For a 32 × 32 icon that
// gives a side of 24 at (4, 4); for 40 × 32, a side of 24 at (8, 4). When the edge is under 6 the
// side of 4 can be as large as the canvas or larger: at 3 × 3, (3 − 4) / 2 truncates to 0.
void StatPictogramBox(int width, int height, int* x, int* y, int* side) {
  *side = std::max(4, std::min(width, height) * 3 / 4);
  *x = (width - *side) / 2;
  *y = (height - *side) / 2;
}

}  // namespace artw
