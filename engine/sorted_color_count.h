// The count of a small image: its pixels' colors sorted and counted by runs
// of equal colors. It gives exactly the list that counting into the color
// histogram and collecting from it gives (the same colors, counts and
// order), in time and memory that follow the pixels, without the 64 MiB
// table whose pages, each first touched by one color, cost a small image
// more than all of its counting.
#pragma once

#include <cstdint>

#include "bitmap.h"
#include "distinct_colors.h"

namespace korvane {

// A color's sort key: the high nibbles of channels 0, 1 and 2 (its search
// cell, CellOf) above the low nibbles in the same channel order. Sorted by
// this key, colors come cell by cell and, within a cell, in ascending
// histogram index: the order of TDistinctColors.
inline uint32_t CellMajorKey(uint32_t pixel) {
  const uint32_t h = HistogramIndexOf(pixel);  // c0 c1 c2, a byte each
  return (h & 0xF00000) | (h & 0xF000) << 4 | (h & 0xF0) << 8 | (h & 0xF0000) >> 8 |
         (h & 0xF00) >> 4 | (h & 0xF);
}

inline constexpr int kCellMajorKeyBits = 24;

// The cell of a key: its top 12 bits.
inline int CellOfKey(uint32_t key) { return static_cast<int>(key >> 12); }

// The color (fourth byte 0) of a key.
inline uint32_t ColorOfKey(uint32_t key) {
  const auto c = [&](int high, int low) {
    return static_cast<int>((key >> high & 15) << 4 | (key >> low & 15));
  };
  return MakeColor(c(20, 8), c(16, 4), c(12, 0));
}

// The distinct colors of a 24- or 32-bit image (any other format counts as
// 32 bits), as CollectDistinctColors gives them after CountColors.
TDistinctColors CountColorsBySorting(const TBitmap& bitmap);

}  // namespace korvane
