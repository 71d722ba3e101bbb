/*
 * Gathers an image's rows into one buffer and has libpng's simplified API write it, turning a
 * failure into an exception.
 */
#include "rgba_png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korvane::bench {

void WriteRgbaPng(const std::string& fileName, const TBitmap& image) {
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(image.Width());
  out.height = static_cast<png_uint_32>(image.Height());
  out.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> rows;
  // Copied row by row so the pixels lie without gaps, top row first: the zero row stride passed
  // below means exactly 4 * width bytes per row.
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.ScanLine(y);
    rows.insert(rows.end(), row, row + 4 * static_cast<std::size_t>(image.Width()));
  }
  if (png_image_write_to_file(&out, fileName.c_str(), 0, rows.data(), 0, nullptr) == 0) {
    throw std::runtime_error(fileName + ": cannot write the PNG file (" + out.message + ")");
  }
}

}  // namespace korvane::bench
