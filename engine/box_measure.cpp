#include "box_measure.h"

#include <algorithm>
#include <bit>

#include "extended_float.h"
#include "x87_precision.h"

namespace korvane {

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

}  // namespace korvane
