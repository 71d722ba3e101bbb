// Readers of written GIF and PNG files that share no code with the program's
// writers or readers: they take a file apart field by field as the formats
// define it, check every chunk's CRC, and decode PNG samples (inflate with
// plain zlib, unfilter, Adam7) from the format's rules alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bitmap.h"

namespace korvane::test {

struct TRgb {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// The 24-bit color of a color table's entry, as GIF and PNG files hold it.
inline TRgb ColorOf(const TRGBQuad& entry) { return {entry.Red, entry.Green, entry.Blue}; }

struct TGifControl {
  uint8_t Packed = 0;
  unsigned Delay = 0;
  unsigned TransparentIndex = 0;
};

struct TGifImage {
  unsigned Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t Packed = 0;
  std::vector<TRgb> Table;  // the local color table
  unsigned MinCodeSize = 0;
  std::size_t DataBytes = 0;  // the LZW data, sub-block lengths left out

  // b of a local table of 2^b entries; 0 without one.
  int TableBits() const { return Packed & 0x80 ? (Packed & 7) + 1 : 0; }
};

struct TGifFile {
  std::string Version;  // "87a" or "89a"
  unsigned Width = 0, Height = 0;
  uint8_t Packed = 0, Background = 0, Aspect = 0;
  std::vector<uint8_t> BlockOrder;  // 0x21 label or 0x2C per block, in order
  std::optional<TGifControl> Control;
  std::optional<TGifImage> Image;
  bool TrailerAtEnd = false;
};

// Throws std::runtime_error when the bytes do not make a GIF file.
TGifFile WalkGif(const std::vector<uint8_t>& bytes);
TGifFile WalkGifFile(const std::string& fileName);

struct TPngChunk {
  std::string Type;
  std::vector<uint8_t> Data;
  bool CrcMatches = false;
};

struct TPngFile {
  std::vector<TPngChunk> Chunks;
  uint32_t Width = 0, Height = 0;
  unsigned BitDepth = 0, ColorType = 0, Compression = 0, Filter = 0, Interlace = 0;

  std::vector<std::string> Types() const;
  const TPngChunk* Find(const std::string& type) const;
  // The IDAT chunks' data joined: one zlib stream.
  std::vector<uint8_t> IdatStream() const;
};

// Checks the signature and splits the chunks; throws std::runtime_error
// when the bytes do not make a PNG file.
TPngFile WalkPng(const std::vector<uint8_t>& bytes);

// A PNG file's header, palette, transparency, gamma and samples.
struct TPngImage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  int BitDepth = 0;
  int ColorType = 0;
  int Channels = 0;
  std::vector<TRgb> Palette;
  bool HasTrns = false;
  std::vector<uint8_t> Trns;  // the chunk's bytes
  bool HasGamma = false;
  uint32_t Gamma = 0;
  std::vector<uint16_t> Samples;  // row by row, Channels a pixel
  // Of an image that is not interlaced: each row's filter type, and its
  // bytes unfiltered, the padding bits of the last byte included.
  std::vector<int> RowFilters;
  std::vector<std::vector<uint8_t>> Rows;

  uint16_t Sample(uint32_t x, uint32_t y, int channel) const {
    return Samples[(static_cast<std::size_t>(y) * Width + x) * Channels + channel];
  }
  // The palette index, or gray level, of pixel (x, y).
  unsigned IndexAt(uint32_t x, uint32_t y) const { return Sample(x, y, 0); }
  // A tRNS sample of a gray or truecolor image, in the image's bit depth.
  uint16_t TrnsSample(int index) const {
    return static_cast<uint16_t>((Trns[2 * index] << 8) | Trns[2 * index + 1]);
  }
};

// Throws std::runtime_error for anything it does not expect in a valid file.
TPngImage DecodePng(const std::vector<uint8_t>& bytes);
TPngImage DecodePngFile(const std::string& fileName);

}  // namespace korvane::test
