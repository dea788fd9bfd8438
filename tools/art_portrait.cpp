// The hero's portrait: drawn on a figure canvas in units of the picture, outlined, and laid over
// a dark backdrop so that the face stands out inside the bottom bar's box.
#include "tools/art_portrait.h"

#include "tools/art_pen.h"

#include <sstream>

namespace artw {

namespace {

struct Face {
  bool female = false;
  int health = 100;  // 100, 50 or 25
  std::string expression = "stare";
};

// Words may come in any order. "female" sets the flag, and only the exact words 100, 50 and 25
// change the health. Every other word becomes the expression, a later one replacing an earlier
// one. An expression the drawing code does not test for is drawn like "stare": open eyes looking
// ahead, level brows and a straight mouth.
Face ReadFace(const std::string& label) {
  Face f;
  std::istringstream in(label);
  std::string word;
  while (in >> word) {
    if (word == "female") f.female = true;
    else if (word == "100" || word == "50" || word == "25") f.health = std::atoi(word.c_str());
    else f.expression = word;
  }
  return f;
}

const Rgba kInk{24, 16, 12, 255};

// Each eye is drawn twice, mirrored by side = -1 and +1, so the eyes sit at x 0.405 and 0.595 on
// row 0.45 in picture units. "blink" and "ow" replace the eye with lines. Every other expression
// draws an eye white, then an iris, then a pupil, in that order so that each covers the last.
void Eyes(const Pen& p, const Face& f) {
  const std::string& e = f.expression;
  const float ey = 0.45f;
  for (int side = -1; side <= 1; side += 2) {
    const float ex = 0.5f + side * 0.095f;
    if (e == "blink") {
      p.Line(ex - 0.045f, ey + 0.005f, ex + 0.045f, ey + 0.005f, 0.022f, kInk);
      continue;
    }
    if (e == "ow") {  // squeezed shut: ">" and "<"
      p.Line(ex - side * 0.045f, ey - 0.03f, ex + side * 0.03f, ey, 0.02f, kInk);
      p.Line(ex + side * 0.03f, ey, ex - side * 0.045f, ey + 0.03f, 0.02f, kInk);
      continue;
    }
    // "ooo" opens the eye white taller (0.05 against 0.038) for a wide-eyed look.
    const float open = e == "ooo" ? 0.05f : 0.038f;
    p.Spot(ex, ey, 0.055f, open, Rgba{250, 250, 246, 255});
    // Both iris and pupil move together by 0.03 for the look-aside expressions, so the white stays
    // put.
    float look = 0.0f;
    if (e == "lookleft") look = -0.03f;
    if (e == "lookright") look = 0.03f;
    p.Spot(ex + look, ey + (e == "sad" ? 0.01f : 0.0f), 0.026f, 0.03f, Rgba{60, 110, 170, 255});
    p.Spot(ex + look, ey + (e == "sad" ? 0.01f : 0.0f), 0.013f, 0.016f, kInk);
  }
  // Brows: raised for surprise, slanted up in the middle when sad, down when in pain.
  for (int side = -1; side <= 1; side += 2) {
    // The inner end is near the nose and the outer end near the ear. Smaller y is higher, so "sad"
    // lifts the inner end above the outer, while "ow" and "grin" drop it below.
    const float inner = 0.5f + side * 0.045f, outer = 0.5f + side * 0.15f;
    float yi = 0.375f, yo = 0.37f;
    if (e == "ooo") yi = yo = 0.34f;
    if (e == "sad") { yi = 0.35f; yo = 0.385f; }
    if (e == "ow" || e == "grin") { yi = 0.39f; yo = 0.365f; }
    p.Line(inner, yi, outer, yo, 0.025f, Rgba{70, 44, 24, 255});
  }
}

// The mouth is centred on x 0.5 around row 0.63. The grin is a dark open polygon with a lighter
// strip of teeth laid over its top.
void Mouth(const Pen& p, const Face& f) {
  const std::string& e = f.expression;
  const Rgba lip{150, 60, 50, 255};
  if (e == "grin") {
    p.Flat({0.39f, 0.6f, 0.61f, 0.6f, 0.57f, 0.655f, 0.5f, 0.675f, 0.43f, 0.655f}, Rgba{110, 30, 30, 255});
    p.Flat({0.405f, 0.602f, 0.595f, 0.602f, 0.585f, 0.625f, 0.415f, 0.625f}, Rgba{250, 248, 240, 255});
  } else if (e == "ooo") {
    p.Spot(0.5f, 0.635f, 0.035f, 0.045f, Rgba{90, 24, 24, 255});
  } else if (e == "ow") {
    p.Flat({0.41f, 0.6f, 0.59f, 0.6f, 0.6f, 0.66f, 0.4f, 0.66f}, Rgba{100, 26, 26, 255});
    p.Line(0.42f, 0.63f, 0.58f, 0.63f, 0.03f, Rgba{250, 248, 240, 255});
  } else if (e == "sad") {
    p.Line(0.43f, 0.655f, 0.47f, 0.63f, 0.022f, lip);
    p.Line(0.47f, 0.63f, 0.53f, 0.63f, 0.022f, lip);
    p.Line(0.53f, 0.63f, 0.57f, 0.655f, 0.022f, lip);
  } else {
    p.Line(0.44f, 0.63f, 0.56f, 0.63f, 0.022f, lip);
  }
}

// Bruises and cuts that grow as health falls.
void Wounds(const Pen& p, const Face& f) {
  // The wounds come in three tiers. At 100 there are none; at 50 a translucent bruise (alpha 150)
  // and a thin cut appear; at 25 three streaks of blood and a bandage over the brow are added.
  if (f.health > 50) return;
  p.Spot(0.64f, 0.55f, 0.045f, 0.035f, Rgba{120, 70, 130, 150});
  p.Line(0.36f, 0.3f, 0.42f, 0.36f, 0.014f, Rgba{170, 30, 30, 255});
  if (f.health > 25) return;
  const Rgba blood{190, 20, 20, 255};
  p.Line(0.55f, 0.28f, 0.63f, 0.36f, 0.02f, blood);
  p.Line(0.61f, 0.35f, 0.61f, 0.44f, 0.016f, blood);
  p.Line(0.36f, 0.52f, 0.36f, 0.6f, 0.016f, blood);
  // A bandage across the brow.
  p.Flat({0.27f, 0.27f, 0.73f, 0.31f, 0.73f, 0.35f, 0.27f, 0.31f}, Rgba{236, 232, 218, 255});
}

// The backdrop is painted straight onto c, while the figure is drawn onto its own canvas fig. That
// figure is finished and then blended over the backdrop, so the outline follows only the figure.
void Portrait(Canvas& c, const ShapeArgs& a) {
  const Face f = ReadFace(a.label);
  // Dark backdrop, lighter behind the head.
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // The glow is centred at (0.5, 0.42) and fades to zero at a distance of 1/2.2, about 0.45 of
      // the picture. At a corner, for example, dx = 0.5 and dy = 0.58 give a distance of 0.77 and
      // a glow of 0.
      const float dx = (x + 0.5f) / c.width - 0.5f, dy = (y + 0.5f) / c.height - 0.42f;
      const float glow = std::max(0.0f, 1.0f - 2.2f * std::sqrt(dx * dx + dy * dy));
      c.Set(x, y, Mix(Rgba{22, 24, 34, 255}, Rgba{70, 76, 96, 255}, glow));
    }
  Canvas fig(c.width, c.height);
  const Pen p(fig);
  // This darkens the skin to 94% at health 50 and 86% at health 25.
  const float pale = f.health > 50 ? 1.0f : f.health > 25 ? 0.94f : 0.86f;
  const Rgba skin = Shade(Rgba{232, 190, 146, 255}, pale);
  const Rgba hair = f.female ? Rgba{150, 76, 30, 255} : Rgba{88, 56, 30, 255};
  // Shapes are drawn back to front. The long hair therefore goes first so that the neck and face
  // cover it.
  if (f.female) p.Poly({0.24f, 0.3f, 0.76f, 0.3f, 0.8f, 0.86f, 0.2f, 0.86f}, hair);  // long hair behind
  // Shoulders and tunic in the hero's colour, with a collar.
  p.Poly({0.06f, 1.0f, 0.14f, 0.82f, 0.34f, 0.75f, 0.66f, 0.75f, 0.86f, 0.82f, 0.94f, 1.0f}, a.colour);
  p.Box(0.43f, 0.66f, 0.57f, 0.79f, Shade(skin, 0.9f));
  p.Flat({0.4f, 0.75f, 0.6f, 0.75f, 0.5f, 0.86f}, Shade(skin, 0.85f));
  p.Ellipse(0.5f, 0.47f, 0.22f, 0.27f, skin);
  p.Spot(0.275f, 0.49f, 0.03f, 0.055f, Shade(skin, 0.9f));  // ears
  p.Spot(0.725f, 0.49f, 0.03f, 0.055f, Shade(skin, 0.9f));
  // Hair on top, a fringe over the brow.
  p.Poly({0.27f, 0.42f, 0.29f, 0.26f, 0.4f, 0.18f, 0.6f, 0.18f, 0.71f, 0.26f, 0.73f, 0.42f, 0.66f, 0.3f, 0.5f,
          0.33f, 0.34f, 0.3f},
         hair);
  Eyes(p, f);
  p.Line(0.5f, 0.48f, 0.485f, 0.56f, 0.02f, Shade(skin, 0.75f));  // nose
  Mouth(p, f);
  if (f.female) {
    p.Spot(0.4f, 0.57f, 0.035f, 0.02f, Rgba{230, 120, 120, 110});
    p.Spot(0.6f, 0.57f, 0.035f, 0.02f, Rgba{230, 120, 120, 110});
  }
  Wounds(p, f);
  p.Finish();
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) c.Blend(x, y, fig.Get(x, y));
}

}  // namespace

ShapeFn FindPortraitShape(const std::string& name) { return name == "portrait" ? Portrait : nullptr; }

// Every expression that Eyes and Mouth tell apart, plus "stare", which takes their default
// drawing.
const std::vector<std::string>& PortraitExpressions() {
  static const std::vector<std::string> words = {"stare", "lookleft", "lookright", "blink",
                                                 "grin",  "ooo",      "ow",        "sad"};
  return words;
}

}  // namespace artw
