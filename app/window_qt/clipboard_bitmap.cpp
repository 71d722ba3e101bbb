#include "clipboard_bitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "errors.h"
#include "image_limits.h"

namespace korvane {

// Format_RGB32 keeps each pixel as one 32-bit word 0xffRRGGBB, which on a
// little-endian machine is the byte order blue, green, red, fourth byte
// that a 32-bit raster image uses; rows are copied as they are.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "row copy assumes little-endian pixel words");

TBitmap BitmapFromImage(const QImage& image, bool keepAlpha) {
  const int width = image.width();
  const int height = image.height();
  if (width > kMaxImageSide || height > kMaxImageSide ||
      uint64_t(width) * uint64_t(height) > kMaxImagePixels) {
    throw TLimitError("clipboard: image of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels is larger than Korvane accepts");
  }
  // Format_ARGB32 is the same word with straight alpha in its top byte.
  const bool alpha = keepAlpha && image.hasAlphaChannel();
  const QImage source = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // Qt reports a failed allocation with a null image, not an exception.
  if (source.isNull() && !image.isNull()) throw std::bad_alloc();
  TBitmap bitmap(width, height, TPixelFormat::pf32bit);
  const std::size_t rowBytes = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(bitmap.ScanLine(y), source.constScanLine(y), rowBytes);
  }
  bitmap.SetHasAlpha(alpha);
  return bitmap;
}

TBitmap CopyClipboardImage(bool keepAlpha) {
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) throw TClipboardError("clipboard: no image to convert");
  return BitmapFromImage(image, keepAlpha);
}

}  // namespace korvane
