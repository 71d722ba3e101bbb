// The image's distinct colors with their pixel counts, taken once from the
// histogram. The box split and the K-means refinement both work from this
// compact list instead of the 64 MiB of counters.
#pragma once

#include <cstdint>
#include <vector>

#include "color_histogram.h"
#include "color_types.h"

namespace korvane {

struct TDistinctColor {
  uint32_t Color;  // the color key; the fourth byte is 0
  int32_t Count;   // its pixels
};

// The colors grouped by search cell, so that a K-means pass answers all
// colors of a cell against the cell's candidate list in one go; within a
// cell they follow ascending histogram index. Every consumer adds integer
// counts and sums over them, where the order cannot matter.
struct TDistinctColors {
  std::vector<TDistinctColor> Colors;
  // Colors of cell c are Colors[CellStart[c]] .. Colors[CellStart[c + 1] - 1].
  // On the heap: the 16 KiB would otherwise sit in the driver's frame, twice
  // with the collection's result, through every event the host handles, and
  // a nested run stacks them once more for each level.
  std::vector<int32_t> CellStart = std::vector<int32_t>(kCellCount + 1, 0);
};

// Every color whose counter is non-zero, with its count, gathered by up to
// `threads` threads (the list is the same for any number).
TDistinctColors CollectDistinctColors(const TColorHistogram& histogram, int distinctCount,
                                      int threads = 1);

}  // namespace korvane
