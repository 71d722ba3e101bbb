#include "box_split.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace korvane {

void InsertBoxByScore(TBoxList& boxes, std::unique_ptr<TColorBox> box) {
  auto at = std::find_if(boxes.begin(), boxes.end(),
                         [&](const std::unique_ptr<TColorBox>& b) { return b->Score < box->Score; });
  boxes.insert(at, std::move(box));
}

namespace {

// The lower channel wins on equal spreads.
int SplitChannel(const TColorBox& box) {
  int ch = 0;
  if (box.Ranges[1].Spread > box.Ranges[ch].Spread) ch = 1;
  if (box.Ranges[2].Spread > box.Ranges[ch].Spread) ch = 2;
  return ch;
}

// Splits the parent's colors between the two parts: those with the split
// channel at most floor go to the lower part, those at least ceil to the
// upper one (both, when the two are equal). Each part gets a list of its own
// exact size, counted first. The lower part's marginal counts are added up
// on the way; the upper part's are the parent's less the lower part's, plus
// the plane both share, all whole numbers, so they are exactly the counts a
// pass over the upper part's colors would give.
void SplitColors(const std::vector<TDistinctColor>& colors, const TColorBox& parent, int ch,
                 int floor, int ceil, TColorBox& lower, TColorBox& upper) {
  const int shift = 8 * ch;
  std::size_t lowerCount = 0, upperCount = 0;
  for (const TDistinctColor& c : colors) {
    const int v = static_cast<int>(c.Color >> shift & 0xFF);
    lowerCount += v <= floor;
    upperCount += v >= ceil;
  }
  // One spare slot each: every color is written to both lists and kept
  // where it belongs, which spares the loop a hard-to-predict branch.
  lower.Colors.resize(lowerCount + 1);
  upper.Colors.resize(upperCount + 1);
  TDistinctColor* lo = lower.Colors.data();
  TDistinctColor* hi = upper.Colors.data();
  TMarginals& m = lower.Marginals;
  for (auto& channel : m) channel.fill(0);
  TMarginals shared{};
  const bool sharedPlane = floor == ceil;
  for (const TDistinctColor& c : colors) {
    const int v = static_cast<int>(c.Color >> shift & 0xFF);
    const bool inLower = v <= floor, inUpper = v >= ceil;
    *lo = c;
    *hi = c;
    lo += inLower;
    hi += inUpper;
    const int32_t n = inLower ? c.Count : 0;
    m[0][Channel(c.Color, 0)] += n;
    m[1][Channel(c.Color, 1)] += n;
    m[2][Channel(c.Color, 2)] += n;
    if (sharedPlane && v == floor) {
      shared[0][Channel(c.Color, 0)] += c.Count;
      shared[1][Channel(c.Color, 1)] += c.Count;
      shared[2][Channel(c.Color, 2)] += c.Count;
    }
  }
  lower.Colors.pop_back();
  upper.Colors.pop_back();
  for (int k = 0; k < 3; ++k) {
    for (int v = 0; v < 256; ++v) {
      upper.Marginals[k][v] = parent.Marginals[k][v] - m[k][v] + shared[k][v];
    }
  }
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
  // The first box reads the caller's list instead of a copy of its own; it
  // is the only box, so the first split is always its split.
  auto first = FirstBox();
  bool firstSplit = true;
  TMarginals& m = first->Marginals;
  for (auto& channel : m) channel.fill(0);
  for (const TDistinctColor& color : colors) {
    m[0][Channel(color.Color, 0)] += color.Count;
    m[1][Channel(color.Color, 1)] += color.Count;
    m[2][Channel(color.Color, 2)] += color.Count;
  }
  MeasureBox(*first, m);
  boxes.push_back(std::move(first));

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
    SplitColors(firstSplit ? colors : head->Colors, *head, ch, floor, ceil, *lower, *upper);
    firstSplit = false;
    head.reset();  // the parent's list goes back before the parts are measured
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

void BoxesToPalette(const TBoxList& boxes, TPalette& palette, int colorCount,
                    TSearchState& search) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TChannelRange* r = boxes[i]->Ranges;
    palette[i] = MakeColor(RoundMean(r[0].Mean), RoundMean(r[1].Mean), RoundMean(r[2].Mean));
  }
  SortPalette(palette, colorCount);
  ClearIndexLists(search);
}

}  // namespace korvane
