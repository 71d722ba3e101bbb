/*
 * Builds test images from plain lists: indices come row by row from fixed formulas, colors from
 * the entry number, and a packing step joins the two into a bitmap. No state survives a call, so
 * equal arguments give equal lists and a test can rebuild the indices it expects.
 */
#include "indexed_images.h"

namespace korvane::test {

TBitmap MakeIndexed(int width, int height, TPixelFormat format,
                    const std::vector<unsigned>& indices, std::vector<TRGBQuad> table) {
  TBitmap image(width, height, format);
  const int bits = BitsPerPixel(format);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const unsigned index = indices[static_cast<std::size_t>(y) * width + x];
      const int bitOffset = x * bits;
      const int shift = 8 - bits - bitOffset % 8;
      // Pixels fill a byte from its high bits down: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      // An index wider than the format would spill into its neighbour.
      row[bitOffset / 8] = static_cast<uint8_t>(row[bitOffset / 8] | (index << shift));
    }
  }
  image.SetColorTable(std::move(table));
  return image;
}

std::vector<unsigned> PatternIndices(int width, int height, unsigned limit) {
  std::vector<unsigned> indices(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      indices[static_cast<std::size_t>(y) * width + x] = (x * 7 + y * 13 + (x * y) % 5) % limit;
    }
  }
  return indices;
}

std::vector<unsigned> NoiseIndices(int width, int height, unsigned limit) {
  std::vector<unsigned> indices(static_cast<std::size_t>(width) * height);
  uint32_t state = 12345;
  for (unsigned& index : indices) {
    state = state * 1664525u + 1013904223u;
    // Taken from the high half, since the low bits of such a generator repeat after short periods.
    index = (state >> 16) % limit;
  }
  return indices;
}

std::vector<TRGBQuad> DistinctTable(std::size_t count) {
  std::vector<TRGBQuad> table(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Blue wraps after entry 85 (3 * 100 = 300 becomes 44), but red alone keeps up to 256 entries
    // distinct.
    table[i] =
        Rgb(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(3 * i));
  }
  return table;
}

TRGBQuad Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  TRGBQuad q;
  q.Red = red;
  q.Green = green;
  q.Blue = blue;
  return q;
}

}  // namespace korvane::test
