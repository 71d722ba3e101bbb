#include "color_histogram.h"

#include <cstring>

namespace korvane {

TColorHistogram::TColorHistogram()
    : counterBlock_(kCells * sizeof(int32_t)),
      occupiedBlock_(kCells / 8),
      counters_(reinterpret_cast<int32_t*>(counterBlock_.get())),
      occupied_(reinterpret_cast<uint64_t*>(occupiedBlock_.get())) {}

namespace {

template <int kBytes>
int CountRows(const TBitmap& bitmap, TColorHistogram& histogram) {
  int distinct = 0;
  const int height = bitmap.Height(), width = bitmap.Width();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + kBytes * static_cast<std::size_t>(x), 3);
      if (histogram.Add(HistogramIndexOf(pixel))) ++distinct;
    }
  }
  return distinct;
}

}  // namespace

int CountColors(const TBitmap& bitmap, TColorHistogram& histogram) {
  return bitmap.PixelFormat() == TPixelFormat::pf24bit ? CountRows<3>(bitmap, histogram)
                                                       : CountRows<4>(bitmap, histogram);
}

}  // namespace korvane
