/*
 * Finds the palette entry nearest to a color by scanning a short candidate list kept for the cell
 * the color lies in. Reset copies the palette into one array per channel and outdates earlier
 * lists by stepping the generation. Find turns a color into a cell number and, if that cell's list
 * is not of the current generation, has Build append one to the shared pool before scanning it.
 * The pool grows until the next Reset empties it.
 */
#include "alpha_nearest.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <stdexcept>

#include "vector_clones.h"

namespace korvane {

namespace {

// Adds each entry's weighted squared distance from the span lo..hi of one
// channel (near) and from the farther end of it (far).
KORVANE_VECTOR_CLONES
void AddCellDistances(const int32_t* v, std::size_t n, int32_t lo, int32_t hi, int32_t w,
                      int32_t* near, int32_t* far) {
  for (std::size_t i = 0; i < n; ++i) {
    // For the span 16..31 an entry at 10 is 6 away at the nearest and 21 at the farthest; an entry
    // at 20 lies inside, so 0 and 11.
    const int32_t below = std::max(lo - v[i], 0), above = std::max(v[i] - hi, 0);
    const int32_t nearest = below + above;  // at most one is not 0
    const int32_t farthest = std::max(v[i] - lo, hi - v[i]);
    near[i] += w * nearest * nearest;
    far[i] += w * farthest * farthest;
  }
}

// The distances of n candidates, and the smallest of them.
KORVANE_VECTOR_CLONES
int32_t Distances(const int32_t* p0, const int32_t* p1, const int32_t* p2, const int32_t* p3,
                  std::size_t n, int32_t c0, int32_t c1, int32_t c2, int32_t alpha, int32_t* d) {
  int32_t smallest = INT32_MAX;
  for (std::size_t k = 0; k < n; ++k) {
    d[k] = AlphaDistance(p0[k] - c0, p1[k] - c1, p2[k] - c2, p3[k] - alpha);
    smallest = std::min(smallest, d[k]);
  }
  return smallest;
}

}  // namespace

void TAlphaNearest::Reset(const TAlphaPalette& palette) {
  if (palette.empty()) throw std::invalid_argument("a nearest-entry search needs an entry");
  if (cells_.empty() || ++generation_ == 0) {
    // The first palette, or the counter has gone round: a clean table.
    cells_.assign(kCells, TSpan{});
    // Starts at 1 because untouched spans carry 0, which must not match.
    generation_ = 1;
  }
  entries_ = TEntries{};
  pool_ = TEntries{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const uint32_t e = palette[i];
    const int32_t c[kAlphaChannels] = {ByteOf(e, 0), ByteOf(e, 1), ByteOf(e, 2), ByteOf(e, 3)};
    entries_.Add(c, static_cast<int32_t>(i));
  }
  near_.resize(palette.size());
  far_.resize(palette.size());
  distances_.resize(palette.size());
}

void TAlphaNearest::Build(int cell) {
  const std::size_t n = entries_.Index.size();
  std::fill(near_.begin(), near_.end(), 0);
  std::fill(far_.begin(), far_.end(), 0);
  for (int c = 0; c < kAlphaChannels; ++c) {
    const int32_t lo = (cell >> (kCellBits * c) & ((1 << kCellBits) - 1)) * kCellSide;
    const int32_t hi = lo + kCellSide - 1;
    AddCellDistances(entries_.C[c].data(), n, lo, hi, kAlphaWeights[c], near_.data(), far_.data());
  }
  // The entry that sets the bound passes the test below itself, since its near never exceeds its
  // far. So no list is empty, and the search for the smallest distance in Find relies on that.
  const int32_t bound = *std::min_element(far_.begin(), far_.end());
  TSpan& span = cells_[static_cast<std::size_t>(cell)];
  span.Generation = generation_;
  // An offset and not a pointer, as lists added later can make the pool's arrays move.
  span.Start = static_cast<int32_t>(pool_.Index.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (near_[i] > bound) continue;
    const int32_t c[kAlphaChannels] = {entries_.C[0][i], entries_.C[1][i], entries_.C[2][i],
                                       entries_.C[3][i]};
    pool_.Add(c, entries_.Index[i]);
  }
  span.Length = static_cast<int32_t>(pool_.Index.size()) - span.Start;
}

int TAlphaNearest::Find(int c0, int c1, int c2, int alpha) {
  // Each channel gives its high four bits: 200, 100, 50 with alpha 255 become 12, 6, 3 and 15, so
  // the cell is 12 + 6 * 16 + 3 * 256 + 15 * 4096 = 62316.
  const int cell = (c0 >> (8 - kCellBits)) | (c1 >> (8 - kCellBits)) << kCellBits |
                   (c2 >> (8 - kCellBits)) << (2 * kCellBits) |
                   (alpha >> (8 - kCellBits)) << (3 * kCellBits);
  if (cells_[static_cast<std::size_t>(cell)].Generation != generation_) Build(cell);
  const TSpan& span = cells_[static_cast<std::size_t>(cell)];
  const auto start = static_cast<std::size_t>(span.Start);
  const auto length = static_cast<std::size_t>(span.Length);
  // Taken only after Build, which may have reallocated these arrays.
  const int32_t* p0 = pool_.C[0].data() + start;
  const int32_t* p1 = pool_.C[1].data() + start;
  const int32_t* p2 = pool_.C[2].data() + start;
  const int32_t* p3 = pool_.C[3].data() + start;
  int32_t* d = distances_.data();
  const int32_t smallest = Distances(p0, p1, p2, p3, length, c0, c1, c2, alpha, d);
  // The list is in ascending index order: the first of equally near
  // entries is the one of lowest index.
  std::size_t best = 0;
  while (d[best] != smallest) ++best;
  return pool_.Index[start + best];
}

}  // namespace korvane
