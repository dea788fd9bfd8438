// Damage-type pictograms and the resistance shields that carry them.
#include "tools/art_damage.h"

#include "tools/art_pen.h"

#include <cmath>
#include <sstream>

namespace artw {

namespace {

struct DamageType {
  const char* word;
  const char* alias;  // the spelling of the icon files, when it differs
  Rgba colour;
};

// Table order is what DamageTypeWords returns; an alias is only an extra spelling for lookup, so
// each entry yields one word and one picture.
const DamageType kTypes[] = {
    {"crushing", nullptr, {196, 140, 120, 255}},     {"slashing", nullptr, {190, 204, 210, 255}},
    {"blasting", "blast", {251, 200, 80, 255}},      {"piercing", nullptr, {238, 229, 212, 255}},
    {"conflagratory", nullptr, {255, 90, 34, 255}},  {"hyperborean", nullptr, {90, 170, 250, 255}},
    {"voltaic", nullptr, {150, 230, 245, 255}},      {"toxic", nullptr, {140, 180, 50, 255}},
    {"righteous", nullptr, {255, 236, 150, 255}},    {"necromantic", "necromatic", {170, 130, 225, 255}},
    {"acidic", nullptr, {60, 200, 110, 255}},        {"putrefying", nullptr, {180, 110, 45, 255}},
    {"transmutative", nullptr, {255, 170, 240, 255}}, {"aethereal", nullptr, {189, 182, 255, 255}},
    {"asphyxiative", "aphyxiative", {165, 170, 190, 255}}, {"existential", nullptr, {215, 205, 190, 255}},
};

// Compares the text against each word and, where set, its alias; the pointer goes into the static
// table, so it stays valid for the whole run. Empty or unknown text gives null.
const DamageType* FindType(const std::string& word) {
  for (const DamageType& t : kTypes)
    if (word == t.word || (t.alias && word == t.alias)) return &t;
  return nullptr;
}

// Branches on the table word, not on the text the caller typed, so an alias such as "blast" still
// reaches the "blasting" branch.
void Pictogram(Canvas& c, const DamageType& t) {
  Pen p(c);
  const std::string w = t.word;
  const Rgba k = t.colour;
  const Rgba dark{40, 30, 26, 255};
  if (w == "crushing") {  // a war hammer
    p.Box(0.14f, 0.12f, 0.86f, 0.42f, k);
    p.Box(0.42f, 0.42f, 0.58f, 0.90f, Rgba{130, 86, 50, 255});
  } else if (w == "slashing") {  // three claw slashes
    // Offsets of 0, 0.26 and 0.52 shift each stroke rightwards, which makes three parallel
    // diagonals.
    for (int i = 0; i < 3; ++i) {
      const float o = 0.26f * i;
      p.Line(0.14f + o, 0.86f, 0.42f + o, 0.12f, 0.10f, k);
    }
  } else if (w == "blasting") {  // a burst
    std::vector<float> star;
    // Sixteen corners at steps of pi/8 alternate between radius 0.48 and 0.15, which gives eight
    // spikes.
    for (int i = 0; i < 16; ++i) {
      const float a = i * shapes::kPi / 8;
      const float r = i % 2 ? 0.15f : 0.48f;
      star.push_back(0.5f + r * std::cos(a));
      star.push_back(0.5f + r * std::sin(a));
    }
    p.Poly(star, k);
    p.Spot(0.5f, 0.5f, 0.12f, 0.12f, Rgba{255, 250, 210, 255});
  } else if (w == "piercing") {  // an arrow flying up and right
    p.Line(0.14f, 0.86f, 0.66f, 0.34f, 0.09f, Rgba{150, 110, 70, 255});
    p.Poly({0.88f, 0.12f, 0.80f, 0.52f, 0.48f, 0.20f}, k);
    p.Line(0.10f, 0.74f, 0.26f, 0.90f, 0.08f, Rgba{230, 60, 50, 255});
  } else if (w == "conflagratory") {  // a flame of three tongues
    p.Poly({0.5f, 0.02f, 0.62f, 0.34f, 0.78f, 0.16f, 0.80f, 0.62f, 0.66f, 0.94f, 0.34f, 0.94f, 0.20f, 0.62f,
            0.22f, 0.16f, 0.38f, 0.34f}, k);
    p.Poly({0.5f, 0.44f, 0.64f, 0.70f, 0.5f, 0.86f, 0.36f, 0.70f}, Rgba{255, 220, 90, 255});
  } else if (w == "hyperborean") {  // a snowflake
    // Three full-length strokes at 90, 150 and 210 degrees all cross the centre, which makes six
    // arms.
    for (int i = 0; i < 3; ++i) {
      const float a = i * shapes::kPi / 3 + shapes::kPi / 2;
      const float dx = 0.42f * std::cos(a), dy = 0.42f * std::sin(a);
      p.Line(0.5f - dx, 0.5f - dy, 0.5f + dx, 0.5f + dy, 0.10f, k);
    }
  } else if (w == "voltaic") {  // a lightning bolt
    p.Poly({0.62f, 0.04f, 0.22f, 0.56f, 0.48f, 0.56f, 0.34f, 0.96f, 0.82f, 0.40f, 0.56f, 0.40f, 0.74f, 0.04f}, k);
  } else if (w == "toxic") {  // poison bubbles
    p.Ellipse(0.36f, 0.64f, 0.24f, 0.24f, k);
    p.Ellipse(0.70f, 0.36f, 0.17f, 0.17f, k);
    p.Ellipse(0.34f, 0.20f, 0.10f, 0.10f, k);
  } else if (w == "righteous") {  // a sun: a disc and four long rays
    p.Ellipse(0.5f, 0.5f, 0.22f, 0.22f, k);
    for (int i = 0; i < 4; ++i) {
      const float a = i * shapes::kPi / 2;
      p.Line(0.5f + 0.30f * std::cos(a), 0.5f + 0.30f * std::sin(a), 0.5f + 0.46f * std::cos(a),
             0.5f + 0.46f * std::sin(a), 0.10f, k);
    }
  } else if (w == "necromantic") {  // a skull over crossed bones
    // The bones go down first so that the skull drawn next covers the point where they cross.
    p.Line(0.10f, 0.10f, 0.90f, 0.90f, 0.10f, Rgba{226, 218, 190, 255});
    p.Line(0.90f, 0.10f, 0.10f, 0.90f, 0.10f, Rgba{226, 218, 190, 255});
    p.Ellipse(0.5f, 0.42f, 0.30f, 0.28f, k);
    p.Box(0.36f, 0.60f, 0.64f, 0.80f, k);
    p.Spot(0.36f, 0.44f, 0.10f, 0.10f, dark);
    p.Spot(0.64f, 0.44f, 0.10f, 0.10f, dark);
    p.FlatBox(0.46f, 0.66f, 0.54f, 0.80f, dark);
  } else if (w == "acidic") {  // a falling drop and its splash
    p.Poly({0.5f, 0.02f, 0.70f, 0.42f, 0.72f, 0.60f, 0.62f, 0.74f, 0.38f, 0.74f, 0.28f, 0.60f, 0.30f, 0.42f}, k);
    p.Spot(0.16f, 0.90f, 0.08f, 0.06f, k);
    p.Spot(0.84f, 0.90f, 0.08f, 0.06f, k);
  } else if (w == "putrefying") {  // a crawling maggot
    // Segments step 0.17 to the right and sway with sin(i*1.5); each is darker than the one
    // before, from 1.0 down to 0.68 of the colour at i = 4.
    for (int i = 0; i < 5; ++i) {
      const float x = 0.16f + 0.17f * i, y = 0.5f + 0.22f * std::sin(i * 1.5f);
      p.Ellipse(x, y, 0.13f, 0.13f, Shade(k, 1.0f - 0.08f * i));
    }
  } else if (w == "transmutative") {  // the alchemist's triangle round a dot
    p.Line(0.5f, 0.10f, 0.90f, 0.86f, 0.10f, k);
    p.Line(0.90f, 0.86f, 0.10f, 0.86f, 0.10f, k);
    p.Line(0.10f, 0.86f, 0.5f, 0.10f, 0.10f, k);
    p.Spot(0.5f, 0.60f, 0.10f, 0.10f, k);
  } else if (w == "aethereal") {  // a crescent moon
    // The whole disc goes onto a scratch canvas first. Only its pixels outside a circle of radius
    // 0.33 centred at (0.66, 0.40) are then blended onto c, which cuts the bite that leaves a
    // crescent.
    Canvas moon(c.width, c.height);
    Pen m(moon);
    m.Ellipse(0.46f, 0.5f, 0.40f, 0.40f, k);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const float dx = (x + 0.5f) / c.width - 0.66f, dy = (y + 0.5f) / c.height - 0.40f;
        if (dx * dx + dy * dy > 0.33f * 0.33f) c.Blend(x, y, moon.Get(x, y));
      }
  } else if (w == "asphyxiative") {  // gusts that take the breath away
    p.Line(0.08f, 0.22f, 0.70f, 0.22f, 0.10f, k);
    p.Line(0.20f, 0.50f, 0.92f, 0.50f, 0.10f, k);
    p.Line(0.08f, 0.78f, 0.60f, 0.78f, 0.10f, k);
    p.Spot(0.74f, 0.16f, 0.08f, 0.08f, k);
    p.Spot(0.64f, 0.84f, 0.08f, 0.08f, k);
  } else {  // existential: an hourglass
    p.Box(0.16f, 0.06f, 0.84f, 0.16f, Rgba{130, 90, 54, 255});
    p.Box(0.16f, 0.84f, 0.84f, 0.94f, Rgba{130, 90, 54, 255});
    p.Poly({0.24f, 0.16f, 0.76f, 0.16f, 0.54f, 0.50f, 0.76f, 0.84f, 0.24f, 0.84f, 0.46f, 0.50f}, k);
  }
  p.Finish();
}

// An empty or all-blank label yields an empty word, which no type matches.
std::string FirstWord(const std::string& label) {
  std::stringstream words(label);
  std::string w;
  words >> w;
  return w;
}

// For an unknown first word, this draws a plain ellipse in the entry colour instead, inset one
// pixel from each edge and outlined.
void Damage(Canvas& c, const ShapeArgs& a) {
  if (!DrawDamagePictogram(c, FirstWord(a.label))) {
    shapes::FillEllipse(c, c.width / 2.0f, c.height / 2.0f, c.width / 2.0f - 1, c.height / 2.0f - 1, a.colour);
    shapes::Outline(c, Rgba{14, 12, 10, 255});
  }
}

// A heater shield of dark steel with a bright rim, and the pictogram on it.
void Resist(Canvas& c, const ShapeArgs& a) {
  // The inner outline sits inside the outer one at every corner, so painting it second leaves the
  // bright outer colour showing only as a rim.
  const std::vector<float> outer = {0.06f, 0.02f, 0.94f, 0.02f, 0.94f, 0.56f, 0.80f, 0.80f, 0.5f, 0.99f, 0.20f, 0.80f, 0.06f, 0.56f};
  const std::vector<float> inner = {0.14f, 0.09f, 0.86f, 0.09f, 0.86f, 0.54f, 0.74f, 0.74f, 0.5f, 0.90f, 0.26f, 0.74f, 0.14f, 0.54f};
  Pen p(c);
  p.Flat(outer, Rgba{170, 186, 210, 255});
  p.Flat(inner, Rgba{44, 58, 92, 255});
  int x = 0, y = 0, side = 0;
  ResistPictogramBox(c.width, c.height, &x, &y, &side);
  // The pictogram goes onto its own square canvas because it fills the whole of any canvas it is
  // given; that square is then blended into the box on the shield.
  Canvas mark(side, side);
  // For an unknown type, a plain spot in the entry colour stands in for the pictogram.
  if (!DrawDamagePictogram(mark, FirstWord(a.label))) {
    Pen q(mark);
    q.Spot(0.5f, 0.5f, 0.3f, 0.3f, a.colour);
  }
  for (int my = 0; my < side; ++my)
    for (int mx = 0; mx < side; ++mx) c.Blend(x + mx, y + my, mark.Get(mx, my));
}

}  // namespace

ShapeFn FindDamageShape(const std::string& name) {
  if (name == "damage") return Damage;
  if (name == "resist") return Resist;
  return nullptr;
}

// Only main words are listed, never aliases, in table order.
std::vector<std::string> DamageTypeWords() {
  std::vector<std::string> out;
  for (const DamageType& t : kTypes) out.push_back(t.word);
  return out;
}

// Returns false without touching the canvas when the type is unknown, so callers can draw their
// own fallback.
bool DrawDamagePictogram(Canvas& c, const std::string& type) {
  const DamageType* t = FindType(type);
  if (!t) return false;
  Pictogram(c, *t);
  return true;
}

// The side is five eighths of the smaller dimension, never below 4, centred across the width and
// one eighth of the height down. For example, a 64x64 icon gives side 40, x 12, y 8, and a 32x48
// icon gives side 20, x 6, y 6.
void ResistPictogramBox(int width, int height, int* x, int* y, int* side) {
  *side = std::max(4, std::min(width, height) * 5 / 8);
  *x = (width - *side) / 2;
  *y = std::max(0, height / 8);
}

}  // namespace artw
