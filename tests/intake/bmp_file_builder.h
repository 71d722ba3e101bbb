// BMP files for the tests, built field by field.
#pragma once

#include <cstdint>
#include <vector>

namespace korvane::test {

// A BMP file with the 40-byte header; `extra` (color table, masks) goes
// between the header and the pixels, whose offset follows from it.
struct TBmpSpec {
  int32_t Width = 1;
  int32_t Height = 1;
  uint16_t Planes = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  std::vector<uint8_t> Extra;
  std::vector<uint8_t> Pixels;
};
std::vector<uint8_t> MakeBmp(const TBmpSpec& spec);
void AppendLe32(std::vector<uint8_t>& out, uint32_t v);

}  // namespace korvane::test
