#include "tools/art_scenes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/art_creatures.h"
#include "tools/art_draw.h"

namespace artw {
namespace {

// "plan colour [words]" into a pose; false for an unknown plan or colour.
bool ParseFigure(const std::string& text, CreaturePose* pose) {
  std::string rest = text;
  auto next = [&rest]() {
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string::npos) {
      rest.clear();
      return std::string();
    }
    const size_t cut = rest.find(' ', start);
    std::string word = rest.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    return word;
  };
  pose->plan = FindBodyPlan(next());
  if (pose->plan == nullptr || !ParseColour(next(), &pose->body)) return false;
  std::string ignored;
  return ParseCreatureWords(rest, pose, &ignored);
}

Canvas DrawFigure(const CreaturePose& pose, int w, int h) {
  Canvas figure(w, h);
  DrawCreature(figure, pose);
  return figure;
}

// Rows of the figure's opaque pixels (top, bottom), or false when it has none.
bool FigureRows(const Canvas& figure, int* top, int* bottom) {
  *top = figure.height;
  *bottom = -1;
  for (int y = 0; y < figure.height; ++y)
    for (int x = 0; x < figure.width; ++x)
      if (figure.Get(x, y).a >= 128) {
        *top = std::min(*top, y);
        *bottom = std::max(*bottom, y);
      }
  return *bottom >= *top;
}

float Unit(uint32_t hash) { return static_cast<float>(hash % 1000u) / 1000.0f; }

// The share of the figure gone by this frame: a little in the first frame, nearly all in the last.
float Progress(const ShapeArgs& a) {
  const int frames = std::max(1, a.frames);
  return (static_cast<float>(a.frame) + 1.0f) / (static_cast<float>(frames) + 1.0f);
}

// The figure crumbles: each pixel has its moment (the head first, at random within a band);
// once past it the pixel is gone, a few of them drifting up as specks; pixels close to their
// moment glow in the speck colour.
void Dissolve(Canvas& c, const ShapeArgs& a) {
  CreaturePose pose;
  if (!ParseFigure(a.label, &pose)) return;
  const Canvas figure = DrawFigure(pose, c.width, c.height);
  int top = 0;
  int bottom = 0;
  if (!FigureRows(figure, &top, &bottom)) return;
  const float span = static_cast<float>(std::max(1, bottom - top));
  const float t = Progress(a);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Rgba p = figure.Get(x, y);
      if (p.a < 128) continue;
      const float fromTop = static_cast<float>(y - top) / span;
      const float moment = 0.55f * Unit(Hash3(x, y, 31)) + 0.45f * fromTop;
      if (moment >= t) {
        const float edge = moment - t;
        c.Set(x, y, edge < 0.08f ? Mix(p, a.colour, 0.75f) : edge < 0.16f ? Mix(p, a.colour, 0.35f) : p);
        continue;
      }
      // Gone: one pixel in four rises as a speck for a while, then is lost.
      const float since = t - moment;
      if (Hash3(x, y, 47) % 4 != 0 || since > 0.3f) continue;
      const int rise = static_cast<int>(since * span * 0.45f);
      const int sway = static_cast<int>((static_cast<int>(Hash3(x, y, 53) % 7) - 3) * since * 6.0f);
      c.Set(x + sway, y - rise, Shade(a.colour, 1.1f - since));
    }
}

// The figure thins into a shimmer: an ordered pattern takes more of its pixels each frame,
// whole rows flicker out, and what is left takes on the glow colour; a few sparks wink around it.
void Vanish(Canvas& c, const ShapeArgs& a) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  CreaturePose pose;
  if (!ParseFigure(a.label, &pose)) return;
  const Canvas figure = DrawFigure(pose, c.width, c.height);
  int top = 0;
  int bottom = 0;
  if (!FigureRows(figure, &top, &bottom)) return;
  const float t = Progress(a);
  for (int y = 0; y < c.height; ++y) {
    const bool rowOut = t > 0.3f && (y + a.frame * 3) % 7 == 0;
    for (int x = 0; x < c.width; ++x) {
      const Rgba p = figure.Get(x, y);
      if (p.a < 128 || rowOut) continue;
      const float keep = (static_cast<float>(kBayer[y % 4][x % 4]) + 0.5f) / 16.0f;
      if (keep < t) continue;
      c.Set(x, y, Mix(p, Shade(a.colour, 1.25f), std::min(1.0f, 0.25f + t)));
    }
  }
  // Sparks on the figure's outline, fewer as it goes.
  const int sparks = static_cast<int>((1.0f - t) * 10.0f) + 2;
  for (int i = 0; i < sparks; ++i) {
    const int x = static_cast<int>(Hash3(i, a.frame, 61) % static_cast<uint32_t>(c.width));
    const int y = top + static_cast<int>(Hash3(i, a.frame, 67) % static_cast<uint32_t>(bottom - top + 1));
    if (figure.Get(x, y).a < 128) continue;
    const Rgba glow = Shade(a.colour, 1.5f);
    c.Set(x, y, glow);
    c.Set(x - 1, y, glow);
    c.Set(x + 1, y, glow);
    c.Set(x, y - 1, glow);
    c.Set(x, y + 1, glow);
  }
}

