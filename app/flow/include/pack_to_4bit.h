// Repacks a reduction of 16 or fewer colors to 4 bits per pixel, so that its
// PNG file has bit depth 4 and a 16-entry palette.
#pragma once

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// bitmap must be 8-bit with every index below 16 (std::invalid_argument
// otherwise). Afterwards it is 4-bit, the left pixel of each pair in the
// high nibble, and keeps the first 16 entries of its color table.
// events, when given, gets its pending events once per band of rows.
void PackTo4Bit(TBitmap& bitmap, TReductionHost* events = nullptr);

}  // namespace korvane
