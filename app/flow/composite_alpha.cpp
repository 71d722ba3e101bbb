/*
 * Scales color bytes in place by their alpha, then clears the flag so a repeated call changes
 * nothing.
 */
#include "composite_alpha.h"

#include <cstddef>

namespace korvane {

void CompositeAlphaOverBlack(TBitmap& bitmap) {
  if (!bitmap.HasAlpha() || bitmap.PixelFormat() != TPixelFormat::pf32bit) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      const unsigned a = p[3];
      if (a == 255) continue;
      // Adding 127 rounds to nearest: a = 100 with channel 2 gives 327 / 255 = 1, not 0.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((a * p[c] + 127) / 255);
    }
  }
  bitmap.SetHasAlpha(false);
}

}  // namespace korvane
