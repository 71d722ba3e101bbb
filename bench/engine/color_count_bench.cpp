// The two ways of counting an image's colors side by side, over image sizes:
// sorting its colors (CountColorsBySorting) and the table of all 2^24
// colors with the collection from it (CountColors, CollectDistinctColors),
// each on the wall clock and in CPU time of the whole process (page faults
// and the kernel's page zeroing included), best of several runs. The row
// also says which way the engine takes at that size (CountsBySorting); the
// crossover of the two columns is where that choice should switch.
//   bench_color_count [--threads T] [--runs N] [SIDE...]
// Each SIDE gives a square photo-like image of SIDE x SIDE pixels (default:
// 64 to 2048).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "color_count.h"
#include "color_histogram.h"
#include "distinct_colors.h"
#include "photo_image.h"
#include "sorted_color_count.h"
#include "system_pages.h"

namespace korvane::bench {
namespace {

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct TBest {
  double Wall = 1e30, Cpu = 1e30;
  std::size_t Colors = 0;
};

template <typename TCount>
TBest Best(int runs, TCount count) {
  TBest best;
  for (int run = 0; run < runs; ++run) {
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    best.Colors = count().Colors.size();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    best.Wall = std::min(best.Wall, wall);
    best.Cpu = std::min(best.Cpu, CpuSeconds() - cpu0);
  }
  return best;
}

int Run(int argc, char** argv) {
  int threads = 1, runs = 9;
  std::vector<int> sides;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--threads" || a == "--runs") && i + 1 < argc) {
      (a == "--threads" ? threads : runs) = std::max(1, std::stoi(argv[++i]));
    } else if (!a.empty() && a[0] != '-') {
      sides.push_back(std::stoi(a));
    } else {
      throw std::runtime_error("unknown option " + a);
    }
  }
  if (sides.empty()) sides = {64, 128, 256, 362, 512, 724, 1024, 1448, 2048};
  std::printf("best of %d runs, %d thread(s) for the table; milliseconds, wall/cpu\n", runs,
              threads);
  std::printf("%11s %9s %9s %17s %17s %s\n", "image", "pixels", "colors", "sorting", "table",
              "engine takes");
  for (const int side : sides) {
    const TBitmap image = MakePhotoImage(side, side, TPixelFormat::pf32bit, 1);
    const TBest sorted = Best(runs, [&] { return CountColorsBySorting(image); });
    const TBest table = Best(runs, [&] {
      TColorHistogram histogram;
      const int distinct = CountColors(image, histogram, threads);
      return CollectDistinctColors(histogram, distinct, threads);
    });
    if (sorted.Colors != table.Colors) throw std::runtime_error("the two counts differ");
    const int64_t pixels = int64_t{side} * side;
    std::printf("%5d x %-5d %9lld %9zu %8.3f/%8.3f %8.3f/%8.3f %s\n", side, side,
                static_cast<long long>(pixels), sorted.Colors, 1e3 * sorted.Wall, 1e3 * sorted.Cpu,
                1e3 * table.Wall, 1e3 * table.Cpu, CountsBySorting(pixels) ? "sorting" : "table");
  }
  return 0;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  korvane::UseSystemPages();
  try {
    return korvane::bench::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_color_count: %s\n", e.what());
    return 1;
  }
}
