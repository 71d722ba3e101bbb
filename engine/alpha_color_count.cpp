/*
 * Gathers one premultiplied key per pixel, has SortedKeyRuns group the equal ones, and turns each
 * run into a color and its count.
 */
#include "alpha_color_count.h"

#include <cstddef>
#include <cstring>

#include "alpha_channels.h"
#include "key_runs.h"

namespace korvane {

std::vector<TAlphaColor> CountAlphaColors(const TBitmap& bitmap) {
  std::vector<uint32_t> keys;
  keys.reserve(static_cast<std::size_t>(bitmap.Width()) *
               static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
      // Premultiplied before grouping, so that clear pixels share key 0 whatever color they hide:
      // 0x00FF0000 and 0x00000012 count as one.
      keys.push_back(Premultiplied(pixel));
    }
  }
  std::vector<TAlphaColor> colors;
  for (const TKeyRun& run : SortedKeyRuns(keys, 32)) colors.push_back({run.Key, run.Count});
  return colors;
}

}  // namespace korvane
