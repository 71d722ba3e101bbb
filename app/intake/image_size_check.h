// The one place where a decoder's declared image size meets the limits of
// image_limits.h, so that every format refuses an oversized image with the
// same words before it allocates anything for it.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap.h"

namespace korvane {

// Throws TLimitError naming the file and the limit when a side is above
// kMaxImageSide, or when the image as the decoder will deliver it (format)
// is too large for its conversion: a full-color image (reduced by the
// engine) above kMaxImagePixels, an indexed one (which keeps its palette)
// whose rows exceed kMaxImageBytes. Sizes of zero are the decoders' own
// concern.
void CheckImageSize(uint64_t width, uint64_t height, TPixelFormat format,
                    const std::string& fileName);

// The bytes of an indexed image's rows, each padded to 32 bits as the
// raster image keeps them.
uint64_t IndexedImageBytes(uint64_t width, uint64_t height, int bitsPerPixel);

}  // namespace korvane
