#include "box_split.h"

#include <algorithm>
#include <cmath>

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

std::unique_ptr<TColorBox> FirstBox() {
  auto box = std::make_unique<TColorBox>();
  for (TChannelRange& r : box->Ranges) {
    r.Lo = 0;
    r.Hi = 255;
  }
  return box;
}

}  // namespace

void SplitBoxes(const TColorHistogram& histogram, int colorCount, TBoxList& boxes,
                TReductionHost& host) {
  auto first = FirstBox();
  MeasureBox(*first, histogram);
  boxes.push_back(std::move(first));

  while (static_cast<int>(boxes.size()) < colorCount) {
    if (boxes.front()->Score == 0.0) break;  // every box holds a single color
    std::unique_ptr<TColorBox> head = std::move(boxes.front());
    boxes.erase(boxes.begin());

    // A whole-number mean k leaves the plane k in both parts: its pixels
    // count in the lower box and in the upper one.
    const int ch = SplitChannel(*head);
    const double mean = head->Ranges[ch].Mean;
    auto lower = std::make_unique<TColorBox>(*head);
    lower->Ranges[ch].Hi = static_cast<int32_t>(std::floor(mean));
    MeasureBox(*lower, histogram);
    InsertBoxByScore(boxes, std::move(lower));

    head->Ranges[ch].Lo = static_cast<int32_t>(std::ceil(mean));
    MeasureBox(*head, histogram);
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
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TChannelRange* r = boxes[i]->Ranges;
    palette[i] = MakeColor(RoundMean(r[0].Mean), RoundMean(r[1].Mean), RoundMean(r[2].Mean));
  }
  SortPalette(palette, colorCount);
  ClearIndexLists(search);
}

}  // namespace korvane
