// Where a transparency mark's color sits in an image's color table. GIF and
// PNG name the transparent entry differently: GIF takes the last entry of
// that color, PNG's tRNS list ends at the first one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "bitmap.h"

namespace korvane {

// Colors compare by their three channels; the fourth byte of a table entry
// carries no color.
inline bool SameColor(TRGBQuad a, TRGBQuad b) {
  return a.Blue == b.Blue && a.Green == b.Green && a.Red == b.Red;
}

// Searches the first `count` entries (at most the table's size).
inline std::optional<std::size_t> FirstEntryOfColor(const std::vector<TRGBQuad>& table,
                                                    std::size_t count, TRGBQuad color) {
  count = std::min(count, table.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (SameColor(table[i], color)) return i;
  }
  return std::nullopt;
}

inline std::optional<std::size_t> LastEntryOfColor(const std::vector<TRGBQuad>& table,
                                                   TRGBQuad color) {
  for (std::size_t i = table.size(); i-- > 0;) {
    if (SameColor(table[i], color)) return i;
  }
  return std::nullopt;
}

}  // namespace korvane
