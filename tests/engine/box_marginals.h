// The marginal counts of a box's pixels as the tests need them: straight from
// every histogram counter inside the box, or from a list of colors. The
// program keeps its counts in the split loop instead; these are the plain
// sums its counts are held against.
#pragma once

#include <cstdint>
#include <vector>

#include "box_measure.h"
#include "color_histogram.h"
#include "color_types.h"

namespace korvane::test {

inline TMarginals MarginalsInBox(const TColorBox& box, const TColorHistogram& histogram) {
  TMarginals marginals{};
  const TChannelRange* r = box.Ranges;
  for (int i0 = r[0].Lo; i0 <= r[0].Hi; ++i0) {
    for (int i1 = r[1].Lo; i1 <= r[1].Hi; ++i1) {
      for (int i2 = r[2].Lo; i2 <= r[2].Hi; ++i2) {
        const int32_t count = histogram[HistogramIndex(i0, i1, i2)];
        marginals[0][i0] += count;
        marginals[1][i1] += count;
        marginals[2][i2] += count;
      }
    }
  }
  return marginals;
}

inline TMarginals MarginalsOfColors(const std::vector<TDistinctColor>& colors) {
  TMarginals marginals{};
  for (const TDistinctColor& color : colors) {
    for (int c = 0; c < 3; ++c) marginals[c][Channel(color.Color, c)] += color.Count;
  }
  return marginals;
}

}  // namespace korvane::test
