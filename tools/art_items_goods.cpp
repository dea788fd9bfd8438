// Goods among the item pictures. The form word picks the outline (an apple is round with a
// stem, a wine bottle tall and narrow, a pile of coins grows with its size), the entry's colour
// fills it, so two goods of one kind still differ by colour.
#include "tools/art_items_goods.h"

#include "tools/art_items.h"
#include "tools/art_pen.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace artw {

namespace {

// Fixed colours shared by the goods (gilt fittings, dark marks, wood, glass, cork and off-white);
// none depends on the entry's colour.
const Rgba kGold{222, 178, 56, 255};
const Rgba kDark{34, 30, 28, 255};
const Rgba kWood{118, 76, 42, 255};
const Rgba kGlass{200, 224, 236, 255};
const Rgba kCork{150, 104, 60, 255};
const Rgba kWhite{244, 240, 228, 255};

// A pile of coins; size 0 one coin, 1-4 growing heaps, 5 a full purse with coins spilling.
void DrawCoins(const Pen& p, Rgba m, const std::string& form) {
  // The form word is read as a number. atoi gives 0 for a word that does not start with digits,
  // and the result is clamped to 0..5, so "9" draws the purse and "-2" a single coin.
  const int size = std::max(0, std::min(5, std::atoi(form.c_str())));
  // Each coin is a shadow ellipse shaded by 0.65 and set 0.025 lower, then the face over it, then
  // a smaller inner spot. Later coins paint over earlier ones.
  auto coin = [&](float x, float y) {
    p.Ellipse(x, y + 0.025f, 0.14f, 0.07f, Shade(m, 0.65f));
    p.Ellipse(x, y, 0.14f, 0.07f, m);
    p.Spot(x, y, 0.07f, 0.03f, Shade(m, 0.85f));
  };
  // The purse draws a sack, its neck and tie, then three coins in front of its foot.
  if (size == 5) {
    p.Poly({0.22f, 0.40f, 0.78f, 0.40f, 0.88f, 0.86f, 0.12f, 0.86f}, Rgba{150, 110, 60, 255});
    p.Poly({0.36f, 0.22f, 0.64f, 0.22f, 0.58f, 0.40f, 0.42f, 0.40f}, Rgba{150, 110, 60, 255});
    p.Line(0.36f, 0.40f, 0.64f, 0.40f, 0.04f, Rgba{80, 50, 30, 255});
    coin(0.28f, 0.88f);
    coin(0.72f, 0.90f);
    coin(0.5f, 0.80f);
    return;
  }
  // Coins per row, bottom row first, for sizes 0 to 4; size 2 is {3, 2, 1, 0}, giving three coins
  // at y 0.80, two at 0.67 and one at 0.54. Coins in a row of n are 0.18 apart and centred on 0.5,
  // so n = 3 gives x = 0.32, 0.5 and 0.68. Higher rows are drawn later and sit on top.
  static const int kRows[5][4] = {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 1, 0}, {4, 3, 2, 1}, {5, 4, 3, 2}};
  for (int row = 0; row < 4; ++row) {
    const int n = kRows[size][row];
    for (int i = 0; i < n; ++i) coin(0.5f + (i - (n - 1) / 2.0f) * 0.18f, 0.80f - row * 0.13f);
  }
}

