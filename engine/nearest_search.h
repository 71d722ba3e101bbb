// Nearest palette entry search. Color space is cut into 16 x 16 x 16 cells;
// the first question about a cell gives it a candidate list holding only the
// entries that can be nearest to some color of the cell, and every later
// question there scans just that list. In front of it, mapping uses a cache
// that answers whole cells at a time. The answer is always the entry a full
// scan would give: smallest weighted distance, lowest index among equals.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "color_types.h"
#include "large_block.h"

namespace korvane {

using TPaletteIndexList = std::vector<int32_t>;

// Where a cell's candidates lie in the pool; Length 0 = not built yet (a
// built list is never empty: the entry that sets the bound is always in it).
struct TCandidateSpan {
  int32_t Start = 0;
  int32_t Length = 0;
};

// The search state of one reduction run. Each run owns its own, so a nested
// run started while this one waits for the window never touches it.
//
// The candidate lists live in one pool rather than 4096 separate arrays. A
// list of n candidates takes four blocks of n rounded up to a multiple of 8:
// channel 0, 1 and 2 of each candidate entry, then its palette index. With
// the channels copied beside the indices a scan touches one short stretch of
// memory and runs as straight-line arithmetic over 8 candidates at a time.
//
// The color cache that serves the mapping holds whole cells: the first
// lookup in a cell answers all 4096 colors of the cell at once, eight colors
// to a vector instruction, and every later pixel of the cell costs one byte
// load. A photograph, and any dithered image, rarely repeats an exact pixel
// value soon enough for a cache of single values to pay (one of 4096 slots
// keyed by the low bits of the pixel missed on four lookups in five); colors
// that are close share a cell, and a cell's answers lie together in 4 KiB.
// An answer never depends on the fourth byte, so the table is addressed by
// the three channels alone (see AnswerPosition). It is emptied once the
// palette is final, before mapping, and the palette does not change while
// it is in use. Several threads may map at once: each cell is answered by
// the first thread that needs it, and a thread that needs a cell another is
// still answering waits for it.
inline constexpr uint8_t kUnanswered = 0, kAnswering = 1, kAnswered = 2;

struct TSearchState {
  static constexpr int kCells = kCellCount;
  // Cell (i0, i1, i2) is element i0 * 256 + i1 * 16 + i2.
  std::array<TCandidateSpan, kCells> Cells;
  std::vector<int32_t> Pool;
  // Nearest index of every color of the answered cells.
  std::array<std::atomic<uint8_t>, kCells> Answered{};
  TLargeBlock Answers;
};

inline int CellOf(uint32_t key) {
  return static_cast<int>((key >> 4 & 0xF) << 8 | (key >> 12 & 0xF) << 4 | (key >> 20 & 0xF));
}

// Every list becomes empty. Whoever changes palette entries calls this
// before the next search.
void ClearIndexLists(TSearchState& state);

// Every cell of the cache becomes unanswered, and the table of answers is
// allocated; the palette is final from here.
void ClearColorCache(TSearchState& state);

// A cell's candidate list as the scans read it: four blocks of Padded values
// (Count rounded up to a multiple of 8), channel 0, 1 and 2 of each
// candidate entry, then its palette index.
struct TCandidates {
  int Count = 0;
  int Padded = 0;
  int32_t Block[4 * 256];
};

// Every entry that can be nearest to some color of the cell, in ascending
// index order (never empty).
void BuildCandidates(const TPalette& palette, int cell, TCandidates& out);

// Builds the (empty) list of cell (i0, i1, i2): every entry that can be
// nearest to some color of the cell, in ascending index order.
void BuildIndexList(TSearchState& state, const TPalette& palette, int i0, int i1, int i2);

// The palette indices of a cell's list (empty when not built).
TPaletteIndexList IndexList(const TSearchState& state, int cell);

// Index of the entry nearest to the color key (fourth byte ignored).
int FindNearestIndex(TSearchState& state, uint32_t key, const TPalette& palette);

// For n colors given by their channels, the index of each one's nearest
// entry among the candidates of a built list (same answers as
// FindNearestIndex for colors of that cell).
void NearestForColors(const TSearchState& state, int cell, const int32_t* k0, const int32_t* k1,
                      const int32_t* k2, int n, int32_t* nearest);

// The same against a candidate block laid out as TCandidates::Block.
void NearestForColors(const int32_t* candidates, int count, const int32_t* k0, const int32_t* k1,
                      const int32_t* k2, int n, int32_t* nearest);

// Answers all 4096 colors of a cell into the cache, unless another thread
// does so first; returns once the cell's answers can be read.
void AnswerCell(TSearchState& state, const TPalette& palette, int cell);

// Answers the given cells ahead of the mapping on up to `threads` threads;
// the cache must have been emptied (ClearColorCache) with the final palette.
void AnswerCells(TSearchState& state, const TPalette& palette, const std::vector<int>& cells,
                 int threads);

// Where a color's answer lies: the high nibbles of channels 0, 1, 2 (its
// cell, channel 0 lowest here) above the low nibbles, in that order. Both
// halves come out of the pixel value by the same three shifts and masks.
inline uint32_t AnswerPosition(uint32_t pixel) {
  const uint32_t low = pixel & 0x0F0F0Fu, high = pixel >> 4 & 0x0F0F0Fu;
  const uint32_t lowPacked = ((low | low >> 4) & 0xFFu) | (low >> 8 & 0xF00u);
  const uint32_t highPacked = ((high | high >> 4) & 0xFFu) | (high >> 8 & 0xF00u);
  return highPacked << 12 | lowPacked;
}

// The same answer as FindNearestIndex for a whole pixel value, taken from the
// cache; a cell is answered on its first lookup.
inline int CachedNearestIndex(TSearchState& state, uint32_t pixel, const TPalette& palette) {
  const int cell = CellOf(pixel);
  if (state.Answered[cell].load(std::memory_order_acquire) != kAnswered) {
    AnswerCell(state, palette, cell);
  }
  return state.Answers.get()[AnswerPosition(pixel)];
}

}  // namespace korvane
