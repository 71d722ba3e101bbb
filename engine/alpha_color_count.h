// The premultiplied colors of an image with alpha and their pixel counts.
// 2^32 keys cannot have a counter each, so the colors are sorted and each
// run of equal values counted (key_runs); the work and memory follow the
// pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace korvane {

struct TAlphaColor {
  uint32_t Color;  // premultiplied, alpha in byte 3; 0 for every clear pixel
  int32_t Count;
  bool operator==(const TAlphaColor&) const = default;
};

// Ascending by premultiplied value, so a clear color, if any, comes first.
std::vector<TAlphaColor> CountAlphaColors(const TBitmap& bitmap);

}  // namespace korvane
