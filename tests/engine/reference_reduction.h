// A deliberately plain second implementation of the whole reduction, written
// from the rules alone: a map for the histogram, box marginals from the
// distinct colors, full palette scans instead of candidate lists, no cache,
// the diffusion kernels written out term by term. The engine's optimised
// stages are checked against it bit for bit. Its extended-precision
// arithmetic is the engine's TExtended (the x87's long double, or the
// software type with the same roundings), which has tests of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "extended_float.h"

namespace korvane::test {

struct TReferenceResult {
  int distinct = 0;
  std::vector<uint32_t> palette;  // 16 or 256 entries
  std::vector<uint8_t> indices;   // row order
  TExtended averageError = TExtended(0);
};

// pixels: 32-bit values in row order (channel 0 in the low byte).
// dither: 0 none, 1 Floyd-Steinberg, 2 Sierra.
TReferenceResult ReferenceReduce(const std::vector<uint32_t>& pixels, int width, int height,
                                 int colorCount, int dither, bool kmeans);

}  // namespace korvane::test
