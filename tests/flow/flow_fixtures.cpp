#include "flow_fixtures.h"

namespace korvane::test {

void WriteFourColorBmp(const std::string& fileName) {
  WriteBmp24(fileName, kFourColorWidth, kFourColorHeight, FourColorPixel);
}

void WriteGradientBmp(const std::string& fileName) {
  WriteBmp24(fileName, 16, 8, [](int x, int y) {
    return TRgb{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 32),
                static_cast<uint8_t>(255 - x * 8 - y * 12)};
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
