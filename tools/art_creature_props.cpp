// Things a creature holds and marks of what it is doing, drawn over its finished body: the
// body keeps its look and the overlay alone tells the action (see art_creatures.h).
#include "tools/art_creatures.h"

#include "tools/art_shapes.h"

#include <algorithm>
#include <cmath>

namespace artw {

namespace {

using shapes::kPi;

// kInk has the same value as the outline colour used in art_creatures.cpp.
const Rgba kInk{14, 12, 10, 255};
const Rgba kSteel{200, 208, 220, 255};
const Rgba kWood{130, 84, 44, 255};
const Rgba kGold{240, 200, 60, 255};

// Draws a line with round ends by stamping a filled disk of radius r every half pixel, so a
// 10-pixel segment gets 21 stamps. The length is clamped to at least 1, so a zero-length segment
// still leaves one dot. The extra 0.3 in the radius test lets radii under a pixel, such as 0.4,
// still set the pixels nearest the line.
void Stroke(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgba col) {
  const float len = std::max(1.0f, std::hypot(x1 - x0, y1 - y0));
  for (float t = 0; t <= len; t += 0.5f) {
    const float x = x0 + (x1 - x0) * t / len, y = y0 + (y1 - y0) * t / len;
    for (int py = static_cast<int>(y - r - 1); py <= static_cast<int>(y + r + 1); ++py)
      for (int px = static_cast<int>(x - r - 1); px <= static_cast<int>(x + r + 1); ++px)
        if ((px + 0.5f - x) * (px + 0.5f - x) + (py + 0.5f - y) * (py + 0.5f - y) <= r * r + 0.3f)
          c.Set(px, py, col);
  }
}

// Radii below 0.7 are raised to 0.7 so that tiny dots still show.
void Dot(Canvas& c, float x, float y, float r, Rgba col) {
  shapes::FillEllipse(c, x, y, std::max(0.7f, r), std::max(0.7f, r), col);
}

// A small four-pointed twinkle.
void Twinkle(Canvas& c, float x, float y, float r, Rgba col) {
  // Two crossed strokes, each reaching r from the centre, with a white dot at the middle.
  Stroke(c, x - r, y, x + r, y, 0.5f, col);
  Stroke(c, x, y - r, x, y + r, 0.5f, col);
  Dot(c, x, y, 0.9f, Rgba{255, 255, 255, 255});
}

}  // namespace

void DrawHeldThing(Canvas& c, const CreaturePose& pose, float ax, float ay, float unit) {
  // A pose without a plan is sized as if its size were 1.
  const float z = pose.plan ? pose.plan->size : 1.0f;
  // phase runs over [0, 1) across the animation: frame 3 of 4 gives 0.75, and a single frame gives
  // 0.
  const float phase = pose.frames > 1 ? static_cast<float>(pose.frame) / pose.frames : 0.0f;
  // fx is +1 facing right, -1 facing left, and 0 facing the viewer or away.
  const float fx = pose.facing == 'r' ? 1.0f : pose.facing == 'l' ? -1.0f : 0.0f;
  // The hand that holds things: the creature's right hand.
  float hx = ax, hy = ay - 0.36f * z * unit;
  // When the creature faces the viewer, its right hand is on the picture's left; when it faces
  // away, the hand is on the right. From the side the hand sits slightly forward.
  if (pose.facing == 'd') hx -= 0.25f * z * unit;
  else if (pose.facing == 'u') hx += 0.25f * z * unit;
  else hx += fx * 0.16f * z * unit;
  // A swing from raised behind to lowered in front, towards the facing (sideways when the
  // creature faces the viewer or away).
  const float side = fx != 0.0f ? fx : (pose.facing == 'd' ? -1.0f : 1.0f);
  // The angle sweeps from -0.55π to +0.55π over the animation. Phase 0 points back and just below
  // level, and phase 0.5 points straight up (ux 0, uy -1, since picture y grows downward). side
  // turns the sweep towards the facing.
  const float ang = (-0.55f + 1.1f * phase) * kPi;  // 0 is straight up
  const float ux = std::sin(ang) * side, uy = -std::cos(ang);
  const float len = 0.36f * unit;
  const std::string& h = pose.hold;
  if (h == "sword") {
    Stroke(c, hx, hy, hx + ux * len, hy + uy * len, 1.0f, kSteel);
    // The guard is a stroke 6 pixels long across the blade, because (-uy, ux) is the blade
    // direction turned a quarter turn.
    Stroke(c, hx - uy * 3, hy + ux * 3, hx + uy * 3, hy - ux * 3, 0.8f, kGold);
  } else if (h == "axe") {
    Stroke(c, hx, hy, hx + ux * len * 0.85f, hy + uy * len * 0.85f, 0.8f, kWood);
    const float bx = hx + ux * len * 0.75f, by = hy + uy * len * 0.75f;
    // The head sits 2.5 pixels to one side of the haft, three quarters of the way along it.
    Dot(c, bx - uy * 2.5f, by + ux * 2.5f, 3.2f, kSteel);
  } else if (h == "mace") {
    Stroke(c, hx, hy, hx + ux * len * 0.8f, hy + uy * len * 0.8f, 0.8f, kWood);
    const float bx = hx + ux * len * 0.8f, by = hy + uy * len * 0.8f;
    // Four ink spikes at right angles, turned by 0.7 radians, are drawn first, and the ball is
    // drawn over their inner ends.
    for (int i = 0; i < 4; ++i)
      Stroke(c, bx, by, bx + 4.0f * std::cos(i * kPi / 2 + 0.7f), by + 4.0f * std::sin(i * kPi / 2 + 0.7f), 0.6f, kInk);
    Dot(c, bx, by, 3.0f, Rgba{150, 150, 160, 255});
  } else if (h == "staff") {
    // The staff also reaches 0.4 of its length behind the hand, and the orb sits at its far tip.
    Stroke(c, hx - ux * len * 0.4f, hy - uy * len * 0.4f, hx + ux * len, hy + uy * len, 0.9f, kWood);
    Dot(c, hx + ux * len, hy + uy * len, 2.2f, Rgba{90, 220, 240, 255});
  } else if (h == "bow") {
    const float bx = hx + fx * 3, by = hy;
    // The limb is the parabola 4 - 4t² for t in [-1, 1]. It bulges 4 pixels out at the grip and
    // returns to the grip's x at both tips, 0.3 unit above and below. Facing the viewer or away,
    // it bulges to the right.
    for (int i = -6; i <= 6; ++i) {
      const float t = i / 6.0f;
      c.Set(static_cast<int>(bx + (fx != 0 ? fx : 1) * (4.0f - 4.0f * t * t)), static_cast<int>(by + t * 0.3f * unit), kWood);
    }
    // The string runs from the top tip to a nock pulled back by 4·phase pixels, then on to the
    // bottom tip, so the bow draws further each frame.
    Stroke(c, bx, by - 0.3f * unit, bx - (fx != 0 ? fx : 1) * 4.0f * phase, by, 0.4f, Rgba{230, 230, 220, 255});
    Stroke(c, bx - (fx != 0 ? fx : 1) * 4.0f * phase, by, bx, by + 0.3f * unit, 0.4f, Rgba{230, 230, 220, 255});
  } else if (h == "throw") {
    // The thrown star travels d = phase·0.25 unit from a point 4 pixels above the hand. It moves
    // sideways when facing l or r, and 0.6·d down or up when facing d or u.
    const float d = phase * 0.25f * unit;
    const float tx = hx + (fx != 0 ? fx : 0.0f) * d, ty = hy - 4 + (pose.facing == 'd' ? d * 0.6f : pose.facing == 'u' ? -d * 0.6f : 0.0f);
    Stroke(c, tx - 2, ty, tx + 2, ty, 0.7f, kSteel);
    Stroke(c, tx, ty - 2, tx, ty + 2, 0.7f, kSteel);
  } else if (h == "fist") {
    // The punch goes out and back with sin(phase·π) and reaches furthest at phase 0.5. The speed
    // lines show only between phases 0.3 and 0.7.
    const float d = std::sin(phase * kPi) * 0.15f * unit;
    Dot(c, hx + (fx != 0 ? fx : side * 0.3f) * d, hy, 2.6f, Rgba{236, 190, 150, 255});
    if (phase > 0.3f && phase < 0.7f)
      for (int i = -1; i <= 1; ++i)
        Stroke(c, hx + side * (d + 4), hy + i * 3, hx + side * (d + 7), hy + i * 4, 0.4f, Rgba{255, 255, 255, 255});
  } else if (h == "wand") {
    Stroke(c, hx, hy, hx + ux * len * 0.6f, hy + uy * len * 0.6f, 0.6f, Rgba{60, 40, 30, 255});
    // The twinkle's arm length pulses between 1 and 4 pixels once per cycle.
    Twinkle(c, hx + ux * len * 0.7f, hy + uy * len * 0.7f, 2.5f + 1.5f * std::sin(phase * 2 * kPi), Rgba{200, 140, 255, 255});
  } else if (h == "sparks") {
    for (int i = 0; i < 3; ++i) {
      // Three sparks, a third of a turn apart, circle on an ellipse 0.3 unit wide and 0.12 unit
      // tall around a point above the feet.
      const float a = phase * 2 * kPi + i * 2 * kPi / 3;
      Twinkle(c, ax + std::cos(a) * 0.3f * unit, ay - 0.45f * z * unit + std::sin(a) * 0.12f * unit, 2.0f,
              Rgba{190, 120, 255, 255});
    }
  } else if (h == "scroll") {
    const float w = 0.2f * unit, ht = 0.14f * unit;
    // A sheet 0.2 unit wide and 0.14 unit tall, with the hand at its bottom edge.
    for (int y = static_cast<int>(hy - ht); y < hy; ++y)
      for (int x = static_cast<int>(hx - w / 2); x < hx + w / 2; ++x) c.Set(x, y, Rgba{236, 216, 160, 255});
    Stroke(c, hx - w / 2, hy - ht, hx + w / 2, hy - ht, 0.8f, Rgba{170, 130, 80, 255});
    Stroke(c, hx - w / 2 + 2, hy - ht * 0.5f, hx + w / 2 - 2, hy - ht * 0.5f, 0.3f, Rgba{80, 60, 40, 255});
  } else if (h == "bottle") {
    // The bottle is raised and lowered again, reaching 0.1 unit up at phase 0.5.
    const float lift = std::sin(phase * kPi) * 0.1f * unit;
    Dot(c, hx, hy - lift, 3.0f, Rgba{80, 200, 230, 255});
    Stroke(c, hx, hy - lift - 3, hx, hy - lift - 6, 0.8f, Rgba{200, 210, 220, 255});
  } else if (h == "food") {
    const float lift = std::sin(phase * kPi) * 0.1f * unit;
    Dot(c, hx, hy - lift, 3.0f, Rgba{170, 90, 40, 255});
    Stroke(c, hx + 2, hy - lift + 2, hx + 5, hy - lift + 5, 0.8f, Rgba{240, 236, 220, 255});
  } else if (h == "stars") {
    for (int i = 0; i < 4; ++i) {
      // Each star runs a quarter cycle behind the last and rises through 0.95 of the canvas
      // height, so the stars climb one after another. A star jumps back to the bottom when its
      // phase wraps.
      const float t = std::fmod(phase + i * 0.25f, 1.0f);
      Twinkle(c, ax + (i - 1.5f) * 0.18f * unit, ay - t * 0.95f * c.height, 2.5f, kGold);
    }
  } else if (h == "bubbles") {
    for (int i = 0; i < 3; ++i) {
      // The bubbles are a third of a cycle apart and rise from 0.15 to 0.65 of the creature's size
      // above the feet.
      const float t = std::fmod(phase + i / 3.0f, 1.0f);
      Dot(c, ax + (i - 1) * 0.2f * unit, ay - (0.15f + 0.5f * t) * z * unit, 1.6f, Rgba{120, 230, 70, 255});
    }
  } else if (h == "waves") {
    // The water line rises with phase from 0.15 to 0.75 size units above the feet, and everything
    // below it, across the whole canvas width, is water.
    const int top = static_cast<int>(ay - (0.15f + 0.6f * phase) * z * unit);
    // Every third diagonal (x + y + shift) is left clear, and the shift grows with phase, so the
    // pattern slides across the frames. The top row is drawn solid and light as the surface.
    for (int y = std::max(0, top); y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if ((x + y + static_cast<int>(phase * 8)) % 3 != 0 || y == top)
          c.Set(x, y, y == top ? Rgba{200, 230, 255, 255} : Rgba{40, 100, 200, 255});
  }
  // Sleep marks are drawn whatever is held; DrawCreature calls this function for sleepers even
  // when they hold nothing.
  if (pose.action == CreatureAction::Sleep) {
    for (int i = 0; i < 2; ++i) {
      // Two Zs, half a cycle apart, drift up and outwards from beside the head.
      const float t = std::fmod(phase + i * 0.5f, 1.0f);
      // Beside the head, within the sleeper's own height.
      const float zx = ax + (0.1f + 0.2f * t) * unit, zy = ay - (0.5f + 0.3f * t) * z * unit;
      // Each Z is three strokes inside a 4-pixel box: the top, the diagonal and the bottom.
      Stroke(c, zx - 2, zy - 2, zx + 2, zy - 2, 0.5f, Rgba{250, 250, 255, 255});
      Stroke(c, zx + 2, zy - 2, zx - 2, zy + 2, 0.5f, Rgba{250, 250, 255, 255});
      Stroke(c, zx - 2, zy + 2, zx + 2, zy + 2, 0.5f, Rgba{250, 250, 255, 255});
    }
  }
}

}  // namespace artw
