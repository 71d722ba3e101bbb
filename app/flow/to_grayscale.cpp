#include "to_grayscale.h"

#include <vector>

#include "row_bands.h"

namespace korvane {

namespace {

// Blue, green, red weights in 1/65536ths. They sum to 65535, one short of
// 2^16, so white maps to 254: that is the defined result, not an off-by-one
// to mend.
constexpr uint32_t kGrayWeights[3] = {7471, 38469, 19595};

std::vector<TRGBQuad> GrayPalette() {
  std::vector<TRGBQuad> table(256);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    table[i] = TRGBQuad{v, v, v, 0};
  }
  return table;
}

uint8_t GrayIndex(const uint8_t* bgr) {
  const uint32_t sum =
      bgr[0] * kGrayWeights[0] + bgr[1] * kGrayWeights[1] + bgr[2] * kGrayWeights[2];
  return static_cast<uint8_t>(sum >> 16);
}

}  // namespace

void ToGrayscale(TBitmap& bitmap, TReductionHost* events) {
  // 24- and 32-bit rows already start each pixel with blue, green, red, which
  // is all a 24-bit conversion would keep; reading them in place spares a
  // second full-size copy of a large photo.
  const TPixelFormat format = bitmap.PixelFormat();
  if (format != TPixelFormat::pf24bit && format != TPixelFormat::pf32bit) {
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  }
  const int bytesPerPixel = BitsPerPixel(bitmap.PixelFormat()) / 8;

  TBitmap gray(bitmap.Width(), bitmap.Height(), TPixelFormat::pf8bit);
  gray.SetColorTable(GrayPalette());
  TRowBands bands(events, bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* source = bitmap.ScanLine(y);
    uint8_t* target = gray.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) target[x] = GrayIndex(source + bytesPerPixel * x);
    bands.RowDone();
  }
  bitmap.Assign(std::move(gray));
}

}  // namespace korvane
