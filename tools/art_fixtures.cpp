// Fixture silhouettes: doors, chests, levers, fountains, stairs, vending cabinets, statues,
// anvils and shrines. Containers and breakables are in art_fixtures_props.cpp.
#include "tools/art_fixtures.h"

#include "tools/art_fixtures_props.h"
#include "tools/art_pen.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace artw {

namespace {

const Rgba kDark{20, 16, 18, 255};
const Rgba kIron{88, 90, 98, 255};
const Rgba kGold{226, 186, 64, 255};
const Rgba kStone{150, 146, 138, 255};
const Rgba kPaleStone{200, 196, 184, 255};

// Door pieces, seen from above. A door is three squares of a wall: two side pieces round the
// doorway between them, which has no picture of its own. Each side piece is a jamb of the wall
// tops' pale stone that fills its own square, so the wall reads as running on up to the doorway
// whether the door is shut or open, and the leaf hinged on the jamb's corner at the doorway.
// Shut, the leaves fill the doorway from jamb to jamb: planked wood with iron straps, hinges on
// the jamb and one lock plate with a ring to pull, so that no floor shows through and the way
// reads as closed.
// Opening, a leaf swings on through the room side past a right angle and lies back along its
// jamb, a narrow board there, leaving the doorway clear.
//   ns_left / ns_right (the door of an east-west wall): 1.5 squares wide, anchored on their own
//   square's outer edge; each leaf closes half the doorway, the two meet in its middle.
//   ew_bottom (the door of a north-south wall): two squares tall, standing on its own square;
//   its leaf closes the whole doorway above it, up to the jamb of ew_top, which carries the
//   leaf's catch.
// The first frame is shut, the last open; a middle frame of three is half open.
void DrawDoor(const Pen& p, Rgba m, const std::string& part, int frame, int frames) {
  const float open = frames > 1 ? static_cast<float>(frame) / (frames - 1) : 0.0f;
  const float swing = open * shapes::kPi;  // shut along the doorway, open back along the jamb
  // The pale stone of the wall tops, so that the jambs read as the wall's ends.
  const Rgba stone = kPaleStone, stoneTop = Shade(kPaleStone, 1.08f), joint = Shade(kPaleStone, 0.7f);
  float sx = 1.0f, sy = 1.0f;  // the canvas in squares
  // A block of masonry from (x0, y0) to (x1, y1), in squares: lit along its top, jointed.
  const auto jamb = [&](float x0, float y0, float x1, float y1, bool courses) {
    p.Box(x0 / sx, y0 / sy, x1 / sx, y1 / sy, stone);
    p.FlatBox(x0 / sx, y0 / sy, x1 / sx, (y0 + 0.08f) / sy, stoneTop);
    if (courses) {  // joints across a jamb running along x
      p.FlatBox(x0 / sx, (0.5f * (y0 + y1) - 0.02f) / sy, x1 / sx, (0.5f * (y0 + y1) + 0.02f) / sy, joint);
      p.FlatBox((0.5f * (x0 + x1) - 0.02f) / sx, y0 / sy, (0.5f * (x0 + x1) + 0.02f) / sx,
                (0.5f * (y0 + y1)) / sy, joint);
    } else {  // joints across a jamb running along y
      for (float y = y0 + 0.32f; y < y1 - 0.1f; y += 0.32f) p.FlatBox(x0 / sx, (y - 0.02f) / sy, x1 / sx, (y + 0.02f) / sy, joint);
    }
  };
  // A leaf from the hinge (hx, hy), `reach` squares long, turned from the direction (dx, dy)
  // by the swing towards (tx, ty); planked, an iron strap along it.
  const auto leaf = [&](float hx, float hy, float reach, float dx, float dy, float tx, float ty) {
    const float c = std::cos(swing), s = std::sin(swing);
    const float ex = hx + reach * (dx * c + tx * s), ey = hy + reach * (dy * c + ty * s);
    const float thick = 0.28f / sx;  // in units of the width
    p.Line(hx / sx, hy / sy, ex / sx, ey / sy, thick, m);
    p.Line(hx / sx, hy / sy, ex / sx, ey / sy, thick * 0.35f, Shade(m, 0.62f));
    p.Line(hx / sx, hy / sy, ex / sx, ey / sy, thick * 0.12f, kIron);
  };
  // A shut leaf filling the box from (x0, y0) to (x1, y1), in squares: upright planks parted by
  // dark seams, two iron straps across ending in hinge plates on the side `hingeLeft` names,
  // and, when `lock` is set, an upright lock plate with its keyhole and pull ring on the other
  // side. Of two leaves meeting in a doorway only one carries the lock, so that the pair never
  // shows two plates side by side.
  const auto shutLeaf = [&](float x0, float y0, float x1, float y1, bool hingeLeft, bool lock) {
    const float w = x1 - x0, h = y1 - y0;
    p.Box(x0 / sx, y0 / sy, x1 / sx, y1 / sy, m);
    const int planks = std::max(2, static_cast<int>(w / 0.24f + 0.5f));
    for (int i = 0; i < planks; ++i) {  // each plank a shade of its own, lit along its left edge
      const float a = x0 + w * i / planks, b = x0 + w * (i + 1) / planks;
      p.FlatBox(a / sx, y0 / sy, b / sx, y1 / sy, Shade(m, i % 2 ? 0.9f : 1.02f));
      p.FlatBox(a / sx, y0 / sy, (a + 0.03f) / sx, y1 / sy, Shade(m, 1.18f));
      if (i > 0) p.FlatBox((a - 0.015f) / sx, y0 / sy, (a + 0.015f) / sx, y1 / sy, Shade(m, 0.5f));
    }
    for (const float t : {0.22f, 0.74f}) {  // the straps, each ending in a hinge plate
      const float y = y0 + h * t;
      p.FlatBox(x0 / sx, (y - 0.035f) / sy, x1 / sx, (y + 0.035f) / sy, kIron);
      const float hx0 = hingeLeft ? x0 : x1 - 0.14f, hx1 = hingeLeft ? x0 + 0.14f : x1;
      p.FlatBox(hx0 / sx, (y - 0.07f) / sy, hx1 / sx, (y + 0.07f) / sy, Shade(kIron, 0.8f));
    }
    if (!lock) return;
    const float rx = hingeLeft ? x1 - 0.12f : x0 + 0.12f, ry = y0 + h * 0.48f;
    p.FlatBox((rx - 0.06f) / sx, (ry - 0.15f) / sy, (rx + 0.06f) / sx, (ry + 0.15f) / sy, Shade(kIron, 0.6f));
    p.FlatBox((rx - 0.015f) / sx, (ry - 0.09f) / sy, (rx + 0.015f) / sx, (ry - 0.01f) / sy, kDark);  // keyhole
    p.Spot(rx / sx, (ry + 0.08f) / sy, 0.04f / sx, 0.04f / sy, kGold);                             // the ring
  };
  const bool shut = frame == 0;
  if (part == "ns_left" || part == "ns_right") {
    sx = 1.5f;
    const bool left = part == "ns_left";
    // Drawn as the left piece; the right one is its mirror image.
    const auto X = [left](float x) { return left ? x : 1.5f - x; };
    // A pixel short of the doorway, so that its outline stays out of it.
    jamb(std::min(X(0.0f), X(0.96f)), 0.0f, std::max(X(0.0f), X(0.96f)), 1.0f, true);
    if (shut) {  // half the doorway, hinged on this jamb, up to the doorway's middle
      shutLeaf(std::min(X(0.96f), X(1.5f)), 0.0f, std::max(X(0.96f), X(1.5f)), 1.0f, left, left);
      return;
    }
    // Hinged at the jamb's corner on the room side; turned in, it reaches the doorway's middle.
    const float dir = left ? 1.0f : -1.0f;
    leaf(X(0.84f), 0.82f, 0.66f, dir, 0.0f, 0.0f, 1.0f);
    return;
  }
  if (part == "ew_bottom") {
    sy = 2.0f;  // the doorway above, then its own square
    jamb(0.0f, 1.04f, 1.0f, 2.0f, false);
    if (shut) {  // the whole doorway, up to the jamb of ew_top
      shutLeaf(0.0f, 0.0f, 1.0f, 1.04f, true, true);
      return;
    }
    leaf(0.80f, 1.16f, 1.16f, 0.0f, -1.0f, 1.0f, 0.0f);
    return;
  }
  // ew_top: the jamb the shut leaf reaches, with the leaf's catch at its foot: upright while
  // the door is shut, turned aside as it opens.
  jamb(0.0f, 0.0f, 1.0f, 0.96f, false);
  const float turn = open * shapes::kPi / 2;
  p.Line(0.80f, 0.92f, 0.80f - 0.26f * std::sin(turn), 0.92f - 0.22f * std::cos(turn), 0.10f, m);
}

// Chest: a box with a lid and a lock plate. Forms: closed, locked, open, broken. A chest of
// three frames is locked, closed, open.
void DrawChest(const Pen& p, Rgba m, const std::string& form, int frame, int frames) {
  std::string state = form;
  if (frames == 3) state = frame == 0 ? "locked" : frame == 1 ? "closed" : "open";
  if (state == "broken") {
    p.Poly({0.08f, 0.52f, 0.46f, 0.46f, 0.40f, 0.90f, 0.10f, 0.90f}, m);
    p.Poly({0.54f, 0.56f, 0.92f, 0.50f, 0.90f, 0.90f, 0.58f, 0.90f}, Shade(m, 0.85f));
    p.Line(0.20f, 0.30f, 0.80f, 0.40f, 0.08f, Shade(m, 0.7f));  // the split lid
    return;
  }
  p.Box(0.08f, 0.46f, 0.92f, 0.90f, m);
  p.Line(0.08f, 0.66f, 0.92f, 0.66f, 0.05f, kIron);
  if (state == "open") {
    p.FlatBox(0.12f, 0.40f, 0.88f, 0.48f, kDark);
    p.Poly({0.08f, 0.46f, 0.92f, 0.46f, 0.86f, 0.10f, 0.14f, 0.10f}, Shade(m, 0.75f));  // lid up
    p.Ellipse(0.36f, 0.44f, 0.10f, 0.05f, kGold);
    p.Ellipse(0.60f, 0.43f, 0.10f, 0.05f, kGold);
    return;
  }
  p.Ellipse(0.5f, 0.46f, 0.42f, 0.18f, Shade(m, 1.1f));  // rounded lid
  p.Box(0.08f, 0.42f, 0.92f, 0.48f, Shade(m, 0.9f));
  p.Box(0.42f, 0.44f, 0.58f, 0.64f, kGold);  // lock plate
  p.FlatBox(0.48f, 0.50f, 0.52f, 0.58f, kDark);
  if (state == "locked") {
    p.Band(0.5f, 0.72f, 0.10f, 0.05f, 1.0f, kIron);  // padlock shackle
    p.Box(0.40f, 0.74f, 0.60f, 0.90f, kIron);
  }
}

// Lever: a handle on a floor plate, tilted left while off and right while on.
void DrawLever(const Pen& p, Rgba m, const std::string&, int frame, int) {
  p.Box(0.20f, 0.70f, 0.80f, 0.86f, m);
  const float dir = frame == 0 ? -1.0f : 1.0f;
  p.Line(0.5f, 0.74f, 0.5f + dir * 0.30f, 0.22f, 0.07f, kIron);
  p.Ellipse(0.5f + dir * 0.30f, 0.20f, 0.09f, 0.09f, frame == 0 ? Rgba{200, 50, 40, 255} : Rgba{70, 190, 70, 255});
  p.Ellipse(0.5f, 0.74f, 0.08f, 0.06f, Shade(m, 0.7f));
}

// Fountain: a stone basin; a jet of water rises and falls over the frames unless it is dry.
void DrawFountain(const Pen& p, Rgba m, const std::string& form, int frame, int frames) {
  p.Ellipse(0.5f, 0.80f, 0.46f, 0.16f, kStone);
  p.Box(0.04f, 0.62f, 0.96f, 0.80f, kStone);
  p.Ellipse(0.5f, 0.62f, 0.46f, 0.12f, Shade(kStone, 1.2f));
  p.Spot(0.5f, 0.63f, 0.38f, 0.08f, form == "dry" ? Rgba{70, 66, 60, 255} : m);
  p.Box(0.42f, 0.34f, 0.58f, 0.62f, Shade(kStone, 0.9f));  // the spout's column
  if (form == "dry") return;
  const float h = 0.05f * std::sin(frames > 1 ? 2 * shapes::kPi * frame / frames : 0.0f);
  p.Line(0.5f, 0.32f, 0.5f, 0.10f + h, 0.06f, Shade(m, 1.3f));
  p.Line(0.5f, 0.12f + h, 0.30f, 0.44f, 0.04f, Shade(m, 1.2f));
  p.Line(0.5f, 0.12f + h, 0.70f, 0.44f, 0.04f, Shade(m, 1.2f));
}

// Stairs as a fixture-sized picture (the tile sheets use DrawStairsCell).
void DrawStairs(const Pen& p, Rgba m, const std::string& form, int, int) {
  DrawStairsCell(p.c, 0, 0, std::min(p.c.width, p.c.height), form == "up", m);
}

// Vending cabinet: a tall box with a lit window showing the goods it sells.
void DrawVending(const Pen& p, Rgba m, const std::string& form, int frame, int) {
  p.Box(0.08f, 0.06f, 0.92f, 0.96f, m);
  p.FlatBox(0.16f, 0.12f, 0.84f, 0.56f, frame ? Rgba{250, 240, 170, 255} : Rgba{200, 220, 230, 255});
  p.FlatBox(0.56f, 0.64f, 0.84f, 0.72f, kDark);  // coin slot panel
  p.FlatBox(0.16f, 0.78f, 0.84f, 0.90f, kDark);  // tray
  const Rgba ink{40, 30, 24, 255};
  if (form == "bolts") {
    for (int i = 0; i < 3; ++i) {
      p.Line(0.30f + 0.16f * i, 0.50f, 0.30f + 0.16f * i, 0.22f, 0.04f, ink);
      p.Flat({0.26f + 0.16f * i, 0.24f, 0.30f + 0.16f * i, 0.16f, 0.34f + 0.16f * i, 0.24f}, ink);
    }
  } else if (form == "food") {
    p.Spot(0.40f, 0.36f, 0.12f, 0.12f, Rgba{210, 40, 40, 255});
    p.Line(0.40f, 0.24f, 0.44f, 0.17f, 0.03f, ink);
    p.Spot(0.64f, 0.40f, 0.10f, 0.08f, Rgba{230, 190, 60, 255});
  } else if (form == "drink") {
    p.FlatBox(0.40f, 0.26f, 0.60f, 0.50f, Rgba{60, 110, 200, 255});
    p.FlatBox(0.46f, 0.16f, 0.54f, 0.26f, Rgba{60, 110, 200, 255});
  } else if (form == "thrown") {
    p.Line(0.26f, 0.48f, 0.70f, 0.20f, 0.04f, ink);
    p.Flat({0.64f, 0.16f, 0.78f, 0.16f, 0.70f, 0.28f}, ink);
    p.Spot(0.34f, 0.26f, 0.06f, 0.06f, ink);
  } else {  // crafts: a hammer
    p.Line(0.34f, 0.48f, 0.58f, 0.22f, 0.05f, Rgba{118, 76, 42, 255});
    p.Flat({0.50f, 0.14f, 0.68f, 0.30f, 0.60f, 0.36f, 0.44f, 0.20f}, ink);
  }
}

// Statue on a plinth; the form picks the figure.
void DrawStatue(const Pen& p, Rgba m, const std::string& form, int frame, int) {
  p.Box(0.10f, 0.80f, 0.90f, 0.98f, Shade(kStone, 0.9f));  // plinth
  p.Box(0.16f, 0.74f, 0.84f, 0.80f, kStone);
  if (form == "broken") {
    p.Poly({0.30f, 0.74f, 0.30f, 0.50f, 0.44f, 0.40f, 0.52f, 0.56f, 0.70f, 0.46f, 0.70f, 0.74f}, m);
    p.Ellipse(0.80f, 0.72f, 0.08f, 0.05f, m);  // the head on the floor
    return;
  }
  if (form == "idol") {
    p.Box(0.28f, 0.20f, 0.72f, 0.74f, m);
    p.Ellipse(0.5f, 0.40f, 0.16f, 0.08f, Rgba{240, 236, 220, 255});
    p.Spot(0.5f, 0.40f, 0.05f, 0.05f, kDark);  // the watchful eye
    return;
  }
  if (form == "digging" || form == "dozing") {  // a squat burrower with a shovel, or curled up
    const bool doze = form == "dozing";
    p.Ellipse(0.5f, doze ? 0.64f : 0.54f, 0.30f, doze ? 0.12f : 0.20f, m);
    p.Ellipse(doze ? 0.76f : 0.5f, doze ? 0.58f : 0.30f, 0.12f, 0.10f, m);
    if (!doze) p.Line(0.76f, 0.22f, 0.84f, 0.72f, 0.05f, kIron);
    else p.Line(0.70f, 0.44f, 0.84f, 0.38f, 0.02f, kDark);  // sleeping eye line
    return;
  }
  // A standing figure; the robed one (Zarnoch) wears a tall hat, the quest hero a sword.
  p.Poly({0.34f, 0.74f, 0.40f, 0.30f, 0.60f, 0.30f, 0.66f, 0.74f}, m);
  p.Ellipse(0.5f, 0.24f, 0.09f, 0.07f, m);
  if (form == "zarnoch") {
    p.Poly({0.40f, 0.20f, 0.5f, 0.02f, 0.60f, 0.20f}, Shade(m, 0.85f));
    p.Line(0.70f, 0.30f, 0.74f, 0.74f, 0.04f, Shade(m, 0.7f));  // staff
  } else {
    p.Line(0.30f, 0.66f, 0.26f, 0.34f, 0.04f, Shade(m, 1.2f));  // raised sword
    if (frame) p.Spot(0.5f, 0.5f, 0.06f, 0.06f, kGold);  // the quest mark once fulfilled
  }
}

// Anvil on a block. Forms: anvil, used (cold and dull), broken (split).
void DrawAnvil(const Pen& p, Rgba m, const std::string& form, int, int) {
  p.Box(0.30f, 0.66f, 0.70f, 0.94f, Rgba{110, 72, 40, 255});
  if (form == "broken") {
    p.Poly({0.08f, 0.30f, 0.46f, 0.30f, 0.40f, 0.46f, 0.44f, 0.66f, 0.28f, 0.66f}, m);
    p.Poly({0.54f, 0.36f, 0.92f, 0.36f, 0.72f, 0.50f, 0.74f, 0.66f, 0.56f, 0.66f}, m);
    return;
  }
  p.Poly({0.04f, 0.26f, 0.80f, 0.26f, 0.96f, 0.36f, 0.70f, 0.42f, 0.64f, 0.56f, 0.76f, 0.66f, 0.24f, 0.66f,
          0.36f, 0.56f, 0.32f, 0.42f},
         m);
  if (form != "used") p.Spot(0.44f, 0.30f, 0.12f, 0.03f, Rgba{255, 140, 40, 230});  // a glow of heat
}

// Shrine: an altar with its god's sign. Forms: lutefisk, mellow, monolith; "used" dims it.
void DrawShrine(const Pen& p, Rgba m, const std::string& form, int, int) {
  if (form == "monolith") {
    p.Poly({0.26f, 0.96f, 0.30f, 0.10f, 0.5f, 0.02f, 0.70f, 0.10f, 0.74f, 0.96f}, m);
    for (int i = 0; i < 3; ++i) p.Line(0.42f, 0.30f + 0.18f * i, 0.58f, 0.36f + 0.18f * i, 0.03f, Rgba{140, 90, 220, 255});
    return;
  }
  p.Box(0.14f, 0.62f, 0.86f, 0.96f, kStone);  // altar
  p.Box(0.08f, 0.56f, 0.92f, 0.64f, Shade(kStone, 1.15f));
  p.Box(0.40f, 0.14f, 0.60f, 0.56f, m);        // stele
  if (form == "mellow") {
    p.Ellipse(0.5f, 0.26f, 0.18f, 0.10f, Rgba{90, 190, 90, 255});  // a leaf
    p.Line(0.36f, 0.30f, 0.64f, 0.22f, 0.02f, Rgba{40, 110, 40, 255});
  } else {  // a fish
    const Rgba fish = form == "used" ? Rgba{120, 130, 140, 255} : Rgba{200, 220, 240, 255};
    p.Ellipse(0.46f, 0.32f, 0.18f, 0.07f, fish);
    p.Flat({0.62f, 0.32f, 0.76f, 0.24f, 0.76f, 0.40f}, fish);
  }
}

using FixtureDraw = void (*)(const Pen&, Rgba, const std::string&, int, int);

struct FixtureKind {
  const char* name;
  FixtureDraw draw;
  std::vector<std::string> forms;
};

const FixtureKind kFixtureKinds[] = {
    {"door", DrawDoor, {"ew_top", "ew_bottom", "ns_left", "ns_right"}},
    {"chest", DrawChest, {"closed", "locked", "open", "broken"}},
    {"lever", DrawLever, {}},
    {"fountain", DrawFountain, {"water", "dry"}},
    {"stairs", DrawStairs, {"down", "up"}},
    {"vending", DrawVending, {"bolts", "food", "drink", "thrown", "crafts"}},
    {"statue", DrawStatue, {"zarnoch", "quest", "broken", "idol", "digging", "dozing"}},
    {"anvil", DrawAnvil, {"anvil", "used", "broken"}},
    {"shrine", DrawShrine, {"lutefisk", "used", "mellow", "monolith"}},
};

template <int Index>
void DrawFixtureKind(Canvas& c, const ShapeArgs& a) {
  std::stringstream words(a.label);
  std::string form;
  words >> form;
  Pen p(c);
  kFixtureKinds[Index].draw(p, a.colour, form, a.frame, a.frames);
  p.Finish();
}

template <int... I>
std::vector<ShapeInfo> FixtureList(std::integer_sequence<int, I...>) {
  return {ShapeInfo{kFixtureKinds[I].name, DrawFixtureKind<I>}...};
}

const std::vector<ShapeInfo>& FixtureShapeTable() {
  static const std::vector<ShapeInfo> table = [] {
    std::vector<ShapeInfo> t = FixtureList(std::make_integer_sequence<int, static_cast<int>(sizeof(kFixtureKinds) / sizeof(kFixtureKinds[0]))>());
    for (const ShapeInfo& s : PropShapeTable()) t.push_back(s);
    return t;
  }();
  return table;
}

}  // namespace

