#include "distinct_colors.h"

#include <bit>

namespace korvane {

TDistinctColors CollectDistinctColors(const TColorHistogram& histogram, int distinctCount) {
  TDistinctColors out;
  out.Colors.reserve(distinctCount > 0 ? distinctCount : 0);
  const uint64_t* occupied = histogram.Occupied();
  // A cell spans 16 values of channel 2 inside each of its 256 (channel 0,
  // channel 1) rows: a 16-bit piece of one occupancy word per row.
  for (int cell = 0; cell < kCellCount; ++cell) {
    out.CellStart[cell] = static_cast<int32_t>(out.Colors.size());
    const int i0 = cell >> 8, i1 = cell >> 4 & 15, i2 = cell & 15;
    for (int c0 = 16 * i0; c0 < 16 * i0 + 16; ++c0) {
      for (int c1 = 16 * i1; c1 < 16 * i1 + 16; ++c1) {
        const uint32_t rowStart = HistogramIndex(c0, c1, 0);
        const uint64_t word = occupied[(rowStart >> 6) + (i2 >> 2)];
        for (uint32_t bits = word >> (16 * (i2 & 3)) & 0xFFFF; bits != 0; bits &= bits - 1) {
          const int c2 = 16 * i2 + std::countr_zero(bits);
          out.Colors.push_back({MakeColor(c0, c1, c2), histogram[rowStart + c2]});
        }
      }
    }
  }
  out.CellStart[kCellCount] = static_cast<int32_t>(out.Colors.size());
  return out;
}

}  // namespace korvane
