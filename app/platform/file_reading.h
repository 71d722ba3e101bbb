// Reading a whole file into memory without ever waiting on something that is
// not a file: a named pipe, a device or a folder is refused before a byte is
// read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Returns the file's bytes, or nothing when the file holds more than
// maxBytes (a file that has that size when opened is refused unread).
// Throws TFileError naming the file: it cannot be opened or read, or it is
// not a regular file ("NAME: not a regular file").
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& fileName, uint64_t maxBytes);

}  // namespace korvane
