// The benchmark's icons as RGBA PNG files, so that another program can
// reduce the very same pixels.
#pragma once

#include <string>

#include "bitmap.h"

namespace korvane::bench {

// image: 32 bits with straight alpha. Throws std::runtime_error naming the
// file when it cannot be written.
void WriteRgbaPng(const std::string& fileName, const TBitmap& image);

}  // namespace korvane::bench
