#include "pack_to_4bit.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "row_bands.h"

namespace korvane {

namespace {

// Only a reduction to 16 or fewer colors is packed; an index of 16 or more
// would spill into its neighbour's nibble and silently change its color.
uint8_t Nibble(const uint8_t* row, int x, int y) {
  if (row[x] >= 16) {
    throw std::invalid_argument("PackTo4Bit: index " + std::to_string(row[x]) + " at (" +
                                std::to_string(x) + ", " + std::to_string(y) +
                                ") does not fit 4 bits");
  }
  return row[x];
}

void PackRow(const uint8_t* source, uint8_t* target, int width, int y) {
  int x = 0;
  for (; x + 1 < width; x += 2) {
    target[x / 2] = static_cast<uint8_t>(16 * Nibble(source, x, y) + Nibble(source, x + 1, y));
  }
  // An odd width leaves the last pixel alone in the high nibble; the low
  // nibble stays 0.
  if (x < width) target[x / 2] = static_cast<uint8_t>(16 * Nibble(source, x, y));
}

}  // namespace

void PackTo4Bit(TBitmap& bitmap, TReductionHost* events) {
  if (bitmap.PixelFormat() != TPixelFormat::pf8bit) {
    throw std::invalid_argument("PackTo4Bit: the image has " +
                                std::to_string(BitsPerPixel(bitmap.PixelFormat())) +
                                " bits per pixel, not 8");
  }
  TBitmap packed(bitmap.Width(), bitmap.Height(), TPixelFormat::pf4bit);
  const std::vector<TRGBQuad>& table = bitmap.ColorTable();
  packed.SetColorTable({table.begin(), table.begin() + std::min<std::size_t>(table.size(), 16)});
  TRowBands bands(events, bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    PackRow(bitmap.ScanLine(y), packed.ScanLine(y), bitmap.Width(), y);
    bands.RowDone();
  }
  bitmap.Assign(std::move(packed));
}

}  // namespace korvane
