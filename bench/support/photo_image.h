// A deterministic picture that behaves like a photograph for the engine:
// smooth gradients, shaded round shapes, fine texture and sensor-like noise,
// giving hundreds of thousands of distinct colors.
#pragma once

#include <cstdint>

#include "bitmap.h"

namespace korvane::bench {

TBitmap MakePhotoImage(int width, int height, TPixelFormat format, uint32_t seed);

}  // namespace korvane::bench
