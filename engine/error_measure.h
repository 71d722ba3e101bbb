// How far the mapped image lies from its source: the mean, over all pixels,
// of the plain (unweighted) Euclidean distance between the source pixel and
// the palette entry its destination index names.
#pragma once

#include "bitmap.h"
#include "color_types.h"
#include "extended_float.h"

namespace korvane {

// An image without pixels has no error to average: the result is 0.
TExtended AverageError(const TBitmap& source, const TBitmap& destination, const TPalette& palette);

}  // namespace korvane
