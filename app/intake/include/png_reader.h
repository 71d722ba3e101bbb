// PNG files through libpng, from bytes already in memory. libpng is included
// only by this reader's .cpp and by the PNG writer. Safe on any input; `fileName` only
// names the file in error messages. png_layout.h says what each kind of PNG
// becomes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// Throws TDecodeError for anything libpng rejects (bad signature, CRC
// errors, damaged or truncated data), TLimitError for a size beyond
// image_limits.h, checked before any pixel memory is allocated.
// events, when given, gets its pending events once per band of rows.
// keepAlpha: transparency is kept as straight alpha (png_layout.h says
// where) instead of being composited over black.
TBitmap ReadPng(std::span<const uint8_t> data, const std::string& fileName, TReductionHost* events,
                bool keepAlpha);
TBitmap ReadPng(std::span<const uint8_t> data, const std::string& fileName,
                TReductionHost* events = nullptr);

}  // namespace korvane
