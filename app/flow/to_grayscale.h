// The gray conversion that replaces color reduction when Grayscale is on.
#pragma once

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// Makes the image 8-bit indexed with the palette entry i = (i, i, i), the
// index of a pixel being (blue·7471 + green·38469 + red·19595) >> 16. The
// weights sum to 65535, so white becomes 254. Any transparency mark is
// dropped with the old content.
// events, when given, gets its pending events once per band of rows.
void ToGrayscale(TBitmap& bitmap, TReductionHost* events = nullptr);

}  // namespace korvane
