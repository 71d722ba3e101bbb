#include "candidate_lists.h"

#include <algorithm>
#include <limits>

#include "vector_clones.h"

namespace korvane {

namespace {

constexpr int32_t kFarthest = std::numeric_limits<int32_t>::max();
constexpr int kLanes = 8;
// Colors answered together; small enough for their working arrays to stay
// in the first-level cache.
constexpr int kBatch = 256;

// Padding candidates sit so far out on channel 0 that their distance,
// 107 x 800^2 at least, exceeds every real one (at most 1022 x 255^2) and
// still fits in 32 bits: they can never be the nearest.
constexpr int32_t kPadChannel0 = 1055;

int PaddedLength(int length) { return (length + kLanes - 1) / kLanes * kLanes; }

// For each entry, the weighted distance to the cell's farthest corner and
// to its nearest point. On one channel, from value v to the cell's interval
// lo..hi (hi = lo + 15): the farthest value lies max(hi - v, v - lo) away,
// the nearest max(lo - v, v - hi, 0). Returns the least distance to the
// farthest corner. Without branches the compiler spreads the entries over
// vector lanes.
KORVANE_VECTOR_CLONES KORVANE_NO_COVERAGE int32_t CellDistances(const uint32_t* palette, int length,
                                                                int lo0, int lo1, int lo2,
                                                                int32_t* near) {
  int32_t least = kFarthest;
  for (int i = 0; i < length; ++i) {
    const uint32_t e = palette[i];
    const int32_t v0 = static_cast<int32_t>(e & 0xFF), v1 = static_cast<int32_t>(e >> 8 & 0xFF),
                  v2 = static_cast<int32_t>(e >> 16 & 0xFF);
    const int32_t f0 = std::max(lo0 + 15 - v0, v0 - lo0), f1 = std::max(lo1 + 15 - v1, v1 - lo1),
                  f2 = std::max(lo2 + 15 - v2, v2 - lo2);
    const int32_t n0 = std::max(std::max(lo0 - v0, v0 - lo0 - 15), 0),
                  n1 = std::max(std::max(lo1 - v1, v1 - lo1 - 15), 0),
                  n2 = std::max(std::max(lo2 - v2, v2 - lo2 - 15), 0);
    const int32_t far =
        ChannelWeights[0] * f0 * f0 + ChannelWeights[1] * f1 * f1 + ChannelWeights[2] * f2 * f2;
    least = std::min(least, far);
    near[i] =
        ChannelWeights[0] * n0 * n0 + ChannelWeights[1] * n1 * n1 + ChannelWeights[2] * n2 * n2;
  }
  return least;
}

// The position of the first candidate at the smallest distance. Every
// distance is computed (no early exit on channel 0), which gives the same
// answer as a pruned scan and lets the compiler use vector lanes; the first
// position at the minimum is the lowest palette index among equals because
// the list is ascending.
KORVANE_VECTOR_CLONES KORVANE_NO_COVERAGE int NearestPosition(const int32_t* candidates, int padded,
                                                              int k0, int k1, int k2) {
  const int32_t* c0 = candidates;
  const int32_t* c1 = c0 + padded;
  const int32_t* c2 = c1 + padded;
  int32_t distances[256];
  int32_t best = kFarthest;
  for (int p = 0; p < padded; ++p) {
    const int32_t d0 = k0 - c0[p], d1 = k1 - c1[p], d2 = k2 - c2[p];
    const int32_t d =
        ChannelWeights[0] * d0 * d0 + ChannelWeights[1] * d1 * d1 + ChannelWeights[2] * d2 * d2;
    distances[p] = d;
    best = std::min(best, d);
  }
  int p = 0;
  while (distances[p] != best) ++p;
  return p;
}

// Nearest candidate of each of n colors: candidates in the outer loop, in
// ascending index order, colors in the inner one, where the compiler spreads
// them over vector lanes. Only a strictly smaller distance replaces the
// best, so the lowest index wins among equals, as in the scan over the list.
KORVANE_VECTOR_CLONES KORVANE_NO_COVERAGE void NearestOfMany(const int32_t* candidates, int count,
                                                             int padded, const int32_t* k0,
                                                             const int32_t* k1, const int32_t* k2,
                                                             int n, int32_t* nearest) {
  int32_t best[kBatch];
  for (int i = 0; i < n; ++i) {
    best[i] = kFarthest;
    nearest[i] = 0;
  }
  const int32_t* indices = candidates + 3 * padded;
  for (int p = 0; p < count; ++p) {
    const int32_t e0 = candidates[p], e1 = candidates[padded + p], e2 = candidates[2 * padded + p];
    const int32_t index = indices[p];
    for (int i = 0; i < n; ++i) {
      const int32_t d0 = k0[i] - e0, d1 = k1[i] - e1, d2 = k2[i] - e2;
      const int32_t d =
          ChannelWeights[0] * d0 * d0 + ChannelWeights[1] * d1 * d1 + ChannelWeights[2] * d2 * d2;
      const bool closer = d < best[i];
      best[i] = closer ? d : best[i];
      nearest[i] = closer ? index : nearest[i];
    }
  }
}

// The block of the given entries (ascending indices), padded to whole
// vectors with candidates that never win.
void FillBlock(const TPalette& palette, const int32_t* chosen, int count, TCandidates& out) {
  const int padded = PaddedLength(count);
  int32_t* block = out.Block;
  for (int p = 0; p < padded; ++p) {
    const bool real = p < count;
    const uint32_t e = real ? palette[chosen[p]] : 0;
    block[p] = real ? Channel(e, 0) : kPadChannel0;
    block[padded + p] = Channel(e, 1);
    block[2 * padded + p] = Channel(e, 2);
    block[3 * padded + p] = real ? chosen[p] : chosen[count - 1];
  }
  out.Count = count;
  out.Padded = padded;
}

}  // namespace

void BuildCandidates(const TPalette& palette, int cell, TCandidates& out) {
  const int lo0 = 16 * (cell >> 8), lo1 = 16 * (cell >> 4 & 15), lo2 = 16 * (cell & 15);
  const int length = static_cast<int>(palette.size());

  // Every color of the cell lies within bound of at least one entry: the
  // smallest distance from an entry to the cell's farthest corner.
  int32_t near[256];
  const int32_t bound = CellDistances(palette.data(), length, lo0, lo1, lo2, near);
  // An entry whose nearest point of the cell lies exactly at bound may still
  // tie for nearest there, so only entries strictly beyond it are dropped.
  int32_t chosen[256];
  int count = 0;
  for (int i = 0; i < length; ++i) {
    chosen[count] = i;
    count += near[i] <= bound;
  }

  FillBlock(palette, chosen, count, out);
}

void AllCandidates(const TPalette& palette, TCandidates& out) {
  int32_t all[256];
  const int length = static_cast<int>(palette.size());
  for (int i = 0; i < length; ++i) all[i] = i;
  FillBlock(palette, all, length, out);
}

int NearestCandidate(const int32_t* candidates, int padded, uint32_t color) {
  const int p =
      NearestPosition(candidates, padded, Channel(color, 0), Channel(color, 1), Channel(color, 2));
  return candidates[3 * padded + p];
}

void NearestForColors(const int32_t* candidates, int count, const int32_t* k0, const int32_t* k1,
                      const int32_t* k2, int n, int32_t* nearest) {
  for (int first = 0; first < n; first += kBatch) {
    const int size = std::min(kBatch, n - first);
    NearestOfMany(candidates, count, PaddedLength(count), k0 + first, k1 + first, k2 + first, size,
                  nearest + first);
  }
}

}  // namespace korvane
