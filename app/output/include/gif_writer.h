// GIF encoding of an indexed image into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// The whole GIF file of an indexed image (1, 4 or 8 bits per pixel): one
// image with a local color table holding every entry of the image's table,
// and a graphic control extension only when the transparency mark names a
// color of that table. An image without pixels gives the header, a 0 x 0
// screen and the trailer. Throws TEncodeError for a direct-color image or a
// side above 65535, std::bad_alloc when memory runs out.
// events, when given, gets its pending events once per band of rows.
std::vector<uint8_t> EncodeGif(const TBitmap& image, TReductionHost* events = nullptr);

}  // namespace korvane
