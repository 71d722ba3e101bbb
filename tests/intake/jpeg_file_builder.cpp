/*
 * Compresses an image, computed pixel by pixel from the spec's color function, into a JPEG file in
 * memory, and can overwrite the size in a file's frame header without touching the compressed
 * data.
 */
#include "jpeg_file_builder.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <stdexcept>

namespace korvane::test {

std::vector<uint8_t> MakeJpeg(const TJpegSpec& spec) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard handler exits the process on an error, so a spec that libjpeg rejects ends the
  // whole test run.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(spec.Width);
  info.image_height = static_cast<JDIMENSION>(spec.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space to be set and fills comp_info, so the sampling factors are changed after
  // it.
  jpeg_set_defaults(&info);
  if (spec.FullResolution) {
    for (int i = 0; i < 3; ++i)
      info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
  }
  if (spec.Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(3 * static_cast<std::size_t>(spec.Width));
  JSAMPROW rows[1] = {row.data()};
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < spec.Width; ++x) {
      const std::array<uint8_t, 3> color = spec.Color(x, y);
      row[3 * x] = color[0];
      row[3 * x + 1] = color[1];
      row[3 * x + 2] = color[2];
    }
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer came from malloc inside libjpeg and outlives the compressor, so it is copied and
  // then freed here.
  std::vector<uint8_t> file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height) {
  for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      // Two length bytes and a precision byte follow the marker, then height and width, high byte
      // first: 20000 is 4E 20.
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      return bytes;
    }
  }
  throw std::runtime_error("no start-of-frame segment");
}

}  // namespace korvane::test
