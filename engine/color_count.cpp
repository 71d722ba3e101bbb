#include "color_count.h"

#include "color_histogram.h"
#include "sorted_color_count.h"

namespace korvane {

bool CountsBySorting(int64_t pixels) {
  // Sorting costs a few passes over the keys per pixel; the table costs
  // less per pixel but a fixed price up front, paid back from about here
  // on (bench_engine on photo-like images, 64 x 64 to 2048 x 2048).
  constexpr int64_t kSortedPixels = int64_t{1} << 19;
  return pixels < kSortedPixels;
}

TDistinctColors CountDistinctColors(const TBitmap& bitmap, int threads) {
  if (CountsBySorting(static_cast<int64_t>(bitmap.Width()) * bitmap.Height())) {
    return CountColorsBySorting(bitmap);
  }
  TColorHistogram histogram;
  const int distinct = CountColors(bitmap, histogram, threads);
  return CollectDistinctColors(histogram, distinct, threads);
}

}  // namespace korvane
