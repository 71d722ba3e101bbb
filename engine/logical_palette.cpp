/*
 * Unpacks each palette color into the table entry of the same index, so palette indices carry over
 * unchanged.
 */
#include "logical_palette.h"

#include <algorithm>

namespace korvane {

std::vector<TRGBQuad> CreateLogicalPalette(const TPalette& palette) {
  std::vector<TRGBQuad> table(256);
  // With 16 colors, entries 16 to 255 keep their zero initialization; colors past 256 are dropped.
  const std::size_t n = std::min<std::size_t>(palette.size(), table.size());
  for (std::size_t i = 0; i < n; ++i) {
    table[i].Blue = static_cast<uint8_t>(Channel(palette[i], 0));
    table[i].Green = static_cast<uint8_t>(Channel(palette[i], 1));
    table[i].Red = static_cast<uint8_t>(Channel(palette[i], 2));
  }
  return table;
}

}  // namespace korvane
