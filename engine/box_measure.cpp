#include "box_measure.h"

#include <algorithm>
#include <bit>

#include "extended_float.h"
#include "x87_precision.h"

namespace korvane {

void CountMarginals(const TColorBox& box, const TColorHistogram& histogram, TMarginals& marginals) {
  for (auto& m : marginals) m.fill(0);
  const TChannelRange* r = box.Ranges;
  // Only non-zero counters add anything, so the walk goes over the occupancy
  // bits of each (channel 0, channel 1) row of the box, 64 values of
  // channel 2 at a time, and reads the counters of the set bits alone.
  const int firstWord = r[2].Lo >> 6, lastWord = r[2].Hi >> 6;
  const uint64_t firstMask = ~uint64_t{0} << (r[2].Lo & 63);
  const uint64_t lastMask = ~uint64_t{0} >> (63 - (r[2].Hi & 63));
  const uint64_t* occupied = histogram.Occupied();
  for (int i0 = r[0].Lo; i0 <= r[0].Hi; ++i0) {
    int64_t plane = 0;
    for (int i1 = r[1].Lo; i1 <= r[1].Hi; ++i1) {
      const uint32_t rowStart = HistogramIndex(i0, i1, 0);
      const uint64_t* words = occupied + (rowStart >> 6);
      int32_t row = 0;
      for (int w = firstWord; w <= lastWord; ++w) {
        uint64_t bits = words[w];
        if (w == firstWord) bits &= firstMask;
        if (w == lastWord) bits &= lastMask;
        for (; bits != 0; bits &= bits - 1) {
          const int i2 = w * 64 + std::countr_zero(bits);
          const int32_t n = histogram[rowStart + i2];
          row += n;
          marginals[2][i2] += n;
        }
      }
      marginals[1][i1] += row;
      plane += row;
    }
    marginals[0][i0] += static_cast<int32_t>(plane);
  }
}

void ShrinkBox(TColorBox& box, const TMarginals& marginals) {
  for (int c = 0; c < 3; ++c) {
    TChannelRange& range = box.Ranges[c];
    const auto& m = marginals[c];
    for (int v = range.Lo; v <= range.Hi; ++v) {
      if (m[v] != 0) {
        range.Lo = v;
        break;
      }
    }
    for (int v = range.Hi; v >= range.Lo; --v) {
      if (m[v] != 0) {
        range.Hi = v;
        break;
      }
    }
  }
}

namespace {

// Mean and weighted spread of one channel from its marginal counts. The
// roundings are part of the result: ties between boxes and channels are
// decided by them, so each intermediate has the width given here.
void MeasureChannel(TChannelRange& range, const std::array<int32_t, 256>& m, int weight) {
  int64_t total = 0, sum = 0;
  for (int v = range.Lo; v <= range.Hi; ++v) {
    total += m[v];
    sum += static_cast<int64_t>(v) * m[v];
  }
  if (total == 0) {
    // Only the first box of an image without pixels gets here: it has
    // nothing to average, so it counts as a single black color that is never
    // split, and the palette entry it yields is black like an unfilled one.
    range.Mean = 0.0;
    range.Spread = 0.0;
    return;
  }
  // Quotient in extended precision, stored as a double.
  const double mean = static_cast<double>(TExtended(sum) / TExtended(total));
  double deviation = 0.0;
  for (int v = range.Lo; v <= range.Hi; ++v) {
    // Values without pixels would add an exact 0 and leave the sum as it is.
    if (m[v] == 0) continue;
    const TExtended d = TExtended(v) - TExtended(mean);
    const TExtended term = d * d * TExtended(m[v]);
    deviation = static_cast<double>(TExtended(deviation) + term);
  }
  range.Mean = mean;
  range.Spread = static_cast<double>(TExtended(weight) * TExtended(deviation));
}

}  // namespace

void MeasureBox(TColorBox& box, const TMarginals& marginals) {
  // The means and spreads, and the order of the boxes that follows from
  // them, are defined with 64-bit significands whatever the caller left.
  const TExtendedPrecisionScope precision;
  ShrinkBox(box, marginals);
  for (int c = 0; c < 3; ++c) MeasureChannel(box.Ranges[c], marginals[c], ChannelWeights[c]);
  box.Score = std::max({box.Ranges[0].Spread, box.Ranges[1].Spread, box.Ranges[2].Spread});
}

void MeasureBox(TColorBox& box, const TColorHistogram& histogram) {
  TMarginals marginals;
  CountMarginals(box, histogram, marginals);
  MeasureBox(box, marginals);
}

void MeasureBox(TColorBox& box) {
  TMarginals& marginals = box.Marginals;
  for (auto& m : marginals) m.fill(0);
  for (const TDistinctColor& color : box.Colors) {
    marginals[0][Channel(color.Color, 0)] += color.Count;
    marginals[1][Channel(color.Color, 1)] += color.Count;
    marginals[2][Channel(color.Color, 2)] += color.Count;
  }
  MeasureBox(box, marginals);
}

}  // namespace korvane
