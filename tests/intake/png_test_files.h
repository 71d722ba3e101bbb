// PNG files for the tests, built chunk by chunk, and a plain decoder of the
// stored samples written straight from the PNG format (inflate, unfilter,
// Adam7) with zlib alone, so that the reader under test is checked against
// something that shares none of its code or of libpng's.
#pragma once

#include <array>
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

struct TRawPng {
  uint32_t Width = 0;
  uint32_t Height = 0;
  int BitDepth = 0;
  int ColorType = 0;
  int Channels = 0;
  std::vector<std::array<uint8_t, 3>> Palette;  // red, green, blue
  bool HasTrns = false;
  std::vector<uint8_t> Trns;                    // the chunk's bytes
  bool HasGamma = false;
  uint32_t Gamma = 0;
  std::vector<uint16_t> Samples;                // row by row, Channels a pixel

  uint16_t Sample(uint32_t x, uint32_t y, int channel) const {
    return Samples[(static_cast<std::size_t>(y) * Width + x) * Channels + channel];
  }
  // A tRNS sample of a gray or truecolor image, in the image's bit depth.
  uint16_t TrnsSample(int index) const {
    return static_cast<uint16_t>((Trns[2 * index] << 8) | Trns[2 * index + 1]);
  }
};

// Throws std::runtime_error for anything it does not expect in a valid file.
TRawPng DecodeRawPng(const std::vector<uint8_t>& file);

}  // namespace korvane::test
