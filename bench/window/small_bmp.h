// The small images the window's large-drop benchmarks drop: 24-bit BMP
// files of a few thousand pixels, each with colors of its own, written
// byte by byte so that both windows' benchmarks make the same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::bench {

inline constexpr int kSmallImageWidth = 64;
inline constexpr int kSmallImageHeight = 48;

// The bytes of image number `index`: gradients shifted by the index, with
// a little noise, so that each has some hundreds of colors to reduce.
inline std::vector<uint8_t> SmallBmp(int index) {
  const int width = kSmallImageWidth;
  const int height = kSmallImageHeight;
  const uint32_t rowBytes = uint32_t(width) * 3;  // 192: already a multiple of 4
  const uint32_t pixelBytes = rowBytes * uint32_t(height);
  const uint32_t fileBytes = 54 + pixelBytes;
  std::vector<uint8_t> bytes;
  bytes.reserve(fileBytes);
  const auto put16 = [&](uint32_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
  };
  const auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  bytes.push_back('B');
  bytes.push_back('M');
  put32(fileBytes);
  put32(0);
  put32(54);
  put32(40);
  put32(uint32_t(width));
  put32(uint32_t(height));
  put16(1);
  put16(24);
  put32(0);
  put32(pixelBytes);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  uint32_t noise = 2463534242u + uint32_t(index) * 2654435761u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      bytes.push_back(uint8_t(x * 4 + index + (noise & 7)));
      bytes.push_back(uint8_t(y * 5 + index * 3 + ((noise >> 3) & 7)));
      bytes.push_back(uint8_t((x + y) * 2 + index * 7 + ((noise >> 6) & 7)));
    }
  }
  return bytes;
}

}  // namespace korvane::bench
