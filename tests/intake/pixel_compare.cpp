/*
 * Brings two images to 32 bits per pixel, so that any formats can be compared, and finds their
 * largest blue, green or red difference.
 */
#include "pixel_compare.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace korvane::test {

TBitmap AsThirtyTwoBit(const TBitmap& image) {
  TBitmap copy = image.Clone();
  copy.SetPixelFormat(TPixelFormat::pf32bit);
  return copy;
}

int MaxChannelDifference(const TBitmap& a, const TBitmap& b, const TBitmap* mask) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  const TBitmap x = AsThirtyTwoBit(a);
  const TBitmap y = AsThirtyTwoBit(b);
  int worst = 0;
  for (int row = 0; row < x.Height(); ++row) {
    for (int col = 0; col < x.Width(); ++col) {
      // The mask is read as it is, not converted, so it must be 32-bit and at least as large as
      // the images.
      if (mask != nullptr && mask->ScanLine(row)[4 * col + 3] != 255) continue;
      for (int c = 0; c < 3; ++c) {
        worst =
            std::max(worst, std::abs(x.ScanLine(row)[4 * col + c] - y.ScanLine(row)[4 * col + c]));
      }
    }
  }
  return worst;
}

}  // namespace korvane::test
