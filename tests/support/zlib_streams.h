// The zlib calls the tests make to take PNG files apart and build them,
// each checked, so that nothing of the program's own compression is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane::test {

// The CRC of a PNG chunk: over its type and its data.
uint32_t ChunkCrc(std::string_view type, const std::vector<uint8_t>& data);

// Inflates a whole zlib stream; throws on any zlib error or trailing bytes.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& stream);
// Inflates the first `size` bytes of a zlib stream. A stream that holds
// more is allowed, as PNG allows it; one that holds less throws.
std::vector<uint8_t> InflatePrefix(const std::vector<uint8_t>& stream, std::size_t size);

// zlib's own one-piece stream of the data at the default level.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);
// The same at level 9 (compress2).
std::vector<uint8_t> CompressLevel9(const std::vector<uint8_t>& data);

}  // namespace korvane::test