// Lays the picture over c with its top-left corner at (x, y); a turned picture is laid on its
// side (a quarter turn clockwise), a dimmed one darkened.
void Lay(Canvas& c, const Canvas& picture, int x, int y, bool turned, float light) {
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px) {
      Rgba p = picture.Get(px, py);
      if (p.a == 0) continue;
      if (light != 1.0f) p = Shade(p, light);
      if (turned) {
        c.Blend(x + (picture.height - 1 - py), y + px, p);
      } else {
        c.Blend(x + px, y + py, p);
      }
    }
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(by, start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A sword gripped at (hx, hy), raised along (ux, uy) (a unit vector): a grip with a pommel
// behind the fist, a crossguard, and a broad blade with a bright edge, a darker one and a
// pointed tip, outlined so that it reads against any background. `size` is the blade's length.
void DrawBigSword(Canvas& c, float hx, float hy, float ux, float uy, float size, Rgba fist) {
  const Rgba ink{14, 12, 10, 255};
  const Rgba steel{176, 184, 198, 255};
  const Rgba edge{238, 242, 250, 255};
  const Rgba shadow{118, 124, 140, 255};
  const Rgba brass{214, 170, 60, 255};
  const Rgba leather{96, 58, 34, 255};
  const float half = std::max(3.0f, size * 0.055f);  // half the blade's width
  const float grip = size * 0.2f;
  const float guardAt = grip * 0.5f;                 // from the fist to the crossguard
  const float tipLength = half * 2.6f;
  const float vx = -uy, vy = ux;                     // across the blade
  // along: distance from the fist towards the tip; across: from the blade's middle line.
  auto paint = [&](float grow) {
    const float reach = guardAt + size + grow;
    const int x0 = static_cast<int>(std::min(hx - ux * grip, hx + ux * reach) - size * 0.2f);
    const int x1 = static_cast<int>(std::max(hx - ux * grip, hx + ux * reach) + size * 0.2f);
    const int y0 = static_cast<int>(std::min(hy - uy * grip, hy + uy * reach) - size * 0.2f);
    const int y1 = static_cast<int>(std::max(hy - uy * grip, hy + uy * reach) + size * 0.2f);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float dx = x + 0.5f - hx, dy = y + 0.5f - hy;
        const float along = dx * ux + dy * uy;
        const float across = dx * vx + dy * vy;
        const float fromGuard = along - guardAt;
        Rgba col{0, 0, 0, 0};
        if (fromGuard >= 0 && fromGuard <= size + grow) {
          const float left = size - fromGuard;
          const float w = (left < tipLength ? half * left / tipLength : half) + grow;
          if (std::fabs(across) <= w) {
            const float share = across / std::max(1.0f, w);
            col = share < -0.45f ? edge : share > 0.55f ? shadow : steel;
            if (std::fabs(across) < 1.0f && fromGuard < size * 0.7f) col = shadow;  // the fuller
          }
        }
        if (std::fabs(fromGuard) <= half * 0.55f + grow && std::fabs(across) <= half * 3.2f + grow)
          col = std::fabs(across) > half * 2.7f ? Shade(brass, 1.2f) : brass;
        if (along > -grip - grow && along < guardAt - half * 0.5f && std::fabs(across) <= half * 0.7f + grow)
          col = leather;
        if (std::hypot(along + grip, across) <= half * 0.95f + grow) col = brass;
        if (col.a == 0) continue;
        c.Set(x, y, grow > 0 ? ink : col);
      }
  };
  paint(2.0f);  // the outline
  paint(0.0f);
  shapes::FillEllipse(c, hx, hy, half * 1.3f, half * 1.3f, fist);
}

