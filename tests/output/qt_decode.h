// Reading written files back through Qt's image readers, a decoder that
// shares no code with the writers.
#pragma once

#include <cstdint>
#include <vector>

namespace korvane::test {

struct TQtImage {
  bool Loaded = false;
  int Width = 0;
  int Height = 0;
  bool Indexed = false;              // Qt kept one palette index per pixel
  std::vector<int> Indices;          // row by row, when indexed
  std::vector<uint32_t> ColorTable;  // 0xAARRGGBB, when indexed
  std::vector<uint32_t> Pixels;      // 0xAARRGGBB, row by row
};

// format: "GIF" or "PNG".
TQtImage DecodeWithQt(const std::vector<uint8_t>& bytes, const char* format);

inline uint32_t Argb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return (uint32_t{alpha} << 24) | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

}  // namespace korvane::test
