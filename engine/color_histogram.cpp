#include "color_histogram.h"

#include <cstring>

namespace korvane {

TColorHistogram::TColorHistogram()
    : counterBlock_(kCells * sizeof(int32_t)),
      occupiedBlock_(kCells / 8),
      counters_(reinterpret_cast<int32_t*>(counterBlock_.get())),
      occupied_(reinterpret_cast<uint64_t*>(occupiedBlock_.get())) {}

int CountColors(const TBitmap& bitmap, TColorHistogram& histogram) {
  int distinct = 0;
  const int height = bitmap.Height();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    const int width = bitmap.Width();
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
      if (histogram.Add(HistogramIndexOf(pixel))) ++distinct;
    }
  }
  return distinct;
}

}  // namespace korvane
