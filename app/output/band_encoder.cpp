/*
 * Compresses an 8-bit indexed image to GIF or PNG while its rows are still arriving. Take passes
 * on the rows ready so far, Fits tells whether a final image matches what was compressed, and
 * Finish returns the encoded bytes. After GiveUp, Take does nothing, Fits is false and Finish
 * throws.
 */
#include "band_encoder.h"

#include <algorithm>
#include <stdexcept>

#include "gif_writer.h"
#include "png_deflate.h"
#include "png_writer.h"

namespace korvane {

TBandEncoder::TBandEncoder(TOutputFormat format, const TBitmap& indexed, bool packTo4Bit,
                           TReductionHost* events)
    : format_(format),
      width_(indexed.Width()),
      height_(indexed.Height()),
      written_(indexed.PixelFormat()),
      table_(indexed.ColorTable()),
      events_(events) {
  if (indexed.PixelFormat() != TPixelFormat::pf8bit) {
    throw std::invalid_argument("TBandEncoder: the image has " +
                                std::to_string(BitsPerPixel(indexed.PixelFormat())) +
                                " bits per pixel, not 8");
  }
  if (format == TOutputFormat::Gif) {
    gif_ = std::make_unique<TBandGifEncoder>(indexed);
    return;
  }
  if (packTo4Bit) {
    written_ = TPixelFormat::pf4bit;
    // Fits compares this table with the final image's, so it is cut to the 16 colors a 4-bit index
    // can reach.
    table_.resize(std::min<std::size_t>(table_.size(), 16));
    // Two pixels a byte, rounded up: a width of 5 takes 3 bytes.
    packed_.resize((static_cast<std::size_t>(width_) + 1) / 2);
  }
  TDeflateOptions options;
  options.Events = events;
  png_ = std::make_unique<TBandDeflater>(width_, height_, written_, options);
}

TBandEncoder::~TBandEncoder() = default;

// The count runs from the top of the image: after 10, a call with 25 adds rows 10 to 24 to a PNG.
void TBandEncoder::Take(const TBitmap& indexed, int rows) {
  // Once given up, a GIF has neither coder, and the PNG branch below would use a null png_.
  if (givenUp_) return;
  if (indexed.Width() != width_ || rows > height_) {
    throw std::logic_error("TBandEncoder: rows of another image");
  }
  if (gif_) {
    gif_->AddRows(indexed, rows);
  } else {
    for (; rows_ < rows; ++rows_) {
      const uint8_t* row = indexed.ScanLine(rows_);
      if (!packed_.empty()) {
        // An index of 16 or more never gets here: PackTo4Bit refuses it
        // before the file is written.
        PackIndicesTo4Bit(row, width_, packed_.data());
        row = packed_.data();
      }
      png_->AddRow(row);
    }
    png_->Publish();
  }
  rows_ = std::max(rows_, rows);
}

void TBandEncoder::GiveUp() {
  givenUp_ = true;
  // The GIF coder stops between two bands, a short wait.
  gif_.reset();
  // Kept alive, since destroying it would wait here for its helpers to end.
  if (png_) png_->GiveUp();
}

// Pixels are not compared, so a match in size, format and colors does not prove that they are the
// same.
bool TBandEncoder::Fits(TOutputFormat format, const TBitmap& image) const {
  return !givenUp_ && format == format_ && rows_ == height_ && image.Width() == width_ &&
         image.Height() == height_ && image.PixelFormat() == written_ &&
         image.ColorTable() == table_ && !image.Transparent() && !image.HasAlpha();
}

std::vector<uint8_t> TBandEncoder::Finish(const TBitmap& image) {
  if (givenUp_) throw std::logic_error("TBandEncoder: finished after it was given up");
  if (gif_) return gif_->Finish(events_);
  // The calling thread compresses the slices no helper has taken; missing rows make this throw.
  return FramePng(image, png_->Finish());
}

}  // namespace korvane
