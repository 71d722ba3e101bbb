// The first palette: color space is cut into boxes, always splitting the
// box of greatest weighted spread at the mean of its most spread channel,
// until there are N boxes or every box holds a single color. Each box then
// gives one entry, its rounded mean color, and the entries are sorted.
#pragma once

#include <memory>
#include <vector>

#include "box_measure.h"
#include "color_types.h"
#include "reduction_host.h"

namespace korvane {

// Boxes in descending Score; among equal scores, earlier insertions first.
using TBoxList = std::vector<std::unique_ptr<TColorBox>>;

// Inserts the box behind every box of greater or equal Score.
void InsertBoxByScore(TBoxList& boxes, std::unique_ptr<TColorBox> box);

// The split loop: starts from the box of all colors and splits until the list
// holds colorCount boxes or its best box has Score 0. Lets the host process
// pending messages once per split.
void SplitBoxes(const std::vector<TDistinctColor>& colors, int colorCount, TBoxList& boxes,
                TReductionHost& host);

// Sorts the first count entries ascending by their 32-bit value.
void SortPalette(TPalette& palette, int count);

// Writes each box's rounded mean as one entry (in list order) and sorts the
// first colorCount entries.
void BoxesToPalette(const TBoxList& boxes, TPalette& palette, int colorCount);

// A mean as a channel byte, rounded half up in extended precision: in double,
// 127.49999999999999 + 0.5 would already round to 128.
inline int RoundMean(long double mean) { return static_cast<int>(mean + 0.5L); }

}  // namespace korvane
