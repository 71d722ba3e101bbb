#include "image_size_check.h"

#include "errors.h"
#include "image_limits.h"

namespace korvane {

void CheckImageSize(uint64_t width, uint64_t height, const std::string& fileName) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width > static_cast<uint64_t>(kMaxImageSide) ||
      height > static_cast<uint64_t>(kMaxImageSide)) {
    throw TLimitError(fileName + ": image size " + size + " exceeds the limit of " +
                      std::to_string(kMaxImageSide) + " pixels a side");
  }
  // Both sides are at most 65535 here, so the product cannot overflow.
  if (width * height > kMaxImagePixels) {
    throw TLimitError(fileName + ": image size " + size + " (" +
                      std::to_string(width * height) + " pixels) exceeds the limit of " +
                      std::to_string(kMaxImagePixels) + " pixels");
  }
}

}  // namespace korvane