void DrawStairsCell(Canvas& c, int x0, int y0, int size, bool up, Rgba stone) {
  Canvas cell(size, size);
  Pen p(cell);
  p.FlatBox(0.0f, 0.0f, 1.0f, 1.0f, Shade(stone, 0.55f));
  p.FlatBox(0.10f, 0.10f, 0.90f, 0.90f, Rgba{10, 8, 12, 255});  // the dark opening
  for (int i = 0; i < 4; ++i) {  // steps narrowing into the dark
    const float y = 0.90f - 0.18f * (i + 1), inset = 0.04f * i;
    p.FlatBox(0.10f + inset, y, 0.90f - inset, y + 0.12f, Shade(stone, 1.1f - 0.2f * i));
  }
  const Rgba arrow = up ? Rgba{250, 230, 120, 255} : Rgba{120, 200, 250, 255};
  if (up) p.Flat({0.5f, 0.14f, 0.76f, 0.42f, 0.24f, 0.42f}, arrow);
  else p.Flat({0.5f, 0.46f, 0.76f, 0.18f, 0.24f, 0.18f}, arrow);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) c.Set(x0 + x, y0 + y, cell.Get(x, y));
}

ShapeFn FindFixtureShape(const std::string& name) {
  for (const ShapeInfo& s : FixtureShapeTable())
    if (name == s.name) return s.draw;
  return nullptr;
}

std::vector<std::string> FixtureShapeNames() {
  std::vector<std::string> names;
  for (const ShapeInfo& s : FixtureShapeTable()) names.push_back(s.name);
  return names;
}

std::vector<std::string> FixtureShapeForms(const std::string& name) {
  for (const FixtureKind& k : kFixtureKinds)
    if (name == k.name) return k.forms;
  return PropShapeForms(name);
}

}  // namespace artw
