/*
 * Rejects unusable reduction arguments by throwing before the caller has changed the image, and
 * turns five clock readings into the log's closing line of elapsed seconds.
 */
#include "reduction_checks.h"

#include <climits>
#include <stdexcept>

#include "format_line.h"

namespace korvane {

namespace {

// Interval between two readings of the 32-bit millisecond counter; the
// unsigned subtraction survives one wrap of the counter between them.
double Seconds(uint32_t from, uint32_t to) { return static_cast<uint32_t>(to - from) / 1000.0; }

}  // namespace

void CheckReductionArguments(const TBitmap& bitmap, int colorCount, TDitherMode mode) {
  if (colorCount < 1 || colorCount > 256) {
    throw std::invalid_argument("cannot reduce to " + std::to_string(colorCount) +
                                " colors: the count must lie between 1 and 256");
  }
  // An enum can carry a value that names no mode; the mapping's switch has no default and would
  // then map nothing.
  if (mode != TDitherMode::dmNone && mode != TDitherMode::dmFloydSteinberg &&
      mode != TDitherMode::dmSierra) {
    throw std::invalid_argument("unknown dither mode " + std::to_string(static_cast<int>(mode)));
  }
  // The product is taken in 64 bits because it can exceed int: 65536 x 32768 gives 2147483648, one
  // above INT_MAX, and is refused.
  if (static_cast<int64_t>(bitmap.Width()) * bitmap.Height() > INT_MAX) {
    throw std::length_error(
        "an image of " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height()) +
        " pixels is too large to reduce: at most " + std::to_string(INT_MAX) + " pixels");
  }
}

std::string TimingLine(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t t4) {
  // The first figure spans the whole run; the other four are adjacent stretches of it.
  return FormatLine(
      "%.3fs (MakeHistgram: %.3fs, MakePalette: %.3fs, OptimizePalette: %.3fs, MapColor: %.3fs)",
      Seconds(t0, t4), Seconds(t0, t1), Seconds(t1, t2), Seconds(t2, t3), Seconds(t3, t4));
}

}  // namespace korvane
