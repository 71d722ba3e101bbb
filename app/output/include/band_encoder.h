// Writing the file of a reduced image while the engine is still mapping it:
// the rows it has finished are handed over band by band, and the GIF coder
// or the PNG compression works on them on other threads meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

enum class TOutputFormat { Gif, Png };

class TBandGifEncoder;
class TBandDeflater;

class TBandEncoder {
 public:
  // For the 8-bit image the engine maps into, its color table set; with
  // packTo4Bit, a PNG of the image packed to 4 bits as PackTo4Bit packs it.
  // events get their pending events while Finish works. Throws as the
  // writers do for an image they cannot encode.
  TBandEncoder(TOutputFormat format, const TBitmap& indexed, bool packTo4Bit,
               TReductionHost* events);
  ~TBandEncoder();
  TBandEncoder(const TBandEncoder&) = delete;
  TBandEncoder& operator=(const TBandEncoder&) = delete;

  // The image's rows from those already taken up to `rows`, copied now;
  // nothing once given up.
  void Take(const TBitmap& indexed, int rows);

  // The file will not be wanted (its format is no longer the chosen one):
  // the work on it ends at once, the PNG compression's helpers after the
  // slice each is compressing, without waiting for them here. Fits is
  // false from then on.
  void GiveUp();
  TOutputFormat Format() const { return format_; }

  // Whether the file being made is the one EncodeGif or EncodePng would
  // write of image in that format: the same size, pixel format, color table
  // and transparency as the encoder was made for, every row taken. The
  // rows themselves are the caller's word.
  bool Fits(TOutputFormat format, const TBitmap& image) const;

  // The whole file of image (for which Fits holds). Throws as the writers.
  std::vector<uint8_t> Finish(const TBitmap& image);

 private:
  TOutputFormat format_;
  int width_, height_;
  TPixelFormat written_;         // the pixel format of the image written
  std::vector<TRGBQuad> table_;  // and its color table
  int rows_ = 0;
  bool givenUp_ = false;
  std::vector<uint8_t> packed_;  // one row packed to 4 bits
  std::unique_ptr<TBandGifEncoder> gif_;
  std::unique_ptr<TBandDeflater> png_;
  TReductionHost* events_;
};

}  // namespace korvane
