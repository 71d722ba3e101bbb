/*
 * Refuses oversized images in two stages: both sides first, then padded row bytes for indexed
 * formats or the pixel count for the others. The side check has to come first, because it bounds
 * the products computed after it.
 */
#include "image_size_check.h"

#include "errors.h"
#include "image_limits.h"

namespace korvane {

uint64_t IndexedImageBytes(uint64_t width, uint64_t height, int bitsPerPixel) {
  // Rounds a row's bits up to whole 32-bit words: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32
  // = 2 words, so 8 bytes a row.
  return (width * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4 * height;
}

void CheckImageSize(uint64_t width, uint64_t height, TPixelFormat format,
                    const std::string& fileName) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width > static_cast<uint64_t>(kMaxImageSide) ||
      height > static_cast<uint64_t>(kMaxImageSide)) {
    throw TLimitError(fileName + ": image size " + size + " exceeds the limit of " +
                      std::to_string(kMaxImageSide) + " pixels a side");
  }
  // Both sides are at most 65535 here, so no product below can overflow.
  if (IsIndexed(format)) {
    const int bits = BitsPerPixel(format);
    const uint64_t bytes = IndexedImageBytes(width, height, bits);
    if (bytes > kMaxImageBytes) {
      throw TLimitError(fileName + ": image size " + size + " at " + std::to_string(bits) +
                        " bits per pixel (" + std::to_string(bytes) +
                        " bytes) exceeds the limit of " + std::to_string(kMaxImageBytes) +
                        " bytes for an image with a palette");
    }
    // Indexed images are held to the byte limit alone and skip the pixel limit below.
    return;
  }
  if (width * height > kMaxImagePixels) {
    throw TLimitError(fileName + ": image size " + size + " (" + std::to_string(width * height) +
                      " pixels) exceeds the limit of " + std::to_string(kMaxImagePixels) +
                      " pixels for a full-color image");
  }
}

}  // namespace korvane
