// Reads a whole input file into memory; the decoders then work on the bytes
// alone, so a file is open only for the moment it is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reduction_host.h"

namespace korvane {

// Files above this are refused before any byte is read: no image within the
// pixel limits needs that much, and a larger file is most likely not an image.
inline constexpr uint64_t kMaxInputFileBytes = uint64_t{2} << 30;

// Throws TFileError naming the file: it is missing, unreadable, a directory,
// a pipe or device (anything but a regular file), or larger than
// kMaxInputFileBytes. A host, when given, gets its pending events between
// the pieces of a large file.
std::vector<uint8_t> ReadFileBytes(const std::string& fileName, TReductionHost* host = nullptr);

}  // namespace korvane
