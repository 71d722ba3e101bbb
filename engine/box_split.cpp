#include "box_split.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "x87_precision.h"

namespace korvane {

void InsertBoxByScore(TBoxList& boxes, std::unique_ptr<TColorBox> box) {
  auto at = std::find_if(boxes.begin(), boxes.end(), [&](const std::unique_ptr<TColorBox>& b) {
    return b->Score < box->Score;
  });
  boxes.insert(at, std::move(box));
}

namespace {

// The marginal tables a split adds up, 9 KiB: one set per split loop, on the
// heap, so that they take no room on the stack of a loop that hands events
// to the host (where a nested run may start another loop, and another).
struct TSplitScratch {
  TMarginals Counts[2];
  TMarginals Below;
};

void Clear(TMarginals& m) {
  for (auto& channel : m) channel.fill(0);
}

// The lower channel wins on equal spreads.
int SplitChannel(const TColorBox& box) {
  int ch = 0;
  if (box.Ranges[1].Spread > box.Ranges[ch].Spread) ch = 1;
  if (box.Ranges[2].Spread > box.Ranges[ch].Spread) ch = 2;
  return ch;
}

// Moves the colors of [first, end) whose split-channel value passes the
// test to the front, keeping no order, and returns where the others begin;
// the marginal counts of the ones moved are added to `moved`. Every color is
// swapped whether it moves or not, which spares the loop a hard-to-predict
// branch; neighbouring colors often share a channel value, so their counts
// go to two tables in turn (`counts`), halving the waits of one addition on
// the one before it in the same counter.
template <typename TTest>
TDistinctColor* Partition(TDistinctColor* first, TDistinctColor* end, int shift, TTest passes,
                          TMarginals& moved, TMarginals (&counts)[2]) {
  Clear(counts[0]);
  Clear(counts[1]);
  TDistinctColor* store = first;
  for (TDistinctColor* at = first; at != end; ++at) {
    const TDistinctColor c = *at;
    const bool move = passes(static_cast<int>(c.Color >> shift & 0xFF));
    *at = *store;
    *store = c;
    store += move;
    const int32_t n = move ? c.Count : 0;
    TMarginals& m = counts[(at - first) & 1];
    m[0][Channel(c.Color, 0)] += n;
    m[1][Channel(c.Color, 1)] += n;
    m[2][Channel(c.Color, 2)] += n;
  }
  for (int k = 0; k < 3; ++k) {
    for (int v = 0; v < 256; ++v) moved[k][v] += counts[0][k][v] + counts[1][k][v];
  }
  return store;
}

// Splits the parent's colors between the two parts: those with the split
// channel at most floor go to the lower part, those at least ceil to the
// upper one (both, when the two are equal). The parent's stretch of colors
// is sorted in place into the two parts' stretches; when the two share a
// plane, the upper part gets a copy of its colors of its own. The parts'
// marginal counts follow from the parent's and those added up on the way,
// all whole numbers, so they are exactly the counts a pass over each part's
// colors would give.
void SplitColors(TColorBox& parent, int ch, int floor, int ceil, TColorBox& lower, TColorBox& upper,
                 TSplitScratch& scratch) {
  const int shift = 8 * ch;
  TMarginals& below = scratch.Below;  // the colors strictly below ceil
  Clear(below);
  TDistinctColor* const mid = Partition(
      parent.Begin, parent.End, shift, [&](int v) { return v < ceil; }, below, scratch.Counts);
  lower.Storage = parent.Storage;
  lower.Begin = parent.Begin;
  lower.Marginals = below;
  upper.Marginals = parent.Marginals;
  for (int k = 0; k < 3; ++k) {
    for (int v = 0; v < 256; ++v) upper.Marginals[k][v] -= below[k][v];
  }
  if (floor != ceil) {
    lower.End = mid;
    upper.Storage = parent.Storage;
    upper.Begin = mid;
    upper.End = parent.End;
    return;
  }
  // The plane k = floor = ceil goes to both: first behind the lower part's
  // other colors, then into the upper part's own copy.
  TDistinctColor* const planeEnd = Partition(
      mid, parent.End, shift, [&](int v) { return v == floor; }, lower.Marginals, scratch.Counts);
  lower.End = planeEnd;
  upper.Storage = std::make_shared<std::vector<TDistinctColor>>(mid, parent.End);
  upper.Begin = upper.Storage->data();
  upper.End = upper.Begin + upper.Storage->size();
}

std::unique_ptr<TColorBox> FirstBox() {
  auto box = std::make_unique<TColorBox>();
  for (TChannelRange& r : box->Ranges) {
    r.Lo = 0;
    r.Hi = 255;
  }
  return box;
}

}  // namespace

void SplitBoxes(const std::vector<TDistinctColor>& colors, int colorCount, TBoxList& boxes,
                TReductionHost& host) {
  // The spreads are measured in extended precision by MeasureBox, which sets
  // it for each measurement: the loop hands events to the host after every
  // split, and whatever runs there may change the x87 word, so no precision
  // set here could be trusted after the first split.
  // One copy of the colors, which the splits sort in place.
  auto first = FirstBox();
  first->Storage = std::make_shared<std::vector<TDistinctColor>>(colors);
  first->Begin = first->Storage->data();
  first->End = first->Begin + first->Storage->size();
  TMarginals& m = first->Marginals;
  for (auto& channel : m) channel.fill(0);
  for (const TDistinctColor& color : colors) {
    m[0][Channel(color.Color, 0)] += color.Count;
    m[1][Channel(color.Color, 1)] += color.Count;
    m[2][Channel(color.Color, 2)] += color.Count;
  }
  MeasureBox(*first, m);
  boxes.push_back(std::move(first));
  const auto scratch = std::make_unique<TSplitScratch>();

  while (static_cast<int>(boxes.size()) < colorCount) {
    if (boxes.front()->Score == 0.0) break;  // every box holds a single color
    std::unique_ptr<TColorBox> head = std::move(boxes.front());
    boxes.erase(boxes.begin());

    // A whole-number mean k leaves the plane k in both parts: its pixels
    // count in the lower box and in the upper one.
    const int ch = SplitChannel(*head);
    const double mean = head->Ranges[ch].Mean;
    const int floor = static_cast<int32_t>(std::floor(mean));
    const int ceil = static_cast<int32_t>(std::ceil(mean));
    auto lower = std::make_unique<TColorBox>();
    auto upper = std::make_unique<TColorBox>();
    std::copy(std::begin(head->Ranges), std::end(head->Ranges), lower->Ranges);
    std::copy(std::begin(head->Ranges), std::end(head->Ranges), upper->Ranges);
    lower->Ranges[ch].Hi = floor;
    upper->Ranges[ch].Lo = ceil;
    SplitColors(*head, ch, floor, ceil, *lower, *upper, *scratch);
    head.reset();
    MeasureBox(*lower, lower->Marginals);
    InsertBoxByScore(boxes, std::move(lower));
    MeasureBox(*upper, upper->Marginals);
    InsertBoxByScore(boxes, std::move(upper));

    host.ProcessMessages();
  }
}

void SortPalette(TPalette& palette, int count) {
  const auto n = std::min<std::size_t>(count > 0 ? count : 0, palette.size());
  std::sort(palette.begin(), palette.begin() + n);
}

void BoxesToPalette(const TBoxList& boxes, TPalette& palette, int colorCount) {
  const TExtendedPrecisionScope precision;  // the rounding of the means
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TChannelRange* r = boxes[i]->Ranges;
    palette[i] = MakeColor(RoundMean(r[0].Mean), RoundMean(r[1].Mean), RoundMean(r[2].Mean));
  }
  SortPalette(palette, colorCount);
}

}  // namespace korvane