// The hero over the fallen foe: a vault's back wall and flagstones in the light of a shaft from
// above, the foe lying on its side in a pool of its colour, its staff broken, the hero standing
// beside and over it with the weapon raised, coins strewn about. Everything that tells the
// moment lies in the middle 1024 x 600 (what every screen shows of a 1600 x 900 picture).
void Victory(Canvas& c, const ShapeArgs& a) {
  const std::vector<std::string> parts = Split(a.label, '|');
  CreaturePose hero;
  CreaturePose foe;
  if (parts.size() < 2 || !ParseFigure(parts[0], &hero) || !ParseFigure(parts[1], &foe)) return;
  const int w = c.width;
  const int h = c.height;
  const float cx = w * 0.5f;
  const int horizon = static_cast<int>(h * 0.56f);
  // Back wall (bricks) and floor (flagstones that narrow towards the wall).
  ShapeArgs wall;
  wall.colour = Shade(a.colour, 1.6f);
  Canvas bricks(w / 12, h / 18);
  shapes::Wall(bricks, wall);
  for (int y = 0; y < horizon; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, bricks.Get(x % bricks.width, y % bricks.height));
  for (int y = horizon; y < h; ++y) {
    const float depth = static_cast<float>(y - horizon) / static_cast<float>(h - horizon);
    const float scale = 0.35f + 0.65f * depth;
    const int row = static_cast<int>(std::sqrt(depth) * 7.0f);
    for (int x = 0; x < w; ++x) {
      const float u = (x - cx) / (scale * w * 0.12f);
      const bool grout = std::fabs(u - std::round(u)) < 0.04f / scale ||
                         std::fabs(std::sqrt(depth) * 7.0f - row) < 0.05f;
      const float v = 0.85f + 0.2f * Unit(Hash3(static_cast<uint32_t>(std::floor(u) + 100), row, 5));
      c.Set(x, y, grout ? Shade(a.colour, 0.9f) : Shade(a.colour, 2.0f * v));
    }
  }
  // The light: a shaft from above onto the middle, the corners dark.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x - cx) / (w * 0.5f);
      const float dy = (y - h * 0.72f) / (h * 0.6f);
      const float shaft = std::max(0.0f, 1.0f - std::fabs(x - cx - (y - h) * 0.12f) / (w * 0.2f));
      const float light = 0.35f + 0.9f * std::max(0.0f, 1.0f - (dx * dx + dy * dy)) + 0.45f * shaft;
      const Rgba p = c.Get(x, y);
      c.Set(x, y, Mix(Shade(p, light), Rgba{255, 226, 150, 255}, 0.12f * shaft));
    }
  const int ground = static_cast<int>(h * 0.8f);  // the feet of the hero
  // The foe: drawn standing, then laid on its side, dimmed, in a pool of its own colour.
  const int foeSide = static_cast<int>(h * 0.36f);
  foe.action = CreatureAction::Idle;
  const Canvas fallen = DrawFigure(foe, foeSide, foeSide);
  const int foeX = static_cast<int>(cx - foeSide * 0.95f);
  const int foeY = ground - foeSide + static_cast<int>(foeSide * 0.2f);
  shapes::FillEllipse(c, foeX + foeSide * 0.45f, ground - foeSide * 0.05f, foeSide * 0.62f, foeSide * 0.12f,
                      Shade(foe.body, 0.45f));
  Lay(c, fallen, foeX, foeY, true, 0.6f);
  // Its staff, broken in two beside it.
  for (int i = 0; i < 2; ++i) {
    const float x0 = foeX - foeSide * 0.25f + i * foeSide * 0.3f;
    const float y0 = ground + foeSide * 0.06f + i * 6.0f;
    for (int s = 0; s < static_cast<int>(foeSide * 0.28f); ++s)
      for (int k = 0; k < 7; ++k) c.Set(static_cast<int>(x0 + s), static_cast<int>(y0 + s * (i ? -0.25f : 0.18f)) + k,
                                        Shade(Rgba{110, 72, 40, 255}, 0.8f + 0.05f * k));
  }
  // The hero, big, standing over the foe with the weapon raised.
  const int heroW = static_cast<int>(h * 0.36f);
  const int heroH = static_cast<int>(heroW * 1.4f);
  hero.frame = 2;
  hero.frames = 5;
  // A held sword is drawn here, at the picture's own scale, rather than as the small sprites'
  // overlay: raised up and forward from the hand, clear of the hero's face.
  const bool sword = hero.hold == "sword";
  if (sword) hero.hold.clear();
  const Canvas standing = DrawFigure(hero, heroW, heroH);
  const int heroX = static_cast<int>(cx + foeSide * 0.05f);
  Lay(c, standing, heroX, ground - heroH, false, 1.0f);
  float handX = 0, handY = 0;
  if (sword && SideHandAt(hero, heroW, heroH, &handX, &handY)) {
    const float forward = hero.facing == 'l' ? -1.0f : 1.0f;
    const float tilt = 0.62f;  // radians from upright, towards the facing
    DrawBigSword(c, heroX + handX, ground - heroH + handY, forward * std::sin(tilt), -std::cos(tilt),
                 heroW * 0.5f, Shade(hero.body, 0.62f));
  }
  // Coins strewn on the floor.
  for (int i = 0; i < 26; ++i) {
    const float x = cx + (Unit(Hash3(i, 1, 71)) - 0.5f) * w * 0.55f;
    const float y = ground + (Unit(Hash3(i, 2, 71)) - 0.3f) * h * 0.12f;
    shapes::FillEllipse(c, x, y, 9.0f, 5.0f, Rgba{236, 190, 64, 255});
  }
  if (parts.size() >= 3 && !parts[2].empty())
    DrawLabel(c, parts[2], w / 2, static_cast<int>(h * 0.17f), static_cast<int>(w * 0.55f), static_cast<int>(h * 0.08f),
              Rgba{250, 220, 120, 255}, true);
}

