#include "qt_decode.h"

#include <QImage>

namespace korvane::test {

TQtImage DecodeWithQt(const std::vector<uint8_t>& bytes, const char* format) {
  TQtImage result;
  QImage image;
  result.loaded = image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), format);
  if (!result.loaded) return result;
  result.width = image.width();
  result.height = image.height();
  result.indexed = image.format() == QImage::Format_Indexed8;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      result.pixels.push_back(image.pixel(x, y));
      if (result.indexed) result.indices.push_back(image.pixelIndex(x, y));
    }
  }
  if (result.indexed) {
    for (QRgb color : image.colorTable()) result.colorTable.push_back(color);
  }
  return result;
}

}  // namespace korvane::test
