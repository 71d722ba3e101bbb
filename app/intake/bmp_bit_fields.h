// BMP pixels described by channel masks: each channel is a run of bits in a
// 16- or 32-bit little-endian word, scaled to 8 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"
#include "bmp_header.h"
#include "reduction_host.h"

namespace korvane {

// Whether the masks are exactly those of the raster image's 5-6-5 format,
// which then holds the words unchanged.
bool IsFiveSixFiveLayout(const TBmpHeader& header);

// Decodes rows stored `fileStride` bytes apart (already checked to fit in
// `pixels`) into a 32-bit image: blue, green, red and the alpha channel, or
// 0 when the file has no alpha mask. Throws TDecodeError for a mask that is
// not one contiguous run of bits or does not fit the pixel size. events,
// when given, gets its pending events once per band of rows.
TBitmap DecodeBitFieldRows(std::span<const uint8_t> pixels, std::size_t fileStride,
                           const TBmpHeader& header, const std::string& fileName,
                           TReductionHost* events = nullptr);

}  // namespace korvane
