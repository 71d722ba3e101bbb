#include "distinct_colors.h"

#include <algorithm>
#include <bit>

#include "popcount_build.h"
#include "work_team.h"

namespace korvane {

namespace {

// A cell spans 16 values of channel 2 inside each of its 256 (channel 0,
// channel 1) rows: a 16-bit piece of one occupancy word per row. Calls
// visit(c0, c1, c2bits, rowStart) for each row of the cell, c2bits holding
// the occupied values of channel 2 from the cell's lowest one on.
template <typename TVisit>
void ForCellRows(const uint64_t* occupied, int cell, TVisit visit) {
  const int i0 = cell >> 8, i1 = cell >> 4 & 15, i2 = cell & 15;
  for (int c0 = 16 * i0; c0 < 16 * i0 + 16; ++c0) {
    for (int c1 = 16 * i1; c1 < 16 * i1 + 16; ++c1) {
      const uint32_t rowStart = HistogramIndex(c0, c1, 0);
      const uint64_t word = occupied[(rowStart >> 6) + (i2 >> 2)];
      visit(c0, c1, static_cast<uint32_t>(word >> (16 * (i2 & 3)) & 0xFFFF), rowStart);
    }
  }
}

// The number of colors of each cell from first to end, a 16-bit piece of
// an occupancy word per row of a cell. Inlined into the two builds below:
// __builtin_popcount becomes whichever count the build has.
[[gnu::always_inline]] inline void CountCellColors(const uint64_t* occupied, int first, int end,
                                                   int32_t* sizes) {
  for (int cell = first; cell < end; ++cell) {
    const int i0 = cell >> 8, i1 = cell >> 4 & 15, i2 = cell & 15;
    const int shift = 16 * (i2 & 3);
    int n = 0;
    for (int c0 = 16 * i0; c0 < 16 * i0 + 16; ++c0) {
      for (int c1 = 16 * i1; c1 < 16 * i1 + 16; ++c1) {
        const uint64_t word = occupied[(HistogramIndex(c0, c1, 0) >> 6) + (i2 >> 2)];
        n += __builtin_popcount(static_cast<uint32_t>(word >> shift & 0xFFFF));
      }
    }
    sizes[cell] = n;
  }
}

KORVANE_POPCOUNT_BUILD void CountCellColorsWithInstruction(const uint64_t* occupied, int first,
                                                           int end, int32_t* sizes) {
  CountCellColors(occupied, first, end, sizes);
}

void CountCellColorsPlain(const uint64_t* occupied, int first, int end, int32_t* sizes) {
  CountCellColors(occupied, first, end, sizes);
}

void FillCell(const TColorHistogram& histogram, int cell, TDistinctColor* out) {
  const int lo2 = 16 * (cell & 15);
  ForCellRows(histogram.Occupied(), cell, [&](int c0, int c1, uint32_t bits, uint32_t rowStart) {
    for (; bits != 0; bits &= bits - 1) {
      const int c2 = lo2 + std::countr_zero(bits);
      *out++ = {MakeColor(c0, c1, c2), histogram[rowStart + c2]};
    }
  });
}

}  // namespace

// The occupancy bits give the number of colors again, cell by cell, which
// is what places each cell's colors; the count from the histogram pass is
// not needed here.
TDistinctColors CollectDistinctColors(const TColorHistogram& histogram, int /*distinctCount*/,
                                      int threads) {
  TDistinctColors out;
  const uint64_t* occupied = histogram.Occupied();
  // First every cell's number of colors, which places each cell's colors in
  // the list; then the cells are filled, each part writing its own stretch.
  std::vector<int32_t> sizes(kCellCount);  // 16 KiB: kept off the stack
  RunParts(threads, [&](int part, int parts) {
    const int first = kCellCount * part / parts, end = kCellCount * (part + 1) / parts;
    if (HasPopcountInstruction()) {
      CountCellColorsWithInstruction(occupied, first, end, sizes.data());
    } else {
      CountCellColorsPlain(occupied, first, end, sizes.data());
    }
  });
  int32_t start = 0;
  for (int cell = 0; cell < kCellCount; ++cell) {
    out.CellStart[cell] = start;
    start += sizes[cell];
  }
  out.CellStart[kCellCount] = start;
  out.Colors.resize(start);
  RunParts(threads, [&](int part, int parts) {
    // Cells in consecutive runs of about the same number of colors.
    const auto cellAt = [&](int k) {
      const int64_t target = static_cast<int64_t>(start) * k / parts;
      return static_cast<int>(
          std::lower_bound(out.CellStart.begin(), out.CellStart.end() - 1, target) -
          out.CellStart.begin());
    };
    const int first = part == 0 ? 0 : cellAt(part);
    const int end = part + 1 == parts ? kCellCount : cellAt(part + 1);
    for (int cell = first; cell < end; ++cell) {
      if (sizes[cell] == 0) continue;  // most cells of most images
      FillCell(histogram, cell, out.Colors.data() + out.CellStart[cell]);
    }
  });
  return out;
}

}  // namespace korvane
