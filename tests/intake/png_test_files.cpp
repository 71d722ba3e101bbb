/*
 * Builds PNG files in memory and takes them apart again, using zlib for checksums and deflate.
 * Chunks are made one at a time and joined after the signature in the order the caller gives,
 * unchecked, so files that break the format can be made too. DecodeRawPng goes the other way: it
 * collects the chunks, inflates the joined IDAT data, undoes the row filters pass by pass and
 * spreads the unpacked samples over the full image. The samples stay as stored, with no gamma,
 * palette or alpha applied.
 */
#include "png_test_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace korvane::test {

std::vector<uint8_t> BigEndian32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The length field counts the data alone, while the CRC covers type and data. `type` must have
// four characters, as the checksum reads exactly four.
std::vector<uint8_t> PngChunk(std::string_view type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = BigEndian32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  // crc32 with a null buffer restarts the sum, so an empty chunk adds nothing.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  const std::vector<uint8_t> crcBytes = BigEndian32(static_cast<uint32_t>(crc));
  out.insert(out.end(), crcBytes.begin(), crcBytes.end());
  return out;
}

std::vector<uint8_t> IhdrChunk(uint32_t width, uint32_t height, int bitDepth, int colorType,
                               int interlace) {
  std::vector<uint8_t> data = BigEndian32(width);
  const std::vector<uint8_t> h = BigEndian32(height);
  data.insert(data.end(), h.begin(), h.end());
  data.insert(data.end(), {static_cast<uint8_t>(bitDepth), static_cast<uint8_t>(colorType), 0, 0,
                           static_cast<uint8_t>(interlace)});
  return PngChunk("IHDR", data);
}

// `rows` must already hold a filter byte before each row.
std::vector<uint8_t> IdatChunk(const std::vector<uint8_t>& rows) {
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(size);
  if (compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size())) != Z_OK) {
    throw std::runtime_error("compress failed");
  }
  // compressBound gives an upper limit; the spare bytes must go, or they would count as chunk
  // data.
  packed.resize(size);
  return PngChunk("IDAT", packed);
}

std::vector<uint8_t> PngFile(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

namespace {

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

int ChannelsOf(int colorType) {
  switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
  }
  throw std::runtime_error("bad color type");
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, std::size_t expected) {
  std::vector<uint8_t> out(expected);
  uLongf size = static_cast<uLongf>(expected);
  // A stream that holds more than the image needs is allowed by PNG;
  // uncompress reports that as a full buffer.
  const int result = uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
  // Too few bytes must fail here, as the unfiltering later walks all the expected rows.
  if ((result != Z_OK && result != Z_BUF_ERROR) || size != expected) {
    throw std::runtime_error("inflate failed");
  }
  return out;
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Ties go to a, then b, then c; PNG fixes this order, and another could decode to different
  // bytes. With a = 10, b = 20 and c = 15 the estimate is 15, so c wins.
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the filters of one (sub)image in place; returns the offset after it.
std::size_t Unfilter(std::vector<uint8_t>& data, std::size_t offset, std::size_t rowBytes,
                     uint32_t rows, std::size_t bpp) {
  for (uint32_t y = 0; y < rows; ++y) {
    const int filter = data[offset];
    uint8_t* row = data.data() + offset + 1;
    // The row above is already unfiltered, which is what the filters predict from. The first row
    // of each pass has none and uses zeros.
    const uint8_t* above = y > 0 ? row - rowBytes - 1 : nullptr;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = above ? above[i] : 0;
      const int c = above && i >= bpp ? above[i - bpp] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: predictor = Paeth(a, b, c); break;
        default: throw std::runtime_error("bad filter type");
      }
      // The cast keeps the sum modulo 256, as PNG asks: 250 + 10 gives 4. The average filter adds
      // a and b as int, so that sum does not wrap.
      row[i] = static_cast<uint8_t>(row[i] + predictor);
    }
    offset += rowBytes + 1;
  }
  return offset;
}

