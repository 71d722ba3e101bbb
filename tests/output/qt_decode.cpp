/*
 * Decodes the bytes with Qt and copies the picture out row by row, so Pixels[y * Width + x] is
 * pixel (x, y). When Qt cannot load them, Loaded is false and the other fields keep their
 * defaults.
 */
#include "qt_decode.h"

#include <QImage>

namespace korvane::test {

TQtImage DecodeWithQt(const std::vector<uint8_t>& bytes, const char* format) {
  TQtImage result;
  QImage image;
  result.Loaded = image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), format);
  if (!result.Loaded) return result;
  result.Width = image.width();
  result.Height = image.height();
  // Only the 8-bit palette format counts: an image Qt holds as 1-bit mono has a palette too, but
  // is reported as not indexed.
  result.Indexed = image.format() == QImage::Format_Indexed8;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      result.Pixels.push_back(image.pixel(x, y));
      if (result.Indexed) result.Indices.push_back(image.pixelIndex(x, y));
    }
  }
  if (result.Indexed) {
    for (QRgb color : image.colorTable()) result.ColorTable.push_back(color);
  }
  return result;
}

}  // namespace korvane::test
