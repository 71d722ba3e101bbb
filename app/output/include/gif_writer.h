// GIF encoding of an indexed image into memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// The whole GIF file of an indexed image (1, 4 or 8 bits per pixel): one
// image with a local color table holding every entry of the image's table,
// and a graphic control extension only when the transparency mark names a
// color of that table. An image without pixels gives the header, a 0 x 0
// screen and the trailer. Throws TEncodeError for a direct-color image or a
// side above 65535, std::bad_alloc when memory runs out.
// events, when given, gets its pending events once per band of rows.
std::vector<uint8_t> EncodeGif(const TBitmap& image, TReductionHost* events = nullptr);

// The same file made while the rows are still coming, for a writer that
// starts before the whole image is mapped: the rows are handed over in
// order, copied at once, and coded on a thread of the encoder's own. The
// bytes are those EncodeGif gives for the image.
class TBandGifEncoder {
 public:
  // The layout (size, table, transparency) is the image's now; its rows
  // come later. Throws as EncodeGif, and TEncodeError for an image without
  // pixels.
  explicit TBandGifEncoder(const TBitmap& image);
  // Stops the coder thread between two bands.
  ~TBandGifEncoder();
  TBandGifEncoder(const TBandGifEncoder&) = delete;
  TBandGifEncoder& operator=(const TBandGifEncoder&) = delete;

  // Takes the image's rows from those already taken up to `rows`.
  void AddRows(const TBitmap& image, int rows);
  // Once every row is taken: codes what the thread has not, on the calling
  // thread (events, when given, get their pending events once per band),
  // and returns the whole file.
  std::vector<uint8_t> Finish(TReductionHost* events = nullptr);

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace korvane
