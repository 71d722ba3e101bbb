// A second GIF encoder, built on giflib, that the program's writer must
// match byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace korvane::test {

// The file EncodeGif should write for this image, whose pixels the GIF is to
// show as `shownIndices` (row by row, one index per pixel). The indices come
// from the caller, not from the image's packed rows, so that a fault in how
// the writer unpacks or limits indices is not repeated here.
std::vector<uint8_t> EncodeGifWithGiflib(const TBitmap& image,
                                         const std::vector<unsigned>& shownIndices);

}  // namespace korvane::test
