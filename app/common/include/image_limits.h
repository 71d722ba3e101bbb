// Sizes that decoders refuse before they allocate anything. Each limit
// follows what the conversion of the image needs:
//  - a full-color image is reduced by the engine, which works on 32-bit
//    pixels; 16384 x 16384 of them fill 1 GiB, and beyond that a declared
//    size is far more likely a damaged or hostile file than a photo;
//  - an image that keeps its palette is never reduced: it needs only its
//    own bits, so its rows may fill that same 1 GiB at 1, 4 or 8 bits per
//    pixel (a 1-bit image of 20000 x 14000 needs 35 MB);
//  - every side is at most 65535, which GIF can hold;
//  - a JPEG of several scans is held whole as coefficients while it is
//    decoded; those buffers may fill the same 1 GiB.
#pragma once

#include <cstdint>

namespace korvane {

// The memory one image may take in the form the conversion works on.
inline constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;
// A full-color image at 4 bytes a pixel in the engine: 268,435,456 pixels.
inline constexpr uint64_t kMaxImagePixels = kMaxImageBytes / 4;
// GIF and the engine's row arithmetic both work in 16-bit and 32-bit sizes;
// a side above this cannot be written anyway.
inline constexpr int kMaxImageSide = 65535;

}  // namespace korvane