// Each form word draws its own outline in colour m, while stems, leaves, bones and herbs keep
// fixed colours. Any word not listed, "mug" included, draws a mug whose drink is m.
void DrawFood(const Pen& p, Rgba m, const std::string& form) {
  if (form == "apple" || form == "plum") {
    // The plum is narrower and taller (0.26 by 0.32); the apple is round with radius 0.32.
    const float r = form == "plum" ? 0.26f : 0.32f;
    p.Ellipse(0.5f, 0.58f, r, form == "plum" ? 0.32f : r, m);
    p.Line(0.5f, 0.30f, 0.56f, 0.14f, 0.05f, kWood);
    p.Ellipse(0.66f, 0.20f, 0.10f, 0.05f, Rgba{70, 160, 60, 255});
  } else if (form == "pear") {
    p.Ellipse(0.5f, 0.66f, 0.28f, 0.26f, m);
    p.Ellipse(0.5f, 0.38f, 0.16f, 0.20f, m);
    p.Line(0.5f, 0.20f, 0.46f, 0.08f, 0.05f, kWood);
  } else if (form == "pie") {
    // The crust's trapezoid goes down first, so the filling ellipse in m covers its top. Three
    // slashes are then cut into the filling.
    p.Poly({0.08f, 0.56f, 0.92f, 0.56f, 0.80f, 0.84f, 0.20f, 0.84f}, Rgba{170, 120, 70, 255});
    p.Ellipse(0.5f, 0.56f, 0.42f, 0.18f, m);
    for (int i = 0; i < 3; ++i) p.Line(0.30f + 0.2f * i, 0.48f, 0.36f + 0.2f * i, 0.62f, 0.03f, Shade(m, 0.6f));
  } else if (form == "biscuit") {
    p.Box(0.16f, 0.26f, 0.84f, 0.78f, m);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) p.Spot(0.32f + 0.18f * i, 0.42f + 0.2f * j, 0.03f, 0.03f, Shade(m, 0.5f));
  } else if (form == "cake") {
    p.Box(0.18f, 0.42f, 0.82f, 0.84f, m);
    p.Ellipse(0.5f, 0.42f, 0.32f, 0.12f, kWhite);
    p.Ellipse(0.5f, 0.26f, 0.06f, 0.06f, Rgba{220, 40, 50, 255});
  } else if (form == "wheel") {
    // The side box and base ellipse are shaded by 0.85 and the top ellipse in m is drawn last,
    // making a cylinder seen from above.
    p.Box(0.10f, 0.46f, 0.90f, 0.76f, Shade(m, 0.85f));
    p.Ellipse(0.5f, 0.76f, 0.40f, 0.14f, Shade(m, 0.85f));
    p.Ellipse(0.5f, 0.46f, 0.40f, 0.14f, m);
  } else if (form == "wedge") {
    p.Poly({0.12f, 0.76f, 0.88f, 0.76f, 0.88f, 0.40f}, m);
    p.Spot(0.62f, 0.66f, 0.05f, 0.04f, Shade(m, 0.6f));
    p.Spot(0.78f, 0.56f, 0.04f, 0.04f, Shade(m, 0.6f));
  } else if (form == "steak" || form == "freshsteak") {
    p.Poly({0.12f, 0.40f, 0.40f, 0.22f, 0.80f, 0.26f, 0.90f, 0.56f, 0.66f, 0.80f, 0.24f, 0.74f}, m);
    p.Line(0.20f, 0.44f, 0.42f, 0.30f, 0.05f, Rgba{240, 226, 200, 255});  // fat rim
    if (form == "freshsteak") {  // just cut: a sprig of green herb laid on it
      const Rgba herb{70, 170, 60, 255};
      p.Line(0.40f, 0.66f, 0.74f, 0.40f, 0.04f, Shade(herb, 0.7f));
      p.Ellipse(0.50f, 0.52f, 0.08f, 0.05f, herb);
      p.Ellipse(0.62f, 0.60f, 0.08f, 0.05f, herb);
      p.Ellipse(0.70f, 0.38f, 0.07f, 0.05f, herb);
    }
  } else if (form == "ham" || form == "boar") {
    const bool boar = form == "boar";
    // The boar is a wider, lower body (0.40 by 0.26, centred at 0.5) with an apple and two legs.
    // The ham is 0.30 by 0.28, centred at 0.58, with a bone to its lower left.
    p.Ellipse(boar ? 0.5f : 0.58f, 0.46f, boar ? 0.40f : 0.30f, boar ? 0.26f : 0.28f, m);
    if (boar) {
      p.Ellipse(0.86f, 0.40f, 0.08f, 0.08f, Rgba{220, 60, 50, 255});  // the apple in its mouth
      p.Line(0.30f, 0.66f, 0.26f, 0.84f, 0.06f, Shade(m, 0.8f));
      p.Line(0.66f, 0.66f, 0.70f, 0.84f, 0.06f, Shade(m, 0.8f));
    } else {
      p.Line(0.36f, 0.66f, 0.14f, 0.88f, 0.08f, Rgba{236, 226, 200, 255});  // bone
      p.Ellipse(0.12f, 0.90f, 0.06f, 0.05f, Rgba{236, 226, 200, 255});
    }
  } else if (form == "egg") {
    p.Ellipse(0.5f, 0.54f, 0.26f, 0.34f, m);
    p.Spot(0.42f, 0.46f, 0.03f, 0.03f, Shade(m, 0.6f));
    p.Spot(0.58f, 0.64f, 0.03f, 0.03f, Shade(m, 0.6f));
  } else if (form == "omelette") {
    p.Poly({0.08f, 0.66f, 0.92f, 0.66f, 0.80f, 0.44f, 0.50f, 0.36f, 0.20f, 0.44f}, m);
  } else if (form == "fish") {
    p.Ellipse(0.44f, 0.5f, 0.32f, 0.16f, m);
    p.Poly({0.70f, 0.5f, 0.94f, 0.30f, 0.94f, 0.70f}, m);
    p.Spot(0.24f, 0.46f, 0.03f, 0.03f, kDark);
  } else if (form == "root") {
    p.Poly({0.36f, 0.30f, 0.64f, 0.30f, 0.54f, 0.80f, 0.48f, 0.94f}, m);
    for (int i = -1; i <= 1; ++i) p.Line(0.5f, 0.32f, 0.5f + 0.18f * i, 0.08f, 0.05f, Rgba{70, 150, 60, 255});
  } else {  // mug of something
    // The mug itself has a fixed colour; only the drink's surface at its rim takes m.
    p.Box(0.22f, 0.28f, 0.70f, 0.86f, Rgba{170, 140, 100, 255});
    p.Band(0.72f, 0.56f, 0.16f, 0.08f, 1.2f, Rgba{170, 140, 100, 255});
    p.Ellipse(0.46f, 0.28f, 0.24f, 0.08f, m);
  }
}

