// Row helpers for indexed pixels that the raster image has no format for:
// 2-bit indices (BMP and PNG both have them) become 4-bit ones, and rows of
// one index a byte become 32-bit colors through a lookup table.
#pragma once

#include <cstdint>

namespace korvane {

// Rewrites a row of `width` 2-bit indices (leftmost in the high bits) as
// 4-bit indices in the same buffer, which must hold (width + 1) / 2 bytes.
// Working from the right end, each output byte lands at or after the input
// byte it is made from, so nothing is overwritten before it is read.
void WidenTwoBitIndices(uint8_t* row, int width);

// Rewrites a row of `width` one-byte indices, stored at its start, as 4-byte
// pixels taken from `colors` (each the pixel's bytes read little-endian);
// the buffer must hold 4 * width bytes. Right to left, as above.
void ExpandIndicesToColors(uint8_t* row, int width, const uint32_t (&colors)[256]);

}  // namespace korvane
