#include "alpha_box_split.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "extended_float.h"
#include "x87_precision.h"

namespace korvane {

namespace {

// Pixel counts and channel sums are exact integers (a sum of squares stays
// below 255^2 x 2^31); only the scores that compare boxes and cuts, which
// need divisions, are taken in extended precision, with its fixed rounding.
struct TMoments {
  int64_t Count = 0;
  std::array<int64_t, kAlphaChannels> Sum{};

  void Add(uint32_t color, int64_t count) {
    Count += count;
    for (int c = 0; c < kAlphaChannels; ++c) Sum[c] += count * ByteOf(color, c);
  }
  // Sum over channels of weight x sum^2 / count: the part of the squared
  // error a split can change (the error is the sum of squares less this).
  TExtended Explained() const {
    TExtended total(0);
    if (Count == 0) return total;
    const TExtended n(Count);
    for (int c = 0; c < kAlphaChannels; ++c) {
      const TExtended s(Sum[c]);
      total += TExtended(kAlphaWeights[c]) * (s * s / n);
    }
    return total;
  }
};

struct TAlphaBox {
  std::size_t Begin, End;  // its colors in the list
  TExtended Score;         // weighted squared error; 0 when it cannot split
  int Channel = 0;         // where it is best split: colors of the channel
  int Cut = 0;             // at or below Cut go to the first half
};

// The best cut of a box over all four channels: the one that leaves the
// most explained (least remaining) error; the first such in channel and
// position order on ties. Score stays 0 for a box of one color.
void Measure(const std::vector<TAlphaColor>& colors, TAlphaBox& box) {
  box.Score = TExtended(0);
  if (box.End - box.Begin < 2) return;
  // One pass fills the moments of every value of every channel.
  std::vector<TMoments> bins(kAlphaChannels * 256);
  TMoments all;
  int64_t squares = 0;
  for (std::size_t i = box.Begin; i < box.End; ++i) {
    const uint32_t color = colors[i].Color;
    const int64_t count = colors[i].Count;
    all.Add(color, count);
    for (int c = 0; c < kAlphaChannels; ++c) {
      const int64_t v = ByteOf(color, c);
      squares += kAlphaWeights[c] * v * v * count;
      bins[static_cast<std::size_t>(256 * c + v)].Add(color, count);
    }
  }
  const TExtendedPrecisionScope precision;
  box.Score = TExtended(squares) - all.Explained();
  bool found = false;
  TExtended best(0);
  for (int c = 0; c < kAlphaChannels; ++c) {
    TMoments below;
    for (int cut = 0; cut < 255; ++cut) {
      const TMoments& bin = bins[static_cast<std::size_t>(256 * c + cut)];
      if (bin.Count == 0) continue;
      for (int d = 0; d < kAlphaChannels; ++d) below.Sum[d] += bin.Sum[d];
      below.Count += bin.Count;
      if (below.Count == all.Count) break;
      TMoments above;
      above.Count = all.Count - below.Count;
      for (int d = 0; d < kAlphaChannels; ++d) above.Sum[d] = all.Sum[d] - below.Sum[d];
      const TExtended explained = below.Explained() + above.Explained();
      if (!found || explained > best) {
        found = true;
        best = explained;
        box.Channel = c;
        box.Cut = cut;
      }
    }
  }
  KeepInMemory(box.Score);
  // A box of two or more colors always differs in some channel, so a cut
  // was found.
}

uint32_t MeanOf(const std::vector<TAlphaColor>& colors, const TAlphaBox& box) {
  TMoments m;
  for (std::size_t i = box.Begin; i < box.End; ++i) m.Add(colors[i].Color, colors[i].Count);
  int mean[kAlphaChannels];
  for (int c = 0; c < kAlphaChannels; ++c) {
    // Rounded half up, exactly. A premultiplied channel never exceeds
    // alpha, and the rounded means keep that order.
    mean[c] = static_cast<int>((2 * m.Sum[c] + m.Count) / (2 * m.Count));
  }
  return MakeAlphaColor(mean[0], mean[1], mean[2], mean[3]);
}

}  // namespace

TAlphaPalette SplitAlphaBoxes(std::vector<TAlphaColor>& colors, int entries, TReductionHost& host) {
  TAlphaPalette palette;
  if (colors.empty() || entries < 1) return palette;
  std::vector<TAlphaBox> boxes{{0, colors.size(), TExtended(0)}};
  Measure(colors, boxes[0]);
  while (static_cast<int>(boxes.size()) < entries) {
    std::size_t chosen = 0;
    {
      const TExtendedPrecisionScope precision;
      for (std::size_t b = 1; b < boxes.size(); ++b) {
        if (boxes[b].Score > boxes[chosen].Score) chosen = b;
      }
      if (!(boxes[chosen].Score > TExtended(0))) break;
    }
    TAlphaBox& box = boxes[chosen];
    const int channel = box.Channel, cut = box.Cut;
    // The halves' sums do not depend on the order within them.
    const auto middle = std::partition(
        colors.begin() + static_cast<std::ptrdiff_t>(box.Begin),
        colors.begin() + static_cast<std::ptrdiff_t>(box.End),
        [&](const TAlphaColor& color) { return ByteOf(color.Color, channel) <= cut; });
    const auto split = static_cast<std::size_t>(middle - colors.begin());
    TAlphaBox upper{split, box.End, TExtended(0)};
    box.End = split;
    Measure(colors, box);
    Measure(colors, upper);
    boxes.push_back(upper);
    host.ProcessMessages();
  }
  for (const TAlphaBox& box : boxes) palette.push_back(MeanOf(colors, box));
  return palette;
}

}  // namespace korvane
