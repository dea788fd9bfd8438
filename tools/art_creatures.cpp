// The drawing of creatures (see art_creatures.h; the body plans are in art_body_plans.cpp).
#include "tools/art_creatures.h"

#include "tools/art_shapes.h"

#include <algorithm>
#include <cmath>

namespace artw {

namespace {

using shapes::kPi;

// kInk is also the colour given to shapes::Outline. kGlow serves both for glowing eyes and as the
// default colour of worn things.
const Rgba kInk{14, 12, 10, 255};
const Rgba kWhite{244, 240, 228, 255};
const Rgba kBone{226, 218, 190, 255};
const Rgba kGlow{255, 226, 80, 255};
const Rgba kSteel{196, 204, 214, 255};

// Draws in body units: 1 unit is the picture's smaller side, x to the right of the feet point
// (mirrored by `flip`), y upward from it. Parts are shaded from the upper left whatever the
// mirroring, so the left and right views differ by more than a mirror image.
struct Painter {
  Canvas& c;
  // ax, ay is the feet point in pixels; unit is the number of pixels per body unit.
  float ax, ay, unit;
  float flip = 1.0f;  // -1 mirrors x
  // Shrinks the whole creature towards the feet point; DrawCreature lowers it while the creature
  // dies.
  float scale = 1.0f;
  // Multiplies only horizontal positions and radii, so a wide plan stretches sideways without
  // growing taller.
  float wide = 1.0f;  // the body plan's breadth

  // Example: with ax 32, unit 64, flip 1, scale 1 and wide 1.07, x 0.2 maps to 32 + 0.2·64·1.07 ≈
  // 45.7 pixels.
  float Px(float x) const { return ax + flip * x * unit * scale * wide; }
  // Picture y grows downward, so body height is subtracted from the feet row.
  float Py(float y) const { return ay - y * unit * scale; }
  float Len(float v) const { return v * unit * scale; }
  float LenX(float v) const { return v * unit * scale * wide; }

