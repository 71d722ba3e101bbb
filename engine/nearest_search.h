// Nearest palette entry search. Color space is cut into 16 x 16 x 16 cells;
// the first question about a cell gives it a candidate list holding only the
// entries that can be nearest to some color of the cell, and every later
// question there scans just that list. In front of it, mapping uses a small
// direct-mapped cache keyed by the whole 32-bit pixel. The answer is always
// the entry a full scan would give: smallest weighted distance, lowest index
// among equals.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "color_types.h"

namespace korvane {

using TPaletteIndexList = std::vector<int32_t>;

// Index < 0 marks an empty slot: every 32-bit key is a possible pixel, so the
// key alone cannot say that a slot holds nothing.
struct TCacheSlot {
  uint32_t Key = 0;
  int32_t Index = -1;
};

// The search state of one reduction run. Each run owns its own, so a nested
// run started while this one waits for the window never touches it.
struct TSearchState {
  static constexpr int kCells = 4096;
  // Cell (i0, i1, i2) is element i0 * 256 + i1 * 16 + i2; empty = not built.
  std::array<TPaletteIndexList, kCells> IndexLists;
  // Slot of a pixel: the low four bits of channels 0, 1, 2, channel 0 lowest.
  std::array<TCacheSlot, kCells> ColorCache;
};

// Every list becomes empty and gives back its memory. Whoever changes palette
// entries calls this before the next search.
void ClearIndexLists(TSearchState& state);

// Every cache slot becomes empty.
void ClearColorCache(TSearchState& state);

// Appends to the (empty) list of cell (i0, i1, i2) every entry that can be
// nearest to some color of the cell, in ascending index order.
void BuildIndexList(TSearchState& state, const TPalette& palette, int i0, int i1, int i2);

// Index of the entry nearest to the color key (fourth byte ignored).
int FindNearestIndex(TSearchState& state, uint32_t key, const TPalette& palette);

// The same answer for a whole pixel value, remembered in the cache slot of
// the pixel until another value of the same slot replaces it.
int CachedNearestIndex(TSearchState& state, uint32_t pixel, const TPalette& palette);

}  // namespace korvane
