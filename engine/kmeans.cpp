#include "kmeans.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "candidate_lists.h"
#include "extended_float.h"
#include "work_team.h"
#include "x87_precision.h"

namespace korvane {

namespace {

// Sum / Count in extended precision, plus one half, integer part.
int ClusterMean(int64_t sum, uint32_t count) {
  const TExtended mean = TExtended(sum) / TExtended(count);
  return static_cast<int>(mean + TExtended(0.5));
}

// Below this many colors a cell's colors are searched one by one, the
// candidates in vector lanes; from it on together, the colors in the lanes
// (a few colors would leave most lanes empty).
constexpr int kFewColors = 8;

void AssignCell(const TDistinctColor* colors, int n, const TCandidates& candidates, int colorCount,
                std::vector<TClusterSum>& clusters) {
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
    if (size < kFewColors) {
      for (int i = 0; i < size; ++i) {
        nearest[i] = NearestCandidate(candidates.Block, candidates.Padded, colors[first + i].Color);
      }
    } else {
      NearestForColors(candidates.Block, candidates.Count, k0, k1, k2, size, nearest);
    }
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

// The cells whose colors part `part` of `parts` assigns: consecutive cells
// holding about the same number of colors each.
std::pair<int, int> CellRange(const TDistinctColors& colors, int part, int parts) {
  const auto total = static_cast<int64_t>(colors.Colors.size());
  const auto cellAt = [&](int k) {
    if (k == 0) return 0;
    if (k == parts) return kCellCount;
    const int64_t target = total * k / parts;
    return static_cast<int>(
        std::lower_bound(colors.CellStart.begin(), colors.CellStart.end() - 1, target) -
        colors.CellStart.begin());
  };
  return {cellAt(part), cellAt(part + 1)};
}

// A cell's list costs about as much as this many scans of the whole
// palette (bench_nearest_costs: 0.3-0.5 us against 75 ns for 256 entries,
// and alike for 16): a cell with fewer colors searches the whole palette.
constexpr int kColorsForAList = 5;

void Assign(const TDistinctColors& colors, const TPalette& palette, int colorCount, int firstCell,
            int endCell, std::vector<TClusterSum>& clusters) {
  clusters.assign(colorCount, TClusterSum{});
  auto candidates = std::make_unique<TCandidates>();
  auto everyEntry = std::make_unique<TCandidates>();
  AllCandidates(palette, *everyEntry);
  for (int cell = firstCell; cell < endCell; ++cell) {
    const int first = colors.CellStart[cell], n = colors.CellStart[cell + 1] - first;
    if (n == 0) continue;
    if (n < kColorsForAList) {
      AssignCell(colors.Colors.data() + first, n, *everyEntry, colorCount, clusters);
      continue;
    }
    BuildCandidates(palette, cell, *candidates);
    AssignCell(colors.Colors.data() + first, n, *candidates, colorCount, clusters);
  }
}

}  // namespace

void KMeansPass(const TDistinctColors& colors, TPalette& palette, int colorCount,
                std::vector<TClusterSum>& clusters, int threads) {
  // Each part assigns the colors of its own cells into sums of its own; the
  // sums are integers, so adding the parts' sums gives the same totals in
  // any order. Only the update below, on this thread, uses extended precision.
  std::vector<std::vector<TClusterSum>> parts(std::max(threads, 1));
  int used = 1;
  RunParts(threads, [&](int part, int count) {
    if (part == 0) used = count;
    const auto [firstCell, endCell] = CellRange(colors, part, count);
    Assign(colors, palette, colorCount, firstCell, endCell, parts[part]);
  });
  clusters = std::move(parts[0]);
  for (int part = 1; part < used; ++part) {
    for (int a = 0; a < colorCount; ++a) {
      for (int c = 0; c < 3; ++c) clusters[a].Sum[c] += parts[part][a].Sum[c];
      clusters[a].Count += parts[part][a].Count;
    }
  }
  const TExtendedPrecisionScope precision;  // the cluster means
  for (int a = 0; a < colorCount; ++a) {
    const TClusterSum& cluster = clusters[a];
    if (cluster.Count == 0) continue;  // nothing assigned: the entry stays
    palette[a] = MakeColor(ClusterMean(cluster.Sum[0], cluster.Count),
                           ClusterMean(cluster.Sum[1], cluster.Count),
                           ClusterMean(cluster.Sum[2], cluster.Count));
  }
}

void RefinePaletteKMeans(const TDistinctColors& colors, TPalette& palette, int passes,
                         int colorCount, int threads) {
  std::vector<TClusterSum> clusters;
  clusters.reserve(colorCount);
  TPalette before;
  for (int pass = 0; pass < passes; ++pass) {
    before = palette;
    KMeansPass(colors, palette, colorCount, clusters, threads);
    // A pass that moved no entry would be followed by passes that see the
    // same palette and move none either.
    if (palette == before) break;
  }
}

}  // namespace korvane
