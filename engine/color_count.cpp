#include "color_count.h"

#include "color_histogram.h"
#include "sorted_color_count.h"

namespace korvane {

bool CountsBySorting(int64_t pixels) {
  // Sorting costs a few passes over the keys per pixel, more once they
  // outgrow the caches; the table costs less per pixel but a fixed price
  // up front. On photo-like images the two cross between 724 x 724 and
  // 1024 x 1024 pixels (bench_color_count); below that sorting also keeps
  // the memory at 8 bytes a pixel instead of 66 MiB.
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