// A banner: the title over a pen of creatures standing side by side behind iron bars.
void Zoo(Canvas& c, const ShapeArgs& a) {
  const std::vector<std::string> parts = Split(a.label, '|');
  ShapeArgs panel = a;
  panel.label = parts[0];
  shapes::Panel(c, panel);
  const int bevel = std::max(1, std::min(3, std::min(c.width, c.height) / 12));
  const int penTop = std::max(14, std::min(28, c.height / 14)) + bevel + 12;
  const int penLeft = bevel + 8;
  const int penRight = c.width - bevel - 8;
  const int penBottom = c.height - bevel - 8;
  for (int y = penTop; y < penBottom; ++y)
    for (int x = penLeft; x < penRight; ++x) {
      const float floor = y > penBottom - (penBottom - penTop) / 4 ? 1.6f : 1.0f;
      c.Set(x, y, Shade(Rgba{34, 26, 22, 255}, floor * (0.9f + 0.2f * Unit(Hash3(x / 6, y / 6, 3)))));
    }
  std::vector<CreaturePose> figures;
  if (parts.size() >= 2) {
    for (const std::string& text : Split(parts[1], ';')) {
      CreaturePose pose;
      if (ParseFigure(text, &pose)) figures.push_back(pose);
    }
  }
  if (!figures.empty()) {
    const int n = static_cast<int>(figures.size());
    const int cell = (penRight - penLeft) / n;
    const int side = std::min(cell * 2, penBottom - penTop + 12);
    // Laid on a canvas of the pen's size, so that no tail or wing reaches over the frame.
    Canvas pen(penRight - penLeft, penBottom - penTop);
    for (int i = 0; i < n; ++i) {
      const Canvas figure = DrawFigure(figures[i], side, side);
      Lay(pen, figure, i * cell + (cell - side) / 2, pen.height - side, false, 1.0f);
    }
    Lay(c, pen, penLeft, penTop, false, 1.0f);
  }
  // The cage: bars and two rails over everything in the pen.
  const Rgba iron{58, 58, 66, 255};
  const Rgba shine{150, 150, 160, 255};
  for (int x = penLeft + 10; x < penRight - 4; x += 28)
    for (int y = penTop; y < penBottom; ++y) {
      c.Set(x, y, shine);
      c.Set(x + 1, y, iron);
      c.Set(x + 2, y, Shade(iron, 0.6f));
    }
  for (int rail : {penTop + 4, penBottom - 6})
    for (int x = penLeft; x < penRight; ++x)
      for (int k = 0; k < 4; ++k) c.Set(x, rail + k, k == 0 ? shine : Shade(iron, 1.0f - 0.12f * k));
}


