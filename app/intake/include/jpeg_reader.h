// JPEG files through libjpeg, from bytes already in memory; this reader's
// .cpp is the only file that includes libjpeg. Safe on any input;
// `fileName` only names the file in error messages.
//
// Decoding runs at full scale with the floating-point inverse DCT, fancy
// upsampling and block smoothing. Three components give 24-bit pixels. One
// component goes through libjpeg's one-pass quantizer asked for 236 gray
// levels with Floyd-Steinberg dithering, giving an 8-bit indexed image with
// those levels as its color table. CMYK and YCCK files are converted to RGB
// by the plain ink formula, R = (255 - C)(255 - K) / 255 and likewise G with
// M and B with Y, reading the inverted values of Adobe files as such; no
// color profile is applied.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// Throws TDecodeError with libjpeg's own message for anything it rejects,
// TLimitError for a size beyond image_limits.h, checked after the header is
// read and before libjpeg allocates its decoding buffers. Damage that
// libjpeg only warns about (such as data ending before the image does)
// decodes, the missing part gray as libjpeg fills it.
// events, when given, gets its pending events once per band of rows.
TBitmap ReadJpeg(std::span<const uint8_t> data, const std::string& fileName,
                 TReductionHost* events = nullptr);

}  // namespace korvane
