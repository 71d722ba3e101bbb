/*
 * Lays out bitmaps in rows padded to whole 32-bit words, copies them and converts them between
 * pixel formats. A conversion fills a second bitmap row by row and then moves it over the first,
 * so a refused one leaves the bitmap as it was. Any format with pixels can become 24 or 32 bits,
 * with ReadColor decoding it; an indexed format can otherwise only widen, keeping its indexes and
 * its color table.
 */
#include "bitmap.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace korvane {

// The size of a pixel in storage, not its color depth: pf15bit fills a 16-bit word with one bit
// unused.
int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pfDevice: return 0;
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf15bit: return 16;
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
  }
  return 0;
}

bool IsIndexed(TPixelFormat format) {
  return format == TPixelFormat::pf1bit || format == TPixelFormat::pf4bit ||
         format == TPixelFormat::pf8bit;
}

namespace {

// Expands a 5- or 6-bit channel to 8 bits by repeating its high bits, so
// that the largest value becomes 255 and the scale stays even.
uint8_t Expand5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
// For example 32 becomes 128 | 2 = 130, and 63 becomes 252 | 3 = 255.
uint8_t Expand6(unsigned v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Packs pixels from the high bits down: with 1 bit, pixel 3 is bit 4 of byte 0; with 4 bits, pixel
// 5 is the low half of byte 2. The packed cases OR the index in, so the pixel's bits must still be
// 0 beforehand.
void SetIndexAt(uint8_t* row, int x, int bits, unsigned index) {
  switch (bits) {
    case 1:
      row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | ((index & 1u) << (7 - (x & 7))));
      break;
    case 4:
      row[x >> 1] = static_cast<uint8_t>(row[x >> 1] | ((x & 1) ? (index & 0x0Fu) : (index << 4)));
      break;
    default: row[x] = static_cast<uint8_t>(index);
  }
}

// Writes pixel x of a source row of any format as blue, green, red.
void ReadColor(const TBitmap& src, const uint8_t* row, int x, uint8_t* bgr, uint8_t* fourth) {
  *fourth = 0;
  switch (src.PixelFormat()) {
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit: {
      const unsigned index = IndexAt(row, x, BitsPerPixel(src.PixelFormat()));
      const auto& table = src.ColorTable();
      // An index beyond the table has no color of its own; it shows black.
      const TRGBQuad q = index < table.size() ? table[index] : TRGBQuad{};
      bgr[0] = q.Blue;
      bgr[1] = q.Green;
      bgr[2] = q.Red;
      return;
    }
    case TPixelFormat::pf15bit: {
      // The low byte comes first; blue has the lowest five bits, so 0x7C00 is pure red and expands
      // to 0, 0, 255.
      const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
      bgr[0] = Expand5(w & 0x1F);
      bgr[1] = Expand5((w >> 5) & 0x1F);
      bgr[2] = Expand5((w >> 10) & 0x1F);
      return;
    }
    case TPixelFormat::pf16bit: {
      // Green has six bits here, which puts red one bit higher than in the 15-bit layout: pure red
      // is 0xF800.
      const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
      bgr[0] = Expand5(w & 0x1F);
      bgr[1] = Expand6((w >> 5) & 0x3F);
      bgr[2] = Expand5((w >> 11) & 0x1F);
      return;
    }
    case TPixelFormat::pf24bit: std::memcpy(bgr, row + 3 * x, 3); return;
    case TPixelFormat::pf32bit:
      std::memcpy(bgr, row + 4 * x, 3);
      *fourth = row[4 * x + 3];
      return;
    case TPixelFormat::pfDevice: return;
  }
}

}  // namespace

