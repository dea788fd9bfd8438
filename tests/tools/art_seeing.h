// What the eye sees of generated pictures, for the art tests: colours in CIE L*a*b* (sRGB, D65
// white), the CIE76 colour difference (Euclidean distance in L*a*b*; about 2.3 is just
// noticeable, above 10 two colours read as different), pictures laid over a backdrop as the
// game shows them, and the overlap of two silhouettes (alpha masks).
#pragma once

#include "tools/art_writer.h"

#include <algorithm>
#include <cmath>

namespace artseeing {

struct Lab {
  double L = 0, a = 0, b = 0;
};

inline double Linear(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline Lab ToLab(artw::Rgba c) {
  const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  const double fx = f(x), fy = f(y), fz = f(z);
  return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

inline double DeltaE76(const Lab& p, const Lab& q) {
  return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

inline double DeltaE76(artw::Rgba p, artw::Rgba q) { return DeltaE76(ToLab(p), ToLab(q)); }

// The pixel as seen over an opaque backdrop.
inline artw::Rgba Over(artw::Rgba px, artw::Rgba backdrop) {
  const double t = px.a / 255.0;
  auto mix = [t](uint8_t f, uint8_t b) { return static_cast<uint8_t>(std::lround(b + (f - b) * t)); };
  return artw::Rgba{mix(px.r, backdrop.r), mix(px.g, backdrop.g), mix(px.b, backdrop.b), 255};
}

// Mean CIE76 difference, pixel by pixel, of two pictures of one size laid over the backdrop.
inline double MeanDeltaE(const artw::Canvas& p, const artw::Canvas& q, artw::Rgba backdrop) {
  double sum = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) sum += DeltaE76(Over(p.Get(x, y), backdrop), Over(q.Get(x, y), backdrop));
  return sum / std::max(1, p.width * p.height);
}

// Mean CIE76 difference over the pixels where either picture is drawn (alpha >= 128): how
// different two marks look where the eye finds them, however small they are.
inline double MarkDeltaE(const artw::Canvas& p, const artw::Canvas& q, artw::Rgba backdrop) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.Get(x, y).a < 128 && q.Get(x, y).a < 128) continue;
      sum += DeltaE76(Over(p.Get(x, y), backdrop), Over(q.Get(x, y), backdrop));
      ++n;
    }
  return n ? sum / n : 0.0;
}

// Share of the pixels either silhouette covers (alpha >= 128) that both cover: 1 for one shape.
inline double SilhouetteOverlap(const artw::Canvas& p, const artw::Canvas& q) {
  int both = 0, either = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const bool a = p.Get(x, y).a >= 128, b = q.Get(x, y).a >= 128;
      both += a && b;
      either += a || b;
    }
  return either ? static_cast<double>(both) / either : 1.0;
}

// Mean L*a*b* colour of the opaque pixels (alpha >= 128).
inline Lab MeanColour(const artw::Canvas& c) {
  Lab sum;
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const artw::Rgba px = c.Get(x, y);
      if (px.a < 128) continue;
      const Lab l = ToLab(px);
      sum.L += l.L;
      sum.a += l.a;
      sum.b += l.b;
      ++n;
    }
  if (n) {
    sum.L /= n;
    sum.a /= n;
    sum.b /= n;
  }
  return sum;
}

}  // namespace artseeing
