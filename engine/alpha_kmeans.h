// K-means refinement of a palette with alpha: each pass assigns every
// color (weighted by its pixels) to its nearest entry and moves each entry
// to the rounded mean of its colors, alpha with the rest. The clear entry
// is never moved: clear pixels keep exactly their one clear entry.
#pragma once

#include <vector>

#include "alpha_channels.h"
#include "alpha_color_count.h"

namespace korvane {

// Entries whose value is 0 (the clear entry) stay; an entry that gets no
// color stays too. The passes end early once one moves no entry.
void RefineAlphaPalette(const std::vector<TAlphaColor>& colors, TAlphaPalette& palette, int passes);

}  // namespace korvane
