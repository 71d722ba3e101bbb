// The color-reduction engine's single entry.
#pragma once

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

enum class TDitherMode { dmNone = 0, dmFloydSteinberg = 1, dmSierra = 2 };

// Reduces a direct-color image to an 8-bit indexed image of at most
// colorCount palette colors (256, 64, 16 or 4), in place, and writes the
// "Pixels / Colors", "Average Error" and timing lines to the host's log.
void ReduceColors(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host);

}  // namespace korvane
