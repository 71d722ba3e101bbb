#include "color_histogram.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "work_team.h"

namespace korvane {

namespace {

// Which part counts a color. The owner depends only on the histogram index
// divided by 64, so that every counter's cache line and every occupancy word
// belongs to one part and the parts never write the same memory. Mixing the
// lowest bits of channels 0 and 1 into it spreads the colors of a real image
// evenly over the parts.
uint32_t OwnerKey(uint32_t index) { return (index >> 6 ^ index >> 8 ^ index >> 16) & 0xFFu; }

int CountAll(const TBitmap& bitmap, TColorHistogram& histogram) {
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

// Every part reads every pixel and counts the ones it owns: first the row's
// owned indices are gathered without a branch, then counted.
int CountOwned(const TBitmap& bitmap, TColorHistogram& histogram, int part, int parts) {
  std::array<uint8_t, 256> mine;
  for (uint32_t key = 0; key < 256; ++key) mine[key] = static_cast<int>(key % parts) == part;
  constexpr int kChunk = 1024;
  uint32_t owned[kChunk];
  int distinct = 0;
  const int height = bitmap.Height(), width = bitmap.Width();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int first = 0; first < width; first += kChunk) {
      const int end = std::min(width, first + kChunk);
      int n = 0;
      for (int x = first; x < end; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
        const uint32_t index = HistogramIndexOf(pixel);
        owned[n] = index;
        n += mine[OwnerKey(index)];
      }
      for (int k = 0; k < n; ++k) {
        if (histogram.Add(owned[k])) ++distinct;
      }
    }
  }
  return distinct;
}

}  // namespace

TColorHistogram::TColorHistogram()
    : counterBlock_(kCells * sizeof(int32_t)),
      occupiedBlock_(kCells / 8),
      counters_(reinterpret_cast<int32_t*>(counterBlock_.get())),
      occupied_(reinterpret_cast<uint64_t*>(occupiedBlock_.get())) {}

int CountColors(const TBitmap& bitmap, TColorHistogram& histogram, int threads) {
  if (threads <= 1) return CountAll(bitmap, histogram);
  std::array<int, 64> distinct{};
  int used = 1;
  RunParts(std::min(threads, 64), [&](int part, int parts) {
    if (part == 0) used = parts;
    distinct[part] = parts == 1 ? CountAll(bitmap, histogram)
                                : CountOwned(bitmap, histogram, part, parts);
  });
  int total = 0;
  for (int part = 0; part < used; ++part) total += distinct[part];
  return total;
}

}  // namespace korvane
