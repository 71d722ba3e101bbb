// The average error of a reduction with alpha: the mean over all pixels of
// the unweighted distance between the premultiplied source color and its
// entry, alpha as a fourth channel, in extended precision as the opaque
// path measures it.
#pragma once

#include "alpha_channels.h"
#include "bitmap.h"
#include "extended_float.h"

namespace korvane {

TExtended AverageAlphaError(const TBitmap& source, const TBitmap& destination,
                            const TAlphaPalette& palette);

}  // namespace korvane
