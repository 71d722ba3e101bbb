// The palette index of one pixel of an indexed image, read from its packed
// row as the raster image lays it out.
#pragma once

#include "bitmap.h"

namespace korvane::test {

// Throws std::logic_error for an image that is not indexed.
unsigned IndexAt(const TBitmap& image, int x, int y);

}  // namespace korvane::test
