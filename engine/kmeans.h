// K-means refinement of the split palette: a fixed number of passes, each
// assigning every distinct color (weighted by its pixel count) to its nearest
// entry and moving each of the first N entries to the rounded mean of the
// colors assigned to it. Entries from N on are never moved.
#pragma once

#include <cstdint>
#include <vector>

#include "color_types.h"
#include "distinct_colors.h"

namespace korvane {

// The sums are whole numbers far below 2^53, so 64-bit integers hold exactly
// the values that Doubles would, and their order of addition cannot matter.
struct TClusterSum {
  int64_t Sum[3];
  uint32_t Count;
};

// One assignment and one update of palette entries 0 .. colorCount - 1.
// The colors are assigned on up to `threads` threads (the result is the
// same for any number); the entries move on the calling thread.
void KMeansPass(const TDistinctColors& colors, TPalette& palette, int colorCount,
                std::vector<TClusterSum>& clusters, int threads = 1);

// Runs the given number of passes (none for 0 or less) over the image's
// distinct colors; once a pass moves no entry, the rest would move none
// either and are left out.
void RefinePaletteKMeans(const TDistinctColors& colors, TPalette& palette, int passes,
                         int colorCount, int threads = 1);

}  // namespace korvane
