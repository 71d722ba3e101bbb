/*
 * Assembles PNG bytes from the inside out: the IHDR and IDAT helpers prepare their data, PngChunk
 * frames it with length, type and CRC, and PngFile puts the signature in front. Chunks are joined
 * in the order given and their contents are not checked, so a test can also build invalid files.
 */
#include "png_file_builder.h"

#include "zlib_streams.h"

namespace korvane::test {

std::vector<uint8_t> BigEndian32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

std::vector<uint8_t> PngChunk(std::string_view type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = BigEndian32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length field.
  const std::vector<uint8_t> crc = BigEndian32(ChunkCrc(type, data));
  out.insert(out.end(), crc.begin(), crc.end());
  return out;
}

std::vector<uint8_t> IhdrChunk(uint32_t width, uint32_t height, int bitDepth, int colorType,
                               int interlace) {
  std::vector<uint8_t> data = BigEndian32(width);
  const std::vector<uint8_t> h = BigEndian32(height);
  data.insert(data.end(), h.begin(), h.end());
  // The two zeros are the compression and filter methods, the one value PNG defines for each.
  data.insert(data.end(), {static_cast<uint8_t>(bitDepth), static_cast<uint8_t>(colorType), 0, 0,
                           static_cast<uint8_t>(interlace)});
  return PngChunk("IHDR", data);
}

std::vector<uint8_t> IdatChunk(const std::vector<uint8_t>& rows) {
  return PngChunk("IDAT", Compress(rows));
}

std::vector<uint8_t> PngFile(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

}  // namespace korvane::test
