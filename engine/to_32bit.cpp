#include "to_32bit.h"

#include <utility>

#include "work_team.h"

namespace korvane {

void ConvertTo32Bit(TBitmap& bitmap, int threads) {
  if (bitmap.PixelFormat() == TPixelFormat::pf32bit) return;
  if (bitmap.PixelFormat() != TPixelFormat::pf24bit || bitmap.Empty()) {
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    return;
  }
  const int width = bitmap.Width(), height = bitmap.Height();
  TBitmap out(width, height, TPixelFormat::pf32bit);  // zero-filled: fourth bytes 0
  if (bitmap.Transparent()) out.SetTransparentColor(bitmap.TransparentColor());
  const TBitmap& source = bitmap;
  // Bands of rows; each part also takes the first touch of its band's new
  // pages, which is much of the cost.
  RunParts(threads, [&](int part, int parts) {
    const int first = static_cast<int>(static_cast<int64_t>(height) * part / parts);
    const int end = static_cast<int>(static_cast<int64_t>(height) * (part + 1) / parts);
    for (int y = first; y < end; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* d = out.ScanLine(y);
      for (int x = 0; x < width; ++x) {
        d[4 * x] = s[3 * x];
        d[4 * x + 1] = s[3 * x + 1];
        d[4 * x + 2] = s[3 * x + 2];
      }
    }
  });
  bitmap.Assign(std::move(out));
}

}  // namespace korvane
