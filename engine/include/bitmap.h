// The raster image that travels between the decoders, the engine, the gray
// conversion and the writers: a width, a height, a pixel format, rows
// addressed from the top, an optional color table and an optional
// transparency mark, and whether the fourth byte is alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "large_block.h"

namespace korvane {

enum class TPixelFormat {
  pfDevice,  // no pixels: what an empty image reports
  pf1bit,    // indexed, 8 pixels a byte, leftmost in the high bit
  pf4bit,    // indexed, 2 pixels a byte, leftmost in the high nibble
  pf8bit,    // indexed, 1 pixel a byte
  pf15bit,   // direct 5-5-5, little-endian 16-bit words, blue in the low bits
  pf16bit,   // direct 5-6-5, little-endian 16-bit words, blue in the low bits
  pf24bit,   // blue, green, red
  pf32bit,   // blue, green, red and a fourth byte
};

// One color-table entry, laid out as the Windows RGBQUAD: channel 0 (blue)
// first, so that the first three bytes read little-endian give the color key.
struct TRGBQuad {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Reserved = 0;

  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

int BitsPerPixel(TPixelFormat format);
bool IsIndexed(TPixelFormat format);

// The index of pixel x in a row of 1, 4 or 8 bits a pixel, laid out as the
// formats above say.
inline unsigned IndexAt(const uint8_t* row, int x, int bits) {
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    default: return row[x];
  }
}

// Packs a row of width indices, one a byte and each below 16, into a pf4bit
// row: an odd width's last pixel stands alone in the high nibble, the low
// nibble 0. The caller makes sure of the range: a larger index would spill
// into its neighbour.
inline void PackIndicesTo4Bit(const uint8_t* source, int width, uint8_t* target) {
  int x = 0;
  for (; x + 1 < width; x += 2)
    target[x / 2] = static_cast<uint8_t>(16 * source[x] + source[x + 1]);
  if (x < width) target[x / 2] = static_cast<uint8_t>(16 * source[x]);
}

class TBitmap {
 public:
  TBitmap() = default;
  // A zero-filled image; throws std::length_error when the size is negative
  // or its bytes would not fit in memory addressing, std::bad_alloc when the
  // memory cannot be had.
  TBitmap(int width, int height, TPixelFormat format);

  // A moved-from image is empty (no size, no pixels, no table, no mark), so
  // that Empty() and ScanLine() stay truthful about it.
  TBitmap(TBitmap&& other) noexcept { Take(other); }
  TBitmap& operator=(TBitmap&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }
  // Pixel buffers are large: copies are made on purpose only, through Clone.
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  TBitmap Clone() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TPixelFormat PixelFormat() const { return format_; }

  // Converts the pixels. Every format converts to pf24bit and pf32bit (the
  // fourth byte becomes 0 unless the source already had one); an indexed
  // format converts to a wider indexed format. Any other change throws
  // std::logic_error. Converting to a direct format drops the color table.
  void SetPixelFormat(TPixelFormat format);

  // Bytes of one row, rounded up to whole 32-bit words as device-independent
  // bitmaps lay them out.
  std::size_t Stride() const { return stride_; }
  uint8_t* ScanLine(int y) { return pixels_.get() + static_cast<std::size_t>(y) * stride_; }
  const uint8_t* ScanLine(int y) const {
    return pixels_.get() + static_cast<std::size_t>(y) * stride_;
  }

  // The color table of an indexed image (at most 256 entries). A direct
  // image may hold one too until its format is changed; the engine and the
  // gray conversion release it.
  const std::vector<TRGBQuad>& ColorTable() const { return colorTable_; }
  bool HasPalette() const { return !colorTable_.empty(); }
  void SetColorTable(std::vector<TRGBQuad> table);
  void ReleasePalette() { colorTable_.clear(); }

  bool Transparent() const { return transparent_; }
  TRGBQuad TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TRGBQuad color) {
    transparent_ = true;
    transparentColor_ = color;
  }
  void ClearTransparent() { transparent_ = false; }

  // Whether the fourth byte is straight (not premultiplied) alpha: of every
  // pixel of a 32-bit image, or of every color-table entry of an indexed
  // one. Only a reader asked to keep transparency sets it; elsewhere the
  // fourth byte carries nothing. A conversion to any format but 32 bits,
  // and an image assigned over this one, drop it.
  bool HasAlpha() const { return alpha_; }
  void SetHasAlpha(bool alpha) { alpha_ = alpha; }

  // Takes over the other image's whole content: pixels, format, color table
  // and transparency mark. The other image is left empty.
  void Assign(TBitmap&& other) noexcept { *this = std::move(other); }

 private:
  using PixelBuffer = TLargeBlock;

  void Take(TBitmap& other) noexcept {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    format_ = std::exchange(other.format_, TPixelFormat::pfDevice);
    stride_ = std::exchange(other.stride_, 0);
    pixels_ = std::move(other.pixels_);
    colorTable_ = std::exchange(other.colorTable_, {});
    transparent_ = std::exchange(other.transparent_, false);
    transparentColor_ = std::exchange(other.transparentColor_, TRGBQuad{});
    alpha_ = std::exchange(other.alpha_, false);
  }

  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = TPixelFormat::pfDevice;
  std::size_t stride_ = 0;
  PixelBuffer pixels_;
  std::vector<TRGBQuad> colorTable_;
  bool transparent_ = false;
  TRGBQuad transparentColor_;
  bool alpha_ = false;
};

}  // namespace korvane
