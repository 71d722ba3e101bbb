#include "flow_fixtures.h"

#include <algorithm>

namespace korvane::test {

void WriteFourColorBmp(const std::string& fileName) {
  WriteBmp24(fileName, kFourColorWidth, kFourColorHeight, FourColorPixel);
}

void WriteGradientBmp(const std::string& fileName) {
  WriteBmp24(fileName, 24, 16, [](int x, int y) {
    // A little fixed noise on the gradients leaves errors for a dither to spread.
    const int noise = (x * 37 + y * 61) % 17 - 8;
    const auto channel = [noise](int v) { return static_cast<uint8_t>(std::clamp(v + noise, 0, 255)); };
    return TRgb{channel(x * 10), channel(y * 15), channel(255 - x * 5 - y * 7)};
  });
}

unsigned IndexOf(const TBitmap& bitmap, int x, int y) {
  const uint8_t* row = bitmap.ScanLine(y);
  switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf1bit: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case TPixelFormat::pf4bit: return x % 2 ? row[x / 2] & 0x0Fu : row[x / 2] >> 4;
    default: return row[x];
  }
}

}  // namespace korvane::test
