// What the two ways of answering a cell cost, for the budget in
// color_cache.cpp: answering all 4096 colors of a cell at once, and one
// color at a time through the cell's candidate list as the mapping asks
// (each color depending on the answer before it, as in error diffusion). For palettes that give a
// cell from one candidate to all 256, it prints both times, their ratio
// (the single answers that cost as much as the whole cell) and the budget
// the cache uses, with the time of building the cell's list.
//   bench_nearest_costs [--repeat R]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "candidate_lists.h"
#include "color_cache.h"

namespace korvane::bench {
namespace {

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

struct TSample {
  int Count = 0;
  double Whole = 0;   // seconds for the 4096 answers, the list left out
  double Single = 0;  // seconds for one answer
  double List = 0;    // seconds for the cell's candidate list
};

// Entries spread in a cube of side `spread` around the cell's middle: the
// smaller the cube, the more entries every color of the cell may be
// nearest to.
TPalette PaletteAround(std::mt19937& rng, int cell, int length, int spread) {
  const int m0 = 16 * (cell >> 8) + 8, m1 = 16 * (cell >> 4 & 15) + 8, m2 = 16 * (cell & 15) + 8;
  std::uniform_int_distribution<int> d(-spread / 2, spread / 2);
  const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  TPalette palette(length);
  for (uint32_t& e : palette)
    e = MakeColor(clamp(m0 + d(rng)), clamp(m1 + d(rng)), clamp(m2 + d(rng)));
  return palette;
}

TSample Measure(const TPalette& palette, int cell, int repeat) {
  TSample s;
  auto candidates = std::make_unique<TCandidates>();
  BuildCandidates(palette, cell, *candidates);
  s.Count = candidates->Count;
  double listed = 1e9, whole = 1e9;
  for (int r = 0; r < repeat; ++r) {
    for (const int64_t pixels : {int64_t{0}, int64_t{1} << 40}) {
      auto cache = std::make_unique<TColorCache>();
      const auto start = TClock::now();
      PrepareColorCache(*cache, palette, {{cell, pixels}}, 1);
      const double t = Since(start);
      (pixels == 0 ? listed : whole) = std::min(pixels == 0 ? listed : whole, t);
    }
  }
  s.Whole = std::max(0.0, whole - listed);
  {
    double best = 1e9;
    for (int r = 0; r < repeat; ++r) {
      const auto start = TClock::now();
      for (int k = 0; k < 100; ++k) BuildCandidates(palette, cell, *candidates);
      best = std::min(best, Since(start) / 100);
    }
    s.List = best;
  }
  // Single answers through the cache, as the mapping asks them, short of
  // the budget; the list's own time is taken off.
  const uint32_t base = MakeColor(16 * (cell >> 8), 16 * (cell >> 4 & 15), 16 * (cell & 15));
  const int singles = std::max(1, WholeCellBudget(s.Count) - 1);
  double single = 1e9;
  for (int r = 0; r < repeat; ++r) {
    uint32_t state = 12345;
    auto cache = std::make_unique<TColorCache>();
    const auto start = TClock::now();
    PrepareColorCache(*cache, palette, {{cell, 0}}, 1);
    for (int k = 0; k < singles; ++k) {
      state = state * 1103515245u + 12345u;
      const uint32_t color = base | ((state >> 8) & 0x0F0F0Fu);
      state += static_cast<uint32_t>(CachedNearestIndex(*cache, color, palette));
    }
    single = std::min(single, std::max(0.0, Since(start) - listed) / singles);
    if (state == 1) std::printf(" ");  // keeps the chain
  }
  s.Single = single;
  return s;
}

int Main(int argc, char** argv) {
  int repeat = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_nearest_costs [--repeat R]\n");
      return 2;
    }
  }
  std::mt19937 rng(7);
  // Samples by candidate count, in buckets of 8.
  std::map<int, std::vector<TSample>> buckets;
  for (const int length : {16, 256}) {
    for (int spread : {2, 4, 8, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512}) {
      for (int trial = 0; trial < 3; ++trial) {
        const int cell = std::uniform_int_distribution<int>(0, kCellCount - 1)(rng);
        const TSample s = Measure(PaletteAround(rng, cell, length, spread), cell, repeat);
        buckets[(s.Count - 1) / 8].push_back(s);
      }
    }
  }
  std::printf("%10s %8s %8s %14s %12s %8s %8s\n", "candidates", "samples", "list us",
              "whole cell us", "single ns", "ratio", "budget");
  for (const auto& [bucket, samples] : buckets) {
    double count = 0, whole = 0, single = 0, list = 0;
    for (const TSample& s : samples) {
      count += s.Count;
      list += s.List;
      whole += s.Whole;
      single += s.Single;
    }
    const double n = static_cast<double>(samples.size());
    count /= n, whole /= n, single /= n, list /= n;
    std::printf("%10.1f %8zu %8.2f %14.2f %12.1f %8.0f %8d\n", count, samples.size(), list * 1e6,
                whole * 1e6, single * 1e9, whole / single,
                WholeCellBudget(static_cast<int>(std::lround(count))));
  }
  return 0;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) { return korvane::bench::Main(argc, argv); }