// A story picture: a dusk sky over far hills with a dark keep on the skyline, a figure looming
// huge and shadowy in the sky (the threat), another standing on the near ground (the one who
// answers it), and the caption in light letters on a dark band along the foot. Either figure
// may be "-" (none).
void Story(Canvas& c, const ShapeArgs& a) {
  const std::vector<std::string> parts = Split(a.label, '|');
  if (parts.size() < 3) return;
  const int w = c.width;
  const int h = c.height;
  const int band = std::max(28, h / 9);             // the caption's band at the foot
  const int horizon = static_cast<int>(h * 0.62f);  // where the far hills meet the sky
  const int ground = h - band - std::max(10, h / 24);
  const Rgba glow{236, 150, 70, 255};
  // Sky: dark overhead, warm towards the hills.
  for (int y = 0; y < horizon; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(std::max(1, horizon - 1));
    const Rgba sky = Mix(Shade(a.colour, 0.55f), glow, 0.55f * t * t);
    for (int x = 0; x < w; ++x) c.Set(x, y, sky);
  }
  // A few stars high up.
  for (int i = 0; i < 40; ++i) {
    const int x = static_cast<int>(Unit(Hash3(i, 3, 17)) * w);
    const int y = static_cast<int>(Unit(Hash3(i, 4, 17)) * horizon * 0.45f);
    c.Set(x, y, Rgba{240, 232, 200, 255});
  }
  // The threat in the sky, behind everything on the land.
  CreaturePose threat;
  if (parts[0] != "-" && ParseFigure(parts[0], &threat)) {
    const int side = static_cast<int>(h * 0.72f);
    const Canvas figure = DrawFigure(threat, side, side);
    const int fx = static_cast<int>(w * 0.5f) - side / 2;
    const int fy = static_cast<int>(h * 0.02f);
    for (int py = 0; py < figure.height; ++py)
      for (int px = 0; px < figure.width; ++px) {
        Rgba p = figure.Get(px, py);
        if (p.a < 128) continue;
        p = Mix(Shade(p, 0.7f), Shade(a.colour, 0.4f), 0.35f);
        p.a = 210;
        c.Blend(fx + px, fy + py, p);
      }
  }
  // Far hills, then the keep on the skyline with one lit window.
  const Rgba hills = Shade(a.colour, 0.3f);
  for (int x = 0; x < w; ++x) {
    const float u = static_cast<float>(x) / static_cast<float>(w);
    const int top = horizon - static_cast<int>(h * (0.05f + 0.04f * std::sin(u * 9.0f) + 0.025f * std::sin(u * 23.0f + 1.0f)));
    for (int y = top; y < h; ++y) c.Set(x, y, hills);
  }
  const int keepX = static_cast<int>(w * 0.74f);
  const int keepW = std::max(12, w / 12);
  const int keepTop = horizon - static_cast<int>(h * 0.26f);
  const Rgba stone = Shade(a.colour, 0.2f);
  for (int y = keepTop; y < horizon; ++y)
    for (int x = keepX; x < keepX + keepW; ++x) {
      const bool merlon = y < keepTop + keepW / 5 && ((x - keepX) / std::max(1, keepW / 5)) % 2 == 1;
      if (!merlon) c.Set(x, y, stone);
    }
  for (int y = keepTop + keepW / 2; y < keepTop + keepW / 2 + keepW / 4; ++y)
    for (int x = keepX + keepW / 2 - keepW / 10; x < keepX + keepW / 2 + keepW / 10; ++x) c.Set(x, y, Rgba{250, 200, 90, 255});
  // The near ground: a slope of grass and earth, lighter at its crest.
  const Rgba earth{70, 84, 44, 255};
  for (int x = 0; x < w; ++x) {
    const float u = static_cast<float>(x) / static_cast<float>(w);
    const int top = static_cast<int>(h * 0.7f + h * 0.05f * std::sin(u * 3.0f + 0.6f));
    for (int y = top; y < h; ++y) {
      const float v = 0.85f + 0.2f * Unit(Hash3(x / 5, y / 5, 29));
      c.Set(x, y, Shade(earth, v * (y < top + 3 ? 1.5f : 1.0f - 0.4f * (y - top) / static_cast<float>(h))));
    }
  }
  // The one who answers, on the near ground, looking towards the keep.
  CreaturePose hero;
  if (parts[1] != "-" && ParseFigure(parts[1], &hero)) {
    const int fw = static_cast<int>(h * 0.36f);
    const int fh = static_cast<int>(fw * 1.4f);
    const Canvas figure = DrawFigure(hero, fw, fh);
    int top = 0, bottom = 0;
    const int foot = FigureRows(figure, &top, &bottom) ? bottom : fh - 1;
    Lay(c, figure, static_cast<int>(w * 0.22f), ground - foot, false, 1.0f);
  }
  // The caption on its band.
  for (int y = h - band; y < h; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, y == h - band ? Rgba{150, 112, 50, 255} : Rgba{18, 14, 12, 255});
  DrawLabel(c, parts[2], w / 2, h - band / 2, w - 40, band - 8, Rgba{250, 240, 214, 255}, true);
}
}  // namespace

ShapeFn FindSceneShape(const std::string& name) {
  if (name == "dissolve") return Dissolve;
  if (name == "vanish") return Vanish;
  if (name == "victory") return Victory;
  if (name == "zoo") return Zoo;
  if (name == "story") return Story;
  return nullptr;
}

}  // namespace artw
