/*
 * Builds test images in memory from a function of the pixel position and writes them as
 * uncompressed 24-bit BMP files. Both named images go through the same writer with a fixed size
 * and color function, so their bytes are the same on every run.
 */
#include "flow_fixtures.h"

#include <algorithm>
#include <cstdint>

#include "whole_files.h"

namespace korvane::test {

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteBmp24(const std::string& fileName, int width, int height,
                const std::function<TRgb(int, int)>& color) {
  // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = stride * height;
  std::string out = "BM";
  PutLe(out, 54 + pixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, width, 4);
  PutLe(out, height, 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const TRgb c = color(x, y);
      out += {static_cast<char>(c.Blue), static_cast<char>(c.Green), static_cast<char>(c.Red)};
    }
    out.append(stride - 3 * width, '\0');
  }
  WriteFileBytes(fileName, out);
}

void WriteFourColorBmp(const std::string& fileName) {
  WriteBmp24(fileName, kFourColorWidth, kFourColorHeight, FourColorPixel);
}

void WriteGradientBmp(const std::string& fileName) {
  WriteBmp24(fileName, 24, 16, [](int x, int y) {
    // A little fixed noise on the gradients leaves errors for a dither to spread.
    const int noise = (x * 37 + y * 61) % 17 - 8;
    const auto channel = [noise](int v) {
      // The noise runs from -8 to 8, so without the clamp 0 - 8 would wrap to 248 in a byte.
      return static_cast<uint8_t>(std::clamp(v + noise, 0, 255));
    };
    return TRgb{channel(x * 10), channel(y * 15), channel(255 - x * 5 - y * 7)};
  });
}

}  // namespace korvane::test
