// Bringing the image to 32 bits per pixel. The 24-bit images that decoders
// usually deliver are counted as they are, and their conversion then runs on
// a helper thread while the palette is built, since only the mapping needs
// the 32-bit rows. The histogram is gone before the 32-bit rows are made, so
// the run never holds more memory at once than converting first would.
#pragma once

#include <exception>
#include <thread>

#include "bitmap.h"

namespace korvane {

// Leaves a 32-bit image as it is; otherwise converts its pixels (the fourth
// byte of a 24-bit image's pixels becomes 0) and keeps its transparency mark.
void ConvertTo32Bit(TBitmap& bitmap);

// Converts a 24-bit image on a helper thread from construction on (on the
// calling thread at once when threads is 1 or no thread can be had); any
// other image is converted at once by ConvertTo32Bit. Finish hands the result to the image. If the
// object goes away without Finish, a conversion that got done is still
// handed over, so that an image left behind by a failure is in 32 bits.
class TBackgroundConversion {
 public:
  TBackgroundConversion(TBitmap& bitmap, int threads);
  ~TBackgroundConversion();
  TBackgroundConversion(const TBackgroundConversion&) = delete;
  TBackgroundConversion& operator=(const TBackgroundConversion&) = delete;

  // Waits for the conversion and hands it over; rethrows its failure.
  void Finish();

 private:
  void Join() noexcept;

  TBitmap& bitmap_;
  TBitmap out_;
  std::jthread worker_;  // joined before the result is taken, and on any path out
  std::exception_ptr error_;
  bool pending_ = false;
};

}  // namespace korvane
