// Run-length encoded BMP pixels (4 and 8 bits per pixel). The codes can
// skip pixels and end rows or the image early, so the result is a 32-bit
// image whose skipped pixels stay black, colors from the color table and a
// zero fourth byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"
#include "bmp_header.h"
#include "reduction_host.h"

namespace korvane {

// Throws TDecodeError when the codes would place a pixel outside the image
// or the data ends before the image does. events, when given, gets its
// pending events once per band of rows.
TBitmap DecodeRunLengthPixels(std::span<const uint8_t> rle, const TBmpHeader& header,
                              const std::string& fileName, TReductionHost* events = nullptr);

}  // namespace korvane