// Drinks: the outline of the vessel tells the sort, the liquid's colour the drink.
void DrawBottle(const Pen& p, Rgba m, const std::string& form) {
  // Any form not listed, "potion" included, draws the round potion flask. In every form m colours
  // the liquid or the body, while glass, cork and labels keep their own colours.
  if (form == "vial") {
    p.Box(0.40f, 0.16f, 0.60f, 0.86f, kGlass);
    // The liquid fills the vial from 0.40 down, inside the glass box drawn first, so empty glass
    // shows above it. The cork is drawn last, over the top.
    p.Box(0.42f, 0.40f, 0.58f, 0.84f, m);
    p.Box(0.38f, 0.08f, 0.62f, 0.18f, kCork);
  } else if (form == "wine") {
    p.Box(0.36f, 0.42f, 0.64f, 0.94f, m);
    p.Poly({0.36f, 0.44f, 0.44f, 0.30f, 0.56f, 0.30f, 0.64f, 0.44f}, m);
    p.Box(0.45f, 0.08f, 0.55f, 0.32f, m);
    p.FlatBox(0.38f, 0.58f, 0.62f, 0.76f, Rgba{236, 226, 200, 255});  // label
  } else if (form == "beer") {
    p.Box(0.30f, 0.46f, 0.70f, 0.92f, m);
    p.Poly({0.30f, 0.48f, 0.42f, 0.30f, 0.58f, 0.30f, 0.70f, 0.48f}, m);
    p.Box(0.42f, 0.16f, 0.58f, 0.32f, m);
    p.Box(0.40f, 0.10f, 0.60f, 0.16f, kGold);
  } else if (form == "jug") {
    p.Ellipse(0.46f, 0.62f, 0.30f, 0.30f, m);
    p.Box(0.36f, 0.14f, 0.56f, 0.40f, m);
    p.Band(0.74f, 0.50f, 0.16f, 0.08f, 1.3f, m);
    p.FlatBox(0.26f, 0.58f, 0.66f, 0.64f, kWhite);  // a painted stripe
  } else if (form == "flask") {  // flat hip flask
    p.Poly({0.22f, 0.30f, 0.78f, 0.30f, 0.82f, 0.86f, 0.18f, 0.86f}, m);
    p.Box(0.42f, 0.14f, 0.58f, 0.30f, Rgba{180, 184, 190, 255});
    p.Line(0.30f, 0.44f, 0.70f, 0.44f, 0.03f, Shade(m, 1.3f));
  } else if (form == "decanter") {
    p.Poly({0.5f, 0.30f, 0.86f, 0.62f, 0.5f, 0.94f, 0.14f, 0.62f}, m);
    p.Box(0.42f, 0.12f, 0.58f, 0.34f, kGlass);
    p.Ellipse(0.5f, 0.10f, 0.10f, 0.07f, kGlass);
  } else if (form == "tankard") {
    // The tankard body and handle are pewter grey; only the foam takes m.
    p.Box(0.20f, 0.30f, 0.66f, 0.92f, Rgba{130, 132, 140, 255});
    p.Band(0.70f, 0.60f, 0.16f, 0.08f, 1.2f, Rgba{130, 132, 140, 255});
    p.Ellipse(0.43f, 0.28f, 0.26f, 0.10f, m);  // foam
  } else {  // potion: a round flask
    p.Ellipse(0.5f, 0.64f, 0.34f, 0.30f, kGlass);
    p.Ellipse(0.5f, 0.68f, 0.30f, 0.24f, m);
    p.Box(0.40f, 0.16f, 0.60f, 0.40f, kGlass);
    p.Box(0.38f, 0.06f, 0.62f, 0.18f, kCork);
    p.Spot(0.38f, 0.58f, 0.05f, 0.07f, Rgba{255, 255, 255, 150});
  }
}

