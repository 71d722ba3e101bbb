// Reading a whole file into memory without ever waiting on something that is
// not a file: a named pipe, a device or a folder is refused before a byte is
// read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// A large file is read in pieces of at most this many bytes, with
// `betweenReads` called after each, so that a window can answer its events
// while a file of hundreds of MiB comes in.
inline constexpr std::size_t kFileReadPiece = std::size_t{8} << 20;

// Returns the file's bytes, or nothing when the file holds more than
// maxBytes (a file that has that size when opened is refused unread).
// Throws TFileError naming the file: it cannot be opened or read, or it is
// not a regular file ("NAME: not a regular file"). What `betweenReads`
// throws ends the read and passes on.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& fileName, uint64_t maxBytes,
                                                  const std::function<void()>& betweenReads = {});

// The first bytes of a file and its whole size, for a look at its header (or
// its size alone, with maxBytes 0) without reading the rest.
struct TFileStart {
  std::vector<uint8_t> Bytes;  // at most maxBytes, fewer when the file is shorter
  uint64_t Size = 0;
};

// Refuses what ReadWholeFile refuses, with the same errors.
TFileStart ReadFileStart(const std::string& fileName, std::size_t maxBytes);

}  // namespace korvane
