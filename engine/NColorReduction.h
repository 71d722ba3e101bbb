// The color-reduction engine's single entry.
#pragma once

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

enum class TDitherMode { dmNone = 0, dmFloydSteinberg = 1, dmSierra = 2 };

// Reduces a direct-color image to an 8-bit indexed image of at most
// colorCount palette colors (256, 64, 16 or 4), in place, and writes the
// "Pixels / Colors", "Average Error" and timing lines to the host's log.
// The stages share their work among DefaultReductionThreads() threads; only
// the calling thread ever calls the host.
void ReduceColors(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host);

// The same on at most `threads` threads (1: all on the calling thread). The
// result does not depend on the number; tests and benchmarks compare them.
void ReduceColors(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host,
                  int threads);

}  // namespace korvane
