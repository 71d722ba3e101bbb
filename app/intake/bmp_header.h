// The header of a BMP file, checked and reduced to what the pixel decoding
// needs: every header generation (the 12-byte OS/2 core header, the OS/2 2.x
// header, the Windows headers of 40 to 124 bytes) ends up in one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bitmap.h"

namespace korvane {

enum class TBmpCompression {
  None,  // rows of raw pixels
  Rle8,
  Rle4,
  BitFields,  // 16- or 32-bit pixels split by the channel masks
};

struct TBmpHeader {
  int Width = 0;
  int Height = 0;        // always positive; TopDown tells the row order
  bool TopDown = false;  // a negative height in the file
  int BitCount = 0;
  TBmpCompression Compression = TBmpCompression::None;
  // Red, green, blue and alpha masks, for BitFields only; a zero alpha mask
  // means the file has no alpha.
  uint32_t Masks[4] = {0, 0, 0, 0};
  std::vector<TRGBQuad> ColorTable;  // for 1, 2, 4 and 8 bits per pixel
  std::size_t PixelOffset = 0;       // within the file, checked to lie in it
};

// Throws TDecodeError (TLimitError for oversized images) naming the file for
// every header it cannot honour; the result is consistent: the color table
// fits the file, the size is within the limits, the compression fits the
// bit depth.
TBmpHeader ParseBmpHeader(std::span<const uint8_t> data, const std::string& fileName);

}  // namespace korvane
