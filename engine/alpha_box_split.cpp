#include "alpha_box_split.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "extended_float.h"
#include "x87_precision.h"

namespace korvane {

namespace {

// a > b for the engine's extended type, which in its software form has no
// comparison: the sign of the difference, exact in sign as neither
// underflows.
bool Greater(const TExtended& a, const TExtended& b) {
  const TExtended d = a - b;
  return ToLongDouble(d) > 0.0L;
}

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
  // Sum over channels of weight x sum^2, over the count: the part of the
  // squared error a split can change (the error is the sum of squares less
  // this). One division, not one per channel: a split weighs some thousand
  // cuts, and the divisions were most of its time.
  TExtended Explained() const {
    TExtended total(0);
    if (Count == 0) return total;
    for (int c = 0; c < kAlphaChannels; ++c) {
      const TExtended s(Sum[c]);
      total += TExtended(kAlphaWeights[c]) * (s * s);
    }
    return total / TExtended(Count);
  }
};

struct TAlphaBox {
  std::size_t Begin, End;  // its colors in the list
  TExtended Score;         // weighted squared error; 0 when it cannot split
  int Channel = 0;         // where it is best split: colors of the channel
  int Cut = 0;             // at or below Cut go to the first half
};

// The cut along one channel that leaves the most explained error, the
// first such on ties; false when every color has the same value there.
bool CutAlong(const std::vector<TAlphaColor>& colors, const TMoments& all, int channel,
              TAlphaBox& box) {
  std::array<TMoments, 256> bins;
  for (std::size_t i = box.Begin; i < box.End; ++i) {
    bins[static_cast<std::size_t>(ByteOf(colors[i].Color, channel))].Add(colors[i].Color,
                                                                         colors[i].Count);
  }
  bool found = false;
  TExtended best(0);
  TMoments below;
  for (int cut = 0; cut < 255; ++cut) {
    const TMoments& bin = bins[static_cast<std::size_t>(cut)];
    if (bin.Count == 0) continue;
    for (int d = 0; d < kAlphaChannels; ++d) below.Sum[d] += bin.Sum[d];
    below.Count += bin.Count;
    if (below.Count == all.Count) break;
    TMoments above;
    above.Count = all.Count - below.Count;
    for (int d = 0; d < kAlphaChannels; ++d) above.Sum[d] = all.Sum[d] - below.Sum[d];
    const TExtended explained = below.Explained() + above.Explained();
    if (!found || Greater(explained, best)) {
      found = true;
      best = explained;
      box.Cut = cut;
    }
  }
  return found;
}

// The box's weighted squared error, and its best cut along the channel of
// greatest weighted spread: the one that leaves the most explained (least
// remaining) error; the first such on ties, as for the channel. Cutting
// only along the most spread channel costs a quarter of trying all four,
// for nearly the same palette. Score stays 0 for a box of one color.
void Measure(const std::vector<TAlphaColor>& colors, TAlphaBox& box) {
  box.Score = TExtended(0);
  if (box.End - box.Begin < 2) return;
  TMoments all;
  std::array<int64_t, kAlphaChannels> squares{};
  for (std::size_t i = box.Begin; i < box.End; ++i) {
    const uint32_t color = colors[i].Color;
    const int64_t count = colors[i].Count;
    all.Add(color, count);
    for (int c = 0; c < kAlphaChannels; ++c) {
      const int64_t v = ByteOf(color, c);
      squares[c] += v * v * count;
    }
  }
  const TExtendedPrecisionScope precision;
  const TExtended n(all.Count);
  TExtended widest(0);
  box.Channel = 0;
  for (int c = 0; c < kAlphaChannels; ++c) {
    const TExtended s(all.Sum[c]);
    const TExtended spread = TExtended(kAlphaWeights[c]) * (TExtended(squares[c]) - s * s / n);
    box.Score += spread;
    if (Greater(spread, widest)) {
      widest = spread;
      box.Channel = c;
    }
  }
  KeepInMemory(box.Score);
  // The most spread channel as the sums see it; should rounding have hidden
  // its spread, the other channels in turn.
  for (int k = 0; k < kAlphaChannels; ++k) {
    const int channel = (box.Channel + k) % kAlphaChannels;
    if (CutAlong(colors, all, channel, box)) {
      box.Channel = channel;
      return;
    }
  }
  box.Score = TExtended(0);  // every color alike after all: not split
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
        if (Greater(boxes[b].Score, boxes[chosen].Score)) chosen = b;
      }
      if (!Greater(boxes[chosen].Score, TExtended(0))) break;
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
