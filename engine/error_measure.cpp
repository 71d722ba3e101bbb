#include "error_measure.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "x87_precision.h"

namespace korvane {

namespace {

// Most pixels lie close to their entry, so the roots of the small sums of
// squares are taken once each and looked up; they are the very values Sqrt
// gives. The running sum still grows pixel by pixel in the same order, as
// extended-precision addition is not associative.
constexpr int32_t kTabulated = 4096;

}  // namespace

TExtended AverageError(const TBitmap& source, const TBitmap& destination, const TPalette& palette) {
  const TExtendedPrecisionScope precision;  // the roots and their sum
  const int width = source.Width(), height = source.Height();
  const int64_t pixels = static_cast<int64_t>(width) * height;
  if (pixels == 0) return TExtended(0);
  std::vector<TExtended> roots(kTabulated);
  for (int32_t i = 0; i < kTabulated; ++i) roots[i] = Sqrt(TExtended(i));

  // Squares summed as integers; root and running sum in extended precision.
  TExtended sum(0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = source.ScanLine(y);
    const uint8_t* dst = destination.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, src + 4 * static_cast<std::size_t>(x), 4);
      // An index past a 16-entry palette names one of the logical palette's
      // black entries.
      const uint32_t entry = dst[x] < palette.size() ? palette[dst[x]] : 0;
      int32_t squares = 0;
      for (int c = 0; c < 3; ++c) {
        const int32_t d = Channel(pixel, c) - Channel(entry, c);
        squares += d * d;
      }
      sum += squares < kTabulated ? roots[squares] : Sqrt(TExtended(squares));
    }
  }
  TExtended average = sum / TExtended(pixels);
  // Divided before the scope gives the caller its precision back.
  KeepInMemory(average);
  return average;
}

}  // namespace korvane
