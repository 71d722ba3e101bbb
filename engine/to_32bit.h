// Bringing the image to 32 bits per pixel before it is counted: the common
// 24-bit case on several threads, every other format through the bitmap's
// own conversion.
#pragma once

#include "bitmap.h"

namespace korvane {

// Leaves a 32-bit image as it is; otherwise converts its pixels (the fourth
// byte of a 24-bit image's pixels becomes 0) and keeps its transparency mark.
void ConvertTo32Bit(TBitmap& bitmap, int threads);

}  // namespace korvane
