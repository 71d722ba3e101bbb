#include "icon_images.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "photo_image.h"

namespace korvane::bench {

namespace {

void Put(TBitmap& image, int x, int y, int c0, int c1, int c2, int a) {
  uint8_t* p = image.ScanLine(y) + 4 * static_cast<std::size_t>(x);
  p[0] = static_cast<uint8_t>(c0);
  p[1] = static_cast<uint8_t>(c1);
  p[2] = static_cast<uint8_t>(c2);
  p[3] = static_cast<uint8_t>(a);
}

// Coverage of a pixel by a shape whose signed distance is d (negative
// inside), over an edge of `soft` pixels.
int Coverage(double d, double soft) {
  return static_cast<int>(std::lround(255 * std::clamp(0.5 - d / soft, 0.0, 1.0)));
}

// A shaded ball with a drop shadow and a ring, as application icons have;
// the clear background keeps the colors an editor leaves behind.
TBitmap Ball(int size) {
  TBitmap image(size, size, TPixelFormat::pf32bit);
  const double c = size / 2.0, r = size * 0.34;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - c, dy = y + 0.5 - c;
      const double ball = std::hypot(dx, dy) - r;
      const double shadow = std::hypot(dx - size * 0.06, dy - size * 0.08) - r * 1.05;
      const double ring = std::fabs(std::hypot(dx, dy) - size * 0.44) - size * 0.025;
      const int aBall = Coverage(ball, 1.5);
      const int aShadow = Coverage(shadow, size * 0.12) / 2;
      const int aRing = Coverage(ring, 1.5);
      const double light =
          std::clamp(1.0 - std::hypot(dx + r * 0.4, dy + r * 0.4) / (2 * r), 0.0, 1.0);
      // Over: ball over shadow, ring over both, in straight alpha.
      double a = aShadow / 255.0, cr = 0, cg = 0, cb = 0;
      const auto over = [&](double alpha, double r2, double g2, double b2) {
        const double outA = alpha + a * (1 - alpha);
        if (outA <= 0) return;
        cr = (r2 * alpha + cr * a * (1 - alpha)) / outA;
        cg = (g2 * alpha + cg * a * (1 - alpha)) / outA;
        cb = (b2 * alpha + cb * a * (1 - alpha)) / outA;
        a = outA;
      };
      over(aBall / 255.0, 40 + 200 * light, 90 + 150 * light, 200 + 55 * light);
      over(aRing / 255.0, 250, 180 + 60 * (x / static_cast<double>(size)), 20);
      const int alpha = static_cast<int>(std::lround(a * 255));
      if (alpha == 0) {
        Put(image, x, y, (x * 7) & 255, (y * 3) & 255, 128, 0);
      } else {
        Put(image, x, y, static_cast<int>(cb), static_cast<int>(cg), static_cast<int>(cr), alpha);
      }
    }
  }
  image.SetHasAlpha(true);
  return image;
}

// The photograph-like picture inside a rounded frame whose edge fades out.
TBitmap Vignette(int size) {
  TBitmap image = MakePhotoImage(size, size, TPixelFormat::pf32bit, 27);
  const double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) - size * 0.4;
      image.ScanLine(y)[4 * static_cast<std::size_t>(x) + 3] =
          static_cast<uint8_t>(Coverage(d, size * 0.1));
    }
  }
  image.SetHasAlpha(true);
  return image;
}

}  // namespace

std::vector<TNamedImage> MakeIconImages() {
  std::vector<TNamedImage> images;
  for (const int size : {32, 64, 256})
    images.push_back({"icon-ball-" + std::to_string(size), Ball(size)});
  for (const int size : {512, 1024}) {
    images.push_back({"icon-vignette-" + std::to_string(size), Vignette(size)});
  }
  return images;
}

}  // namespace korvane::bench
