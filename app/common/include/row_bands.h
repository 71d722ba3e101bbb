// Gives the host its pending events once per band of rows while a decoder,
// a writer or a pixel transform works through a large image, so that the
// window answers (and takes drops) during every step, as the engine's
// mapping lets it do once per row.
#pragma once

#include <algorithm>
#include <cstdint>

#include "reduction_host.h"

namespace korvane {

class TRowBands {
 public:
  // About this many pixels make one band: a few milliseconds of decoding or
  // encoding, so a band never keeps the window waiting noticeably, while the
  // cost of asking for events (microseconds when none are pending) stays
  // small beside the work.
  static constexpr int64_t kBandPixels = int64_t{1} << 19;

  // host may be null: nobody is waiting for events (tests, fuzzers).
  TRowBands(TReductionHost* host, int64_t rowPixels)
      : host_(host),
        rows_(static_cast<int>(
            std::clamp<int64_t>(kBandPixels / std::max<int64_t>(rowPixels, 1), 1, kBandPixels))) {}

  // Rows in one band.
  int Rows() const { return rows_; }

  // Gives the host its pending events now. A drop handled here converts its
  // files in a nested call before the caller goes on.
  void Yield() {
    if (host_ != nullptr) host_->ProcessMessages();
  }

  // Counts one finished row and yields at the end of each band.
  void RowDone() {
    if (++done_ >= rows_) {
      done_ = 0;
      Yield();
    }
  }

 private:
  TReductionHost* host_;
  int rows_;
  int done_ = 0;
};

}  // namespace korvane
