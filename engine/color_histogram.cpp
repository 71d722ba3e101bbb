#include "color_histogram.h"

#include <cstring>


namespace korvane {


TColorHistogram::TColorHistogram()
    : counterBlock_(kCells * sizeof(int32_t)),
      occupiedBlock_(kCells / 8),
      counters_(reinterpret_cast<int32_t*>(counterBlock_.get())),
      occupied_(reinterpret_cast<uint64_t*>(occupiedBlock_.get())) {}

int CountColorRows(const TBitmap& bitmap, TColorHistogram& histogram, int first, int end) {
  int distinct = 0;
  const int width = bitmap.Width();
  for (int y = first; y < end; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
      if (histogram.Add(HistogramIndexOf(pixel))) ++distinct;
    }
  }
  return distinct;
}

int CountColors(const TBitmap& bitmap, TColorHistogram& histogram) {
  return CountColorRows(bitmap, histogram, 0, bitmap.Height());
}

}  // namespace korvane
