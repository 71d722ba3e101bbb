// Bringing the image to 32 bits per pixel and counting its colors. The
// common 24-bit case is converted by helper threads in bands of rows while
// the calling thread counts the bands already converted; every other format
// goes through the bitmap's own conversion first.
#pragma once

#include "bitmap.h"
#include "color_histogram.h"

namespace korvane {

// Leaves a 32-bit image as it is; otherwise converts its pixels (the fourth
// byte of a 24-bit image's pixels becomes 0) and keeps its transparency mark.
void ConvertTo32Bit(TBitmap& bitmap, int threads);

// ConvertTo32Bit, then CountColors, overlapped on up to `threads` threads:
// the counts are those of CountColors on the converted image.
int ConvertAndCountColors(TBitmap& bitmap, TColorHistogram& histogram, int threads);

}  // namespace korvane
