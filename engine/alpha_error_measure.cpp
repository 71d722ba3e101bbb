/*
 * Averages over the pixels the straight-line distance between the source's premultiplied color and
 * the palette entry that the destination's index selects.
 */
#include "alpha_error_measure.h"

#include <cstdint>
#include <cstring>

#include "x87_precision.h"

namespace korvane {

// The destination must cover the source's width and height, and each index in it must be below
// palette.size().
TExtended AverageAlphaError(const TBitmap& source, const TBitmap& destination,
                            const TAlphaPalette& palette) {
  const TExtendedPrecisionScope precision;
  const int64_t pixels = int64_t{source.Width()} * source.Height();
  if (pixels == 0) return TExtended(0);
  TExtended sum(0);
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* src = source.ScanLine(y);
    const uint8_t* dst = destination.ScanLine(y);
    for (int x = 0; x < source.Width(); ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, src + 4 * static_cast<std::size_t>(x), 4);
      const uint32_t color = Premultiplied(pixel);
      const uint32_t entry = palette[dst[x]];
      int32_t squares = 0;
      for (int c = 0; c < kAlphaChannels; ++c) {
        const int32_t d = ByteOf(color, c) - ByteOf(entry, c);
        // Unweighted, unlike AlphaDistance: differences of 1, 2, 2 and 0 give 9, a distance of 3.
        // The largest sum, 4 x 255^2 = 260100, fits easily.
        squares += d * d;
      }
      if (squares != 0) sum += Sqrt(TExtended(squares));
    }
  }
  TExtended average = sum / TExtended(pixels);
  KeepInMemory(average);
  return average;
}

}  // namespace korvane
