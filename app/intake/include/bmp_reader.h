// Korvane's own BMP reader: every layout Windows and OS/2 writers produce,
// from bytes already in memory. Safe on any input; `fileName` only names
// the file in error messages.
//
// Results: 1-, 4- and 8-bit files stay indexed with their own color table
// (2-bit files are widened to 4 bits); run-length encoded files become
// 32-bit pixels with a zero fourth byte; 16-bit files become 5-5-5 words,
// 5-6-5 words when their bit fields say so, and 32-bit pixels for any other
// masks; 24-bit files stay 24-bit; 32-bit files keep their fourth byte, or
// are decoded through their bit fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// Throws TDecodeError, or TLimitError for a size beyond image_limits.h.
// events, when given, gets its pending events once per band of rows.
// keepAlpha: a file whose bit fields declare an alpha mask (32 bits, or 16
// bits, which decode to 32) comes
// out with HasAlpha set (the fourth byte is its alpha either way).
TBitmap ReadBmp(std::span<const uint8_t> data, const std::string& fileName, TReductionHost* events,
                bool keepAlpha);
TBitmap ReadBmp(std::span<const uint8_t> data, const std::string& fileName,
                TReductionHost* events = nullptr);

}  // namespace korvane
