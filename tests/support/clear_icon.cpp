/*
 * Computes a test icon's pixels by formula and packs them into PNG bytes, so that the clear and
 * the opaque file differ in alpha alone.
 */
#include "clear_icon.h"

#include "png_file_builder.h"

namespace korvane::test {

TIconPixel ClearIconPixel(int x, int y) {
  // Doubled coordinates keep the center, between pixels 5 and 6, in whole numbers: x = 5 gives dx
  // = -1, x = 0 gives -11.
  const int dx = 2 * x - (kClearIconSide - 1), dy = 2 * y - (kClearIconSide - 1);
  const int d2 = dx * dx + dy * dy;  // four times the squared distance
  if (d2 <= 4 * 9) return {220, static_cast<uint8_t>(20 * x), 30, 255};
  if (d2 <= 4 * 16) return {20, 40, 230, 128};
  if (d2 <= 4 * 25) return {250, 250, 250, 40};
  // The largest product is 11 * 20 = 220, so it fits a byte.
  return {static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 20), 99, 0};
}

namespace {

std::vector<uint8_t> RgbaPng(bool opaque) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < kClearIconSide; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < kClearIconSide; ++x) {
      const TIconPixel p = ClearIconPixel(x, y);
      rows.insert(rows.end(), {p.Red, p.Green, p.Blue, opaque ? uint8_t{255} : p.Alpha});
    }
  }
  return PngFile(
      {IhdrChunk(kClearIconSide, kClearIconSide, 8, 6), IdatChunk(rows), PngChunk("IEND", {})});
}

}  // namespace

std::vector<uint8_t> ClearIconPng() { return RgbaPng(false); }
std::vector<uint8_t> OpaqueRgbaPng() { return RgbaPng(true); }

}  // namespace korvane::test
