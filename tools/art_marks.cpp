// The shapes a placed picture of a window background may name (every table the manifest
// knows), and the minimap marks.
#include "tools/art_marks.h"

#include "tools/art_manifest.h"

#include <cmath>
#include <sstream>

namespace artw {

namespace shapes {

ShapeFn FindPlaceableShape(const std::string& name) { return FindAnyShape(name); }

}  // namespace shapes

namespace {

// Outlines of the marks, as tests on a point (u, v) of the square -1..1 (v grows downwards).
enum class Form { Diamond, TriangleUp, TriangleDown, Disc, Ring, Square, HollowSquare, Plus, Saltire, Bang, Shelf,
                  Fish, Pillar, Crown, Eye };

bool Inside(Form form, float u, float v) {
  const float au = std::fabs(u), av = std::fabs(v);
  switch (form) {
    case Form::Diamond: return au + av <= 1.05f;
    case Form::TriangleUp: return au <= (v + 1.0f) * 0.5f + 0.1f;
    case Form::TriangleDown: return au <= (1.0f - v) * 0.5f + 0.1f;
    case Form::Disc: return u * u + v * v <= 1.1f;
    case Form::Ring: return u * u + v * v <= 1.1f && u * u + v * v >= 0.3f;
    case Form::Square: return au <= 0.85f && av <= 0.85f;
    case Form::HollowSquare: return au <= 1.0f && av <= 1.0f && (au >= 0.5f || av >= 0.5f);
    case Form::Plus: return au <= 0.3f || av <= 0.3f;
    case Form::Saltire: return std::fabs(au - av) <= 0.4f;
    case Form::Bang: return au <= 0.3f && (v <= 0.3f || v >= 0.65f);
    case Form::Shelf: return au <= 1.0f && av <= 1.0f;
    case Form::Fish: return (u + 0.25f) * (u + 0.25f) / 0.56f + v * v / 0.45f <= 1.0f || (u >= 0.35f && av <= (u - 0.3f) * 1.1f);
    case Form::Pillar: return au <= 0.45f || (v <= -0.55f && au <= 0.8f);
    case Form::Crown: return v >= 0.15f || au >= 0.65f || au <= 0.2f;
    case Form::Eye: return u * u + v * v / 0.3f <= 1.05f;
  }
  return false;
}

// Where the mark's second colour goes.
enum class Accent { None, Centre, Core, Band, Stripes, Pupil };

bool InAccent(Accent accent, float u, float v) {
  switch (accent) {
    case Accent::None: return false;
    case Accent::Centre: return std::fabs(u) + std::fabs(v) <= 0.45f;
    case Accent::Core: return u * u + v * v <= 0.36f;
    case Accent::Band: return std::fabs(v) <= 0.2f;
    case Accent::Stripes: return std::fabs(std::fabs(v) - 0.4f) <= 0.15f;
    case Accent::Pupil: return std::fabs(u) <= 0.3f && std::fabs(v) <= 0.4f;
  }
  return false;
}

struct Mark {
  const char* kind;
  Form form;
  Rgba fill;
  Accent accent;
  Rgba second;
};

const Rgba kDark{30, 22, 16, 255};

// A spent thing's colour: its own, mostly greyed and darker.
constexpr Rgba Used(Rgba c) {
  return Rgba{static_cast<uint8_t>((c.r * 2 + 96 * 3) / 6), static_cast<uint8_t>((c.g * 2 + 96 * 3) / 6),
              static_cast<uint8_t>((c.b * 2 + 100 * 3) / 6), 255};
}

// The hero is the brightest mark by far, a cream diamond with a white heart (pink for the
// heroine), in a colour no other mark wears; the stairs are the only triangles, up green and
// pointing up, down deep blue and pointing down, again in colours of their own; monsters are red
// discs; spent things turn greyish and keep their shape.
const Mark kMarks[] = {
    {"player", Form::Diamond, {255, 250, 205, 255}, Accent::Centre, {255, 255, 255, 255}},
    {"fplayer", Form::Diamond, {255, 250, 205, 255}, Accent::Centre, {255, 200, 225, 255}},
    {"stairsup", Form::TriangleUp, {100, 235, 60, 255}, Accent::None, {}},
    {"stairsdown", Form::TriangleDown, {30, 100, 240, 255}, Accent::None, {}},
    {"monster0", Form::Disc, {235, 40, 40, 255}, Accent::None, {}},
    {"monster1", Form::Disc, {235, 40, 40, 255}, Accent::Core, {255, 230, 60, 255}},
    {"quest", Form::Bang, {255, 185, 35, 255}, Accent::None, {}},
    {"quest_used", Form::Bang, Used({255, 185, 35, 255}), Accent::None, {}},
    {"questtarget", Form::Plus, {255, 200, 40, 255}, Accent::None, {}},
    {"teleport", Form::Ring, {70, 225, 255, 255}, Accent::None, {}},
    {"uberchest", Form::Square, {214, 160, 50, 255}, Accent::Band, kDark},
    {"uberchest_locked", Form::Square, {120, 130, 160, 255}, Accent::Centre, {255, 215, 60, 255}},
    {"krong", Form::Crown, {190, 120, 255, 255}, Accent::None, {}},
    {"krong_used", Form::Crown, Used({190, 120, 255, 255}), Accent::None, {}},
    {"bookshelf", Form::Shelf, {180, 80, 40, 255}, Accent::Stripes, kDark},
    {"bookshelf_used", Form::Shelf, Used({170, 105, 55, 255}), Accent::Stripes, {70, 70, 74, 255}},
    {"lutefisk", Form::Fish, {60, 205, 170, 255}, Accent::None, {}},
    {"lutefisk_used", Form::Fish, Used({60, 205, 170, 255}), Accent::None, {}},
    {"mellow", Form::HollowSquare, {255, 130, 200, 255}, Accent::None, {}},
    {"eyeball", Form::Eye, {225, 110, 235, 255}, Accent::Pupil, kDark},
    {"monolith", Form::Pillar, {155, 170, 220, 255}, Accent::None, {}},
    {"digglegod", Form::Saltire, {200, 145, 135, 255}, Accent::None, {}},
};

const Mark* FindMark(const std::string& kind) {
  for (const Mark& m : kMarks)
    if (kind == m.kind) return &m;
  return nullptr;
}

// The mark in crisp pixels: a pixel is filled when most of its 4 x 4 samples are inside; from
// 8 pixels up the mark keeps a one-pixel rim for its black outline.
void MapMark(Canvas& c, const ShapeArgs& a) {
  std::stringstream words(a.label);
  std::string kind;
  words >> kind;
  const Mark* m = FindMark(kind);
  const int side = std::min(c.width, c.height);
  const int rim = side >= 8 ? 1 : 0;
  const float inner = static_cast<float>(side - 2 * rim);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int in = 0, accent = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float u = ((x - rim) + (sx + 0.5f) / 4.0f) / inner * 2.0f - 1.0f;
          const float v = ((y - rim) + (sy + 0.5f) / 4.0f) / inner * 2.0f - 1.0f;
          if (u < -1.0f || u > 1.0f || v < -1.0f || v > 1.0f) continue;
          const bool inside = m ? Inside(m->form, u, v) : u * u + v * v <= 1.0f;
          in += inside;
          accent += inside && m && InAccent(m->accent, u, v);
        }
      if (in < 8) continue;
      c.Set(x, y, m ? (accent * 2 >= in ? m->second : m->fill) : a.colour);
    }
  if (rim) shapes::Outline(c, Rgba{10, 8, 6, 255});
}

}  // namespace

ShapeFn FindMarkShape(const std::string& name) { return name == "mapmark" ? MapMark : nullptr; }

std::vector<std::string> MapMarkKinds() {
  std::vector<std::string> out;
  for (const Mark& m : kMarks) out.push_back(m.kind);
  return out;
}

}  // namespace artw