TBitmap::TBitmap(int width, int height, TPixelFormat format) : format_(format) {
  // Must come before the casts to unsigned below, which would turn a negative size into a huge
  // one.
  if (width < 0 || height < 0) {
    throw std::length_error("image size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is negative");
  }
  const uint64_t rowBits = static_cast<uint64_t>(width) * BitsPerPixel(format);
  // Rounds up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, which take 8 words or 32
  // bytes.
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  // Cannot wrap: even the largest int width and height at 32 bits per pixel stay just below 2^64,
  // so the check that follows sees the true size.
  const uint64_t bytes = stride * static_cast<uint64_t>(height);
  if (bytes > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    throw std::length_error("image size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is too large");
  }
  width_ = width;
  height_ = height;
  stride_ = static_cast<std::size_t>(stride);
  pixels_ = TLargeBlock(static_cast<std::size_t>(bytes));
}

TBitmap TBitmap::Clone() const {
  TBitmap copy(width_, height_, format_);
  // Equal size and format give an equal stride, so one block copy covers all rows with their
  // padding.
  if (pixels_) std::memcpy(copy.pixels_.get(), pixels_.get(), stride_ * height_);
  copy.colorTable_ = colorTable_;
  copy.transparent_ = transparent_;
  copy.transparentColor_ = transparentColor_;
  copy.alpha_ = alpha_;
  return copy;
}

void TBitmap::SetColorTable(std::vector<TRGBQuad> table) {
  // An 8-bit index reaches no further than 255. The check precedes the move, so a refused table
  // leaves the current one in place.
  if (table.size() > 256) throw std::length_error("a color table holds at most 256 entries");
  colorTable_ = std::move(table);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  if (Empty()) {
    // No pixels to convert; only the reported format changes.
    TBitmap fresh(width_, height_, format);
    // Without pixels every change of format is accepted, narrowing included; the table survives
    // only if the new format is indexed.
    fresh.colorTable_ = IsIndexed(format) ? std::move(colorTable_) : std::vector<TRGBQuad>{};
    fresh.transparent_ = transparent_;
    fresh.transparentColor_ = transparentColor_;
    *this = std::move(fresh);
    return;
  }

  TBitmap out(width_, height_, format);
  out.transparent_ = transparent_;
  out.transparentColor_ = transparentColor_;

  if (format == TPixelFormat::pf32bit && format_ == TPixelFormat::pf24bit) {
    // The common road from a decoder to the engine, worth a loop of its own.
    for (int y = 0; y < height_; ++y) {
      const uint8_t* s = ScanLine(y);
      uint8_t* d = out.ScanLine(y);
      for (int x = 0; x < width_; ++x) {
        d[4 * x] = s[3 * x];
        d[4 * x + 1] = s[3 * x + 1];
        d[4 * x + 2] = s[3 * x + 2];
      }
    }
  } else if (format == TPixelFormat::pf24bit || format == TPixelFormat::pf32bit) {
    const int outBytes = format == TPixelFormat::pf24bit ? 3 : 4;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* s = ScanLine(y);
      uint8_t* d = out.ScanLine(y);
      for (int x = 0; x < width_; ++x) {
        uint8_t fourth = 0;
        // The color goes straight into the output, but the fourth byte takes a detour through a
        // local: a 24-bit pixel has no room for it, and it would land on the next pixel.
        ReadColor(*this, s, x, d + outBytes * x, &fourth);
        if (outBytes == 4) d[4 * x + 3] = fourth;
      }
    }
  } else if (IsIndexed(format) && IsIndexed(format_) &&
             BitsPerPixel(format) > BitsPerPixel(format_)) {
    const int inBits = BitsPerPixel(format_);
    const int outBits = BitsPerPixel(format);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* s = ScanLine(y);
      uint8_t* d = out.ScanLine(y);
      // Index values stay the same and only their width grows, so the table can move over
      // unchanged. Narrowing is refused, as an index such as 200 would not fit into 4 bits.
      for (int x = 0; x < width_; ++x) SetIndexAt(d, x, outBits, IndexAt(s, x, inBits));
    }
    out.colorTable_ = std::move(colorTable_);
  } else {
    throw std::logic_error("unsupported pixel format conversion from " +
                           std::to_string(BitsPerPixel(format_)) + " to " +
                           std::to_string(BitsPerPixel(format)) + " bits per pixel");
  }
  *this = std::move(out);
}

}  // namespace korvane
