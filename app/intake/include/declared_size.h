// The size an image file's header declares, read from the first bytes of
// the file alone, so that a batch can tell a large image from a small one
// before converting either.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvane {

// The pixels (width times height) the header of the named file declares,
// its format chosen by the extension as for decoding. 0 when the name names
// no decoder or the file cannot be read: nothing of it will be converted.
// Nothing when no size is found in its first 256 KiB (a JPEG whose metadata
// comes first can hide its frame beyond that, and a damaged header says
// nothing): such a file may be of any size. Never throws for the file's
// sake.
std::optional<uint64_t> DeclaredPixels(const std::string& fileName);

// The same for the first bytes of a file in the format the key names
// ("bmp", "png", "jpg" or "jpeg"); nothing for another key.
std::optional<uint64_t> DeclaredPixelsIn(std::span<const uint8_t> start, const std::string& key);

}  // namespace korvane
