/*
 * Unpacks one palette index from a scan line, with the leftmost pixel in the highest bits of its
 * byte.
 */
#include "bitmap_index.h"

#include <stdexcept>

namespace korvane::test {

unsigned IndexAt(const TBitmap& image, int x, int y) {
  const uint8_t* row = image.ScanLine(y);
  switch (image.PixelFormat()) {
    // For x = 10 this reads byte 1 and shifts by 5.
    case TPixelFormat::pf1bit: return (row[x / 8] >> (7 - x % 8)) & 1;
    case TPixelFormat::pf4bit: return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    case TPixelFormat::pf8bit: return row[x];
    default: throw std::logic_error("IndexAt on a direct image");
  }
}

}  // namespace korvane::test
