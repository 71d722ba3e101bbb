// Alpha that a conversion does not keep: composited over black, as the
// readers do when transparency is not asked for.
#pragma once

#include "bitmap.h"

namespace korvane {

// A 32-bit image with alpha (HasAlpha) becomes the image a reader that
// composites would have given: each channel c becomes (a c + 127) / 255,
// the fourth byte keeps a, and HasAlpha is cleared. A fully opaque image
// keeps every byte. Any other image is left alone.
void CompositeAlphaOverBlack(TBitmap& bitmap);

}  // namespace korvane
