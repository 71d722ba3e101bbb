/*
 * Reads the clipboard's CF_DIBV5 block into a 32-bit TBitmap that keeps its alpha. The header is
 * checked first, then the size limits, then where the pixels start, and only then are rows copied.
 * An empty result means there is no such block or it is not one this code takes; a block that
 * cannot be locked, is too large or is cut short throws instead. The caller must have the
 * clipboard open, and the handle stays the clipboard's, so it is never freed here.
 */
#include "clipboard_alpha_bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors.h"
#include "image_limits.h"
#include "win_owners.h"

namespace korvane::win {

namespace {

constexpr char kClipboard[] = "clipboard";

// Blue, green, red and alpha in the bytes of a little-endian word: the
// raster image's own order, so rows are copied as they are.
bool HasImageOrder(const BITMAPV5HEADER& h) {
  // With BI_RGB the masks carry no meaning and 32-bit pixels are blue, green, red by definition.
  if (h.bV5Compression == BI_RGB) return true;
  return h.bV5RedMask == 0x00FF0000 && h.bV5GreenMask == 0x0000FF00 &&
         h.bV5BlueMask == 0x000000FF && h.bV5AlphaMask == 0xFF000000;
}

[[noreturn]] void Fail(const std::string& reason) {
  throw TClipboardError(std::string(kClipboard) + ": " + reason);
}

}  // namespace

std::optional<TBitmap> CopyAlphaBitmap() {
  const HANDLE handle = GetClipboardData(CF_DIBV5);
  if (handle == nullptr) return std::nullopt;
  const auto memory = static_cast<HGLOBAL>(handle);
  const SIZE_T size = GlobalSize(memory);
  TGlobalLock lock(memory);
  if (lock.Data() == nullptr) Fail("the bitmap with alpha cannot be read");
  const auto* bytes = static_cast<const uint8_t*>(lock.Data());
  BITMAPV5HEADER h{};
  if (size < sizeof h) return std::nullopt;
  std::memcpy(&h, bytes, sizeof h);
  if (h.bV5Size < sizeof h || h.bV5BitCount != 32 || h.bV5AlphaMask == 0 || h.bV5Planes != 1 ||
      (h.bV5Compression != BI_RGB && h.bV5Compression != BI_BITFIELDS) || !HasImageOrder(h)) {
    return std::nullopt;
  }
  const int64_t width = h.bV5Width, height = std::llabs(static_cast<int64_t>(h.bV5Height));
  if (width <= 0 || height <= 0) return std::nullopt;
  if (width > kMaxImageSide || height > kMaxImageSide ||
      static_cast<uint64_t>(width * height) > kMaxImagePixels) {
    throw TLimitError(std::string(kClipboard) + ": image of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels is larger than Korvane accepts");
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
  // Pixels follow the header and any color table.
  std::size_t offset = h.bV5Size + 4 * static_cast<std::size_t>(h.bV5ClrUsed);
  // Some writers repeat the three color masks after the header, as the
  // 40-byte header has them; the block's size tells.
  if (h.bV5Compression == BI_BITFIELDS && h.bV5ProfileSize == 0 &&
      size >= offset + 12 + pixelBytes && size < offset + 12 + pixelBytes + 16) {
    offset += 12;
  }
  if (offset > size || size - offset < pixelBytes) Fail("the bitmap with alpha is truncated");

  TBitmap bitmap(static_cast<int>(width), static_cast<int>(height), TPixelFormat::pf32bit);
  const bool bottomUp = h.bV5Height > 0;
  bool anyAlpha = false;
  for (int y = 0; y < bitmap.Height(); ++y) {
    // A positive height stores the bottom row first: of 3 rows, y = 0 reads stored row 2.
    const int stored = bottomUp ? bitmap.Height() - 1 - y : y;
    const uint8_t* row = bytes + offset + static_cast<std::size_t>(stored) * rowBytes;
    std::memcpy(bitmap.ScanLine(y), row, rowBytes);
    for (std::size_t x = 3; x < rowBytes && !anyAlpha; x += 4) anyAlpha = row[x] != 0;
  }
  // Alpha that is zero throughout would make the image wholly invisible, so it counts as no alpha.
  if (!anyAlpha) return std::nullopt;
  bitmap.SetHasAlpha(true);
  return bitmap;
}

}  // namespace korvane::win
