/*
 * Builds 32-bit images from flat pixel lists and reads images and color tables back as vectors, so
 * that tests can compare them directly. Pixels are copied row by row, because a row in an image
 * may carry padding that the lists do not have. Both generated pictures are made as lists first
 * and pass through MakeImage.
 */
#include "engine_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

namespace korvane::test {

TBitmap MakeImage(int width, int height, const std::vector<uint32_t>& pixels) {
  // The cast comes before the multiplication, so the product is not computed in int.
  if (pixels.size() != static_cast<std::size_t>(width) * height) {
    throw std::invalid_argument("pixel list does not match the image size");
  }
  TBitmap image(width, height, TPixelFormat::pf32bit);
  if (width == 0) return image;  // rows without bytes
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.ScanLine(y), pixels.data() + static_cast<std::size_t>(y) * width, 4 * width);
  }
  return image;
}

std::vector<uint32_t> PixelsOf(const TBitmap& image) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(image.Width()) * image.Height());
  if (pixels.empty()) return pixels;
  for (int y = 0; y < image.Height(); ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * image.Width(), image.ScanLine(y),
                4 * image.Width());
  }
  return pixels;
}

std::vector<uint8_t> IndicesOf(const TBitmap& image) {
  std::vector<uint8_t> indices;
  if (image.Width() == 0) return indices;
  for (int y = 0; y < image.Height(); ++y) {
    // Takes Width() bytes of each row, one per pixel, and leaves the padding out.
    indices.insert(indices.end(), image.ScanLine(y), image.ScanLine(y) + image.Width());
  }
  return indices;
}

TPalette TableAsPalette(const TBitmap& image) {
  TPalette palette;
  for (const TRGBQuad& q : image.ColorTable()) palette.push_back(MakeColor(q.Blue, q.Green, q.Red));
  return palette;
}

TBitmap NoiseImage(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (uint32_t& p : pixels) p = static_cast<uint32_t>(rng());
  return MakeImage(width, height, pixels);
}

TBitmap PhotoLikeImage(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  // Results repeat for a given seed within one standard library; the standard does not fix this
  // distribution's exact output.
  std::uniform_int_distribution<int> noise(-3, 3);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = x - width * 0.6, dy = y - height * 0.4;
      // The squared radius is 8% of the pixel count: 48 for a 30 x 20 image, a radius of nearly 7.
      const bool disc = dx * dx + dy * dy < width * height * 0.08;
      // The max keeps an image one pixel wide from dividing by zero.
      int c0 = disc ? 40 : 200 * x / std::max(1, width - 1);
      int c1 = disc ? 180 : 30 + 150 * y / std::max(1, height - 1);
      int c2 = disc ? 90 : 120;
      c0 = std::clamp(c0 + noise(rng), 0, 255);
      c1 = std::clamp(c1 + noise(rng), 0, 255);
      c2 = std::clamp(c2 + noise(rng), 0, 255);
      pixels.push_back(Px(c0, c1, c2, static_cast<int>(rng() & 0xFF)));
    }
  }
  return MakeImage(width, height, pixels);
}

}  // namespace korvane::test
