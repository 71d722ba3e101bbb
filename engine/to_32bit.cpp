/*
 * Widens 24-bit rows to 32 bits, either on the spot or on a worker thread, by filling a separate
 * image. The bitmap keeps its old rows until the finished copy is assigned to it, so it can still
 * be read meanwhile but must not be altered before Finish.
 */
#include "to_32bit.h"

#include <utility>

namespace korvane {

namespace {

void ConvertRows(const TBitmap& source, TBitmap& out, int first, int end) {
  const int width = source.Width();
  for (int y = first; y < end; ++y) {
    const uint8_t* s = source.ScanLine(y);
    uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      d[4 * x] = s[3 * x];
      d[4 * x + 1] = s[3 * x + 1];
      d[4 * x + 2] = s[3 * x + 2];
    }
  }
}

// A zero-filled 32-bit image of the 24-bit one's size (fourth bytes 0),
// with its transparency mark.
TBitmap Empty32Bit(const TBitmap& bitmap) {
  TBitmap out(bitmap.Width(), bitmap.Height(), TPixelFormat::pf32bit);
  if (bitmap.Transparent()) out.SetTransparentColor(bitmap.TransparentColor());
  return out;
}

bool Needs24BitConversion(const TBitmap& bitmap) {
  return bitmap.PixelFormat() == TPixelFormat::pf24bit && !bitmap.Empty();
}

}  // namespace

void ConvertTo32Bit(TBitmap& bitmap) {
  if (bitmap.PixelFormat() == TPixelFormat::pf32bit) return;
  if (!Needs24BitConversion(bitmap)) {
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    return;
  }
  TBitmap out = Empty32Bit(bitmap);
  ConvertRows(bitmap, out, 0, bitmap.Height());
  bitmap.Assign(std::move(out));
}

TBackgroundConversion::TBackgroundConversion(TBitmap& bitmap, int threads) : bitmap_(bitmap) {
  if (!Needs24BitConversion(bitmap)) {
    ConvertTo32Bit(bitmap);
    return;
  }
  out_ = Empty32Bit(bitmap);
  pending_ = true;
  if (threads > 1) {
    try {
      worker_ = std::jthread([this] {
        try {
          ConvertRows(bitmap_, out_, 0, bitmap_.Height());
        } catch (...) {
          // An exception leaving a thread's function would end the program, so it is kept for
          // Finish to rethrow on the calling thread.
          error_ = std::current_exception();
        }
      });
      return;
    } catch (...) {
      // No thread to be had: convert here instead.
    }
  }
  ConvertRows(bitmap_, out_, 0, bitmap_.Height());
}

// A worker that never started or was already joined is not joinable, so both Finish and the
// destructor can call this.
void TBackgroundConversion::Join() noexcept {
  if (worker_.joinable()) worker_.join();
}

TBackgroundConversion::~TBackgroundConversion() {
  Join();
  if (pending_ && !error_) bitmap_.Assign(std::move(out_));
}

void TBackgroundConversion::Finish() {
  Join();
  if (!pending_) return;
  // Cleared before anything below can throw, so that the destructor does not hand the result over
  // a second time.
  pending_ = false;
  if (error_) std::rethrow_exception(error_);
  bitmap_.Assign(std::move(out_));
}

}  // namespace korvane
