/*
 * Writes a 32-bit bitmap to disk as a PNG or a JPEG. Both writers open the file, set up their
 * library, then pass each scan line through one reused RGB buffer, so no second full-size copy of
 * the picture is made here. The file handle belongs to the writer, not the library, and closes
 * when the function returns.
 */
#include "test_inputs.h"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace korvane::bench {

namespace {

// unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

TFile OpenForWriting(const std::string& fileName) {
  TFile file(std::fopen(fileName.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot create " + fileName);
  return file;
}

// One row of 32-bit pixels as red, green, blue bytes.
void ToRgb(const uint8_t* row, int width, uint8_t* out) {
  // out must hold 3 * width bytes. A pixel stored as 10, 20, 30, 0 comes out as 30, 20, 10.
  for (int x = 0; x < width; ++x) {
    out[3 * x] = row[4 * x + 2];
    out[3 * x + 1] = row[4 * x + 1];
    out[3 * x + 2] = row[4 * x];
  }
}

}  // namespace

// The benchmark's own files: errors end the program through libpng's and
// libjpeg's default handlers, which is all a benchmark needs.
void WriteRgbPng(const std::string& fileName, const TBitmap& image) {
  TFile file = OpenForWriting(fileName);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng returns a null info for a null png, so one test after both calls is enough.
  if (png == nullptr || info == nullptr) throw std::bad_alloc();
  png_init_io(png, file.get());
  // A fast level: the file is only the benchmark's input.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, image.Width(), image.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(3 * static_cast<std::size_t>(image.Width()));
  // Without interlacing, one pass from top to bottom delivers the whole image.
  for (int y = 0; y < image.Height(); ++y) {
    ToRgb(image.ScanLine(y), image.Width(), row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void WriteJpeg(const std::string& fileName, const TBitmap& image, int quality, bool progressive) {
  TFile file = OpenForWriting(fileName);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // Set before jpeg_create_compress, which already reports its errors through this handler.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(image.Width());
  info.image_height = static_cast<JDIMENSION>(image.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Reads in_color_space, so that must be set above; it also resets the other parameters, so
  // quality and progression must follow it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(3 * static_cast<std::size_t>(image.Width()));
  JSAMPROW rows[1] = {row.data()};
  // jpeg_write_scanlines advances next_scanline, which makes it the loop's counter.
  while (info.next_scanline < info.image_height) {
    ToRgb(image.ScanLine(static_cast<int>(info.next_scanline)), image.Width(), row.data());
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Writes out what is still buffered, including a progressive file's remaining scans, so it must
  // run while the file is open.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
}

}  // namespace korvane::bench