// "burnt" draws a charred wand broken in two with an ember, then returns. Any other form,
// "charged" included, draws a dark wand with a glowing tip in m.
void DrawWand(const Pen& p, Rgba m, const std::string& form) {
  if (form == "burnt") {
    p.Line(0.18f, 0.86f, 0.58f, 0.42f, 0.08f, Rgba{50, 44, 40, 255});
    p.Line(0.66f, 0.32f, 0.78f, 0.20f, 0.08f, Rgba{50, 44, 40, 255});
    p.Spot(0.62f, 0.36f, 0.03f, 0.03f, Rgba{230, 90, 30, 255});
    return;
  }
  p.Line(0.18f, 0.86f, 0.74f, 0.26f, 0.08f, Rgba{70, 50, 36, 255});
  p.Line(0.24f, 0.80f, 0.34f, 0.69f, 0.10f, kGold);  // grip band
  p.Ellipse(0.78f, 0.22f, 0.12f, 0.12f, m);         // charged tip
  p.Spot(0.78f, 0.22f, 0.05f, 0.05f, Rgba{255, 255, 240, 220});
  // Four short rays at 0, 90, 180 and 270 degrees run from radius 0.14 to 0.2, just outside the
  // tip's radius of 0.12.
  for (int i = 0; i < 4; ++i) {
    const float a = i * shapes::kPi / 2;
    p.Line(0.78f + 0.14f * std::cos(a), 0.22f + 0.14f * std::sin(a), 0.78f + 0.2f * std::cos(a),
           0.22f + 0.2f * std::sin(a), 0.03f, m);
  }
}

// The stem colour is fixed and m colours the cap or body. Any form not listed, "cap" included,
// draws a broad cap with two white spots.
void DrawFungus(const Pen& p, Rgba m, const std::string& form) {
  const Rgba stem{226, 216, 190, 255};
  if (form == "puffball") {
    p.Ellipse(0.5f, 0.58f, 0.32f, 0.28f, m);
    p.Spot(0.40f, 0.50f, 0.04f, 0.04f, Shade(m, 1.3f));
  } else if (form == "stool") {  // tall bell
    p.Box(0.44f, 0.46f, 0.56f, 0.92f, stem);
    p.Ellipse(0.5f, 0.38f, 0.22f, 0.30f, m);
  } else if (form == "gill") {  // flat cap, gills underneath
    p.Box(0.44f, 0.44f, 0.56f, 0.90f, stem);
    p.Poly({0.08f, 0.44f, 0.5f, 0.20f, 0.92f, 0.44f}, m);
    // Five gill lines start along the cap's base at x = 0.2 to 0.8 and meet just under it at (0.5,
    // 0.50).
    for (int i = 0; i < 5; ++i) p.Line(0.2f + 0.15f * i, 0.44f, 0.5f, 0.50f, 0.015f, Shade(m, 0.55f));
  } else if (form == "cluster") {
    // Three small mushrooms stand at x = 0.26, 0.50 and 0.74, and the middle one's cap sits 0.1
    // lower (y 0.6 against 0.5). Each stem runs from its cap down to 0.90 and is drawn before the
    // cap.
    for (int i = 0; i < 3; ++i) {
      const float x = 0.26f + 0.24f * i, y = 0.5f + 0.1f * (i % 2);
      p.Box(x - 0.04f, y, x + 0.04f, 0.90f, stem);
      p.Ellipse(x, y, 0.12f, 0.09f, m);
    }
  } else if (form == "wen") {
    p.Ellipse(0.5f, 0.64f, 0.36f, 0.24f, m);
    p.Ellipse(0.36f, 0.50f, 0.14f, 0.12f, Shade(m, 1.15f));
    p.Ellipse(0.64f, 0.46f, 0.12f, 0.10f, Shade(m, 0.9f));
  } else {  // cap
    p.Box(0.42f, 0.48f, 0.58f, 0.92f, stem);
    p.Ellipse(0.5f, 0.46f, 0.40f, 0.22f, m);
    p.Spot(0.36f, 0.40f, 0.05f, 0.04f, kWhite);
    p.Spot(0.62f, 0.36f, 0.04f, 0.03f, kWhite);
  }
}

