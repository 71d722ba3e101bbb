#include "box_split.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "x87_precision.h"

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

// The colors of one part of a split, in a list of their own exact size: the
// parent's list is given back as soon as both parts have theirs.
template <typename TTest>
std::vector<TDistinctColor> ColorsWhere(const std::vector<TDistinctColor>& colors, TTest inside) {
  const auto test = [&](const TDistinctColor& c) { return inside(c.Color); };
  std::vector<TDistinctColor> part;
  part.reserve(std::count_if(colors.begin(), colors.end(), test));
  std::copy_if(colors.begin(), colors.end(), std::back_inserter(part), test);
  return part;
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
  // The spreads, and the order of the boxes that follows from them, are
  // defined with 64-bit significands whatever the caller left.
  const TExtendedPrecisionScope precision;
  auto first = FirstBox();
  first->Colors = colors;
  MeasureBox(*first);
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
    std::copy(std::begin(head->Ranges), std::end(head->Ranges), lower->Ranges);
    lower->Ranges[ch].Hi = floor;
    lower->Colors = ColorsWhere(head->Colors, [&](uint32_t c) { return Channel(c, ch) <= floor; });
    MeasureBox(*lower);
    InsertBoxByScore(boxes, std::move(lower));

    head->Ranges[ch].Lo = ceil;
    head->Colors = ColorsWhere(head->Colors, [&](uint32_t c) { return Channel(c, ch) >= ceil; });
    MeasureBox(*head);
    InsertBoxByScore(boxes, std::move(head));

    host.ProcessMessages();
  }
}

void SortPalette(TPalette& palette, int count) {
  const auto n = std::min<std::size_t>(count > 0 ? count : 0, palette.size());
  std::sort(palette.begin(), palette.begin() + n);
}

void BoxesToPalette(const TBoxList& boxes, TPalette& palette, int colorCount,
                    TSearchState& search) {
  const TExtendedPrecisionScope precision;  // the rounding of the means
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TChannelRange* r = boxes[i]->Ranges;
    palette[i] = MakeColor(RoundMean(r[0].Mean), RoundMean(r[1].Mean), RoundMean(r[2].Mean));
  }
  SortPalette(palette, colorCount);
  ClearIndexLists(search);
}

}  // namespace korvane
