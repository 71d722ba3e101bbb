#include "clipboard_bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "clipboard_alpha_bitmap.h"
#include "errors.h"
#include "image_limits.h"
#include "win_owners.h"

namespace korvane::win {

namespace {

constexpr char kClipboard[] = "clipboard";

// A BITMAPINFO with room for the largest color table, or for the three
// masks of a 16-bit bitmap with bit fields.
struct TBitmapInfo {
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
};

TPixelFormat SectionFormat(const DIBSECTION& section) {
  switch (section.dsBmih.biBitCount) {
    case 1: return TPixelFormat::pf1bit;
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    case 16:
      // 5-6-5 only when the section says so with its green mask.
      return section.dsBmih.biCompression == BI_BITFIELDS && section.dsBitfields[1] == 0x07E0
                 ? TPixelFormat::pf16bit
                 : TPixelFormat::pf15bit;
    case 24: return TPixelFormat::pf24bit;
    default: return TPixelFormat::pf32bit;
  }
}

// A device-dependent bitmap has the device's layout, which only the device
// knows; a monochrome one is the exception every device shares.
TPixelFormat DeviceBitmapFormat(const BITMAP& bitmap) {
  return bitmap.bmBitsPixel == 1 && bitmap.bmPlanes == 1 ? TPixelFormat::pf1bit
                                                         : TPixelFormat::pf32bit;
}

// The number of entries in a section's own color table; it may be shorter
// than its depth allows.
int SectionColorCount(HBITMAP handle, int full) {
  TMemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return full;
  TSelectObject selected(dc.Get(), handle);
  if (!selected.Selected()) return full;
  RGBQUAD colors[256];
  const UINT count = GetDIBColorTable(dc.Get(), 0, 256, colors);
  return count > 0 && int(count) < full ? int(count) : full;
}

void CheckSize(int width, int height) {
  if (width > kMaxImageSide || height > kMaxImageSide ||
      uint64_t(width) * uint64_t(height) > kMaxImagePixels) {
    throw TLimitError(std::string(kClipboard) + ": image of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels is larger than Korvane accepts");
  }
}

}  // namespace

TBitmap CopyBitmapHandle(HBITMAP handle) {
  DIBSECTION section{};
  const int described = GetObjectW(handle, sizeof section, &section);
  if (described != sizeof(DIBSECTION) && described != sizeof(BITMAP)) {
    throw TClipboardError(std::string(kClipboard) + ": the bitmap cannot be read");
  }
  const bool isSection = described == sizeof(DIBSECTION);
  const int width = section.dsBm.bmWidth;
  const int height = std::abs(section.dsBm.bmHeight);
  if (width <= 0 || height <= 0) return TBitmap();
  CheckSize(width, height);
  const TPixelFormat format = isSection ? SectionFormat(section) : DeviceBitmapFormat(section.dsBm);

  TBitmapInfo info{};
  info.Header.biSize = sizeof info.Header;
  info.Header.biWidth = width;
  // A negative height asks for the rows top first, as ScanLine numbers them;
  // the rows are padded to whole 32-bit words in both layouts.
  info.Header.biHeight = -height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = WORD(BitsPerPixel(format));
  info.Header.biCompression = BI_RGB;
  if (format == TPixelFormat::pf16bit) {
    info.Header.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.Colors, masks, sizeof masks);
  }

  TBitmap bitmap(width, height, format);
  TWindowDc screen(nullptr);
  if (screen.Get() == nullptr)
    throw TClipboardError(std::string(kClipboard) + ": no device context");
  if (GetDIBits(screen.Get(), handle, 0, UINT(height), bitmap.ScanLine(0),
                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != height) {
    throw TClipboardError(std::string(kClipboard) + ": the bitmap's pixels cannot be read");
  }
  if (IsIndexed(format)) {
    const int full = 1 << BitsPerPixel(format);
    const int colors = isSection ? SectionColorCount(handle, full) : full;
    std::vector<TRGBQuad> table(static_cast<std::size_t>(colors));
    for (int i = 0; i < colors; ++i) {
      table[std::size_t(i)] = {info.Colors[i].rgbBlue, info.Colors[i].rgbGreen,
                               info.Colors[i].rgbRed, 0};
    }
    bitmap.SetColorTable(std::move(table));
  }
  return bitmap;
}

bool ClipboardHasBitmap() { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }

TBitmap ReadClipboardBitmap(HWND owner, bool keepAlpha) {
  TOpenClipboard clipboard(owner, kClipboardOpenAttempts);
  if (!clipboard.IsOpen()) {
    throw TClipboardError(std::string(kClipboard) +
                          ": cannot open the clipboard; another program holds it");
  }
  if (keepAlpha) {
    if (std::optional<TBitmap> withAlpha = CopyAlphaBitmap()) return std::move(*withAlpha);
  }
  const auto handle = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  if (handle == nullptr) throw TClipboardError(std::string(kClipboard) + ": no image to convert");
  return CopyBitmapHandle(handle);
}

}  // namespace korvane::win
