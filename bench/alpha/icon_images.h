// Icons made for the benchmark of the reduction with alpha: shapes with
// soft, antialiased edges on a fully clear background, and a photograph-like
// picture cut out by a soft vignette, each a 32-bit image with straight
// alpha (HasAlpha).
#pragma once

#include <string>
#include <vector>

#include "bitmap.h"

namespace korvane::bench {

struct TNamedImage {
  std::string Name;
  TBitmap Image;
};

std::vector<TNamedImage> MakeIconImages();

}  // namespace korvane::bench
