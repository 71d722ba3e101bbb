#include "bmp_rle.h"

#include <algorithm>
#include <cstring>

#include "errors.h"
#include "row_bands.h"

namespace korvane {

namespace {

// Walks the codes: pairs of (count, index) runs, and escapes (count 0)
// that end a row, end the image, move by a delta, or give literal indices.
// Positions are counted from the bottom row, as the codes address them, in
// 64-bit integers so that any number of deltas cannot overflow them.
class TRunLengthDecoder {
 public:
  TRunLengthDecoder(std::span<const uint8_t> rle, const TBmpHeader& header,
                    const std::string& fileName, TBitmap& image, TReductionHost* events)
      : rle_(rle),
        fileName_(fileName),
        image_(image),
        fourBit_(header.BitCount == 4),
        bands_(events, header.Width) {
    std::fill(std::begin(colors_), std::end(colors_), 0u);
    for (std::size_t i = 0; i < header.ColorTable.size(); ++i) {
      const TRGBQuad& c = header.ColorTable[i];
      colors_[i] = c.Blue | (c.Green << 8) | (static_cast<uint32_t>(c.Red) << 16);
    }
  }

  void Run() {
    for (;;) {
      if (rle_.size() - pos_ < 2) {
        if (Finished()) return;
        Fail("BMP run-length data ends early");
      }
      const unsigned count = rle_[pos_];
      const unsigned value = rle_[pos_ + 1];
      pos_ += 2;
      if (count > 0) {
        PutRun(count, value);
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x_ = 0;
          ++y_;
          // The codes of one row cover at most its width, so a band of
          // ended rows is a band of work.
          bands_.RowDone();
          break;
        case 1: return;  // end of bitmap
        case 2:          // delta
          Need(2);
          x_ += rle_[pos_];
          y_ += rle_[pos_ + 1];
          pos_ += 2;
          break;
        default: PutLiteral(value); break;
      }
    }
  }

 private:
  // Data may stop without an end-of-bitmap code once every row is written.
  bool Finished() const {
    const int64_t w = image_.Width(), h = image_.Height();
    return y_ >= h || (y_ == h - 1 && x_ >= w);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw TDecodeError(fileName_ + ": " + what);
  }

  void Need(std::size_t bytes) const {
    if (rle_.size() - pos_ < bytes) Fail("BMP run-length data ends early");
  }

  // A run that leaves the image is damaged data; clipping it would hide
  // that the rest of the picture is misplaced.
  uint8_t* Target(unsigned pixels) const {
    if (y_ >= image_.Height() || x_ + static_cast<int64_t>(pixels) > image_.Width()) {
      Fail("BMP run-length data places pixels outside the image (row " + std::to_string(y_) +
           " from the bottom, column " + std::to_string(x_) + ")");
    }
    return image_.ScanLine(image_.Height() - 1 - static_cast<int>(y_)) + 4 * x_;
  }

  void Put(uint8_t* out, unsigned index) const {
    const uint32_t c = colors_[index];
    const uint8_t bytes[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                              static_cast<uint8_t>(c >> 16), 0};
    std::memcpy(out, bytes, 4);
  }

  // In a 4-bit run the two nibbles of the value alternate, high one first.
  void PutRun(unsigned count, unsigned value) {
    uint8_t* out = Target(count);
    for (unsigned i = 0; i < count; ++i) {
      const unsigned index = !fourBit_ ? value : (i & 1) ? (value & 0x0F) : (value >> 4);
      Put(out + 4 * i, index);
    }
    x_ += count;
  }

  // Literal indices, padded to a whole 16-bit word.
  void PutLiteral(unsigned count) {
    const std::size_t bytes = fourBit_ ? (count + 1) / 2 : count;
    Need(bytes);
    uint8_t* out = Target(count);
    const uint8_t* in = rle_.data() + pos_;
    for (unsigned i = 0; i < count; ++i) {
      const unsigned index = !fourBit_ ? in[i] : (i & 1) ? (in[i >> 1] & 0x0F) : (in[i >> 1] >> 4);
      Put(out + 4 * i, index);
    }
    x_ += count;
    pos_ = std::min(pos_ + bytes + (bytes & 1), rle_.size());
  }

  std::span<const uint8_t> rle_;
  const std::string& fileName_;
  TBitmap& image_;
  const bool fourBit_;
  uint32_t colors_[256];
  std::size_t pos_ = 0;
  int64_t x_ = 0;
  int64_t y_ = 0;
  TRowBands bands_;
};

}  // namespace

TBitmap DecodeRunLengthPixels(std::span<const uint8_t> rle, const TBmpHeader& header,
                              const std::string& fileName, TReductionHost* events) {
  TBitmap image(header.Width, header.Height, TPixelFormat::pf32bit);
  TRunLengthDecoder(rle, header, fileName, image, events).Run();
  return image;
}

}  // namespace korvane
