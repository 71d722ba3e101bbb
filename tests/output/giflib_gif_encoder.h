// A second GIF encoder, built on giflib, that the program's writer must
// match byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace korvane::test {

// The same contract as EncodeGif, without the events.
std::vector<uint8_t> EncodeGifWithGiflib(const TBitmap& image);

}  // namespace korvane::test
