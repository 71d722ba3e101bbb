// The cache that answers the mapping's question, the nearest palette entry
// of a pixel, for one palette (final before the cache is made). A cell of
// color space is answered one of two ways:
//   - singly: the cell's candidate list, built on the first question there,
//     and a scan of it for each question;
//   - whole: all 4096 colors of the cell at once into a 4 KiB block, eight
//     colors to a vector instruction; every later pixel there costs one byte
//     load.
// Answering a cell whole costs about as much as WholeCellBudget(count)
// single answers over its list of count candidates. A cell whose pixels in
// the image reach that budget is answered whole before the mapping starts
// (PrepareColorCache); any other cell is answered singly until the single
// answers given there reach the budget, and then whole, so it never costs
// much more than twice the cheaper of the two ways. Both ways give the same
// answers. Several threads may ask at once.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "candidate_lists.h"
#include "color_types.h"
#include "distinct_colors.h"
#include "large_block.h"

namespace korvane {

// Blocks handed out to any thread without a lock, from a small first block
// (ordinary pages, each touched only when used: a small image touches a
// few) and, once that is full, from a large one made then (the page
// source's huge pages, few faults for the many cells of a large image).
class TCacheArena {
 public:
  TCacheArena(std::size_t firstBytes, std::size_t restBytes);
  // `bytes` of memory, a multiple of 64 bytes from the block's start (which
  // is aligned to 16 at least); the caller asks for no more than restBytes
  // in all.
  uint8_t* Take(std::size_t bytes);

 private:
  TLargeBlock first_;
  std::size_t firstBytes_, restBytes_;
  std::atomic<std::size_t> firstUsed_{0};
  std::once_flag restMade_;
  TLargeBlock rest_;
  std::atomic<std::size_t> restUsed_{0};
};

// Per cell (numbered as CellOf does). Whole and List are set once each,
// after their contents are written (release), and read with acquire.
struct TCellState {
  std::atomic<const int32_t*> List{nullptr};  // candidate list, header first
  std::atomic<int32_t> Visits{0};             // single answers given
  std::atomic<uint8_t> Listing{0};            // a thread has started the list
};

// Each reduction run makes its own, so a nested run started while this one
// waits for the window never touches it.
struct TColorCache {
  TColorCache();
  // The 4096 answers of a cell answered whole (null until then), the color
  // with low channel nibbles l0, l1, l2 at l0 + 16 * l1 + 256 * l2.
  std::array<std::atomic<const uint8_t*>, kCellCount> Whole{};
  std::array<TCellState, kCellCount> Cells;
  TCacheArena Arena;
};

// The single answers after which answering a cell whole is cheaper, for a
// list of `count` candidates.
int WholeCellBudget(int count);

// A cell of the image and how many of its pixels fall in it.
struct TCellPixels {
  int Cell;
  int64_t Pixels;
};

// The cells that hold colors of the image, with their pixels.
std::vector<TCellPixels> PixelsByCell(const TDistinctColors& colors);

// Builds the candidate list of every cell given and answers whole those
// whose pixels reach its budget, on up to `threads` threads.
void PrepareColorCache(TColorCache& cache, const TPalette& palette,
                       const std::vector<TCellPixels>& cells, int threads);

// The answer for a pixel of a cell not answered whole.
int AnswerSingly(TColorCache& cache, uint32_t pixel, const TPalette& palette);

// Where a color lies in its cell's 4096 answers: its low channel nibbles,
// channel 0 lowest.
inline uint32_t PlaceInCell(uint32_t pixel) {
  const uint32_t low = pixel & 0x0F0F0Fu;
  return ((low | low >> 4) & 0xFFu) | (low >> 8 & 0xF00u);
}

// The palette index nearest to a pixel (fourth byte ignored): the entry a
// full scan would give, lowest index among equals.
inline int CachedNearestIndex(TColorCache& cache, uint32_t pixel, const TPalette& palette) {
  const uint8_t* whole = cache.Whole[CellOf(pixel)].load(std::memory_order_acquire);
  if (whole != nullptr) return whole[PlaceInCell(pixel)];
  return AnswerSingly(cache, pixel, palette);
}

}  // namespace korvane
