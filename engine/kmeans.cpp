#include "kmeans.h"

#include <algorithm>

#include "x87_precision.h"

namespace korvane {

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

void RefinePaletteKMeans(const TDistinctColors& colors, TPalette& palette, int passes,
                         int colorCount, TSearchState& search) {
  const TExtendedPrecisionScope precision;  // the cluster means
  std::vector<TClusterSum> clusters;
  clusters.reserve(colorCount);
  for (int pass = 0; pass < passes; ++pass) {
    KMeansPass(colors, palette, colorCount, clusters, search);
  }
}

}  // namespace korvane
