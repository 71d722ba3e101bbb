// Measuring a box of color space against the histogram: its per-channel
// extent shrunk to the occupied values, the channel means and the weighted
// spreads that decide which box is split next and where.
#pragma once

#include <array>
#include <cstdint>

#include "color_histogram.h"
#include "color_types.h"

namespace korvane {

struct TChannelRange {
  int32_t Lo;
  int32_t Hi;
  double Mean;
  // Channel weight times the sum over the box's pixels of (value - Mean)^2:
  // a sum, not an average, so it grows with the number of pixels.
  double Spread;
};

struct TColorBox {
  TChannelRange Ranges[3];
  double Score;  // the largest Spread; 0 for a box of a single color
};

// Per channel, the number of the box's pixels having each value.
using TMarginals = std::array<std::array<int32_t, 256>, 3>;

// Adds up the marginal counts of every histogram cell inside the box.
void CountMarginals(const TColorBox& box, const TColorHistogram& histogram, TMarginals& marginals);

// Narrows each channel's Lo..Hi to the first and last value that has pixels;
// a channel with no pixels in its range keeps its range.
void ShrinkBox(TColorBox& box, const TMarginals& marginals);

// Shrinks the box to its occupied values and recomputes every Mean, Spread
// and the Score.
void MeasureBox(TColorBox& box, const TColorHistogram& histogram);

}  // namespace korvane
