// Pixels of decoded images read and compared in any format.
#pragma once

#include "bitmap.h"

namespace korvane::test {

// Any image as blue, green, red and fourth byte per pixel, through the
// raster image's own conversion (an index beyond the table shows black).
TBitmap AsThirtyTwoBit(const TBitmap& image);

// The largest difference of a color channel between two images of the same
// size, counting only pixels where `mask` (32-bit, may be null) has a fourth
// byte of 255; -1 when the sizes differ.
int MaxChannelDifference(const TBitmap& a, const TBitmap& b, const TBitmap* mask = nullptr);

}  // namespace korvane::test
