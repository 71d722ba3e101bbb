// The image's distinct colors, counted the way that costs it least: a small
// image by sorting its colors (sorted_color_count.h), a large one in the
// table of all 2^24 colors (color_histogram.h), whose fixed cost (64 MiB of
// fresh pages and a scan of 2 MiB of occupancy bits) only a large image
// pays back. Both ways give the same list, so which one runs changes
// nothing but the time; the choice follows the pixel count alone.
#pragma once

#include <cstdint>

#include "bitmap.h"
#include "distinct_colors.h"

namespace korvane {

// Whether an image of this many pixels is counted by sorting.
bool CountsBySorting(int64_t pixels);

// The distinct colors of a 24- or 32-bit image with their pixel counts; a
// large image's table is shared between up to `threads` threads.
TDistinctColors CountDistinctColors(const TBitmap& bitmap, int threads);

}  // namespace korvane
