#include "kmeans.h"

#include <bit>

namespace korvane {

std::vector<TDistinctColor> CollectDistinctColors(const TColorHistogram& histogram,
                                                  int distinctCount) {
  std::vector<TDistinctColor> colors;
  colors.reserve(distinctCount > 0 ? distinctCount : 0);
  const uint64_t* occupied = histogram.Occupied();
  for (uint32_t word = 0; word < TColorHistogram::kCells / 64; ++word) {
    for (uint64_t bits = occupied[word]; bits != 0; bits &= bits - 1) {
      const uint32_t index = word * 64 + static_cast<uint32_t>(std::countr_zero(bits));
      const uint32_t key = MakeColor(index >> 16, index >> 8 & 0xFF, index & 0xFF);
      colors.push_back({key, histogram[index]});
    }
  }
  return colors;
}

namespace {

// Sum / Count in extended precision, plus one half, integer part.
int ClusterMean(int64_t sum, uint32_t count) {
  const long double mean = static_cast<long double>(sum) / static_cast<long double>(count);
  return static_cast<int>(mean + 0.5L);
}

}  // namespace

void KMeansPass(const std::vector<TDistinctColor>& colors, TPalette& palette, int colorCount,
                std::vector<TClusterSum>& clusters, TSearchState& search) {
  clusters.assign(colorCount, TClusterSum{});
  for (const TDistinctColor& color : colors) {
    const int nearest = FindNearestIndex(search, color.Color, palette);
    // In the 64- and 4-color modes a color nearest to one of the black
    // entries past N has no cluster: it moves no entry.
    if (nearest >= colorCount) continue;
    TClusterSum& cluster = clusters[nearest];
    for (int c = 0; c < 3; ++c) {
      cluster.Sum[c] += static_cast<int64_t>(Channel(color.Color, c)) * color.Count;
    }
    cluster.Count += static_cast<uint32_t>(color.Count);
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
  const std::vector<TDistinctColor> colors = CollectDistinctColors(histogram, distinctCount);
  std::vector<TClusterSum> clusters;
  clusters.reserve(colorCount);
  for (int pass = 0; pass < passes; ++pass) {
    KMeansPass(colors, palette, colorCount, clusters, search);
  }
}

}  // namespace korvane
