// JPEG files for the tests, made with libjpeg's defaults, and real files'
// frame headers pointed at other sizes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvane::test {

struct TJpegSpec {
  int Width = 16;
  int Height = 16;
  bool Progressive = false;
  // Every component sampled 1 x 1 instead of the defaults' halved color.
  bool FullResolution = false;
  // Red, green and blue of pixel (x, y).
  std::function<std::array<uint8_t, 3>(int, int)> Color = [](int, int) {
    return std::array<uint8_t, 3>{100, 100, 100};
  };
};
std::vector<uint8_t> MakeJpeg(const TJpegSpec& spec);

// Writes a frame size into the file's start-of-frame segment; the header
// then reads as a valid image of that size with far too little data.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height);

}  // namespace korvane::test
