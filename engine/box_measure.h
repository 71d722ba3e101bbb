// Measuring a box of color space against the histogram: its per-channel
// extent shrunk to the occupied values, the channel means and the weighted
// spreads that decide which box is split next and where.
#pragma once

#include <array>
#include <cstdint>

#include <memory>
#include <vector>

#include "color_histogram.h"
#include "color_types.h"
#include "distinct_colors.h"

namespace korvane {

struct TChannelRange {
  int32_t Lo;
  int32_t Hi;
  double Mean;
  // Channel weight times the sum over the box's pixels of (value - Mean)^2:
  // a sum, not an average, so it grows with the number of pixels.
  double Spread;
};

// Per channel, the number of the box's pixels having each value.
using TMarginals = std::array<std::array<int32_t, 256>, 3>;

struct TColorBox {
  TChannelRange Ranges[3];
  double Score;  // the largest Spread; 0 for a box of a single color
  // The distinct colors inside the ranges, for measuring a box from a list
  // of its own (MeasureBox below).
  std::vector<TDistinctColor> Colors;
  // The split loop's view of the box's colors: the stretch Begin .. End of
  // a list that the loop sorts in place, kept alive by Storage. A part of a
  // split holds exactly the colors of its parent on its side of the cut
  // (shrinking never drops a color), so the parts' stretches are the
  // parent's, sorted into two.
  std::shared_ptr<std::vector<TDistinctColor>> Storage;
  TDistinctColor* Begin = nullptr;
  TDistinctColor* End = nullptr;
  // The marginal counts of the box's colors, kept by the split loop: the
  // counts of one part of a split follow from those of its parent and of the
  // colors sorted into the other part.
  TMarginals Marginals;
};

// Narrows each channel's Lo..Hi to the first and last value that has pixels;
// a channel with no pixels in its range keeps its range.
void ShrinkBox(TColorBox& box, const TMarginals& marginals);

// Shrinks the box to its occupied values and recomputes every Mean, Spread
// and the Score, from the marginal counts of the box's pixels.
void MeasureBox(TColorBox& box, const TMarginals& marginals);

}  // namespace korvane
