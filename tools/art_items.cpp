// Item silhouettes: arms and armour (the material in the metal's colour) and jewellery. The
// goods (food, drinks, coins, ingredients, kits) are drawn in art_items_goods.cpp.
#include "tools/art_items.h"

#include "tools/art_items_goods.h"
#include "tools/art_pen.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace artw {

namespace {

struct Material {
  const char* word;
  Rgba colour;
};

// Metals of weapons, materials of armour, gems and the tiers of trap kits. Words of one
// family have colours far enough apart to tell at a glance.
const Material kMaterials[] = {
    // weapon metals
    {"rusty", {140, 78, 50, 255}},      {"tin", {138, 146, 122, 255}},
    {"copper", {214, 112, 70, 255}},    {"bronze", {168, 136, 56, 255}},
    {"iron", {92, 96, 108, 255}},       {"steel", {156, 178, 208, 255}},
    {"blued", {56, 84, 170, 255}},      {"silvered", {244, 246, 252, 255}},
    {"gilded", {224, 166, 32, 255}},    {"damask", {140, 108, 150, 255}},
    {"runed", {48, 150, 128, 255}},     {"glasssteel", {150, 240, 228, 255}},
    {"emberforged", {236, 70, 30, 255}}, {"moonforged", {204, 172, 255, 255}},
    {"starmetal", {150, 100, 230, 255}}, {"dawnwrought", {246, 110, 150, 255}},
    {"skyrender", {70, 180, 255, 255}},  {"wyrmbone", {226, 214, 166, 255}},
    {"voidtouched", {84, 34, 104, 255}}, {"sovereign", {250, 244, 60, 255}},
    {"gold", {220, 176, 56, 255}},       {"silver", {236, 240, 248, 255}},
    {"wood", {128, 84, 46, 255}},
    // armour materials
    {"hide", {176, 128, 76, 255}},      {"leather", {120, 78, 42, 255}},
    {"studded", {98, 72, 52, 255}},    {"chain", {128, 132, 140, 255}},
    {"scale", {136, 150, 70, 255}},    {"plate", {184, 184, 176, 255}},
    {"mithral", {160, 218, 248, 255}},  {"adamant", {30, 170, 124, 255}},
    {"titan", {64, 86, 150, 255}},     {"starwoven", {140, 126, 216, 255}},
    {"abyssal", {70, 34, 86, 255}},     {"quilted", {206, 190, 146, 255}},
    {"ringmail", {150, 156, 160, 255}}, {"brigandine", {140, 76, 60, 255}},
    {"banded", {166, 136, 100, 255}},   {"gothic", {96, 100, 110, 255}},
    {"runeplate", {110, 142, 180, 255}}, {"dragonscale", {180, 54, 40, 255}},
    {"eldritch", {90, 196, 160, 255}},  {"celestial", {200, 220, 255, 255}},
    {"paragon", {232, 186, 50, 255}},   {"linen", {236, 232, 216, 255}},
    {"cloth", {150, 90, 190, 255}},
    // gems and trinkets
    {"diamond", {235, 250, 255, 255}},  {"emerald", {20, 170, 90, 255}},
    {"garnet", {112, 18, 60, 255}},     {"jade", {150, 204, 110, 255}},
    {"onyx", {34, 32, 40, 255}},        {"opal", {240, 80, 180, 255}},
    {"ruby", {238, 30, 44, 255}},       {"sapphire", {30, 70, 200, 255}},
    {"starstone", {150, 110, 250, 255}}, {"amethyst", {150, 80, 200, 255}},
    {"topaz", {240, 190, 40, 255}},     {"amber", {240, 152, 20, 255}},
    {"bone", {176, 140, 84, 255}},     {"moonsilver", {146, 178, 252, 255}},
    {"phoenix", {232, 48, 36, 255}},
    // trap kit tiers
    {"worn", {130, 118, 100, 255}},     {"hidden", {70, 74, 84, 255}},
    {"cruel", {170, 40, 40, 255}},      {"deadly", {120, 40, 150, 255}},
    {"infernal", {240, 110, 20, 255}},
};

const Rgba kWood{118, 76, 42, 255};
const Rgba kLeather{92, 58, 34, 255};
const Rgba kDark{34, 30, 28, 255};
const Rgba kIronBand{70, 72, 80, 255};

// ---------------------------------------------------------------------------------------------
// Arms.

// A haft or shaft bound in the weapon's metal (wire wound round the wood): the metal tells
// weapons of one kind apart, and on a haft it covers more of the icon than the head alone.
Rgba Haft(Rgba metal) { return Mix(kWood, metal, 0.55f); }

// Draws a blade from upper right to lower left in metal m, then the cross-guard, grip and pommel
// in that order, so each later part is painted over the blade's base. Forms "pork" and "gladius"
// have their own blade outlines. Any other form, "blade" included, takes the straight blade.
void DrawSword(const Pen& p, Rgba m, const std::string& form) {
  // The hilt is gilt for gladius and for form "sovereign"; every other hilt is m shaded by 0.6.
  // The form is "sovereign" only when the label starts with "sovereign" and no non-material word
  // follows, because DrawArmsKind keeps a material word as the form only in that case.
  const Rgba hilt = form == "gladius" || form == "sovereign" ? Rgba{230, 186, 60, 255} : Shade(m, 0.6f);
  if (form == "pork") {  // a ham on a hilt
    p.Poly({0.92f, 0.08f, 0.86f, 0.34f, 0.46f, 0.70f, 0.30f, 0.54f, 0.66f, 0.14f}, m);
    p.Spot(0.64f, 0.36f, 0.08f, 0.05f, Rgba{250, 220, 220, 255});
  } else if (form == "gladius") {  // short, broad, leaf-shaped
    p.Poly({0.80f, 0.20f, 0.76f, 0.40f, 0.44f, 0.68f, 0.32f, 0.56f, 0.60f, 0.24f}, m);
  } else {
    // The tip sits on the diagonal. A longsword's tip is at (0.96, 0.04) and any other at (0.88,
    // 0.12), so the longsword's blade reaches 0.08 further toward the corner.
    const float tip = form == "longsword" ? 0.04f : 0.12f;
    p.Poly({1.0f - tip, tip, 0.84f, 0.24f, 0.40f, 0.68f, 0.32f, 0.60f, 0.76f, 0.16f}, m);
    p.Line(0.82f, 0.18f, 0.40f, 0.60f, 0.03f, Shade(m, 1.35f));  // the fuller catches the light
  }
  p.Line(0.18f, 0.54f, 0.46f, 0.82f, 0.09f, hilt);   // cross-guard
  p.Line(0.32f, 0.68f, 0.16f, 0.84f, 0.08f, kLeather);  // grip
  p.Ellipse(0.13f, 0.87f, 0.07f, 0.07f, hilt);       // pommel
}

// Draws a haft from the lower left and a five-sided head near its top. Form "throwing" shrinks
// both by s = 0.8 about the haft's foot at (0.24, 0.90); every other form is drawn at full size.
void DrawAxe(const Pen& p, Rgba m, const std::string& form) {
  const bool thrown = form == "throwing";
  const float s = thrown ? 0.8f : 1.0f;
  p.Line(0.24f, 0.90f, 0.24f + 0.46f * s, 0.90f - 0.76f * s, 0.09f, Haft(m));
  // The head's anchor runs a little less far along the haft than its end. At s = 1 the haft ends
  // at (0.70, 0.14) and the head is anchored at (0.66, 0.24). At s = 0.8 these become (0.608,
  // 0.292) and (0.576, 0.372), so the head overlaps the haft's upper part.
  const float hx = 0.24f + 0.42f * s, hy = 0.90f - 0.66f * s;
  p.Poly({hx - 0.08f, hy - 0.04f, hx + 0.12f, hy - 0.20f, hx + 0.30f, hy + 0.04f, hx + 0.22f, hy + 0.26f,
          hx + 0.04f, hy + 0.12f},
         m);
  p.Line(hx + 0.13f, hy - 0.17f, hx + 0.27f, hy + 0.06f, 0.03f, Shade(m, 1.4f));  // the edge
}

// Draws one of three outlines. "maul" is a wooden-handled hammer with a red spot on its head, and
// "knobbly" and "spiked" are a tapered club. Any other form, "cudgel" included, is a flanged head
// on a metal-bound haft.
void DrawMace(const Pen& p, Rgba m, const std::string& form) {
  if (form == "maul") {  // a two-handed hammer
    p.Line(0.20f, 0.92f, 0.56f, 0.34f, 0.09f, kWood);
    p.Poly({0.34f, 0.22f, 0.62f, 0.04f, 0.90f, 0.40f, 0.62f, 0.58f}, m);
    p.Spot(0.62f, 0.31f, 0.05f, 0.05f, Rgba{240, 60, 40, 255});
    return;
  }
  const bool club = form == "knobbly" || form == "spiked";
  if (club) {
    p.Poly({0.14f, 0.86f, 0.22f, 0.92f, 0.84f, 0.30f, 0.70f, 0.10f, 0.52f, 0.22f}, m);
    // Four bumps sit along the club at t = 0.3, 0.47, 0.64 and 0.81 of the line from (0.22, 0.86)
    // heading (0.5, -0.66); at t = 0.3 that is (0.37, 0.662). Odd and even i alternate the side:
    // spikes end at y + 0.06 or y - 0.10, and knobs sit 0.04 right or left.
    for (int i = 0; i < 4; ++i) {
      const float t = 0.3f + 0.17f * i;
      const float x = 0.22f + 0.5f * t, y = 0.86f - 0.66f * t;
      if (form == "spiked")
        p.Line(x, y, x + 0.10f, y + 0.06f - 0.16f * (i % 2), 0.04f, Rgba{200, 204, 210, 255});
      else
        p.Ellipse(x + 0.04f * (i % 2 ? 1 : -1), y, 0.07f, 0.06f, Shade(m, 0.8f));
    }
    return;
  }
  p.Line(0.20f, 0.90f, 0.58f, 0.40f, 0.08f, Haft(m));
  // The four flanges point at 45, 135, 225 and 315 degrees and are 0.24 long. They are drawn
  // before the head of radius 0.17, so only their last 0.07 stands out past it.
  for (int i = 0; i < 4; ++i) {  // flanges
    const float a = i * shapes::kPi / 2 + shapes::kPi / 4;
    p.Line(0.66f, 0.30f, 0.66f + 0.24f * std::cos(a), 0.30f + 0.24f * std::sin(a), 0.08f, Shade(m, 0.75f));
  }
  p.Ellipse(0.66f, 0.30f, 0.17f, 0.17f, m);
}

void DrawStaff(const Pen& p, Rgba m, const std::string& form) {
  // Form "fruitful" paints the shaft green instead of metal-bound wood and swaps the headpiece for
  // a red fruit and leaf. The ferrule and grip band keep metal m in both cases.
  p.Line(0.14f, 0.90f, 0.84f, 0.12f, 0.09f, form == "fruitful" ? Rgba{96, 130, 50, 255} : Haft(m));
  p.Line(0.10f, 0.94f, 0.20f, 0.83f, 0.12f, m);  // ferrule
  p.Line(0.44f, 0.57f, 0.52f, 0.48f, 0.12f, m);  // grip band
  if (form == "fruitful") {
    p.Ellipse(0.84f, 0.12f, 0.11f, 0.11f, Rgba{220, 60, 50, 255});
    p.Ellipse(0.68f, 0.16f, 0.08f, 0.05f, Rgba{60, 170, 60, 255});
  } else {
    p.Ellipse(0.85f, 0.12f, 0.12f, 0.12f, m);  // headpiece
  }
}

// Form "siege" draws its own heavier crossbow and returns. Every other form gets the common stock,
// arms, string and bolt. "windlass", "thunder" and "gnomish" each add one more shape on top, while
// "hunting" and unlisted forms add none.
void DrawCrossbow(const Pen& p, Rgba m, const std::string& form) {
  if (form == "siege") {  // the heaviest: a broad dark stock, a stirrup at its nose, thick arms
    // This stock is 0.19 wide against 0.13 on the lighter crossbows, and it is the metal-bound
    // haft shaded again by 0.55.
    p.Line(0.50f, 0.22f, 0.50f, 0.94f, 0.19f, Shade(Haft(m), 0.55f));  // stock
    p.Band(0.50f, 0.10f, 0.13f, 0.07f, 1.0f, kIronBand);                 // stirrup
    p.Line(0.04f, 0.56f, 0.50f, 0.24f, 0.11f, m);                        // bow arms, recurved
    p.Line(0.50f, 0.24f, 0.96f, 0.56f, 0.11f, m);
    p.Line(0.04f, 0.56f, 0.10f, 0.66f, 0.08f, kIronBand);
    p.Line(0.96f, 0.56f, 0.90f, 0.66f, 0.08f, kIronBand);
    p.Line(0.07f, 0.60f, 0.93f, 0.60f, 0.02f, Rgba{230, 226, 210, 255});  // string
    p.Band(0.50f, 0.82f, 0.15f, 0.07f, 1.0f, kIronBand);                 // the winding gear
    return;
  }
  p.Line(0.50f, 0.26f, 0.50f, 0.92f, 0.13f, Haft(m));               // stock
  p.Line(0.08f, 0.46f, 0.50f, 0.20f, 0.07f, m);                    // bow arms
  p.Line(0.50f, 0.20f, 0.92f, 0.46f, 0.07f, m);
  p.Line(0.09f, 0.47f, 0.91f, 0.47f, 0.02f, Rgba{230, 226, 210, 255});  // string
  // The bolt is drawn after the string, so it lies over it.
  p.Line(0.50f, 0.06f, 0.50f, 0.40f, 0.04f, Rgba{200, 200, 206, 255});  // the bolt laid on it
  if (form == "windlass")
    p.Band(0.50f, 0.84f, 0.12f, 0.06f, 1.0f, Shade(m, 0.8f));
  // A seven-point yellow flat shape on the stock is the only mark of the thunder form.
  if (form == "thunder") p.Flat({0.56f, 0.56f, 0.74f, 0.56f, 0.62f, 0.70f, 0.78f, 0.70f, 0.56f, 0.90f, 0.64f, 0.74f, 0.52f, 0.74f}, Rgba{250, 230, 60, 255});
  if (form == "gnomish") p.Band(0.50f, 0.62f, 0.10f, 0.05f, 1.0f, Rgba{230, 196, 70, 255});
}

// Draws three bolts side by side, each moved by o = -0.16, 0 or 0.16 along x and by o × 0.2 along
// y. Each gets a wooden shaft, a pale three-point fletching at its tail, and a head chosen by form
// at its tip.
void DrawBolts(const Pen& p, Rgba m, const std::string& form) {
  for (int i = 0; i < 3; ++i) {
    const float o = 0.16f * (i - 1);
    const float x0 = 0.18f + o, y0 = 0.86f + o * 0.2f, x1 = 0.70f + o, y1 = 0.26f + o * 0.2f;
    p.Line(x0, y0, x1, y1, 0.045f, kWood);
    p.Flat({x0, y0, x0 - 0.06f, y0 - 0.08f, x0 + 0.04f, y0 - 0.10f}, Rgba{230, 226, 214, 255});
    // Head length comes from the shaft's own direction. The shaft vector is (0.52, -0.60), so at
    // 22% dx = 0.1144 and dy = -0.132. Bodkin heads run 1.3 times that and the default head 0.8
    // times; broadhead and barbed use it only to place their point.
    const float dx = (x1 - x0) * 0.22f, dy = (y1 - y0) * 0.22f;
    if (form == "broadhead")
      p.Poly({x1 + dx, y1 + dy, x1 - 0.09f, y1 - 0.02f, x1 + 0.03f, y1 + 0.09f}, m);
    else if (form == "barbed")
      p.Poly({x1 + dx, y1 + dy, x1 - 0.04f, y1 + 0.02f, x1 + 0.01f, y1 - 0.01f, x1 + 0.02f, y1 + 0.05f}, m);
    else
      p.Line(x1, y1, x1 + dx * (form == "bodkin" ? 1.3f : 0.8f), y1 + dy * (form == "bodkin" ? 1.3f : 0.8f), 0.05f, m);
    // "starsteel" draws the default 0.8 head and then a pale spot at x1 + dx, y1 + dy, just beyond
    // that head's end.
    if (form == "starsteel") p.Spot(x1 + dx, y1 + dy, 0.04f, 0.04f, Rgba{255, 250, 200, 255});
  }
}

// Forms "javelin", "shuriken" and "pebble" each have their own outline, and any other form,
// "knife" included, draws a knife. The pebble is grey whatever the metal.
void DrawThrown(const Pen& p, Rgba m, const std::string& form) {
  if (form == "javelin") {
    p.Line(0.10f, 0.92f, 0.76f, 0.26f, 0.05f, kWood);
    p.Poly({0.92f, 0.08f, 0.70f, 0.24f, 0.76f, 0.30f}, m);
  } else if (form == "shuriken") {
    std::vector<float> star;
    // Eight points at 45-degree steps, turned 0.3 radian: even i lie on radius 0.44 and odd i on
    // 0.14. This makes a four-pointed star around (0.5, 0.5), with a dark spot drawn over its
    // middle.
    for (int i = 0; i < 8; ++i) {
      const float a = i * shapes::kPi / 4 + 0.3f, r = i % 2 ? 0.14f : 0.44f;
      star.push_back(0.5f + r * std::cos(a));
      star.push_back(0.5f + r * std::sin(a));
    }
    p.Poly(star, m);
    p.Spot(0.5f, 0.5f, 0.06f, 0.06f, kDark);
  } else if (form == "pebble") {
    p.Ellipse(0.5f, 0.6f, 0.24f, 0.18f, Rgba{150, 146, 136, 255});
  } else {  // knife
    p.Poly({0.86f, 0.14f, 0.46f, 0.60f, 0.40f, 0.54f}, m);
    p.Line(0.42f, 0.58f, 0.22f, 0.78f, 0.09f, kLeather);
    p.Ellipse(0.20f, 0.80f, 0.06f, 0.06f, Shade(m, 0.7f));
  }
}

// ---------------------------------------------------------------------------------------------
// Armour.

void DrawHelm(const Pen& p, Rgba m, const std::string&) {
  // The helm ignores its form and always uses one outline. The dome is drawn first, so the cheek
  // guards, eye slit, nose guard and crest lie over it.
  p.Ellipse(0.5f, 0.48f, 0.34f, 0.36f, m);
  p.Box(0.16f, 0.48f, 0.30f, 0.86f, Shade(m, 0.85f));  // cheek guards
  p.Box(0.70f, 0.48f, 0.84f, 0.86f, Shade(m, 0.85f));
  p.FlatBox(0.24f, 0.48f, 0.76f, 0.56f, kDark);        // eye slit
  p.Line(0.5f, 0.50f, 0.5f, 0.78f, 0.08f, Shade(m, 0.9f));  // nose guard
  p.Line(0.5f, 0.12f, 0.5f, 0.40f, 0.05f, Shade(m, 1.3f));  // crest
}

// Form "robe" draws a long gown with a centre seam and sash, then returns. Every other form shares
// one body outline plus a surface mark picked by form. The words checked are mostly material
// words, so such a mark appears only when DrawArmsKind passes a material word down as the form, as
// with a label of just "chain".
void DrawArmour(const Pen& p, Rgba m, const std::string& form) {
  if (form == "robe") {
    p.Poly({0.34f, 0.08f, 0.66f, 0.08f, 0.94f, 0.40f, 0.80f, 0.48f, 0.86f, 0.94f, 0.14f, 0.94f, 0.20f, 0.48f,
            0.06f, 0.40f},
           m);
    p.Line(0.5f, 0.14f, 0.5f, 0.92f, 0.03f, Shade(m, 0.6f));
    p.FlatBox(0.24f, 0.48f, 0.76f, 0.53f, Rgba{230, 196, 70, 255});  // sash
    return;
  }
  p.Poly({0.28f, 0.10f, 0.42f, 0.14f, 0.5f, 0.24f, 0.58f, 0.14f, 0.72f, 0.10f, 0.94f, 0.30f, 0.82f, 0.46f, 0.74f,
          0.40f, 0.74f, 0.90f, 0.26f, 0.90f, 0.26f, 0.40f, 0.18f, 0.46f, 0.06f, 0.30f},
         m);
  if (form == "chain" || form == "ringmail") {
    // A grid of ring spots shaded by 0.55: rows at y = 0.34 to 0.84 in steps of 0.1 (six rows) and
    // columns at x = 0.32 to 0.62 (four columns).
    for (float y = 0.34f; y < 0.86f; y += 0.1f)
      for (float x = 0.32f; x < 0.70f; x += 0.1f) p.Spot(x, y, 0.02f, 0.02f, Shade(m, 0.55f));
  } else if (form == "scale" || form == "dragonscale") {
    // Horizontal scale lines every 0.12, at y = 0.34, 0.46, 0.58, 0.70 and 0.82.
    for (float y = 0.34f; y < 0.86f; y += 0.12f) p.Line(0.30f, y, 0.70f, y, 0.02f, Shade(m, 0.6f));
  } else if (form == "plate" || form == "titan" || form == "adamant" || form == "mithral") {
    p.Line(0.5f, 0.30f, 0.5f, 0.86f, 0.03f, Shade(m, 1.35f));
    p.Line(0.30f, 0.60f, 0.70f, 0.60f, 0.02f, Shade(m, 0.6f));
  } else if (form == "studded") {
    // Studs every 0.14: rows at y = 0.36, 0.50, 0.64 and 0.78, columns at x = 0.34, 0.48 and 0.62,
    // twelve in all. They use a fixed pale colour, not the material.
    for (float y = 0.36f; y < 0.86f; y += 0.14f)
      for (float x = 0.34f; x < 0.70f; x += 0.14f) p.Spot(x, y, 0.03f, 0.03f, Rgba{210, 210, 200, 255});
  } else if (form == "linen") {
    p.Line(0.5f, 0.24f, 0.5f, 0.50f, 0.02f, Shade(m, 0.7f));
  } else {  // leather and the rest: laces at the neck
    p.Line(0.44f, 0.30f, 0.56f, 0.36f, 0.02f, kDark);
    p.Line(0.56f, 0.30f, 0.44f, 0.36f, 0.02f, kDark);
  }
}

// Draws two greaves, the left at x = 0.14 and the right at 0.54. Each is 0.32 wide at the top and
// 0.22 at the bottom, with a knee cop shaded by 1.15.
void DrawGreaves(const Pen& p, Rgba m, const std::string&) {
  for (int side = 0; side < 2; ++side) {
    const float x = side ? 0.54f : 0.14f;
    p.Poly({x, 0.08f, x + 0.32f, 0.08f, x + 0.28f, 0.92f, x + 0.06f, 0.92f}, m);
    p.Ellipse(x + 0.16f, 0.40f, 0.12f, 0.08f, Shade(m, 1.15f));  // knee cop
  }
}

// Draws two boots, the right one 0.42 further right and 0.10 higher than the left. Each sole is
// drawn after its boot, so it covers the outline's foot.
void DrawBoots(const Pen& p, Rgba m, const std::string&) {
  for (int side = 0; side < 2; ++side) {
    const float x = side ? 0.48f : 0.06f, y = side ? -0.06f : 0.04f;
    p.Poly({x + 0.06f, y + 0.14f, x + 0.26f, y + 0.14f, x + 0.28f, y + 0.62f, x + 0.44f, y + 0.72f, x + 0.44f,
            y + 0.88f, x + 0.04f, y + 0.88f},
           m);
    p.FlatBox(x + 0.04f, y + 0.84f, x + 0.44f, y + 0.90f, kDark);  // sole
  }
}

void DrawGloves(const Pen& p, Rgba m, const std::string&) {
  // Four fingers stand at x = 0.32, 0.44, 0.56 and 0.68, with tops at 0.12 + 0.04 × |f - 1|. The
  // second finger is tallest (0.12), the first and third reach 0.16, and the fourth 0.20. The palm
  // box drawn after them covers their bases.
  for (int f = 0; f < 4; ++f) {
    const float x = 0.32f + 0.12f * f;
    p.Line(x, 0.44f, x, 0.12f + 0.04f * std::abs(f - 1), 0.1f, m);
  }
  p.Line(0.28f, 0.56f, 0.12f, 0.38f, 0.11f, m);  // thumb
  p.Box(0.26f, 0.40f, 0.74f, 0.72f, m);
  p.Poly({0.26f, 0.70f, 0.74f, 0.70f, 0.82f, 0.94f, 0.18f, 0.94f}, Shade(m, 0.8f));  // cuff
}

// Draws the band in metal m, then the optional lames, then the buckle. Only form "lames" adds
// plates; any other form is a plain belt.
void DrawBelt(const Pen& p, Rgba m, const std::string& form) {
  p.Band(0.46f, 0.52f, 0.40f, 0.25f, 0.6f, m);
  if (form == "lames") {  // riveted plates round the girdle, parted by dark seams
    // Ten seams sit 36 degrees apart from 18 degrees (angle 0.1π + 0.2πi) about (0.46, 0.52),
    // running from radius 0.24 to 0.41, with y squeezed by 0.6. Each rivet sits at radius 0.325,
    // turned 0.3 radian past its seam.
    for (int i = 0; i < 10; ++i) {
      const float a = shapes::kPi * (0.1f + 0.2f * i);
      const float c = std::cos(a), s = std::sin(a) * 0.6f;
      p.Line(0.46f + 0.24f * c, 0.52f + 0.24f * s, 0.46f + 0.41f * c, 0.52f + 0.41f * s, 0.05f, Shade(m, 0.35f));
      p.Spot(0.46f + 0.325f * (std::cos(a + 0.3f)), 0.52f + 0.325f * std::sin(a + 0.3f) * 0.6f, 0.025f, 0.025f,
             Shade(m, 0.5f));
    }
  }
  const Rgba buckle = Mix(Rgba{226, 190, 70, 255}, m, 0.4f);  // brass with the belt's metal
  // Drawn in order: buckle frame, dark hole, then the tongue across the hole.
  p.Box(0.70f, 0.38f, 0.94f, 0.66f, buckle);
  p.FlatBox(0.76f, 0.45f, 0.88f, 0.59f, kDark);
  p.Line(0.74f, 0.52f, 0.86f, 0.52f, 0.03f, buckle);
}

// "heater" and "caketown" draw a pointed shield with a darker cross, and caketown adds a cake in
// its field. Every other form, "buckler" included, falls through to the buckler below.
void DrawShield(const Pen& p, Rgba m, const std::string& form) {
  if (form == "heater" || form == "caketown") {
    p.Poly({0.14f, 0.10f, 0.86f, 0.10f, 0.86f, 0.46f, 0.5f, 0.94f, 0.14f, 0.46f}, m);
    p.Line(0.5f, 0.14f, 0.5f, 0.86f, 0.06f, Shade(m, 0.7f));
    p.Line(0.18f, 0.38f, 0.82f, 0.38f, 0.06f, Shade(m, 0.7f));
    if (form == "caketown") {  // the town's cake on the field
      p.Box(0.56f, 0.54f, 0.76f, 0.68f, Rgba{236, 200, 120, 255});
      p.Spot(0.66f, 0.52f, 0.10f, 0.04f, Rgba{250, 246, 240, 255});
      p.Spot(0.66f, 0.47f, 0.03f, 0.03f, Rgba{220, 40, 50, 255});
    }
    return;
  }
  // Buckler: a small eight-sided shield seen from the front, strapped to the forearm so that
  // no grip shows: a darker rim studded at every corner, crossed bands and a raised boss.
  const float cx = 0.5f, cy = 0.5f;
  std::vector<float> rim, face;
  // Octagon corners sit at π/8 + iπ/4, so the sides face straight up, down, left and right. The
  // rim has radius 0.42 and the face 0.31; the studs below sit at 0.365, halfway between them.
  for (int i = 0; i < 8; ++i) {
    const float a = shapes::kPi / 8 + i * shapes::kPi / 4;
    rim.insert(rim.end(), {cx + 0.42f * std::cos(a), cy + 0.42f * std::sin(a)});
    face.insert(face.end(), {cx + 0.31f * std::cos(a), cy + 0.31f * std::sin(a)});
  }
  p.Poly(rim, Shade(m, 0.7f));
  p.Poly(face, m);
  const Rgba band = Shade(m, 0.55f);
  // The bands run ±0.33 from the centre, just past the face's corner radius of 0.31, so their ends
  // reach onto the rim.
  p.Line(cx, cy - 0.33f, cx, cy + 0.33f, 0.07f, band);
  p.Line(cx - 0.33f, cy, cx + 0.33f, cy, 0.07f, band);
  const Rgba stud = Shade(m, 1.45f);
  for (int i = 0; i < 8; ++i) {
    const float a = shapes::kPi / 8 + i * shapes::kPi / 4;
    p.Spot(cx + 0.365f * std::cos(a), cy + 0.365f * std::sin(a), 0.035f, 0.035f, stud);
  }
  p.Ellipse(cx, cy, 0.11f, 0.11f, Shade(m, 1.3f));  // boss
  p.Spot(cx - 0.035f, cy - 0.035f, 0.03f, 0.03f, Rgba{255, 255, 255, 170});
}

// ---------------------------------------------------------------------------------------------
// Jewellery and gems.

void DrawRing(const Pen& p, Rgba m, const std::string& form) {
  // Form "copper" gets a copper band and no stone. Every other form gets a gold band and a stone
  // in m, so for rings m is the stone's colour, not the band's. "layered" adds two pale stripes
  // and skips the highlight spot.
  const Rgba band = form == "copper" ? Rgba{200, 116, 60, 255} : Rgba{222, 180, 60, 255};
  p.Band(0.5f, 0.62f, 0.30f, 0.20f, 0.75f, band);
  if (form == "copper") return;
  p.Ellipse(0.5f, 0.30f, 0.20f, 0.17f, m);
  if (form == "layered") {  // a flat stone crossed by pale layers
    p.Line(0.33f, 0.24f, 0.67f, 0.24f, 0.07f, Rgba{236, 232, 222, 255});
    p.Line(0.33f, 0.37f, 0.67f, 0.37f, 0.07f, Rgba{236, 232, 222, 255});
    return;
  }
  p.Spot(0.44f, 0.25f, 0.04f, 0.03f, Rgba{255, 255, 255, 200});
}

// The amulet ignores its form. Two chain lines meet at (0.5, 0.50), then comes a setting in chain
// colour shaded by 0.8, with the stone 0.03 smaller drawn on top so a rim shows.
void DrawAmulet(const Pen& p, Rgba m, const std::string&) {
  const Rgba chain{214, 190, 110, 255};
  p.Line(0.18f, 0.06f, 0.5f, 0.50f, 0.04f, chain);
  p.Line(0.82f, 0.06f, 0.5f, 0.50f, 0.04f, chain);
  p.Ellipse(0.5f, 0.68f, 0.22f, 0.24f, Shade(chain, 0.8f));
  p.Ellipse(0.5f, 0.68f, 0.19f, 0.21f, m);
}

// The gem ignores its form. It draws a five-sided cut in m, a translucent white table facet (alpha
// 110) on its upper part, and a girdle line across its widest row.
void DrawGemstone(const Pen& p, Rgba m, const std::string&) {
  p.Poly({0.30f, 0.22f, 0.70f, 0.22f, 0.90f, 0.42f, 0.5f, 0.90f, 0.10f, 0.42f}, m);
  p.Flat({0.36f, 0.22f, 0.64f, 0.22f, 0.58f, 0.42f, 0.42f, 0.42f}, WithAlpha(Rgba{255, 255, 255, 255}, 110));
  p.Line(0.10f, 0.42f, 0.90f, 0.42f, 0.02f, Shade(m, 0.6f));
}

// One kind of arms, armour or jewellery: its shape name, the function that draws it, and the form
// words ItemShapeForms reports. The draw function compares the form string directly, so a word
// missing from its if-chain falls to its last branch.
struct KindInfo {
  const char* name;
  void (*draw)(const Pen&, Rgba, const std::string&);
  std::vector<std::string> forms;
};

// Row order matters: DrawArmsKind<I> reads row I, and ItemShapeTable lists these kinds in this
// order, ahead of every goods kind. The index sequence is sized from this array, so a new row adds
// a shape with no other change.
const KindInfo kArmsKinds[] = {
    {"sword", DrawSword, {"blade", "gladius", "longsword", "pork"}},
    {"axe", DrawAxe, {"hatchet", "throwing"}},
    {"mace", DrawMace, {"cudgel", "knobbly", "spiked", "maul"}},
    {"staff", DrawStaff, {"quarterstaff", "fruitful"}},
    {"crossbow", DrawCrossbow, {"hunting", "windlass", "siege", "thunder", "gnomish"}},
    {"bolts", DrawBolts, {"bodkin", "broadhead", "barbed", "starsteel"}},
    {"thrown", DrawThrown, {"knife", "javelin", "shuriken", "pebble"}},
    {"helm", DrawHelm, {}},
    {"armour", DrawArmour, {"hauberk", "robe"}},
    {"greaves", DrawGreaves, {}},
    {"boots", DrawBoots, {}},
    {"gloves", DrawGloves, {}},
    {"belt", DrawBelt, {"lames"}},
    {"shield", DrawShield, {"buckler", "heater", "caketown"}},
    {"fingerring", DrawRing, {"gem", "copper", "layered"}},
    {"amulet", DrawAmulet, {}},
    {"gemstone", DrawGemstone, {}},
};

// Turns a label into a colour and a form, then draws kind Index. Each material word replaces the
// colour, so the last one wins, and a.colour stays if none appears. The form is the first word,
// replaced by each later word that is not a material.
template <int Index>
void DrawArmsKind(Canvas& c, const ShapeArgs& a) {
  const KindInfo& k = kArmsKinds[Index];
  Rgba colour = a.colour;
  std::string form;
  std::stringstream words(a.label);
  std::string w;
  // Traced examples: "steel longsword" and "longsword steel" both give colour steel and form
  // "longsword". "chain" alone gives colour chain and form "chain". "iron chain" gives colour
  // chain but form "iron", because a material word never replaces a form already set.
  while (words >> w) {
    Rgba m;
    if (MaterialColour(w, &m)) colour = m;
    if (form.empty() || !MaterialColour(w, &m)) form = w;
  }
  // The pen wraps the canvas for this one shape, and Finish is called once, after the kind's draw
  // function returns.
  Pen p(c);
  k.draw(p, colour, form);
  p.Finish();
}

// Expands the index pack into one ShapeInfo per row of kArmsKinds. Each pairs the row's name with
// its own DrawArmsKind instantiation, so the function carries its row in its template argument
// rather than in stored state.
template <int... I>
std::vector<ShapeInfo> ArmsShapeList(std::integer_sequence<int, I...>) {
  return {ShapeInfo{kArmsKinds[I].name, DrawArmsKind<I>}...};
}

// Built once, on first call: the arms kinds in table order, then every entry of GoodsShapeTable.
// Both are function-local statics, so they are filled when first called rather than at program
// start.
const std::vector<ShapeInfo>& ItemShapeTable() {
  static const std::vector<ShapeInfo> table = [] {
    std::vector<ShapeInfo> t = ArmsShapeList(std::make_integer_sequence<int, static_cast<int>(sizeof(kArmsKinds) / sizeof(kArmsKinds[0]))>());
    for (const ShapeInfo& s : GoodsShapeTable()) t.push_back(s);
    return t;
  }();
  return table;
}

}  // namespace

