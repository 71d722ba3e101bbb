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
void CheckFits4Bits(const uint8_t* row, int width, int y) {
  for (int x = 0; x < width; ++x) {
    if (row[x] >= 16) {
      throw std::invalid_argument("PackTo4Bit: index " + std::to_string(row[x]) + " at (" +
                                  std::to_string(x) + ", " + std::to_string(y) +
                                  ") does not fit 4 bits");
    }
  }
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
    CheckFits4Bits(bitmap.ScanLine(y), bitmap.Width(), y);
    PackIndicesTo4Bit(bitmap.ScanLine(y), bitmap.Width(), packed.ScanLine(y));
    bands.RowDone();
  }
  packed.SetHasAlpha(bitmap.HasAlpha());  // the entries keep their alpha
  bitmap.Assign(std::move(packed));
}

}  // namespace korvane
