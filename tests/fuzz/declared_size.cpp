#include "declared_size.h"

#include <algorithm>
#include <cstdlib>

namespace korvane::fuzz {

namespace {

uint32_t Le16(std::span<const uint8_t> d, size_t at) { return d[at] | d[at + 1] << 8; }

uint32_t Le32(std::span<const uint8_t> d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

uint32_t Be16(std::span<const uint8_t> d, size_t at) { return d[at] << 8 | d[at + 1]; }

uint32_t Be32(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint32_t>(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
}

uint64_t Magnitude(uint32_t stored) {
  // Heights are signed (negative for top-down rows); widths should not be,
  // but a reader that takes them as signed sees the same magnitude.
  const int64_t v = static_cast<int32_t>(stored);
  return static_cast<uint64_t>(v < 0 ? -v : v);
}

}  // namespace

uint64_t BmpDeclaredPixels(std::span<const uint8_t> data) {
  // The header-size field tells the old 12-byte header, with 16-bit sides,
  // from every later one, with signed 32-bit sides.
  if (data.size() < 18) return 0;
  if (Le32(data, 14) == 12) {
    return data.size() >= 22 ? uint64_t{Le16(data, 18)} * Le16(data, 20) : 0;
  }
  return data.size() >= 26 ? Magnitude(Le32(data, 18)) * Magnitude(Le32(data, 22)) : 0;
}

uint64_t PngDeclaredPixels(std::span<const uint8_t> data) {
  // IHDR must be the first chunk; a file where it is not is refused before
  // any pixel memory is reserved.
  if (data.size() < 24) return 0;
  return uint64_t{Be32(data, 16)} * Be32(data, 20);
}

uint64_t JpegDeclaredPixels(std::span<const uint8_t> data) {
  uint64_t pixels = 0;
  for (size_t i = 0; i + 9 <= data.size(); ++i) {
    if (data[i] != 0xFF) continue;
    const uint8_t marker = data[i + 1];
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning)
    // share the range of the start-of-frame markers but carry no size.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) pixels = std::max(pixels, uint64_t{Be16(data, i + 5)} * Be16(data, i + 7));
  }
  return pixels;
}

TFileKind KindByMagic(std::span<const uint8_t> data) {
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return TFileKind::Bmp;
  if (data.size() >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
    return TFileKind::Png;
  }
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return TFileKind::Jpeg;
  return TFileKind::Unknown;
}

uint64_t DeclaredPixels(TFileKind kind, std::span<const uint8_t> data) {
  switch (kind) {
    case TFileKind::Bmp: return BmpDeclaredPixels(data);
    case TFileKind::Png: return PngDeclaredPixels(data);
    case TFileKind::Jpeg: return JpegDeclaredPixels(data);
    case TFileKind::Unknown: return 0;
  }
  return 0;
}

}  // namespace korvane::fuzz