// Crafting ingredients.
void DrawComponent(const Pen& p, Rgba m, const std::string& form) {
  // The form picks the outline and m colours the material. Any form not listed, "pebble" included,
  // draws a pebble with a fixed green fleck.
  if (form == "wing") {
    p.Poly({0.06f, 0.30f, 0.50f, 0.20f, 0.94f, 0.30f, 0.80f, 0.56f, 0.66f, 0.46f, 0.50f, 0.66f, 0.34f, 0.46f,
            0.20f, 0.56f},
           m);
  } else if (form == "hair" || form == "bristle") {
    const float w = form == "bristle" ? 0.04f : 0.025f;
    // Seven strands fan out from the root at (0.5, 0.88), at a = -0.9 to 0.9 radian in steps of
    // 0.3; a = 0 runs straight up to y 0.18. Bristles are thicker (0.04 against 0.025) and bound
    // in wood, while hair is bound in its own shade.
    for (int i = 0; i < 7; ++i) {
      const float a = -0.9f + 0.3f * i;
      p.Line(0.5f, 0.88f, 0.5f + 0.42f * std::sin(a), 0.88f - 0.70f * std::cos(a), w, m);
    }
    p.Box(0.40f, 0.78f, 0.60f, 0.92f, form == "bristle" ? kWood : Shade(m, 0.6f));
  } else if (form == "dust" || form == "filings") {
    p.Poly({0.08f, 0.86f, 0.30f, 0.60f, 0.5f, 0.50f, 0.70f, 0.60f, 0.92f, 0.86f}, m);
    if (form == "filings")
      for (int i = 0; i < 5; ++i) p.Spot(0.22f + 0.14f * i, 0.74f - 0.06f * (i % 2), 0.03f, 0.02f, kWhite);
  } else if (form == "crystal") {
    p.Poly({0.30f, 0.90f, 0.26f, 0.40f, 0.38f, 0.16f, 0.50f, 0.40f, 0.46f, 0.90f}, m);
    p.Poly({0.48f, 0.90f, 0.56f, 0.30f, 0.70f, 0.22f, 0.76f, 0.90f}, Shade(m, 0.85f));
  } else if (form == "silk") {  // thread wound fat on a wooden spindle, a loose end trailing
    p.Line(0.16f, 0.84f, 0.84f, 0.16f, 0.07f, kWood);
    p.Poly({0.22f, 0.58f, 0.42f, 0.26f, 0.58f, 0.22f, 0.78f, 0.42f, 0.74f, 0.58f, 0.42f, 0.78f, 0.26f, 0.74f}, m);
    for (int i = 0; i < 4; ++i) {  // the turns of the thread across the skein
      // Each turn is centred on the spindle's line x + y = 1 and crosses it at right angles. For t
      // = 0.30 it runs from (0.24, 0.54) to (0.46, 0.76).
      const float t = 0.30f + 0.13f * i;
      p.Line(t - 0.06f, 1.0f - t - 0.16f, t + 0.16f, 1.0f - t + 0.06f, 0.02f, Shade(m, 0.72f));
    }
    p.Line(0.74f, 0.58f, 0.88f, 0.86f, 0.025f, m);
  } else if (form == "eye") {
    p.Ellipse(0.5f, 0.5f, 0.34f, 0.34f, kWhite);
    p.Ellipse(0.56f, 0.48f, 0.16f, 0.16f, m);
    p.Spot(0.58f, 0.48f, 0.07f, 0.07f, kDark);
  } else if (form == "nugget" || form == "lump") {
    p.Poly({0.18f, 0.62f, 0.30f, 0.34f, 0.56f, 0.26f, 0.82f, 0.40f, 0.84f, 0.70f, 0.50f, 0.82f}, m);
    p.Spot(0.44f, 0.44f, 0.06f, 0.04f, Shade(m, form == "nugget" ? 1.5f : 1.2f));
  } else if (form == "spores") {
    // Nine spores in three rows of three, with rows 0.26 apart. Each lower row shifts right by
    // 0.05, so the columns do not line up.
    for (int i = 0; i < 9; ++i)
      p.Ellipse(0.2f + 0.3f * (i % 3) + 0.05f * (i / 3), 0.24f + 0.26f * (i / 3), 0.07f, 0.07f, m);
  } else {  // pebble
    p.Ellipse(0.5f, 0.58f, 0.32f, 0.22f, m);
    p.Spot(0.40f, 0.50f, 0.08f, 0.05f, Rgba{90, 150, 70, 200});
  }
}

