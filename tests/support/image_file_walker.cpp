/*
 * Parses GIF and PNG bytes through a cursor that throws when a read would pass the end. The GIF
 * walk records block order, header fields and the size of the compressed data without decoding
 * pixels. The PNG path goes further: WalkPng splits the chunks, then DecodePng joins the IDAT
 * data, inflates it, undoes the row filters pass by pass and scatters the samples into one
 * full-size array. Unfiltering must come before samples are read, because it rewrites the inflated
 * buffer in place.
 */
#include "image_file_walker.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "whole_files.h"
#include "zlib_streams.h"

namespace korvane::test {

namespace {

// A forward cursor over bytes it does not own; the vector must outlive the reader.
class TReader {
 public:
  explicit TReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  uint8_t Byte() {
    Need(1);
    return bytes_[pos_++];
  }
  unsigned Le16() {
    // The low byte is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated.
    const unsigned low = Byte();
    return low | (Byte() << 8);
  }
  uint32_t Be32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return value;
  }
  std::vector<uint8_t> Take(std::size_t count) {
    Need(count);
    std::vector<uint8_t> out(bytes_.begin() + pos_, bytes_.begin() + pos_ + count);
    pos_ += count;
    return out;
  }
  TRgb Rgb() {
    TRgb color;
    color.Red = Byte();
    color.Green = Byte();
    color.Blue = Byte();
    return color;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  void Need(std::size_t count) const {
    // pos_ never exceeds the size, so the subtraction cannot wrap, whereas pos_ + count could for
    // a huge count.
    if (bytes_.size() - pos_ < count) throw std::runtime_error("file ends early");
  }
  const std::vector<uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

// Returns the bytes of all sub-blocks up to the terminator.
std::size_t SkipSubBlocks(TReader& in) {
  std::size_t total = 0;
  // A length byte of 0 is the terminator and ends the loop.
  while (const uint8_t size = in.Byte()) {
    in.Take(size);
    total += size;
  }
  return total;
}

TGifImage ReadGifImage(TReader& in) {
  TGifImage image;
  image.Left = in.Le16();
  image.Top = in.Le16();
  image.Width = in.Le16();
  image.Height = in.Le16();
  image.Packed = in.Byte();
  if (image.Packed & 0x80) {
    // The low three bits hold the exponent less one: 0 gives 2 entries, 7 gives 256.
    const std::size_t entries = std::size_t{2} << (image.Packed & 7);
    for (std::size_t i = 0; i < entries; ++i) image.Table.push_back(in.Rgb());
  }
  image.MinCodeSize = in.Byte();
  image.DataBytes = SkipSubBlocks(in);
  return image;
}

// Keeps the label of each extension but parses the contents of graphic control (0xF9) alone; other
// extensions are skipped by their sub-blocks.
void ReadGifExtension(TReader& in, TGifFile& file) {
  const uint8_t label = in.Byte();
  file.BlockOrder.push_back(label);
  if (label != 0xF9) {
    SkipSubBlocks(in);
    return;
  }
  if (in.Byte() != 4) throw std::runtime_error("graphic control block is not 4 bytes");
  TGifControl control;
  control.Packed = in.Byte();
  control.Delay = in.Le16();
  control.TransparentIndex = in.Byte();
  if (in.Byte() != 0) throw std::runtime_error("graphic control block not terminated");
  // A later control block replaces an earlier one, just as WalkGif keeps the last image;
  // BlockOrder still lists them all.
  file.Control = control;
}

// Samples per pixel; color type 3 has one because its sample is a palette index.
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

// Picks the neighbor closest to a + b - c, with ties going to a, then b, as PNG requires. For a =
// 10, b = 20, c = 15 the estimate is 15 and the result is c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the filters of one (sub)image in place; returns the offset after it.
std::size_t Unfilter(std::vector<uint8_t>& data, std::size_t offset, std::size_t rowBytes,
                     uint32_t rows, std::size_t bpp) {
  for (uint32_t y = 0; y < rows; ++y) {
    const int filter = data[offset];
    uint8_t* row = data.data() + offset + 1;
    // The row above starts rowBytes + 1 earlier, its filter byte included, and is already restored
    // because rows run top to bottom. The first row of each pass has none and uses zeros.
    const uint8_t* above = y > 0 ? row - rowBytes - 1 : nullptr;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // Reads a byte this loop has already restored, so the bytes must be processed left to right.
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
      // The sum wraps modulo 256 as the filters require: 200 + 100 gives 44.
      row[i] = static_cast<uint8_t>(row[i] + predictor);
    }
    offset += rowBytes + 1;
  }
  return offset;
}

uint16_t ReadPackedSample(const uint8_t* row, std::size_t index, int depth) {
  if (depth == 16) return static_cast<uint16_t>((row[2 * index] << 8) | row[2 * index + 1]);
  if (depth == 8) return row[index];
  // Samples under 8 bits are packed from the high end. At depth 2, index 5 starts at bit 10, so
  // byte 1 is shifted right by 4 and masked with 3.
  const std::size_t bit = index * depth;
  return static_cast<uint16_t>((row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
}

// The first column and row of a pass, and the steps between its pixels across and down.
struct TPass {
  uint32_t X0, Y0, Dx, Dy;
};

uint32_t PassSize(const TPass& p, uint32_t full, bool horizontal) {
  const uint32_t start = horizontal ? p.X0 : p.Y0, step = horizontal ? p.Dx : p.Dy;
  // Rounds up so that a partial step still counts: start 4, step 8 gives 1 column for a width of 5
  // and none for a width of 4.
  return full > start ? (full - start + step - 1) / step : 0;
}

void ReadAncillary(const TPngFile& file, TPngImage& png) {
  for (const TPngChunk& chunk : file.Chunks) {
    TReader in(chunk.Data);
    if (chunk.Type == "PLTE") {
      // Stops before an incomplete last triple, which Rgb() would otherwise run past.
      for (std::size_t i = 0; i + 3 <= chunk.Data.size(); i += 3) png.Palette.push_back(in.Rgb());
    } else if (chunk.Type == "tRNS") {
      png.HasTrns = true;
      png.Trns = chunk.Data;
    } else if (chunk.Type == "gAMA") {
      png.HasGamma = true;
      png.Gamma = in.Be32();
    }
  }
}

}  // namespace

TGifFile WalkGif(const std::vector<uint8_t>& bytes) {
  TReader in(bytes);
  TGifFile file;
  const auto signature = in.Take(6);
  if (std::string(signature.begin(), signature.begin() + 3) != "GIF") {
    throw std::runtime_error("no GIF signature");
  }
  file.Version.assign(signature.begin() + 3, signature.end());
  file.Width = in.Le16();
  file.Height = in.Le16();
  file.Packed = in.Byte();
  file.Background = in.Byte();
  file.Aspect = in.Byte();
  // The global table is skipped rather than stored; file.Packed still tells its size.
  if (file.Packed & 0x80) in.Take(3 * (std::size_t{2} << (file.Packed & 7)));
  for (;;) {
    const uint8_t introducer = in.Byte();
    if (introducer == 0x3B) break;
    if (introducer == 0x21) {
      ReadGifExtension(in, file);
    } else if (introducer == 0x2C) {
      file.BlockOrder.push_back(0x2C);
      file.Image = ReadGifImage(in);
    } else {
      throw std::runtime_error("unknown GIF block " + std::to_string(introducer));
    }
  }
  file.TrailerAtEnd = in.AtEnd();
  return file;
}

std::vector<std::string> TPngFile::Types() const {
  std::vector<std::string> types;
  for (const auto& chunk : Chunks) types.push_back(chunk.Type);
  return types;
}

// Returns the first chunk of that type or nullptr. The pointer refers into Chunks, so it lasts no
// longer than the file object and its unchanged vector.
const TPngChunk* TPngFile::Find(const std::string& type) const {
  for (const auto& chunk : Chunks) {
    if (chunk.Type == type) return &chunk;
  }
  return nullptr;
}

std::vector<uint8_t> TPngFile::IdatStream() const {
  std::vector<uint8_t> stream;
  for (const auto& chunk : Chunks) {
    if (chunk.Type == "IDAT") stream.insert(stream.end(), chunk.Data.begin(), chunk.Data.end());
  }
  return stream;
}

TPngFile WalkPng(const std::vector<uint8_t>& bytes) {
  static const std::vector<uint8_t> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TReader in(bytes);
  if (in.Take(8) != kSignature) throw std::runtime_error("no PNG signature");
  TPngFile file;
  while (!in.AtEnd()) {
    const uint32_t length = in.Be32();
    const auto typeBytes = in.Take(4);
    TPngChunk chunk;
    chunk.Type.assign(typeBytes.begin(), typeBytes.end());
    chunk.Data = in.Take(length);
    // A mismatch is recorded instead of thrown, so callers have to look at CrcMatches themselves.
    chunk.CrcMatches = in.Be32() == ChunkCrc(chunk.Type, chunk.Data);
    file.Chunks.push_back(std::move(chunk));
  }
  if (file.Chunks.empty() || file.Chunks[0].Type != "IHDR" || file.Chunks[0].Data.size() != 13) {
    throw std::runtime_error("PNG does not start with a 13-byte IHDR");
  }
  TReader ihdr(file.Chunks[0].Data);
  file.Width = ihdr.Be32();
  file.Height = ihdr.Be32();
  file.BitDepth = ihdr.Byte();
  file.ColorType = ihdr.Byte();
  file.Compression = ihdr.Byte();
  file.Filter = ihdr.Byte();
  file.Interlace = ihdr.Byte();
  return file;
}

TPngImage DecodePng(const std::vector<uint8_t>& bytes) {
  const TPngFile file = WalkPng(bytes);
  TPngImage png;
  png.Width = file.Width;
  png.Height = file.Height;
  png.BitDepth = static_cast<int>(file.BitDepth);
  png.ColorType = static_cast<int>(file.ColorType);
  png.Channels = ChannelsOf(png.ColorType);
  ReadAncillary(file, png);

  const std::size_t pixelBits = static_cast<std::size_t>(png.Channels) * png.BitDepth;
  // Filters work on whole bytes, so pixels smaller than a byte use a distance of 1: 1-bit gray has
  // 1 / 8 = 0, raised to 1.
  const std::size_t bpp = std::max<std::size_t>(1, pixelBits / 8);
  const std::vector<TPass> passes =
      file.Interlace ? std::vector<TPass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                     : std::vector<TPass>{{0, 0, 1, 1}};
  std::size_t total = 0;
  for (const TPass& p : passes) {
    const uint32_t w = PassSize(p, png.Width, true), h = PassSize(p, png.Height, false);
    // A pass without pixels stores nothing, not even filter bytes. Otherwise each row takes one
    // filter byte plus its padded pixels: 5 pixels of 1 bit take 2 bytes.
    if (w > 0 && h > 0) total += h * (1 + (w * pixelBits + 7) / 8);
  }
  std::vector<uint8_t> raw = InflatePrefix(file.IdatStream(), total);
  png.Samples.resize(static_cast<std::size_t>(png.Width) * png.Height * png.Channels);
  std::size_t offset = 0;
  for (const TPass& p : passes) {
    const uint32_t w = PassSize(p, png.Width, true), h = PassSize(p, png.Height, false);
    if (w == 0 || h == 0) continue;
    const std::size_t rowBytes = (w * pixelBits + 7) / 8;
    // Unfilter moves offset on to the next pass, so the start is kept for reading this pass's
    // rows.
    const std::size_t start = offset;
    for (uint32_t y = 0; y < h; ++y) png.RowFilters.push_back(raw[start + y * (rowBytes + 1)]);
    offset = Unfilter(raw, offset, rowBytes, h, bpp);
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* row = raw.data() + start + y * (rowBytes + 1) + 1;
      if (!file.Interlace) png.Rows.emplace_back(row, row + rowBytes);
      for (uint32_t x = 0; x < w; ++x) {
        // Maps a pass pixel to its place in the full image: in the pass {4, 0, 8, 8}, x = 1 and y
        // = 0 land in column 12 of row 0.
        const std::size_t target =
            ((static_cast<std::size_t>(p.Y0 + y * p.Dy)) * png.Width + p.X0 + x * p.Dx) *
            png.Channels;
        for (int c = 0; c < png.Channels; ++c) {
          png.Samples[target + c] = ReadPackedSample(row, x * png.Channels + c, png.BitDepth);
        }
      }
    }
  }
  return png;
}

TGifFile WalkGifFile(const std::string& fileName) { return WalkGif(ReadFileBytes(fileName)); }

TPngImage DecodePngFile(const std::string& fileName) { return DecodePng(ReadFileBytes(fileName)); }

}  // namespace korvane::test
