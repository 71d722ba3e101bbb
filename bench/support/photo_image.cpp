/*
 * Paints a synthetic scene whose pixels depend only on the size and the seed. One random state
 * places the ellipses first and then feeds the noise, pixel by pixel and row by row, so an added,
 * dropped or reordered draw changes everything after it. Each pixel is a background gradient,
 * covered by the ellipses, then rippled, made noisy and clamped.
 */
#include "photo_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane::bench {

namespace {

struct TShape {
  double cx, cy, rx, ry;
  double color[3];
};

// Xorshift: a state of zero would stay zero forever, so callers must start from a nonzero one.
uint32_t NextRandom(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Sum of three uniform values: a cheap bell-shaped noise of -4 to +5.
int Noise(uint32_t& state) {
  const uint32_t r = NextRandom(state);
  return static_cast<int>((r & 3) + (r >> 2 & 3) + (r >> 4 & 3)) - 4;
}

// Both sizes must be above zero, as they are divisors here. Radii then stay positive, which
// Shade's divisions need.
std::vector<TShape> MakeShapes(int width, int height, uint32_t& state) {
  std::vector<TShape> shapes;
  for (int i = 0; i < 14; ++i) {
    TShape s;
    s.cx = NextRandom(state) % width;
    s.cy = NextRandom(state) % height;
    s.rx = width * (0.05 + (NextRandom(state) % 1000) / 5000.0);
    s.ry = s.rx * (0.6 + (NextRandom(state) % 1000) / 1250.0);
    for (double& c : s.color) c = 30 + NextRandom(state) % 200;
    shapes.push_back(s);
  }
  return shapes;
}

// Later shapes cover earlier ones.
void Shade(const std::vector<TShape>& shapes, double x, double y, double* c) {
  for (const TShape& s : shapes) {
    const double dx = (x - s.cx) / s.rx, dy = (y - s.cy) / s.ry;
    const double r2 = dx * dx + dy * dy;
    if (r2 >= 1.0) continue;
    // Lit from the upper left like a sphere, with a soft edge.
    const double light = 0.55 + 0.45 * std::sqrt(1.0 - r2) - 0.25 * (dx + dy);
    // Opaque up to r2 = 0.875, then fading to the background; r2 = 0.95 gives 0.4.
    const double edge = std::min(1.0, (1.0 - r2) * 8.0);
    for (int k = 0; k < 3; ++k) c[k] = c[k] * (1 - edge) + s.color[k] * light * edge;
  }
}

}  // namespace

TBitmap MakePhotoImage(int width, int height, TPixelFormat format, uint32_t seed) {
  // Setting the low bit keeps the state nonzero; seeds 12344 and 12345 therefore give the same
  // picture.
  uint32_t state = seed | 1u;
  const std::vector<TShape> shapes = MakeShapes(width, height, state);
  TBitmap image(width, height, TPixelFormat::pf32bit);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.ScanLine(y);
    const double v = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      // Sky-like gradient above, warm ground below, a gentle ripple texture.
      double c[3] = {200 - 120 * v + 25 * u, 150 - 40 * v + 30 * std::sin(6 * u + 3 * v),
                     90 + 110 * v * v - 20 * u};
      Shade(shapes, x, y, c);
      const double ripple = 6 * std::sin(x * 0.05) * std::cos(y * 0.043);
      for (int k = 0; k < 3; ++k) {
        const int value = static_cast<int>(c[k] + ripple) + Noise(state);
        // Clamped while still an int, since 260 cast directly would wrap to 4.
        row[4 * x + k] = static_cast<uint8_t>(std::clamp(value, 0, 255));
      }
      row[4 * x + 3] = 0;
    }
  }
  if (format != TPixelFormat::pf32bit) image.SetPixelFormat(format);
  return image;
}

}  // namespace korvane::bench
