// What a file says about its own size, read from its header without
// decoding it. The fuzz targets skip inputs that declare large images: the
// product accepts them up to its limits, but allocating hundreds of
// megabytes for each such input would leave the fuzzer no time for the
// parsing code it is there to exercise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane::fuzz {

// Each returns the largest pixel count the header could be read to declare,
// or 0 when the header is too short to say (the decoder then refuses it
// before it allocates anything).
uint64_t BmpDeclaredPixels(std::span<const uint8_t> data);
uint64_t PngDeclaredPixels(std::span<const uint8_t> data);
// JPEG frames are found by scanning for every SOF marker, not by walking the
// segments as the decoder does: a walk that disagreed with the decoder's
// about where a segment ends would let a large frame through.
uint64_t JpegDeclaredPixels(std::span<const uint8_t> data);

enum class TFileKind { Unknown, Bmp, Png, Jpeg };

// Recognised by the leading bytes, as a file type sniffer would.
TFileKind KindByMagic(std::span<const uint8_t> data);
uint64_t DeclaredPixels(TFileKind kind, std::span<const uint8_t> data);

}  // namespace korvane::fuzz