uint16_t ReadPackedSample(const uint8_t* row, std::size_t index, int depth) {
  if (depth == 16) return static_cast<uint16_t>((row[2 * index] << 8) | row[2 * index + 1]);
  if (depth == 8) return row[index];
  const std::size_t bit = index * depth;
  // Samples are packed from the high bit down: at depth 2, index 1 starts at bit 2, so the byte is
  // shifted right by 4 and masked with 3.
  return static_cast<uint16_t>((row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
}

struct TPass {
  uint32_t X0, Y0, Dx, Dy;
};

}  // namespace

TRawPng DecodeRawPng(const std::vector<uint8_t>& file) {
  TRawPng png;
  std::vector<uint8_t> packed;
  int interlace = 0;
  for (std::size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t length = ReadBe32(&file[pos]);
    const std::string type(file.begin() + pos + 4, file.begin() + pos + 8);
    const uint8_t* data = &file[pos + 8];
    if (type == "IHDR") {
      png.Width = ReadBe32(data);
      png.Height = ReadBe32(data + 4);
      png.BitDepth = data[8];
      png.ColorType = data[9];
      interlace = data[12];
    } else if (type == "PLTE") {
      for (uint32_t i = 0; i + 3 <= length; i += 3) png.Palette.push_back({data[i], data[i + 1], data[i + 2]});
    } else if (type == "tRNS") {
      png.HasTrns = true;
      png.Trns.assign(data, data + length);
    } else if (type == "gAMA") {
      png.HasGamma = true;
      png.Gamma = ReadBe32(data);
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one compressed stream, split anywhere, so they are joined
      // before inflating.
      packed.insert(packed.end(), data, data + length);
    }
    pos += 12 + length;
  }
  png.Channels = ChannelsOf(png.ColorType);
  const std::size_t pixelBits = static_cast<std::size_t>(png.Channels) * png.BitDepth;
  // Filters look back by whole bytes; for pixels under 8 bits that is the byte before, hence at
  // least 1.
  const std::size_t bpp = std::max<std::size_t>(1, pixelBits / 8);
  const std::vector<TPass> passes =
      interlace ? std::vector<TPass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                : std::vector<TPass>{{0, 0, 1, 1}};
  auto passSize = [&](const TPass& p, uint32_t full, bool horizontal) -> uint32_t {
    const uint32_t start = horizontal ? p.X0 : p.Y0, step = horizontal ? p.Dx : p.Dy;
    // Rounds up the number of pixels a pass reaches: with start 4 and step 8, width 5 gives (1 +
    // 7) / 8 = 1, and width 4 gives 0.
    return full > start ? (full - start + step - 1) / step : 0;
  };
  std::size_t total = 0;
  for (const TPass& p : passes) {
    const uint32_t w = passSize(p, png.Width, true), h = passSize(p, png.Height, false);
    // An empty pass stores nothing, not even filter bytes. Rows are padded to whole bytes: 3
    // pixels of 1 bit take 1 + 1 bytes.
    if (w > 0 && h > 0) total += h * (1 + (w * pixelBits + 7) / 8);
  }
  std::vector<uint8_t> raw = Inflate(packed, total);
  png.Samples.resize(static_cast<std::size_t>(png.Width) * png.Height * png.Channels);
  std::size_t offset = 0;
  for (const TPass& p : passes) {
    const uint32_t w = passSize(p, png.Width, true), h = passSize(p, png.Height, false);
    if (w == 0 || h == 0) continue;
    const std::size_t rowBytes = (w * pixelBits + 7) / 8;
    const std::size_t start = offset;
    offset = Unfilter(raw, offset, rowBytes, h, bpp);
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* row = raw.data() + start + y * (rowBytes + 1) + 1;
      for (uint32_t x = 0; x < w; ++x) {
        // Puts a pixel of the pass at its place in the full image: with X0 = 4 and Dx = 8, x = 1
        // lands in column 12.
        const std::size_t target =
            ((static_cast<std::size_t>(p.Y0 + y * p.Dy)) * png.Width + p.X0 + x * p.Dx) * png.Channels;
        for (int c = 0; c < png.Channels; ++c) {
          png.Samples[target + c] = ReadPackedSample(row, x * png.Channels + c, png.BitDepth);
        }
      }
    }
  }
  return png;
}

}  // namespace korvane::test
