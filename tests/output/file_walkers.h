// Byte-level readers of written GIF and PNG files, independent of the
// writers: they take the files apart field by field as the formats define
// them, so that the tests can check every header field and block. The
// only test file that talks to zlib, for CRCs and reference streams.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::test {

struct TGifControl {
  uint8_t packed = 0;
  unsigned delay = 0;
  unsigned transparentIndex = 0;
};

struct TGifImage {
  unsigned left = 0, top = 0, width = 0, height = 0;
  uint8_t packed = 0;
  std::vector<std::array<uint8_t, 3>> table;  // red, green, blue
  unsigned minCodeSize = 0;
  std::size_t dataBytes = 0;
};

struct TGifFile {
  std::string version;  // "87a" or "89a"
  unsigned width = 0, height = 0;
  uint8_t packed = 0, background = 0, aspect = 0;
  std::vector<uint8_t> blockOrder;  // 0x21 label or 0x2C per block, in order
  std::optional<TGifControl> control;
  std::optional<TGifImage> image;
  bool trailerAtEnd = false;
};

// Throws std::runtime_error when the bytes do not make a GIF file.
TGifFile WalkGif(const std::vector<uint8_t>& bytes);

struct TPngChunk {
  std::string type;
  std::vector<uint8_t> data;
  bool crcMatches = false;
};

struct TPngFile {
  std::vector<TPngChunk> chunks;
  unsigned width = 0, height = 0;
  unsigned bitDepth = 0, colorType = 0, compression = 0, filter = 0, interlace = 0;

  std::vector<std::string> Types() const;
  const TPngChunk* Find(const std::string& type) const;
  std::vector<uint8_t> IdatStream() const;
};

// Checks the signature and splits the chunks; throws std::runtime_error
// when the bytes do not make a PNG file.
TPngFile WalkPng(const std::vector<uint8_t>& bytes);

// Inflates a zlib stream with plain zlib; throws on any zlib error or
// trailing bytes.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& stream);

// zlib's own one-piece stream of the data at level 9 (compress2).
std::vector<uint8_t> CompressLevel9(const std::vector<uint8_t>& data);

}  // namespace korvane::test
