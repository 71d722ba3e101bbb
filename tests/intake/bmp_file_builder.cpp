/*
 * Writes a BMP file into memory in little-endian order, taking the caller's fields unchecked so
 * that damaged headers can be built too, and deriving the file size, image size and pixel offset
 * from the lengths of the two byte vectors.
 */
#include "bmp_file_builder.h"

namespace korvane::test {

void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

namespace {
void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

std::vector<uint8_t> MakeBmp(const TBmpSpec& spec) {
  // A 64-byte color table in Extra gives 118.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(spec.Extra.size());
  std::vector<uint8_t> out = {'B', 'M'};
  AppendLe32(out, offset + static_cast<uint32_t>(spec.Pixels.size()));
  AppendLe32(out, 0);
  AppendLe32(out, offset);
  AppendLe32(out, 40);
  AppendLe32(out, static_cast<uint32_t>(spec.Width));
  // A negative height keeps its two's complement bits: -2 is stored as FE FF FF FF.
  AppendLe32(out, static_cast<uint32_t>(spec.Height));
  AppendLe16(out, spec.Planes);
  AppendLe16(out, spec.BitCount);
  AppendLe32(out, spec.Compression);
  AppendLe32(out, static_cast<uint32_t>(spec.Pixels.size()));
  AppendLe32(out, 2835);
  AppendLe32(out, 2835);
  AppendLe32(out, spec.ColorsUsed);
  AppendLe32(out, 0);
  out.insert(out.end(), spec.Extra.begin(), spec.Extra.end());
  out.insert(out.end(), spec.Pixels.begin(), spec.Pixels.end());
  return out;
}

}  // namespace korvane::test
