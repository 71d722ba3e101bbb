// The color-reduction engine's single entry.
//
// The stages, in the order reduce_colors.cpp (the driver) runs them:
//   1. color_count       the used colors with their counts, grouped by
//                        16 x 16 x 16 cell, one of two ways by the pixel
//                        count (the same list either way): a small image
//                        in sorted_color_count (its colors sorted, key_runs),
//                        a large one in color_histogram (the 2^24-entry table)
//   2. distinct_colors   for a large image, collect the used colors from the
//                        table; the histogram is freed here
//   3. box_split         split boxes of color space at the mean of their most
//                        spread channel (box_measure: means and spreads)
//   4. kmeans            optional refinement of the palette
//   5. candidate_lists   the nearest palette entry of a color, per cell
//      color_cache       the mapping's answers: single colors or whole cells
//   6. pixel_mapping     plain mapping or Floyd-Steinberg / Sierra diffusion
//   7. error_measure     the average error line
//   8. logical_palette   the 8-bit indexed result with its color table
// Helpers: bitmap (the raster image), to_32bit (the engine's working form),
// work_team (threads of one stage), popcount_build (the processor's popcount
// instruction where it has one), large_block (big zero-filled blocks,
// from the page source the program gives), x87_precision (the extended-precision environment),
// format_line (the log lines' printing).
#pragma once

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

enum class TDitherMode { dmNone = 0, dmFloydSteinberg = 1, dmSierra = 2 };

// Reduces a direct-color image to an 8-bit indexed image of at most
// colorCount palette colors (256, 64, 16 or 4), in place, and writes the
// "Pixels / Colors", "Average Error" and timing lines to the host's log.
// All on the calling thread: the engine does not know how many processors
// the process may use, so a caller that wants the work shared says how many
// threads, below.
void ReduceColors(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host);

// The same on at most `threads` threads (1: all on the calling thread),
// ReductionThreads(bitmap, the processors the process may use) for a
// program. The result does not depend on the number; tests and benchmarks
// compare them. Only the calling thread ever calls the host.
void ReduceColors(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host,
                  int threads);

// The threads worth sharing the reduction of `bitmap` among, for a process
// that may run on `processors` processors: one per processor, at most four
// (the stages gain little beyond that), and the calling thread alone for an
// image of fewer than 65,536 pixels, whose stages would start a dozen
// threads for a few microseconds of work each. The caller knows how many
// processors the process may use (its affinity may allow fewer than the
// machine has); the engine asks the system nothing.
int ReductionThreads(const TBitmap& bitmap, unsigned processors);

}  // namespace korvane
