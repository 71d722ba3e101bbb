// K-means refinement of the split palette: a fixed number of passes, each
// assigning every distinct color (weighted by its pixel count) to its nearest
// entry and moving each of the first N entries to the rounded mean of the
// colors assigned to it. Entries from N on are never moved.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "color_histogram.h"
#include "color_types.h"
#include "nearest_search.h"

namespace korvane {

struct TDistinctColor {
  uint32_t Color;  // the color key; the fourth byte is 0
  int32_t Count;   // its pixels
};

// The distinct colors grouped by search cell, so that a pass answers all
// colors of a cell against the cell's candidate list in one go. Within a
// cell they follow ascending histogram index. Which color is added to a
// cluster first cannot matter: the sums are exact integers.
struct TDistinctColors {
  std::vector<TDistinctColor> Colors;
  // Colors of cell c are Colors[CellStart[c]] .. Colors[CellStart[c + 1] - 1].
  std::array<int32_t, TSearchState::kCells + 1> CellStart{};
};

// The sums are whole numbers far below 2^53, so 64-bit integers hold exactly
// the values that Doubles would, and their order of addition cannot matter.
struct TClusterSum {
  int64_t Sum[3];
  uint32_t Count;
};

// Every color whose counter is non-zero, with its count.
TDistinctColors CollectDistinctColors(const TColorHistogram& histogram, int distinctCount);

// One assignment and one update of palette entries 0 .. colorCount - 1.
void KMeansPass(const TDistinctColors& colors, TPalette& palette, int colorCount,
                std::vector<TClusterSum>& clusters, TSearchState& search);

// Runs the given number of passes (none for 0 or less) over the image's
// distinct colors. Leaves the candidate lists empty.
void RefinePaletteKMeans(int distinctCount, TPalette& palette, const TColorHistogram& histogram,
                         int passes, int colorCount, TSearchState& search);

}  // namespace korvane