// Crafting kits: an emblem of the craft over a small case.
// The kit's emblem word from an item or tab name ("ingot_press", "smithing", "alchemy_kit").
std::string KitEmblem(const std::string& name) {
  // Key substrings, in search order, with the emblem each maps to. The first key found anywhere in
  // the name wins, so "ingot_press" gives "press" (tried before "ingot") and "distilling" gives
  // "still".
  static const std::pair<const char*, const char*> kNames[] = {
      {"alchemy", "alchemy"}, {"distilling", "still"}, {"still", "still"},   {"grinder", "grinder"},
      {"press", "press"},     {"ingot", "press"},      {"tinkerer", "tinkerer"}, {"anvil", "anvil"},
      {"smithing", "anvil"},  {"lathe", "lathe"},      {"cube", "cube"},       {"lutefisk", "cube"},
  };
  for (const auto& n : kNames)
    if (name.find(n.first) != std::string::npos) return n.second;
  // With no key found, the name itself is returned, and DrawKit then draws a lathe because its
  // last branch catches every unmatched word.
  return name;
}

void DrawKit(const Pen& p, Rgba m, const std::string& name) {
  const std::string form = KitEmblem(name);
  // The cube emblem is drawn alone and returns. Every other emblem is drawn above a case shaded by
  // 0.8 with a dark clasp.
  if (form == "cube") {
    p.Poly({0.20f, 0.34f, 0.5f, 0.20f, 0.80f, 0.34f, 0.80f, 0.76f, 0.5f, 0.90f, 0.20f, 0.76f}, m);
    p.Line(0.5f, 0.48f, 0.5f, 0.88f, 0.02f, Shade(m, 0.6f));
    p.Line(0.22f, 0.36f, 0.5f, 0.48f, 0.02f, Shade(m, 0.6f));
    p.Line(0.78f, 0.36f, 0.5f, 0.48f, 0.02f, Shade(m, 0.6f));
    return;
  }
  p.Box(0.10f, 0.64f, 0.90f, 0.92f, Shade(m, 0.8f));  // the case
  p.FlatBox(0.44f, 0.70f, 0.56f, 0.78f, kDark);       // its clasp
  if (form == "alchemy") {
    p.Ellipse(0.40f, 0.44f, 0.18f, 0.16f, kGlass);
    p.Line(0.52f, 0.36f, 0.82f, 0.18f, 0.06f, kGlass);
  } else if (form == "still") {
    p.Box(0.20f, 0.24f, 0.46f, 0.62f, m);
    // Three copper coils stacked 0.12 apart beside the still's body, which takes m.
    for (int i = 0; i < 3; ++i) p.Band(0.70f, 0.28f + 0.12f * i, 0.10f, 0.06f, 0.5f, Rgba{200, 116, 60, 255});
  } else if (form == "grinder") {
    p.Band(0.5f, 0.38f, 0.24f, 0.10f, 1.0f, m);
    // Six spokes at 60-degree steps, each 0.28 long from the grinder's centre, drawn over its
    // ring.
    for (int i = 0; i < 6; ++i) {
      const float a = i * shapes::kPi / 3;
      p.Line(0.5f, 0.38f, 0.5f + 0.28f * std::cos(a), 0.38f + 0.28f * std::sin(a), 0.05f, m);
    }
  } else if (form == "press") {
    p.Box(0.20f, 0.50f, 0.80f, 0.62f, m);
    p.Line(0.5f, 0.10f, 0.5f, 0.50f, 0.08f, Shade(m, 0.7f));
    p.Line(0.30f, 0.14f, 0.70f, 0.14f, 0.06f, Shade(m, 0.7f));
  } else if (form == "tinkerer") {
    p.Band(0.36f, 0.38f, 0.16f, 0.07f, 1.0f, m);
    p.Band(0.66f, 0.30f, 0.12f, 0.05f, 1.0f, Shade(m, 1.2f));
    p.Line(0.66f, 0.44f, 0.86f, 0.60f, 0.05f, kDark);
  } else if (form == "anvil") {
    p.Poly({0.10f, 0.24f, 0.80f, 0.24f, 0.90f, 0.34f, 0.66f, 0.40f, 0.62f, 0.56f, 0.76f, 0.62f, 0.24f, 0.62f,
            0.38f, 0.56f, 0.34f, 0.40f},
           m);
  } else {  // lathe
    p.Line(0.14f, 0.40f, 0.86f, 0.40f, 0.08f, m);
    p.Box(0.10f, 0.24f, 0.24f, 0.60f, Shade(m, 0.8f));
    p.Box(0.76f, 0.30f, 0.88f, 0.60f, Shade(m, 0.8f));
    p.Ellipse(0.5f, 0.40f, 0.08f, 0.16f, Shade(m, 1.2f));
  }
}

