#include "color_histogram.h"

#include <cstring>
#include <new>

namespace korvane {

namespace {

template <typename T>
T* ZeroFilled(std::size_t count) {
  // calloc hands out fresh zero pages for large blocks without touching them,
  // so the cost of zeroing is paid only for the pages the image reaches.
  void* p = std::calloc(count, sizeof(T));
  if (!p) throw std::bad_alloc();
  return static_cast<T*>(p);
}

}  // namespace

TColorHistogram::TColorHistogram()
    : counters_(ZeroFilled<int32_t>(kCells)), occupied_(ZeroFilled<uint64_t>(kCells / 64)) {}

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
