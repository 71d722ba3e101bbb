// How large an image the fuzz targets let through to the code under test.
#pragma once

#include <cstdint>

namespace korvane::fuzz {

// Decoding alone: large enough for every row-size and padding case, small
// enough that an input costs milliseconds under the sanitizers.
inline constexpr uint64_t kDecodePixelCap = uint64_t{4} << 20;
// A whole conversion also counts, maps and encodes every pixel twice; a
// lower cap keeps it at a few hundred inputs a second.
inline constexpr uint64_t kConversionPixelCap = uint64_t{1} << 20;

}  // namespace korvane::fuzz
