// Sizes that decoders refuse before they allocate anything. A 16384 x 16384
// image needs 1 GiB as 32-bit pixels, the engine's working form; beyond that
// a declared size is far more likely a damaged or hostile file than a photo.
#pragma once

#include <cstdint>

namespace korvane {

inline constexpr uint64_t kMaxImagePixels = uint64_t{16384} * 16384;
// GIF and the engine's row arithmetic both work in 16-bit and 32-bit sizes;
// a side above this cannot be written anyway.
inline constexpr int kMaxImageSide = 65535;

}  // namespace korvane