  // Both radii are kept at 0.6 pixels or more so that tiny parts still show.
  void Ellipse(float x, float y, float rx, float ry, Rgba col) const {
    shapes::FillEllipse(c, Px(x), Py(y), std::max(0.6f, LenX(rx)), std::max(0.6f, Len(ry)), col);
  }
  void Flat(float x, float y, float rx, float ry, Rgba col) const {  // unshaded ellipse
    const float cx = Px(x), cy = Py(y), r1 = std::max(0.6f, LenX(rx)), r2 = std::max(0.6f, Len(ry));
    for (int py = static_cast<int>(cy - r2) - 1; py <= static_cast<int>(cy + r2) + 1; ++py)
      for (int px = static_cast<int>(cx - r1) - 1; px <= static_cast<int>(cx + r1) + 1; ++px) {
        // Each pixel centre is tested in the ellipse's own normalised coordinates, where the edge
        // is at distance 1.
        const float dx = (px + 0.5f - cx) / r1, dy = (py + 0.5f - cy) / r2;
        if (dx * dx + dy * dy <= 1.0f) c.Blend(px, py, col);
      }
  }
  // Takes x, y pairs in body units and passes each point to FillPolygon as a fraction of the
  // canvas width and height.
  void Poly(std::initializer_list<float> pts, Rgba col) const {
    std::vector<float> unitPts;
    for (auto it = pts.begin(); it != pts.end(); it += 2) {
      unitPts.push_back(Px(*it) / c.width);
      unitPts.push_back(Py(*(it + 1)) / c.height);
    }
    shapes::FillPolygon(c, unitPts, col);
  }
  // Works like Stroke in art_creature_props.cpp, but the end points are in body units. thick is
  // the full width in body units, halved into a radius of at least half a pixel, and the radius
  // test has 0.25 of slack.
  void Line(float x0, float y0, float x1, float y1, float thick, Rgba col) const {
    const float a = Px(x0), b = Py(y0), d = Px(x1), e = Py(y1);
    const float len = std::max(1.0f, std::hypot(d - a, e - b));
    const float r = std::max(0.5f, Len(thick) / 2);
    for (float t = 0; t <= len; t += 0.5f) {
      const float x = a + (d - a) * t / len, y = b + (e - b) * t / len;
      for (int py = static_cast<int>(y - r); py <= static_cast<int>(y + r); ++py)
        for (int px = static_cast<int>(x - r); px <= static_cast<int>(x + r); ++px)
          if ((px + 0.5f - x) * (px + 0.5f - x) + (py + 0.5f - y) * (py + 0.5f - y) <= r * r + 0.25f)
            c.Set(px, py, col);
    }
  }
};

// Chosen from the facing in DrawCreature: u gives Back, d gives Front, and any other facing gives
// Side.
enum class View { Front, Back, Side };

// Holds everything the part painters read for one frame. dark and light are derived from the body
// colour, and phase is the frame's place in the cycle.
struct Scene {
  const CreaturePose& pose;
  const BodyPlan& plan;
  View view;
  float phase;
  Rgba body, dark, light;
};

float Sz(const Scene& s) { return s.plan.size; }
// The hero is picked out by its plan name alone; DrawHeadShape gives it skin and hair.
bool IsHero(const Scene& s) { return s.plan.name == std::string("hero"); }

// Where the head (or the part that carries the eyes) sits, in body units.
struct Head {
  float x, y, r;
};

// Heads sit higher on upright bodies (0.76 of size) than on others, and from the side, quad and
// serpent heads move forward to 0.3 of size. Example: the knight, with size 0.87, has its head at
// y ≈ 0.66 with radius ≈ 0.12. The return after the switch covers any build value outside the
// listed cases.
Head HeadOf(const Scene& s) {
  const float z = Sz(s);
  switch (s.plan.build) {
  case Build::Round: return {s.view == View::Side ? 0.1f * z : 0.0f, 0.45f * z, 0.3f * z};
  case Build::Quad:
    return s.view == View::Side ? Head{0.3f * z, 0.46f * z, 0.15f * z}
                                : Head{0.0f, s.view == View::Front ? 0.4f * z : 0.5f * z, 0.15f * z};
  case Build::Upright: return {s.view == View::Side ? 0.03f * z : 0.0f, 0.76f * z, 0.14f * z};
  case Build::Serpent:
    return s.view == View::Side ? Head{0.3f * z, 0.5f * z, 0.13f * z} : Head{0.0f, 0.6f * z, 0.14f * z};
  case Build::Float: return {s.view == View::Side ? 0.05f * z : 0.0f, 0.62f * z, 0.22f * z};
  }
  return {0, 0.5f, 0.2f};
}

// Called twice: once with farSide before the torso and once without it after. The far pass draws
// only in side view, in a darker shade, so the body covers it. Front and back views draw every leg
// in the near pass.
void DrawLegs(const Painter& p, const Scene& s, bool farSide) {
  const int legs = s.plan.legs;
  if (legs == 0) return;
  const float z = Sz(s);
  const bool upright = s.plan.build == Build::Upright;
  const float top = upright ? 0.3f * z : 0.22f * z;
  // Legs swing only while running, by ±0.1 unit over each cycle.
  const float stride = s.pose.action == CreatureAction::Run ? std::sin(s.phase * 2 * kPi) * 0.1f : 0.0f;
  const Rgba col = farSide ? Shade(s.dark, 0.8f) : s.dark;
  const float thick = upright ? 0.09f * z + 0.03f : 0.07f;
  if (s.view == View::Side) {
    // The side view draws one leg per pair. Six legs give three legs at -0.22, 0 and 0.22 of size,
    // and two legs give one leg at 0. Near and far legs swing opposite ways, and round bodies
    // splay by a further 0.03.
    const int pairs = std::max(1, legs / 2);
    for (int i = 0; i < pairs; ++i) {
      const float x = pairs == 1 ? 0.0f : -0.22f * z + 0.44f * z * i / (pairs - 1);
      const float swing = (farSide ? -1.0f : 1.0f) * (stride + (s.plan.build == Build::Round ? 0.03f : 0.0f));
      p.Line(x, top, x + swing, 0.02f, thick, col);
    }
    return;
  }
  if (farSide) return;
  const int n = legs == 6 ? 6 : legs;
  for (int i = 0; i < n; ++i) {
    const float spread = upright ? 0.09f * z : 0.26f * z;
    // Front and back views spread the legs evenly, so four legs stand at -s, -s/3, s/3 and s. Each
    // foot lands 15% further out than its hip. Alternate legs lift on opposite halves of the
    // stride, and a foot is never pushed below the ground line.
    const float x = n == 2 ? (i == 0 ? -spread : spread) : -spread + 2 * spread * i / (n - 1);
    const float lift = (i % 2 ? stride : -stride) * 0.5f;
    p.Line(x, top, x * 1.15f, 0.02f + std::max(0.0f, lift), thick, col);
  }
}

void DrawTail(const Painter& p, const Scene& s) {
  // tail 0 means no tail; 2 is a light tail with a fin at the tip, 3 is a thick tail with a bone
  // barb, and other values give a plain dark line.
  if (!s.plan.tail) return;
  const float z = Sz(s);
  const float wag = std::sin(s.phase * 2 * kPi) * 0.04f;
  const Rgba col = s.plan.tail == 2 ? s.light : s.dark;
  // In side view the tail runs from the back of the body up and out to x -0.46. In front view it
  // hangs to the picture's right, and in back view it runs down towards the ground near the
  // middle. The far end's x is not scaled by size.
  float x0 = -0.2f * z, y0 = 0.3f * z, x1 = -0.46f, y1 = 0.45f * z + wag;
  if (s.view == View::Front) { x0 = 0.15f * z; x1 = 0.4f; y1 = 0.15f + wag; }
  if (s.view == View::Back) { x0 = 0.0f; y0 = 0.3f * z; x1 = 0.12f + wag; y1 = 0.04f; }
  p.Line(x0, y0, x1, y1, s.plan.tail == 3 ? 0.1f : 0.05f, col);
  if (s.plan.tail == 2) p.Poly({x1, y1, x1 - 0.08f, y1 + 0.1f, x1 - 0.08f, y1 - 0.1f}, col);
  if (s.plan.tail == 3) p.Poly({x1, y1 + 0.06f, x1 + 0.06f, y1 + 0.14f, x1 + 0.08f, y1 + 0.02f}, kBone);
}

void DrawWings(const Painter& p, const Scene& s) {
  // wings 1 draws a dark membrane, and any other nonzero value draws light feathers. The wings
  // beat by ±0.06 unit each cycle.
  if (!s.plan.wings) return;
  const float z = Sz(s);
  const float flap = std::sin(s.phase * 2 * kPi) * 0.06f;
  const Rgba col = s.plan.wings == 1 ? s.dark : s.light;  // membrane in the body's shade; feathers light
  const float y = (s.plan.build == Build::Upright ? 0.55f : 0.4f) * z;
  auto wing = [&](float side) {
    p.Poly({0.08f * side, y, 0.44f * side, y + 0.2f + flap, 0.36f * side, y - 0.05f,
            0.2f * side, y - 0.12f}, col);
  };
  // From the side a single wing points backwards, towards negative x. Front and back views draw a
  // mirrored pair.
  if (s.view == View::Side) {
    p.Poly({0.0f, y, -0.3f, y + 0.3f + flap, -0.36f, y + 0.05f, -0.12f, y - 0.08f}, col);
  } else {
    wing(-1.0f);
    wing(1.0f);
  }
}

void DrawTorso(const Painter& p, const Scene& s) {
  const float z = Sz(s);
  const bool side = s.view == View::Side;
  switch (s.plan.build) {
  case Build::Round:
    p.Ellipse(0, 0.32f * z, (side ? 0.42f : 0.38f) * z, 0.3f * z, s.body);
    break;
  case Build::Quad:
    if (side) {
      p.Ellipse(-0.06f * z, 0.33f * z, 0.34f * z, 0.16f * z, s.body);
      p.Line(0.18f * z, 0.36f * z, 0.3f * z, 0.46f * z, 0.12f * z, s.body);  // neck
    } else {
      p.Ellipse(0, 0.32f * z, 0.27f * z, 0.2f * z, s.body);
    }
    break;
  case Build::Upright: {
    // Upright bodies with mark 4 get a broader chest, and side views are 20% narrower.
    const float w = (s.plan.mark == 4 ? 0.2f : 0.16f) * z * (side ? 0.8f : 1.0f);
    if (s.plan.mark == 5)  // robe to the ground
      p.Poly({-w, 0.62f * z, w, 0.62f * z, w * 1.5f, 0.02f, -w * 1.5f, 0.02f}, s.body);
    p.Ellipse(0, 0.46f * z, w, 0.19f * z, s.body);
    break;
  }
  case Build::Serpent:
    // Seven overlapping discs run from the tail (t 0) to the neck (t 1). They grow slightly, rise
    // as t² to 0.3 of size at the neck end, and carry a ripple that travels with phase.
    if (side) {
      for (int i = 0; i < 7; ++i) {
        const float t = i / 6.0f;
        const float x = -0.42f + 0.7f * t;
        const float y = (0.12f + 0.06f * std::sin(t * 2 * kPi + s.phase * 2 * kPi)) * z + 0.3f * z * t * t;
        p.Ellipse(x, y, (0.08f + 0.03f * t) * z + 0.02f, (0.08f + 0.03f * t) * z + 0.02f, s.body);
      }
    } else {
      // Facing the viewer or away, the serpent is a flat coil on the ground with the neck standing
      // up from it.
      p.Ellipse(0, 0.12f * z, 0.36f * z, 0.12f * z, s.body);
      p.Line(0, 0.16f * z, 0.03f, 0.56f * z, 0.16f * z, s.body);
    }
    break;
  case Build::Float: {
    // A hooded, ragged shape: its peak is at 0.95 of size and it is widest at 0.5. The hem has
    // three points near the ground, and the whole shape bobs by up to 0.03 unit.
    const float bob = std::sin(s.phase * 2 * kPi) * 0.03f;
    const float w = 0.26f * z;
    p.Poly({0.0f, 0.95f * z + bob, w, 0.5f * z, w * 0.8f, 0.12f + bob, w * 0.35f, 0.22f + bob,
            0.0f, 0.08f + bob, -w * 0.35f, 0.22f + bob, -w * 0.8f, 0.12f + bob, -w, 0.5f * z},
           s.body);
    break;
  }
  }
}

// mark 1 draws spots, 2 three ink bars, 3 three vertical stripes, 4 two light patches, and 6
// ridges rising from the ground. Other values, such as 5 (the robe drawn with the torso), add
// nothing here.
void DrawMarks(const Painter& p, const Scene& s) {
  const float z = Sz(s);
  const float cy = s.plan.build == Build::Upright ? 0.46f * z : 0.32f * z;
  switch (s.plan.mark) {
  case 1:
    for (int i = 0; i < 3; ++i)
      p.Flat(-0.12f * z + 0.12f * z * i, cy + (i % 2 ? 0.06f : -0.04f) * z, 0.035f, 0.03f, s.dark);
    break;
  case 2:
    for (int i = 0; i < 3; ++i) p.Line(-0.1f * z, cy + (0.08f - 0.07f * i) * z, 0.1f * z, cy + (0.08f - 0.07f * i) * z, 0.025f, kInk);
    break;
  case 3:
    for (int i = 0; i < 3; ++i) p.Line(-0.15f * z + 0.15f * z * i, cy + 0.14f * z, -0.15f * z + 0.15f * z * i, cy - 0.1f * z, 0.03f, s.dark);
    break;
  case 4:
    p.Flat(-0.06f * z, cy + 0.06f * z, 0.06f * z, 0.05f * z, s.light);
    p.Flat(0.07f * z, cy - 0.05f * z, 0.05f * z, 0.04f * z, s.light);
    break;
  case 6:
    // Unlike the other marks, these ridges are placed from the feet, and their spacing across is
    // not scaled by size.
    for (int i = 0; i < 4; ++i) p.Line(-0.3f + 0.15f * i, 0.02f, -0.3f + 0.15f * i, 0.24f * z, 0.02f, s.dark);
    break;
  default:
    break;
  }
}

// How far an attack lifts the arms forward at this point of the swing, in body units.
float ArmSwing(CreatureAction action, float phase) {
  // Peaks at 0.12 unit at phase 0.5, and is zero for every action except Attack.
  return action == CreatureAction::Attack ? std::sin(phase * kPi) * 0.12f : 0.0f;
}

// The hand of the forward arm seen from the side, in body units.
void SideHand(float z, float swing, float* x, float* y) {
  *x = 0.14f * z + swing;
  *y = 0.36f * z + swing;
}

// Motion: idle bob, attack lunge towards the facing, hit recoil away from it (in pixels).
void BodyShift(const CreaturePose& pose, float phase, float unit, float* dx, float* dy) {
  const float fx = pose.facing == 'r' ? 1.0f : pose.facing == 'l' ? -1.0f : 0.0f;
  const float fy = pose.facing == 'd' ? 1.0f : pose.facing == 'u' ? -1.0f : 0.0f;
  *dx = 0;
  *dy = 0;
  // Idle and waiting creatures bob upwards twice per cycle, by up to 3% of the unit, since |sin|
  // peaks twice per cycle.
  if (pose.action == CreatureAction::Idle || pose.action == CreatureAction::Wait)
    *dy = -std::fabs(std::sin(phase * 2 * kPi)) * 0.03f * unit;
  // An attack lunges towards the facing and reaches furthest at phase 0.5: 0.1 unit sideways, or
  // half that up or down. A creature facing left or right moves only sideways.
  if (pose.action == CreatureAction::Attack) {
    const float l = std::sin(phase * kPi) * 0.1f * unit;
    *dx = fx * l;
    *dy = fy * l * 0.5f;
  }
  // A hit holds the creature pushed back from its facing on every frame. Actions other than these
  // three leave the shift at zero.
  if (pose.action == CreatureAction::Hit) {
    *dx = -fx * 0.06f * unit;
    *dy = -fy * 0.03f * unit;
  }
}

void DrawArms(const Painter& p, const Scene& s) {
  // A plan with arms false gets no arms.
  if (!s.plan.arms) return;
  const float z = Sz(s);
  const float swing = ArmSwing(s.pose.action, s.phase);
  const float sh = 0.58f * z;
  // From the side, the one forward arm ends at SideHand, the same point SideHandAt reports.
  if (s.view == View::Side) {
    float hx = 0, hy = 0;
    SideHand(z, swing, &hx, &hy);
    p.Line(0.02f, sh, hx, hy, 0.06f * z + 0.02f, s.dark);
    return;
  }
  // Front and back views draw both arms. Only the arm on the picture's left (side -1) takes the
  // attack swing, and its hand moves out and down by the swing.
  for (int side = -1; side <= 1; side += 2) {
    const float reach = side < 0 ? swing : 0.0f;
    p.Line(0.13f * z * side, sh, (0.24f * z + reach) * side, 0.36f * z - reach, 0.06f * z + 0.02f, s.dark);
  }
}

// Only upright, quad and serpent builds get a separate head disc; round and floating bodies carry
// their face on the body itself.
void DrawHeadShape(const Painter& p, const Scene& s) {
  const Head h = HeadOf(s);
  switch (s.plan.build) {
  case Build::Upright:
  case Build::Quad:
  case Build::Serpent:
    p.Ellipse(h.x, h.y, h.r * (s.view == View::Side ? 1.15f : 1.0f), h.r,
              IsHero(s) ? Rgba{236, 190, 150, 255} : s.body);
    break;
  default:
    break;  // round and floating bodies carry their face on the body
  }
  if (IsHero(s)) {  // hair: a cap at the back and top of the head
    const Rgba hair{92, 56, 30, 255};
    if (s.view == View::Back) p.Ellipse(h.x, h.y + 0.01f, h.r, h.r * 1.02f, hair);
    else if (s.view == View::Side) p.Ellipse(h.x - 0.05f, h.y + 0.05f, h.r * 0.9f, h.r * 0.7f, hair);
    else p.Ellipse(h.x, h.y + 0.07f, h.r, h.r * 0.55f, hair);
  }
}

// horns 1 draws bone horns, 2 a gold spiked band, 3 feelers with light tips, 4 dark horns, 5 a
// hood, 6 a red comb, 7 a helmet and 8 a hat; other values draw nothing.
void DrawHorns(const Painter& p, const Scene& s) {
  const Head h = HeadOf(s);
  const float top = h.y + h.r * 0.8f;
  const bool side = s.view == View::Side;
  // From the side only one part is drawn, at k -0.3, towards the back of the head. Front and back
  // views draw both parts, at k ±1.
  auto pair = [&](auto fn) {
    if (side) fn(-0.3f);
    else { fn(-1.0f); fn(1.0f); }
  };
  switch (s.plan.horns) {
  case 1:
    pair([&](float k) { p.Poly({h.x + k * h.r * 0.5f, top - 0.03f, h.x + k * h.r * 0.9f, top - 0.02f, h.x + k * h.r * 1.3f, top + 0.16f}, kBone); });
    break;
  case 2:
    p.Poly({h.x - h.r, top - 0.04f, h.x + h.r, top - 0.04f, h.x + h.r, top + 0.1f, h.x + h.r * 0.5f, top + 0.03f,
            h.x, top + 0.12f, h.x - h.r * 0.5f, top + 0.03f, h.x - h.r, top + 0.1f}, Rgba{236, 196, 40, 255});
    break;
  case 3:
    pair([&](float k) {
      p.Line(h.x + k * h.r * 0.3f, top - 0.04f, h.x + k * h.r * 1.2f, top + 0.14f, 0.025f, kInk);
      p.Flat(h.x + k * h.r * 1.2f, top + 0.14f, 0.03f, 0.03f, s.light);
    });
    break;
  case 4:
    pair([&](float k) { p.Poly({h.x + k * h.r * 0.2f, top - 0.05f, h.x + k * h.r * 0.9f, top - 0.08f, h.x + k * h.r * 0.8f, top + 0.12f}, s.dark); });
    break;
  case 5:  // a hood drawn round the head: the face stays dark inside it
    p.Ellipse(h.x, h.y + 0.03f, h.r * 1.2f, h.r * 1.15f, Shade(s.body, 0.75f));
    // The dark face inside the hood shows only from the front and the sides.
    if (s.view != View::Back) p.Flat(h.x + (side ? 0.05f : 0.0f), h.y, h.r * 0.7f, h.r * 0.75f, Rgba{20, 18, 30, 255});
    break;
  case 6:
    p.Poly({h.x - 0.08f, top - 0.04f, h.x - 0.04f, top + 0.1f, h.x, top + 0.02f, h.x + 0.04f, top + 0.1f,
            h.x + 0.08f, top - 0.04f}, Rgba{220, 40, 40, 255});
    break;
  case 8:  // a broad-brimmed hat
    p.Flat(h.x, top - 0.03f, h.r * 1.7f, 0.035f, Rgba{70, 40, 24, 255});
    p.Ellipse(h.x, top + 0.03f, h.r * 0.8f, 0.07f, Rgba{90, 52, 30, 255});
    break;
  case 7:
    p.Ellipse(h.x, h.y + 0.03f, h.r * 1.12f, h.r * 1.05f, kSteel);
    // A visor slit across the face, which is hidden from the back.
    if (s.view != View::Back) p.Line(h.x - (side ? -0.02f : h.r * 0.8f), h.y, h.x + h.r * 0.9f, h.y, 0.035f, kInk);
    break;
  default:
    break;
  }
}

void DrawFace(const Painter& p, const Scene& s) {
  // Nothing is drawn for a creature seen from the back.
  if (s.view == View::Back) return;
  const Head h = HeadOf(s);
  const bool side = s.view == View::Side;
  const int eyes = std::abs(s.plan.eyes);
  const bool glow = s.plan.eyes < 0;
  // Sleepers keep their eyes shut, and waiting creatures blink on every fourth frame (frames 3, 7
  // and so on).
  const bool blink = s.pose.action == CreatureAction::Sleep ||
                     (s.pose.action == CreatureAction::Wait && s.pose.frame % 4 == 3);
  // A single eye is larger (0.45 of the head radius) than eyes in a pair or group (0.28), and no
  // eye is smaller than 0.035 unit.
  const float er = std::max(0.035f, h.r * (eyes == 1 ? 0.45f : 0.28f));
  std::vector<float> xs;
  // From the side one eye is drawn, forward of the head centre, whatever the eye count.
  if (side) {
    xs.push_back(h.x + h.r * 0.45f);
  } else if (eyes == 1) {
    xs.push_back(h.x);
  } else if (eyes == 2) {
    xs = {h.x - h.r * 0.45f, h.x + h.r * 0.45f};
  } else {
    // Three or more eyes spread evenly over ±0.7 of the head radius, so five eyes sit at -0.7,
    // -0.35, 0, 0.35 and 0.7.
    for (int i = 0; i < eyes; ++i) xs.push_back(h.x - h.r * 0.7f + 1.4f * h.r * i / (eyes - 1));
  }
  for (size_t i = 0; i < xs.size(); ++i) {
    // When there are more than three eyes, they are staggered up and down in turn and drawn at 70%
    // size.
    const float ey = h.y + h.r * 0.15f + (eyes > 3 ? (i % 2 ? 0.04f : -0.02f) : 0.0f);
    const float r = eyes > 3 ? er * 0.7f : er;
    if (blink) {
      p.Line(xs[i] - r, ey, xs[i] + r, ey, 0.02f, kInk);
    } else if (glow) {
      p.Flat(xs[i], ey, r, r * 0.8f, kGlow);
    } else if (Luminance(s.body) > 170) {  // white eyes would vanish on a pale body
      p.Flat(xs[i], ey, r * 0.8f, r, kInk);
      p.Flat(xs[i] - r * 0.25f, ey + r * 0.3f, r * 0.3f, r * 0.3f, kWhite);
    } else {
      p.Flat(xs[i], ey, r, r * 1.1f, kWhite);
      p.Flat(xs[i] + (side ? r * 0.35f : 0.0f), ey - r * 0.25f, r * 0.55f, r * 0.6f, kInk);
    }
  }
  // The mouth sits below the eyes; from the side it moves to the front of the head.
  const float my = h.y - h.r * 0.45f;
  const float mx = side ? h.x + h.r * 0.85f : h.x;
  // Mouths that can open do so only during an attack.
  const bool open = s.pose.action == CreatureAction::Attack;
  // mouth 1 draws a beak, 2 a fanged mouth, 3 a wide toothed mouth, 4 a snout with nostrils and 5
  // a round mouth; 0 draws nothing.
  switch (s.plan.mouth) {
  case 1:
    if (side) p.Poly({mx - 0.02f, my + 0.06f, mx + 0.12f, my + 0.02f, mx - 0.02f, my - 0.03f}, Rgba{240, 170, 40, 255});
    else p.Poly({mx - 0.05f, my + 0.06f, mx + 0.05f, my + 0.06f, mx, my - 0.06f}, Rgba{240, 170, 40, 255});
    break;
  case 2:
    p.Flat(mx, my, side ? 0.04f : 0.07f, open ? 0.05f : 0.02f, kInk);
    p.Poly({mx - 0.04f, my + 0.01f, mx - 0.02f, my + 0.01f, mx - 0.03f, my - 0.04f}, kWhite);
    if (!side) p.Poly({mx + 0.02f, my + 0.01f, mx + 0.04f, my + 0.01f, mx + 0.03f, my - 0.04f}, kWhite);
    break;
  case 3: {  // a wide mouth with a row of teeth along its top
    const float w = side ? 0.12f : 0.2f, ht = open ? 0.12f : 0.08f;
    const float cx = side ? h.x + h.r * 0.5f : mx;
    // Facing the viewer, the wide mouth sits at a fixed 0.26 of size, on the body rather than
    // under the head.
    const float cy = side ? my + 0.02f : s.plan.size * 0.26f;
    p.Flat(cx, cy, w, ht, Rgba{60, 6, 12, 255});
    for (int i = 0; i < 4; ++i) {
      const float tx = cx - w * 0.7f + w * 0.45f * i;
      p.Poly({tx - w * 0.1f, cy + ht * 0.9f, tx + w * 0.1f, cy + ht * 0.9f, tx, cy + ht * 0.2f}, kWhite);
    }
    break;
  }
  case 4:
    p.Ellipse(mx + (side ? 0.03f : 0.0f), my + 0.02f, 0.07f, 0.05f, s.light);
    p.Flat(mx + (side ? 0.07f : -0.025f), my + 0.03f, 0.015f, 0.015f, kInk);
    if (!side) p.Flat(mx + 0.025f, my + 0.03f, 0.015f, 0.015f, kInk);
    break;
  case 5:
    // Facing the viewer, the round mouth sits low on the body at 0.2 unit rather than under the
    // head.
    p.Flat(side ? mx : h.x, side ? my + 0.03f : 0.2f, 0.07f, 0.07f, s.dark);
    p.Flat(side ? mx : h.x, side ? my + 0.03f : 0.2f, 0.035f, 0.035f, Rgba{60, 6, 12, 255});
    break;
  default:
    break;
  }
}

// The badge: a round mark worn on the creature's left shoulder, so it sits at the front in one
// side view and at the back in the other.
void DrawBadge(const Painter& p, const Scene& s) {
  // Alpha 0 means no badge, and ParseCreatureWords makes any parsed badge opaque.
  if (s.pose.badge.a == 0) return;
  const float z = Sz(s);
  const float y = (s.plan.build == Build::Upright ? 0.56f : 0.42f) * z;
  // When the creature faces the viewer, its left shoulder is on the picture's right; when it faces
  // away, the shoulder is on the picture's left.
  float x = s.view == View::Back ? -0.12f * z : 0.12f * z;
  // Facing left, the mirrored positive x lands at the front, where the left shoulder shows; facing
  // right, the badge sits behind the body.
  if (s.view == View::Side) x = s.pose.facing == 'l' ? 0.1f * z : -0.12f * z;
  p.Ellipse(x, y, 0.07f, 0.07f, s.pose.badge);
}

// The accessory of a variant, in the badge colour (gold without a badge). Drawn in three
// steps: behind the body, under the face (a mask the eyes show through) and over the rest.
enum class WornStep { Behind, UnderFace, Over };

// Torso centre heights, used to place the sash and the belt.
float TorsoY(const Scene& s) {
  const float z = Sz(s);
  switch (s.plan.build) {
  case Build::Upright: return 0.46f * z;
  case Build::Float: return 0.5f * z;
  case Build::Serpent: return s.view == View::Side ? 0.22f * z : 0.3f * z;
  default: return 0.32f * z;
  }
}

// Torso half widths for each build, used by the cape, the sash and the belt.
float TorsoHalfWidth(const Scene& s) {
  const float z = Sz(s);
  switch (s.plan.build) {
  case Build::Round: return 0.36f * z;
  case Build::Quad: return 0.26f * z;
  case Build::Upright: return 0.16f * z;
  case Build::Serpent: return 0.1f * z;
  case Build::Float: return 0.24f * z;
  }
  return 0.2f * z;
}

void DrawWorn(const Painter& p, const Scene& s, WornStep step) {
  const std::string& w = s.pose.wear;
  if (w.empty()) return;
  // Without a badge, worn things are drawn in kGlow.
  const Rgba col = s.pose.badge.a != 0 ? s.pose.badge : kGlow;
  const Head h = HeadOf(s);
  const float z = Sz(s);
  const bool side = s.view == View::Side;
  if (w == "cape") {
    // Hangs behind the body, seen whole from the back.
    if ((s.view == View::Back) != (step == WornStep::Over)) return;
    if (step == WornStep::UnderFace) return;
    const float top = h.y - h.r * 0.7f;
    const float half = TorsoHalfWidth(s) * (side ? 0.9f : 1.3f);
    const float sx = side ? -0.1f * z : 0.0f;
    p.Poly({sx - half * 0.6f, top, sx + half * 0.6f, top, sx + half * 1.2f, 0.05f, sx - half * 1.2f, 0.05f}, col);
    return;
  }
  if (w == "mask") {
    // The mask is drawn before DrawFace so that the eyes are painted over it.
    if (step != WornStep::UnderFace) return;
    // A band over the eyes from the front and sides, its knot from behind.
    const float ey = h.y + h.r * 0.15f;
    p.Line(h.x - h.r * (side ? 0.2f : 0.95f), ey, h.x + h.r * 0.95f, ey, std::max(0.06f, h.r * 0.55f), col);
    if (s.view == View::Back) p.Flat(h.x, ey, 0.05f, 0.04f, Shade(col, 0.7f));
    return;
  }
  // Every other worn thing is drawn in the Over step only, and an unknown name draws nothing.
  if (step != WornStep::Over) return;
  if (w == "band") {
    const float by = h.y + h.r * 0.55f;
    p.Line(h.x - h.r * 0.95f, by, h.x + h.r * 0.95f, by, std::max(0.05f, h.r * 0.3f), col);
  } else if (w == "collar") {
    p.Flat(h.x, h.y - h.r * 0.95f, h.r * 1.05f + 0.02f, std::max(0.04f, h.r * 0.25f), col);
  } else if (w == "crest") {
    const float top = h.y + h.r * 0.85f;
    const float cx = h.x - (side ? h.r * 0.2f : 0.0f);
    p.Poly({cx - h.r * 0.55f, top - 0.02f, cx, top + 0.18f, cx + h.r * 0.55f, top - 0.02f}, col);
  } else if (w == "sash") {
    const float cy = TorsoY(s);
    const float half = TorsoHalfWidth(s);
    // The sash's diagonal is mirrored in the back view so that it crosses the same shoulder.
    const float k = s.view == View::Back ? -1.0f : 1.0f;
    p.Line(-half * k, cy + 0.1f * z, half * k, cy - 0.1f * z, 0.06f, col);
  } else if (w == "spikes") {
    const float top = h.y + h.r * 0.8f;
    for (int i = -1; i <= 1; ++i) {
      const float x = h.x + i * h.r * 0.6f;
      p.Poly({x - 0.04f, top - 0.02f, x, top + 0.1f, x + 0.04f, top - 0.02f}, col);
    }
  } else if (w == "belt") {
    const float wy = TorsoY(s) - 0.08f * z;
    const float half = TorsoHalfWidth(s);
    p.Line(-half, wy, half, wy, 0.07f, col);
    // The buckle is hidden from the back.
    if (s.view != View::Back) p.Flat(side ? half * 0.6f : 0.0f, wy, 0.035f, 0.035f, kGlow);
  }
}

}  // namespace

// Draws one frame in this order: back parts, body, face, front parts, badge and wear, outline, and
// held things. The hit flash or the death fade then goes over every pixel. A pose without a plan
// leaves the canvas untouched.
void DrawCreature(Canvas& c, const CreaturePose& pose) {
  if (!pose.plan) return;
  const float phase = pose.frames > 1 ? static_cast<float>(pose.frame) / pose.frames : 0.0f;
  // Any facing other than u or d is drawn from the side.
  const View view = pose.facing == 'u' ? View::Back : pose.facing == 'd' ? View::Front : View::Side;
  const Scene s{pose, *pose.plan, view, phase, pose.body, Shade(pose.body, 0.62f),
                Mix(pose.body, Rgba{255, 255, 255, 255}, 0.35f)};
  // One body unit is the canvas's smaller side. The feet stand at the horizontal centre, 1.5
  // pixels above the bottom row.
  const float unit = static_cast<float>(std::min(c.width, c.height));
  Painter p{c, c.width / 2.0f, c.height - 1.5f, unit};
  p.wide = pose.plan->wide;
  // Only the left side view is mirrored; front and back views keep flip 1.
  if (view == View::Side && pose.facing == 'l') p.flip = -1.0f;

  float dx = 0, dy = 0;
  // The shift moves the feet point itself, so every part and the held thing move together.
  BodyShift(pose, phase, unit, &dx, &dy);
  // Dying shrinks the creature towards its feet, from full size on the first frame to 40% on the
  // last. With 5 frames, frame 2 is drawn at 0.7.
  if (pose.action == CreatureAction::Die && pose.frames > 1)
    p.scale = 1.0f - 0.6f * pose.frame / (pose.frames - 1);
  p.ax += dx;
  p.ay += dy;

  // Back parts, body, front parts. Seen from behind the tail and wings cover the body.
  if (view != View::Back) DrawTail(p, s);
  if (view != View::Back) DrawWings(p, s);
  DrawWorn(p, s, WornStep::Behind);
  // The far legs go before the torso and the near legs after it, so the body covers the first set
  // and not the second.
  DrawLegs(p, s, true);
  DrawTorso(p, s);
  DrawLegs(p, s, false);
  DrawMarks(p, s);
  DrawHeadShape(p, s);
  DrawArms(p, s);
  DrawHorns(p, s);
  DrawWorn(p, s, WornStep::UnderFace);
  DrawFace(p, s);
  if (view == View::Back) {
    DrawTail(p, s);
    DrawWings(p, s);
  }
  DrawBadge(p, s);
  DrawWorn(p, s, WornStep::Over);
  // The outline pass runs before held things and sleep marks, so those are drawn after it and are
  // not outlined.
  shapes::Outline(c, kInk);
  // Sleepers call DrawHeldThing even when they hold nothing, so that they get their sleep marks.
  if (!pose.hold.empty() || pose.action == CreatureAction::Sleep)
    DrawHeldThing(c, pose, p.ax, p.ay, unit);

  if (pose.action == CreatureAction::Hit) {
    // A flash of the creature's own shape: white, then a red glow, outline kept.
    const Rgba flash = pose.frame == 0 ? Rgba{255, 255, 255, 255} : Rgba{255, 70, 50, 255};
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const Rgba px = c.Get(x, y);
        // Pixels below half alpha, or with luminance of 24 or less, are skipped, which keeps the
        // near-black ink pixels dark.
        if (px.a >= 128 && Luminance(px) > 24) c.Set(x, y, Mix(px, flash, pose.frame == 0 ? 0.8f : 0.5f));
      }
  }
  if (pose.action == CreatureAction::Die && pose.frames > 1) {
    // Fade: darker each frame and thinned by an ordered dither.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // t runs from 0 on the first frame to 1 on the last.
    const float t = static_cast<float>(pose.frame) / (pose.frames - 1);
    // The 4×4 cell holds thresholds 0 to 15, and a pixel is cleared when its threshold is below
    // drop. With 5 frames, frame 2 gives t 0.5 and drop 6, so 6 of every 16 pixels vanish and the
    // rest are shaded by 0.6. The last frame clears 13 of every 16 pixels.
    const int drop = static_cast<int>(t * 13.0f);
    // A variant thins out in a pattern of its own (shifted by its badge colour), so that it is
    // told apart from its family even once its small accessory has gone.
    int shiftX = 0, shiftY = 0;
    if (pose.badge.a != 0) {
      // Example: badge (255, 0, 0) gives shiftX = 255 % 4 = 3 and shiftY = (63 + 0 + 0) % 4 = 3.
      shiftX = (pose.badge.r + 2 * pose.badge.g + 3 * pose.badge.b) % 4;
      shiftY = (pose.badge.r / 4 + pose.badge.g / 4 + pose.badge.b / 4) % 4;
      // A zero shift is moved to 1, so a variant with a badge never fades in its family's
      // unshifted pattern.
      if (shiftX == 0 && shiftY == 0) shiftX = 1;
    }
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const Rgba px = c.Get(x, y);
        // Transparent pixels stay transparent and are not darkened.
        if (px.a == 0) continue;
        if (kBayer[(y + shiftY) % 4][(x + shiftX) % 4] < drop) c.Set(x, y, Rgba{0, 0, 0, 0});
        else c.Set(x, y, Shade(px, 1.0f - 0.8f * t));
      }
  }
}

