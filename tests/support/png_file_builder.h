// PNG files for the tests, built chunk by chunk with zlib alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane::test {

std::vector<uint8_t> PngChunk(std::string_view type, const std::vector<uint8_t>& data);
std::vector<uint8_t> IhdrChunk(uint32_t width, uint32_t height, int bitDepth, int colorType,
                               int interlace = 0);
// `rows`: each row as stored, its filter byte first; compressed here.
std::vector<uint8_t> IdatChunk(const std::vector<uint8_t>& rows);
// The signature followed by the chunks.
std::vector<uint8_t> PngFile(const std::vector<std::vector<uint8_t>>& chunks);
std::vector<uint8_t> BigEndian32(uint32_t v);

}  // namespace korvane::test
