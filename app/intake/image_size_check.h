// The one place where a decoder's declared image size meets the limits of
// image_limits.h, so that every format refuses an oversized image with the
// same words before it allocates anything for it.
#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// Throws TLimitError naming the file and the limit when a side is above
// kMaxImageSide or the pixel count above kMaxImagePixels. Sizes of zero are
// the decoders' own concern.
void CheckImageSize(uint64_t width, uint64_t height, const std::string& fileName);

}  // namespace korvane
