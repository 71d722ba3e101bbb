/*
 * Writes 24-bit BMP files and reads PNG and GIF files back far enough to check their structure.
 * The PNG reader gathers header, palette and image data while walking the chunks, and inflates
 * once at the end, when size and depth tell how long the rows must be; IndexAt then picks single
 * pixels from them. The GIF reader stops at the first image's code size and decodes no pixels. A
 * failed check throws instead of returning a partial result.
 */
#include "image_files.h"

#include <zlib.h>

#include <stdexcept>

#include "temp_dir.h"

namespace korvane::test {

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetBe32(const std::string& data, std::size_t at) {
  if (at + 4 > data.size()) throw std::runtime_error("PNG: truncated");
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(data[at + i]);
  return value;
}

uint8_t Byte(const std::string& data, std::size_t at) {
  if (at >= data.size()) throw std::runtime_error("file truncated");
  return static_cast<uint8_t>(data[at]);
}

std::string Inflate(const std::string& compressed, std::size_t expectedSize) {
  std::string out(expectedSize, '\0');
  uLongf size = static_cast<uLongf>(expectedSize);
  const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                            reinterpret_cast<const Bytef*>(compressed.data()),
                            static_cast<uLong>(compressed.size()));
  // Data longer than expected makes uncompress fail, while shorter data succeeds with a smaller
  // size, so both conditions are needed.
  if (rc != Z_OK || size != expectedSize) throw std::runtime_error("PNG: bad IDAT stream");
  return out;
}

void SplitRows(TPngFile& png, const std::string& raw) {
  // Bits are rounded up to whole bytes, with one sample per pixel: 5 pixels at 4 bits are 20 bits,
  // so 3 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(png.Width) * png.BitDepth + 7) / 8;
  for (uint32_t y = 0; y < png.Height; ++y) {
    // A filter byte precedes each row. Filters are recorded but not undone, so Rows holds plain
    // pixel values only where the filter is 0.
    const std::size_t at = y * (rowBytes + 1);
    png.RowFilters.push_back(static_cast<uint8_t>(raw[at]));
    png.Rows.emplace_back(raw.begin() + at + 1, raw.begin() + at + 1 + rowBytes);
  }
}

}  // namespace

void WriteBmp24(const std::string& fileName, int width, int height,
                const std::function<TRgb(int, int)>& color) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = stride * height;
  std::string out = "BM";
  PutLe(out, 54 + pixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, width, 4);
  PutLe(out, height, 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
  // A positive height in the header means bottom-up storage, so the last row is written first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const TRgb c = color(x, y);
      out += {static_cast<char>(c.Blue), static_cast<char>(c.Green), static_cast<char>(c.Red)};
    }
    out.append(stride - 3 * width, '\0');
  }
  WriteBytes(fileName, out);
}

unsigned TPngFile::IndexAt(int x, int y) const {
  const std::vector<uint8_t>& row = Rows.at(y);
  const int perByte = 8 / BitDepth;
  // The leftmost pixel sits in the highest bits: at depth 4, x = 0 shifts by 4 and x = 1 by 0.
  const int shift = 8 - BitDepth * (x % perByte + 1);
  return (row.at(x / perByte) >> shift) & ((1u << BitDepth) - 1);
}

TPngFile ReadPng(const std::string& fileName) {
  const std::string data = ReadBytes(fileName);
  if (data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("PNG: bad signature");
  TPngFile png;
  std::string idat;
  for (std::size_t at = 8; at < data.size();) {
    const uint32_t length = GetBe32(data, at);
    const std::string type = data.substr(at + 4, 4);
    // Twelve bytes surround each body: length, type and checksum, four each. The checksum is
    // skipped, not verified.
    if (at + 12 + length > data.size()) throw std::runtime_error("PNG: truncated chunk " + type);
    const std::string body = data.substr(at + 8, length);
    png.Chunks.push_back(type);
    if (type == "IHDR") {
      png.Width = GetBe32(body, 0);
      png.Height = GetBe32(body, 4);
      png.BitDepth = Byte(body, 8);
      png.ColorType = Byte(body, 9);
    } else if (type == "PLTE") {
      for (std::size_t i = 0; i + 2 < body.size(); i += 3) {
        png.Palette.push_back({Byte(body, i), Byte(body, i + 1), Byte(body, i + 2)});
      }
    } else if (type == "tRNS") {
      png.Alphas.assign(body.begin(), body.end());
    } else if (type == "IDAT") {
      // The IDAT chunks together form one zlib stream, so they are joined before inflating.
      idat += body;
    }
    at += 12 + length;
  }
  const std::size_t rowBytes = (static_cast<std::size_t>(png.Width) * png.BitDepth + 7) / 8;
  SplitRows(png, Inflate(idat, (rowBytes + 1) * png.Height));
  return png;
}

TGifLayout ReadGifLayout(const std::string& fileName) {
  const std::string data = ReadBytes(fileName);
  if (data.compare(0, 3, "GIF") != 0) throw std::runtime_error("GIF: bad signature");
  TGifLayout gif;
  gif.Version = data.substr(3, 3);
  gif.ScreenPacked = Byte(data, 10);
  std::size_t at = 13;
  // The low three bits hold the table's bits minus one: 7 gives 3 << 8 = 768 bytes, or 256 colors.
  if (gif.ScreenPacked & 0x80) at += 3u << ((gif.ScreenPacked & 7) + 1);
  while (Byte(data, at) == 0x21) {
    gif.HasGraphicControl |= Byte(data, at + 1) == 0xF9;
    // Sub-blocks follow, each led by its size; a zero size ends them, and the step after the loop
    // passes that zero.
    at += 2;
    while (const uint8_t size = Byte(data, at)) at += size + 1u;
    ++at;
  }
  if (Byte(data, at) != 0x2C) throw std::runtime_error("GIF: no image descriptor");
  // Sizes are little-endian and come after the separator and the four bytes of the image's
  // position.
  gif.Width = Byte(data, at + 5) | Byte(data, at + 6) << 8;
  gif.Height = Byte(data, at + 7) | Byte(data, at + 8) << 8;
  const uint8_t packed = Byte(data, at + 9);
  at += 10;
  if (packed & 0x80) {
    gif.LocalTableBits = (packed & 7) + 1;
    at += 3u << gif.LocalTableBits;
  }
  gif.LzwMinimumCodeSize = Byte(data, at);
  return gif;
}

TRgb ColorOf(const TRGBQuad& entry) { return {entry.Red, entry.Green, entry.Blue}; }

}  // namespace korvane::test
