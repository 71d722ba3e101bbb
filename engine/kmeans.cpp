#include "kmeans.h"

#include <algorithm>
#include <bit>

namespace korvane {

TDistinctColors CollectDistinctColors(const TColorHistogram& histogram, int distinctCount) {
  TDistinctColors out;
  out.Colors.reserve(distinctCount > 0 ? distinctCount : 0);
  const uint64_t* occupied = histogram.Occupied();
  // A cell spans 16 values of channel 2 inside each of its 256 (channel 0,
  // channel 1) rows: a 16-bit piece of one occupancy word per row.
  for (int cell = 0; cell < TSearchState::kCells; ++cell) {
    out.CellStart[cell] = static_cast<int32_t>(out.Colors.size());
    const int i0 = cell >> 8, i1 = cell >> 4 & 15, i2 = cell & 15;
    for (int c0 = 16 * i0; c0 < 16 * i0 + 16; ++c0) {
      for (int c1 = 16 * i1; c1 < 16 * i1 + 16; ++c1) {
        const uint32_t rowStart = HistogramIndex(c0, c1, 0);
        const uint64_t word = occupied[(rowStart >> 6) + (i2 >> 2)];
        for (uint32_t bits = word >> (16 * (i2 & 3)) & 0xFFFF; bits != 0; bits &= bits - 1) {
          const int c2 = 16 * i2 + std::countr_zero(bits);
          out.Colors.push_back({MakeColor(c0, c1, c2), histogram[rowStart + c2]});
        }
      }
    }
  }
  out.CellStart[TSearchState::kCells] = static_cast<int32_t>(out.Colors.size());
  return out;
}

namespace {

// Sum / Count in extended precision, plus one half, integer part.
int ClusterMean(int64_t sum, uint32_t count) {
  const long double mean = static_cast<long double>(sum) / static_cast<long double>(count);
  return static_cast<int>(mean + 0.5L);
}

void AssignCell(const TDistinctColor* colors, int n, int cell, int colorCount,
                std::vector<TClusterSum>& clusters, const TSearchState& search) {
  constexpr int kChunk = 256;
  int32_t k0[kChunk], k1[kChunk], k2[kChunk], nearest[kChunk];
  for (int first = 0; first < n; first += kChunk) {
    const int size = std::min(kChunk, n - first);
    for (int i = 0; i < size; ++i) {
      const uint32_t key = colors[first + i].Color;
      k0[i] = Channel(key, 0);
      k1[i] = Channel(key, 1);
      k2[i] = Channel(key, 2);
    }
    NearestForColors(search, cell, k0, k1, k2, size, nearest);
    for (int i = 0; i < size; ++i) {
      // In the 64- and 4-color modes a color nearest to one of the black
      // entries past N has no cluster: it moves no entry.
      if (nearest[i] >= colorCount) continue;
      TClusterSum& cluster = clusters[nearest[i]];
      const int32_t count = colors[first + i].Count;
      cluster.Sum[0] += static_cast<int64_t>(k0[i]) * count;
      cluster.Sum[1] += static_cast<int64_t>(k1[i]) * count;
      cluster.Sum[2] += static_cast<int64_t>(k2[i]) * count;
      cluster.Count += static_cast<uint32_t>(count);
    }
  }
}

}  // namespace

void KMeansPass(const TDistinctColors& colors, TPalette& palette, int colorCount,
                std::vector<TClusterSum>& clusters, TSearchState& search) {
  clusters.assign(colorCount, TClusterSum{});
  for (int cell = 0; cell < TSearchState::kCells; ++cell) {
    const int first = colors.CellStart[cell], n = colors.CellStart[cell + 1] - first;
    if (n == 0) continue;
    if (search.Cells[cell].Length == 0) {
      BuildIndexList(search, palette, cell >> 8, cell >> 4 & 15, cell & 15);
    }
    AssignCell(colors.Colors.data() + first, n, cell, colorCount, clusters, search);
  }
  // The lists were built from the palette that is about to change.
  ClearIndexLists(search);
  for (int a = 0; a < colorCount; ++a) {
    const TClusterSum& cluster = clusters[a];
    if (cluster.Count == 0) continue;  // nothing assigned: the entry stays
    palette[a] = MakeColor(ClusterMean(cluster.Sum[0], cluster.Count),
                           ClusterMean(cluster.Sum[1], cluster.Count),
                           ClusterMean(cluster.Sum[2], cluster.Count));
  }
}

void RefinePaletteKMeans(int distinctCount, TPalette& palette, const TColorHistogram& histogram,
                         int passes, int colorCount, TSearchState& search) {
  if (passes <= 0) return;
  const TDistinctColors colors = CollectDistinctColors(histogram, distinctCount);
  std::vector<TClusterSum> clusters;
  clusters.reserve(colorCount);
  for (int pass = 0; pass < passes; ++pass) {
    KMeansPass(colors, palette, colorCount, clusters, search);
  }
}

}  // namespace korvane