// Scans kMaterials in order for an exact, case-sensitive match and writes the first matching row's
// colour into *out. With no match it returns false and leaves *out unchanged.
bool MaterialColour(const std::string& word, Rgba* out) {
  for (const Material& m : kMaterials)
    if (word == m.word) {
      *out = m.colour;
      return true;
    }
  return false;
}

// Searches the combined table in order, arms before goods, and returns the first function whose
// name matches exactly. It returns nullptr if none matches.
ShapeFn FindItemShape(const std::string& name) {
  for (const ShapeInfo& s : ItemShapeTable())
    if (name == s.name) return s.draw;
  return nullptr;
}

std::vector<std::string> ItemShapeNames() {
  std::vector<std::string> names;
  // Names come out in ItemShapeTable's order: arms first, then goods.
  for (const ShapeInfo& s : ItemShapeTable()) names.push_back(s.name);
  return names;
}

// Checks the arms kinds first and otherwise passes the name to GoodsShapeForms, which returns an
// empty list for unknown names. Arms kinds listed with no forms, such as "helm", also return an
// empty list.
std::vector<std::string> ItemShapeForms(const std::string& name) {
  for (const KindInfo& k : kArmsKinds)
    if (name == k.name) return k.forms;
  return GoodsShapeForms(name);
}

}  // namespace artw