// Small oddments: lock picks, quest tokens, a spoon, a sleeve, scrolls and books.
void DrawOddment(const Pen& p, Rgba m, const std::string& form) {
  // Any form not listed, "scroll" included, draws a scroll whose seal is m. In the other forms m
  // colours the object itself.
  if (form == "lockpick") {
    p.Band(0.26f, 0.74f, 0.16f, 0.08f, 1.0f, m);
    p.Line(0.36f, 0.62f, 0.80f, 0.18f, 0.05f, m);
    p.Line(0.80f, 0.18f, 0.90f, 0.24f, 0.05f, m);
  } else if (form == "spoon") {
    p.Line(0.20f, 0.86f, 0.56f, 0.44f, 0.07f, m);
    p.Ellipse(0.68f, 0.30f, 0.16f, 0.20f, m);
    p.Spot(0.70f, 0.30f, 0.08f, 0.12f, Shade(m, 0.8f));
  } else if (form == "sleeve") {
    p.Poly({0.14f, 0.20f, 0.56f, 0.10f, 0.88f, 0.74f, 0.52f, 0.90f}, m);
    for (int i = 0; i < 3; ++i) p.Spot(0.40f + 0.1f * i, 0.34f + 0.18f * i, 0.05f, 0.04f, kGold);
  } else if (form == "orb") {  // a glass ball held in a claw on a footed stand
    // The stand is drawn first so the ball overlaps it; the claw's two prongs and a translucent
    // highlight go on top.
    p.Poly({0.22f, 0.94f, 0.78f, 0.94f, 0.66f, 0.82f, 0.34f, 0.82f}, kGold);
    p.Box(0.44f, 0.66f, 0.56f, 0.84f, kGold);
    p.Ellipse(0.5f, 0.38f, 0.30f, 0.30f, m);
    p.Line(0.30f, 0.70f, 0.22f, 0.50f, 0.06f, kGold);
    p.Line(0.70f, 0.70f, 0.78f, 0.50f, 0.06f, kGold);
    p.Spot(0.40f, 0.28f, 0.08f, 0.07f, Rgba{255, 255, 255, 170});
  } else if (form == "reliquary") {
    p.Box(0.16f, 0.40f, 0.84f, 0.88f, m);
    p.Poly({0.16f, 0.40f, 0.5f, 0.14f, 0.84f, 0.40f}, Shade(m, 1.1f));
    p.Line(0.5f, 0.50f, 0.5f, 0.80f, 0.05f, kGold);
    p.Line(0.38f, 0.60f, 0.62f, 0.60f, 0.05f, kGold);
  } else if (form == "totem") {
    p.Box(0.32f, 0.08f, 0.68f, 0.92f, m);
    p.Spot(0.42f, 0.24f, 0.04f, 0.04f, kDark);
    p.Spot(0.58f, 0.24f, 0.04f, 0.04f, kDark);
    p.FlatBox(0.40f, 0.36f, 0.60f, 0.40f, kDark);
    p.Poly({0.32f, 0.52f, 0.08f, 0.44f, 0.32f, 0.64f}, Shade(m, 0.8f));
    p.Poly({0.68f, 0.52f, 0.92f, 0.44f, 0.68f, 0.64f}, Shade(m, 0.8f));
  } else if (form == "book") {
    p.Box(0.18f, 0.14f, 0.82f, 0.88f, m);
    p.FlatBox(0.74f, 0.18f, 0.80f, 0.84f, kWhite);
    p.Line(0.34f, 0.36f, 0.62f, 0.36f, 0.04f, kGold);
  } else {  // scroll
    p.Box(0.22f, 0.22f, 0.78f, 0.78f, Rgba{226, 206, 156, 255});
    p.Line(0.16f, 0.20f, 0.84f, 0.20f, 0.10f, Rgba{200, 176, 120, 255});
    p.Line(0.16f, 0.80f, 0.84f, 0.80f, 0.10f, Rgba{200, 176, 120, 255});
    p.Spot(0.5f, 0.66f, 0.08f, 0.06f, m);  // the seal
  }
}

