// The destination image's color table: always 256 entries, the working
// palette's entries first and black after them.
#pragma once

#include <vector>

#include "bitmap.h"
#include "color_types.h"

namespace korvane {

std::vector<TRGBQuad> CreateLogicalPalette(const TPalette& palette);

}  // namespace korvane