// Gives, in pixels, where DrawCreature puts the forward hand in a side view, repeating its feet
// point, BodyShift, SideHand and mirroring. Returns false and leaves x and y unset when there is
// no plan, the plan has no arms, or the facing is u or d.
bool SideHandAt(const CreaturePose& pose, int width, int height, float* x, float* y) {
  if (!pose.plan || !pose.plan->arms || (pose.facing != 'l' && pose.facing != 'r')) return false;
  const float phase = pose.frames > 1 ? static_cast<float>(pose.frame) / pose.frames : 0.0f;
  const float unit = static_cast<float>(std::min(width, height));
  float dx = 0, dy = 0;
  BodyShift(pose, phase, unit, &dx, &dy);
  float hx = 0, hy = 0;
  SideHand(pose.plan->size, ArmSwing(pose.action, phase), &hx, &hy);
  // Example: on a 64×64 canvas, the knight (size 0.87, wide 0.72) idle, facing r, at phase 0 has
  // its hand at x = 32 + 0.1218·64·0.72 ≈ 37.6 and y = 62.5 − 0.3132·64 ≈ 42.5.
  const float flip = pose.facing == 'l' ? -1.0f : 1.0f;
  *x = width / 2.0f + dx + flip * hx * unit * pose.plan->wide;
  *y = height - 1.5f + dy - hy * unit;
  return true;
}

}  // namespace artw
