/*
 * Turns rows of 16- or 32-bit words into 32-bit pixels by way of channel masks. The decoder first
 * builds one field per mask, which checks the mask and prepares its scaling, then walks the rows
 * and asks each field for its byte of every word. Words already laid out like the target are
 * copied whole instead. The 5-6-5 test lets the caller bypass this decoding.
 */
#include "bmp_bit_fields.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "errors.h"
#include "row_bands.h"

namespace korvane {

namespace {

// One channel's run of bits and its scale to 0..255, rounded to nearest.
class TChannelField {
 public:
  // The zero mask must leave first: countr_zero would give 32, and shifting by that is undefined.
  // Mask 0x07E0 gives shift 5, 6 bits and a maximum of 63.
  TChannelField(uint32_t mask, int pixelBits, const std::string& fileName) : mask_(mask) {
    if (mask == 0) return;  // the channel is absent and reads as 0
    shift_ = std::countr_zero(mask);
    bits_ = std::popcount(mask);
    // The shifted mask must equal a solid block of ones: 0x0F0F has 8 bits set but is not 0xFF, so
    // it is refused. Widths of 32 are handled apart, here and in the next line, because a 32-bit
    // value cannot be shifted by 32.
    const bool contiguous = (mask >> shift_) == (bits_ == 32 ? ~0u : (1u << bits_) - 1);
    const bool fits = pixelBits == 32 || (mask >> pixelBits) == 0;
    if (!contiguous || !fits) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(mask));
      throw TDecodeError(fileName + ": BMP bit field mask " + hex +
                         (contiguous ? " does not fit " + std::to_string(pixelBits) + "-bit pixels"
                                     : std::string(" is not one run of bits")));
    }
    max_ = bits_ == 32 ? ~0u : (1u << bits_) - 1;
    // Runs of up to 8 bits have at most 256 values, so they are scaled once here and only looked
    // up per pixel; wider runs are computed in Read.
    if (bits_ <= 8) {
      for (uint32_t v = 0; v <= max_; ++v) table_[v] = Scale(v);
    }
  }

  uint8_t Read(uint32_t pixel) const {
    if (mask_ == 0) return 0;
    const uint32_t v = (pixel & mask_) >> shift_;
    return bits_ <= 8 ? table_[v] : Scale(v);
  }

 private:
  // Adding half the divisor rounds to nearest: for 5 bits, 16 gives (4080 + 15) / 31 = 132. The
  // product needs 64 bits, since a wide run times 255 overflows 32.
  uint8_t Scale(uint32_t v) const {
    return static_cast<uint8_t>((uint64_t{v} * 255 + max_ / 2) / max_);
  }

  uint32_t mask_;
  int shift_ = 0;
  int bits_ = 0;
  uint32_t max_ = 0;
  uint8_t table_[256] = {};
};

// The common 32-bit masks are the raster image's own byte order, which
// then only needs copying.
bool IsPlainThirtyTwoBit(const TBmpHeader& h) {
  return h.BitCount == 32 && h.Masks[0] == 0x00FF0000 && h.Masks[1] == 0x0000FF00 &&
         h.Masks[2] == 0x000000FF && (h.Masks[3] == 0 || h.Masks[3] == 0xFF000000);
}

}  // namespace

bool IsFiveSixFiveLayout(const TBmpHeader& h) {
  return h.BitCount == 16 && h.Masks[0] == 0xF800 && h.Masks[1] == 0x07E0 && h.Masks[2] == 0x001F &&
         h.Masks[3] == 0;
}

TBitmap DecodeBitFieldRows(std::span<const uint8_t> pixels, std::size_t fileStride,
                           const TBmpHeader& header, const std::string& fileName,
                           TReductionHost* events) {
  const int bits = header.BitCount;
  // Built before the image, so a bad mask throws before any pixel memory is taken, even when the
  // plain copy is used.
  const TChannelField red(header.Masks[0], bits, fileName);
  const TChannelField green(header.Masks[1], bits, fileName);
  const TChannelField blue(header.Masks[2], bits, fileName);
  const TChannelField alpha(header.Masks[3], bits, fileName);
  const bool plain = IsPlainThirtyTwoBit(header);

  TBitmap image(header.Width, header.Height, TPixelFormat::pf32bit);
  TRowBands bands(events, header.Width);
  for (int i = 0; i < header.Height; ++i) {
    bands.RowDone();
    const uint8_t* in = pixels.data() + i * fileStride;
    uint8_t* out = image.ScanLine(header.TopDown ? i : header.Height - 1 - i);
    if (plain) {
      std::memcpy(out, in, static_cast<std::size_t>(header.Width) * 4);
      // Without an alpha mask the fourth byte is undeclared content; it is cleared to match what
      // Read returns for an absent channel.
      if (header.Masks[3] == 0) {
        for (int x = 0; x < header.Width; ++x) out[4 * x + 3] = 0;
      }
      continue;
    }
    for (int x = 0; x < header.Width; ++x) {
      const uint32_t pixel = bits == 16 ? LoadLe16(in + 2 * x) : LoadLe32(in + 4 * x);
      out[4 * x] = blue.Read(pixel);
      out[4 * x + 1] = green.Read(pixel);
      out[4 * x + 2] = red.Read(pixel);
      out[4 * x + 3] = alpha.Read(pixel);
    }
  }
  return image;
}

}  // namespace korvane
