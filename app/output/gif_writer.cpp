// GIF writing into memory.
//
// Every file has the same layout: version 87a
// unless a graphic control extension is needed, a screen descriptor with no
// global table (packed byte 0x77), one image with its own local table padded
// to a power of two, then the trailer. The image data comes from our own LZW
// coder (gif_lzw.h), which codes a row straight from the image's bytes.
#include "gif_writer.h"

#include <optional>
#include <string>

#include "color_table_search.h"
#include "errors.h"
#include "gif_lzw.h"
#include "image_limits.h"
#include "row_bands.h"

namespace korvane {
namespace {

void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// The smallest b >= 1 with 2^b at or above the entry count.
int TableBits(std::size_t count) {
  int bits = 1;
  while ((std::size_t{1} << bits) < count) ++bits;
  return bits;
}

// Logical screen: the image's size, no global table, 8 bits per primary
// (colour resolution 7), table size field 7, background 0, no aspect ratio.
void PutHeader(std::vector<uint8_t>& out, const TBitmap& image, bool version89a) {
  for (const char* c = version89a ? "GIF89a" : "GIF87a"; *c != 0; ++c) {
    out.push_back(static_cast<uint8_t>(*c));
  }
  PutWord(out, image.Width());
  PutWord(out, image.Height());
  out.push_back(0x77);
  out.push_back(0);
  out.push_back(0);
}

// A graphic control extension naming the transparent index: no disposal, no
// user input, no delay.
void PutTransparency(std::vector<uint8_t>& out, int index) {
  const uint8_t block[] = {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<uint8_t>(index), 0};
  out.insert(out.end(), block, block + sizeof block);
}

// Image descriptor at (0, 0), not interlaced, with a local table of 2^bits
// entries: the image's own, then black.
void PutDescriptorAndTable(std::vector<uint8_t>& out, const TBitmap& image, int bits) {
  out.push_back(0x2C);
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, image.Width());
  PutWord(out, image.Height());
  out.push_back(static_cast<uint8_t>(0x80 | (bits - 1)));
  const auto& table = image.ColorTable();
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    const TRGBQuad entry = i < table.size() ? table[i] : TRGBQuad{};
    out.push_back(entry.Red);
    out.push_back(entry.Green);
    out.push_back(entry.Blue);
  }
}

// The first index that is written as 0. The written table holds 2^b
// entries, the image's own followed by black padding. A 1- or 4-bit index
// below 2^b is a valid GIF index that shows that black, as the same image's
// PNG shows it; only an index at or beyond 2^b, which the code size cannot
// encode, becomes 0. An 8-bit index beyond the image's own entries becomes 0
// as well, so that it never shows the padding.
std::size_t FirstUnwrittenIndex(const TBitmap& image, int tableBits) {
  if (BitsPerPixel(image.PixelFormat()) == 8) return image.ColorTable().size();
  return std::size_t{1} << tableBits;
}

// One row as one index per byte; indices from limit on become 0.
void UnpackRow(const TBitmap& image, int y, std::size_t limit, uint8_t* out) {
  const uint8_t* row = image.ScanLine(y);
  const int bits = BitsPerPixel(image.PixelFormat());
  for (int x = 0; x < image.Width(); ++x) {
    unsigned index;
    switch (bits) {
      case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1u; break;
      case 4: index = (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4); break;
      default: index = row[x];
    }
    out[x] = static_cast<uint8_t>(index < limit ? index : 0);
  }
}

void PutImage(std::vector<uint8_t>& out, const TBitmap& image, TReductionHost* events) {
  const int tableBits = TableBits(image.ColorTable().size());
  PutDescriptorAndTable(out, image, tableBits);
  const std::size_t limit = FirstUnwrittenIndex(image, tableBits);
  // An 8-bit row whose every index has an entry is coded as it stands.
  const bool asItStands = BitsPerPixel(image.PixelFormat()) == 8 && limit >= 256;
  std::vector<uint8_t> line(asItStands ? 0 : static_cast<std::size_t>(image.Width()));
  TGifLzwEncoder lzw(tableBits, out);
  TRowBands bands(events, image.Width());
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.ScanLine(y);
    if (!asItStands) {
      UnpackRow(image, y, limit, line.data());
      row = line.data();
    }
    lzw.Add(row, static_cast<std::size_t>(image.Width()));
    bands.RowDone();
  }
  lzw.Finish();
}

void CheckEncodable(const TBitmap& image) {
  if (!image.Empty() && !IsIndexed(image.PixelFormat())) {
    throw TEncodeError("GIF needs an indexed image, not one of " +
                       std::to_string(BitsPerPixel(image.PixelFormat())) + " bits per pixel");
  }
  if (image.Width() > kMaxImageSide || image.Height() > kMaxImageSide) {
    throw TEncodeError("an image of " + std::to_string(image.Width()) + " x " +
                       std::to_string(image.Height()) +
                       " pixels is too large for GIF (at most 65535 on each side)");
  }
}

}  // namespace

std::vector<uint8_t> EncodeGif(const TBitmap& image, TReductionHost* events) {
  CheckEncodable(image);
  std::optional<std::size_t> transparentIndex;
  if (image.Transparent() && !image.Empty()) {
    transparentIndex = LastEntryOfColor(image.ColorTable(), image.TransparentColor());
  }
  std::vector<uint8_t> out;
  // Version 89a is needed only for the extension; everything else is 87a.
  PutHeader(out, image, transparentIndex.has_value());
  if (!image.Empty()) {
    if (transparentIndex) PutTransparency(out, static_cast<int>(*transparentIndex));
    PutImage(out, image, events);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace korvane
