/*
 * Counts an image's pixels per color in a table with one counter and one occupancy bit per color,
 * and returns how many distinct colors were met. For large images, threads first touch the table's
 * pages in separate shares; the counting itself then runs on the calling thread alone.
 */
#include "color_histogram.h"

#include <algorithm>

#include "work_team.h"

namespace korvane {

TColorHistogram::TColorHistogram()
    : counterBlock_(kCounters * sizeof(int32_t)),
      occupiedBlock_(kCounters / 8),
      counters_(reinterpret_cast<int32_t*>(counterBlock_.get())),
      occupied_(reinterpret_cast<uint64_t*>(occupiedBlock_.get())) {}

// Shares are cut at whole pages, and each ends where the next begins: 10 pages in 3 parts start at
// pages 0, 3 and 6. The clamp keeps a partly filled last page within the block.
TByteRange PrefaultRange(std::size_t bytes, int part, int parts) {
  constexpr std::size_t kPage = TColorHistogram::kPage;
  const std::size_t pages = (bytes + kPage - 1) / kPage;
  const std::size_t first = pages * part / parts * kPage;
  const std::size_t end = pages * (part + 1) / parts * kPage;
  return {std::min(first, bytes), std::min(end, bytes)};
}

void TColorHistogram::Prefault(int part, int parts) {
  const auto touch = [&](uint8_t* block, std::size_t bytes) {
    const TByteRange range = PrefaultRange(bytes, part, parts);
    // This write clears a byte of a counter, so it must come before any pixel is counted.
    for (std::size_t at = range.First; at < range.End; at += kPage) block[at] = 0;
  };
  touch(counterBlock_.get(), kCounters * sizeof(int32_t));
  touch(occupiedBlock_.get(), kCounters / 8);
}

namespace {

template <int kBytes>
int CountRows(const TBitmap& bitmap, TColorHistogram& histogram) {
  int distinct = 0;
  const int height = bitmap.Height(), width = bitmap.Width();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      if (histogram.Add(HistogramIndexOf(PixelAt<kBytes>(row, x)))) ++distinct;
    }
  }
  return distinct;
}

}  // namespace

int CountColors(const TBitmap& bitmap, TColorHistogram& histogram) {
  return bitmap.PixelFormat() == TPixelFormat::pf24bit ? CountRows<3>(bitmap, histogram)
                                                       : CountRows<4>(bitmap, histogram);
}

int CountColors(const TBitmap& bitmap, TColorHistogram& histogram, int threads) {
  constexpr int64_t kLargeImage = int64_t{1} << 20;
  // Widened before multiplying, so the product cannot overflow int; 1024 x 1024 just reaches the
  // limit.
  if (static_cast<int64_t>(bitmap.Width()) * bitmap.Height() >= kLargeImage) {
    RunParts(threads, [&](int part, int parts) { histogram.Prefault(part, parts); });
  }
  return CountColors(bitmap, histogram);
}

}  // namespace korvane
