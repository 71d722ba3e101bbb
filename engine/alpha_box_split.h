// The first palette of an image with alpha: the colors (clear ones left
// out) start as one box of the four channels; the box of greatest weighted
// squared error is split, again and again, at the place along one channel
// that lowers the summed error of its two halves most, until there are
// enough boxes or no box holds two colors. Each box gives one entry, its
// rounded mean.
#pragma once

#include <vector>

#include "alpha_channels.h"
#include "alpha_color_count.h"
#include "reduction_host.h"

namespace korvane {

// At most `entries` entries (none for no colors). `colors` is reordered.
// Lets the host process pending messages once per split.
TAlphaPalette SplitAlphaBoxes(std::vector<TAlphaColor>& colors, int entries, TReductionHost& host);

}  // namespace korvane