// A trap kit: a floor plate with the mark of its trap; the tier colours the plate.
void DrawTrapKit(const Pen& p, Rgba m, const std::string& form) {
  // The plate takes the tier colour m and every mark uses fixed colours. Any form not listed,
  // "spikes" included, draws six spikes.
  p.Box(0.10f, 0.18f, 0.90f, 0.82f, m);
  const Rgba mark{240, 236, 220, 255};
  if (form == "dart") {
    // Three slits, a dart's bright head in each.
    for (int i = 0; i < 3; ++i) {
      p.FlatBox(0.20f + 0.22f * i, 0.32f, 0.36f + 0.22f * i, 0.68f, kDark);
      p.Spot(0.28f + 0.22f * i, 0.50f, 0.04f, 0.10f, mark);
    }
  } else if (form == "flame") {
    p.Poly({0.5f, 0.22f, 0.68f, 0.56f, 0.60f, 0.76f, 0.40f, 0.76f, 0.32f, 0.56f}, Rgba{250, 150, 30, 255});
  } else if (form == "frost") {
    // Three bars 0.52 long cross at the centre at 0, 60 and 120 degrees, forming a six-pointed
    // frost star.
    for (int i = 0; i < 3; ++i) {
      const float a = i * shapes::kPi / 3;
      p.Line(0.5f - 0.26f * std::cos(a), 0.5f - 0.26f * std::sin(a), 0.5f + 0.26f * std::cos(a),
             0.5f + 0.26f * std::sin(a), 0.05f, Rgba{170, 230, 250, 255});
    }
  } else {  // spikes
    // The spikes form a grid of three columns (x 0.26, 0.50, 0.74) and two rows with bases at y
    // 0.46 and 0.70. Each spike is 0.12 wide and 0.18 high.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) {
        const float x = 0.26f + 0.24f * i, y = 0.46f + 0.24f * j;
        p.Poly({x - 0.06f, y, x, y - 0.18f, x + 0.06f, y}, mark);
      }
  }
}

// One goods kind: its name, its draw function, and the form words GoodsShapeForms reports for it.
struct GoodsKind {
  const char* name;
  void (*draw)(const Pen&, Rgba, const std::string&);
  std::vector<std::string> forms;
};

// Row order fixes which row DrawGoodsKind<I> draws and the order of goods in GoodsShapeTable,
// which ItemShapeTable appends after the arms.
const GoodsKind kGoodsKinds[] = {
    {"coins", DrawCoins, {"0", "1", "2", "3", "4", "5"}},
    {"food", DrawFood, {"apple", "pear", "plum", "pie", "biscuit", "cake", "wheel", "wedge", "steak", "freshsteak", "ham",
                        "boar", "egg", "omelette", "fish", "root", "mug"}},
    {"bottle", DrawBottle, {"potion", "vial", "wine", "beer", "jug", "flask", "decanter", "tankard"}},
    {"wand", DrawWand, {"charged", "burnt"}},
    {"fungus", DrawFungus, {"cap", "stool", "puffball", "gill", "cluster", "wen"}},
    {"component", DrawComponent, {"wing", "hair", "bristle", "dust", "filings", "crystal", "silk", "eye",
                                  "lump", "nugget", "spores", "pebble"}},
    {"kit", DrawKit, {"alchemy", "still", "grinder", "press", "tinkerer", "anvil", "lathe", "cube"}},
    {"oddment", DrawOddment, {"lockpick", "spoon", "sleeve", "orb", "reliquary", "totem", "book", "scroll"}},
    {"trapkit", DrawTrapKit, {"dart", "flame", "frost", "spikes"}},
};

// Parses the label differently from DrawArmsKind. Each material word replaces the colour (the last
// wins, and a.colour stays if none), and only the first non-material word becomes the form, so
// material words never become the form. "cruel dart" gives colour cruel and form "dart"; "gold 3
// extra" gives colour gold and form "3".
template <int Index>
void DrawGoodsKind(Canvas& c, const ShapeArgs& a) {
  const GoodsKind& k = kGoodsKinds[Index];
  Rgba colour = a.colour;
  std::string form;
  std::stringstream words(a.label);
  std::string w;
  while (words >> w) {
    Rgba m;
    if (MaterialColour(w, &m)) colour = m;
    else if (form.empty()) form = w;
  }
  // The pen wraps the canvas for this one shape, and Finish runs once after the kind's draw
  // function.
  Pen p(c);
  k.draw(p, colour, form);
  p.Finish();
}

// Expands one ShapeInfo per row of kGoodsKinds, each bound to its own DrawGoodsKind instantiation.
template <int... I>
std::vector<ShapeInfo> GoodsList(std::integer_sequence<int, I...>) {
  return {ShapeInfo{kGoodsKinds[I].name, DrawGoodsKind<I>}...};
}

}  // namespace

// Built on first call and kept. Its size follows kGoodsKinds, so a new row needs no other change
// here.
const std::vector<ShapeInfo>& GoodsShapeTable() {
  static const std::vector<ShapeInfo> table = GoodsList(std::make_integer_sequence<int, static_cast<int>(sizeof(kGoodsKinds) / sizeof(kGoodsKinds[0]))>());
  return table;
}

// Linear search by exact name; an unknown name returns an empty list.
std::vector<std::string> GoodsShapeForms(const std::string& name) {
  for (const GoodsKind& k : kGoodsKinds)
    if (name == k.name) return k.forms;
  return {};
}

}  // namespace artw
