// The band deflater of png_deflate.h: rows taken as they are mapped, each
// slice compressed on a helper as soon as its last row is in.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "deflate_slices.h"
#include "png_deflate.h"

namespace korvane {

// What the band deflater shares with its helpers. The calling thread fills
// the slices' bytes in order and raises the count of complete slices; each
// worker takes the next slice number and waits until that slice is complete.
struct TBandDeflater::TState {
  TState(int width, int height, TPixelFormat format, const TDeflateOptions& options)
      : Options(options),
        RowBytes((static_cast<std::size_t>(width) * BitsPerPixel(format) + 7) / 8),
        LastMask(LastByteMask(width, format)),
        Height(height),
        Total((RowBytes + 1) * static_cast<std::size_t>(height)),
        Step(std::max<std::size_t>(1, options.SliceBytes)),
        Slices(PlanSlices(Total, options.SliceBytes)),
        Inputs(Slices.size()) {}

  // Appends n bytes to the stream, across slices where they fall.
  void Put(const uint8_t* data, std::size_t n) {
    while (n > 0) {
      const std::size_t i = Filled / Step;
      std::vector<uint8_t>& input = Inputs[i];
      if (input.empty()) input.resize(Slices[i].Size);
      const std::size_t at = Filled - Slices[i].Offset;
      const std::size_t take = std::min(n, input.size() - at);
      std::memcpy(input.data() + at, data, take);
      data += take;
      n -= take;
      Filled += take;
    }
  }

  void Work(bool yield) {
    std::optional<TSliceCompressor> compressor;
    for (std::size_t i = Next++; i < Slices.size(); i = Next++) {
      {
        std::unique_lock<std::mutex> lock(Mutex);
        ReadyToCompress.wait(lock, [&] { return ReadySlices > i || Stopping || GivenUp; });
        // Given up, the slices handed over are left as they are: the helper
        // checks between slices, so it ends after at most the one it had.
        if (ReadySlices <= i || GivenUp) return;
        // Counted under the lock, so that no slice counts as begun after
        // the work was given up.
        if (Options.SlicesBegun != nullptr) ++*Options.SlicesBegun;
      }
      try {
        if (!compressor) compressor.emplace(Options.Level);
        compressor->Compress(Inputs[i].data(), Slices[i], i + 1 == Slices.size());
      } catch (...) {
        Slices[i].Error = std::current_exception();
      }
      Inputs[i] = std::vector<uint8_t>();  // its bytes are not needed again
      if (yield && Options.Events != nullptr) Options.Events->ProcessMessages();
    }
  }

  void GiveUp() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      GivenUp = true;
    }
    ReadyToCompress.notify_all();
  }

  // Ends the helpers once each has nothing left to compress (or, given up,
  // once each has ended its slice), and waits for them.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Stopping = true;
    }
    ReadyToCompress.notify_all();
    Helpers.clear();  // joins them
  }

  const TDeflateOptions Options;
  const std::size_t RowBytes;
  const uint8_t LastMask;
  const int Height;
  const std::size_t Total;
  const std::size_t Step;
  std::vector<TSlice> Slices;
  std::vector<std::vector<uint8_t>> Inputs;  // each slice's bytes of the stream
  int Rows = 0;                              // rows added
  std::size_t Filled = 0;                    // bytes of the stream added

  std::mutex Mutex;
  std::condition_variable ReadyToCompress;
  std::size_t ReadySlices = 0;  // under Mutex
  bool Stopping = false;        // under Mutex
  bool GivenUp = false;         // under Mutex
  std::atomic<std::size_t> Next{0};
  std::vector<std::jthread> Helpers;
};

TBandDeflater::TBandDeflater(int width, int height, TPixelFormat format,
                             const TDeflateOptions& options)
    : state_(std::make_unique<TState>(width, height, format, options)) {
  const std::size_t workers =
      std::min<std::size_t>(ThreadCount(options.Threads), state_->Slices.size());
  state_->Helpers.reserve(workers);
  try {
    for (std::size_t i = 1; i < workers; ++i) {
      state_->Helpers.emplace_back([state = state_.get()] { state->Work(false); });
    }
  } catch (const std::system_error&) {
    // Fewer helpers: the calling thread compresses the rest when it finishes.
  }
}

TBandDeflater::~TBandDeflater() {
  // A deflater destroyed before its stream was finished was given up (the
  // reduction failed or the file is not wanted): its helpers must not go on
  // through every slice handed over while the caller waits here.
  state_->GiveUp();
  state_->Stop();
}

void TBandDeflater::GiveUp() { state_->GiveUp(); }

void TBandDeflater::AddRow(const uint8_t* row) {
  TState& s = *state_;
  if (s.Rows >= s.Height) throw std::logic_error("TBandDeflater: more rows than the image has");
  const uint8_t filter = 0;
  s.Put(&filter, 1);
  if (s.RowBytes > 0) {
    s.Put(row, s.RowBytes - 1);
    const uint8_t last = row[s.RowBytes - 1] & s.LastMask;
    s.Put(&last, 1);
  }
  ++s.Rows;
}

void TBandDeflater::Publish() {
  TState& s = *state_;
  const std::size_t ready = s.Filled == s.Total ? s.Slices.size() : s.Filled / s.Step;
  {
    std::lock_guard<std::mutex> lock(s.Mutex);
    if (ready <= s.ReadySlices) return;
    s.ReadySlices = ready;
  }
  s.ReadyToCompress.notify_all();
}

TZlibStream TBandDeflater::Finish() {
  TState& s = *state_;
  if (s.GivenUp) throw std::logic_error("TBandDeflater: finished after it was given up");
  if (s.Rows != s.Height) {
    throw std::logic_error("TBandDeflater: finished after " + std::to_string(s.Rows) + " of " +
                           std::to_string(s.Height) + " rows");
  }
  Publish();
  // Should handling the events fail, the destructor still stops and joins
  // the helpers before the failure leaves.
  s.Work(true);
  s.Stop();
  for (const TSlice& slice : s.Slices) {
    if (slice.Error) std::rethrow_exception(slice.Error);
  }
  return JoinSlices(s.Slices);
}

}  // namespace korvane
