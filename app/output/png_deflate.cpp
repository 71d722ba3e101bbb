// Sliced deflate of the filtered row stream with libdeflate; see
// png_deflate.h.
#include "png_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "deflate_join.h"
#include "errors.h"
#include "usable_cores.h"

namespace korvane {
namespace {

// The bits of a packed row's last byte that hold pixels.
uint8_t LastByteMask(int width, TPixelFormat format) {
  const unsigned usedBits = static_cast<unsigned>(width) * BitsPerPixel(format) % 8;
  return usedBits == 0 ? 0xFF : static_cast<uint8_t>(0xFF00u >> usedBits);
}

// The stream deflate sees: per row a filter byte 0, then the packed row with
// its unused low bits cleared so that the file does not depend on them.
class TFilteredRows {
 public:
  explicit TFilteredRows(const TBitmap& image)
      : image_(image),
        rowBytes_(PngRowBytes(image)),
        lastMask_(LastByteMask(image.Width(), image.PixelFormat())) {}

  std::size_t RowSize() const { return rowBytes_ + 1; }
  std::size_t Size() const { return RowSize() * static_cast<std::size_t>(image_.Height()); }

  // Copies `size` bytes of the stream from `offset` on; a slice may start
  // and end anywhere in a row.
  void Copy(std::size_t offset, std::size_t size, uint8_t* out) const {
    const std::size_t rowSize = RowSize();
    while (size > 0) {
      const int y = static_cast<int>(offset / rowSize);
      const std::size_t at = offset % rowSize;
      const std::size_t n = std::min(size, rowSize - at);
      std::size_t done = 0;
      if (at == 0) {
        out[0] = 0;
        done = 1;
      }
      if (done < n) {
        std::memcpy(out + done, image_.ScanLine(y) + (at + done - 1), n - done);
        if (at + n == rowSize) out[n - 1] &= lastMask_;
      }
      out += n;
      offset += n;
      size -= n;
    }
  }

 private:
  const TBitmap& image_;
  std::size_t rowBytes_;
  uint8_t lastMask_;
};

struct TSlice {
  std::size_t Offset = 0;
  std::size_t Size = 0;
  std::vector<uint8_t> Bytes;
  uint32_t Adler = 1;
  std::exception_ptr Error;
};

struct TCompressorFree {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

// What one worker keeps from slice to slice: the compressor (whose tables
// are large) and the buffers of the rows and of the compressed bytes.
class TSliceCompressor {
 public:
  explicit TSliceCompressor(int level) : compressor_(libdeflate_alloc_compressor(level)) {
    if (!compressor_) {
      // libdeflate answers null for a level outside 0-12 too; the levels
      // this program passes are in range, so memory ran out.
      if (level < 0 || level > 12) {
        throw TEncodeError("no deflate compression level " + std::to_string(level));
      }
      throw std::bad_alloc();
    }
  }

  void Compress(const TFilteredRows& rows, TSlice& slice, bool last) {
    rows_.resize(slice.Size);
    rows.Copy(slice.Offset, slice.Size, rows_.data());
    Compress(rows_.data(), slice, last);
  }

  // The same for a slice whose bytes of the row stream are at hand.
  void Compress(const uint8_t* bytes, TSlice& slice, bool last) {
    slice.Adler = libdeflate_adler32(1, bytes, slice.Size);
    out_.resize(libdeflate_deflate_compress_bound(compressor_.get(), slice.Size));
    const std::size_t size =
        libdeflate_deflate_compress(compressor_.get(), bytes, slice.Size, out_.data(), out_.size());
    if (size == 0) throw TEncodeError("libdeflate could not compress the PNG image data");
    slice.Bytes.assign(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(size));
    if (last) return;
    // Every slice but the last must let the next one follow it.
    const TFinalBlock block = FindFinalBlock(slice.Bytes.data(), slice.Bytes.size());
    if (block.DecodedBytes != slice.Size) {
      throw TEncodeError("the compressed PNG image data is broken: a slice of " +
                         std::to_string(slice.Size) + " bytes decodes to " +
                         std::to_string(block.DecodedBytes));
    }
    MakeFollowable(slice.Bytes, block);
  }

 private:
  std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor_;
  std::vector<uint8_t> rows_;
  std::vector<uint8_t> out_;
};

// Slices of SliceBytes each (the last one shorter), cut wherever that
// falls: the compressor starts each one afresh, so a cut inside a row costs
// no more than one between rows. An empty image still gets its one slice.
std::vector<TSlice> PlanSlices(std::size_t total, std::size_t sliceBytes) {
  const std::size_t step = std::max<std::size_t>(1, sliceBytes);
  std::vector<TSlice> slices;
  slices.reserve(total / step + 1);
  for (std::size_t offset = 0; offset < total; offset += step) {
    TSlice& slice = slices.emplace_back();
    slice.Offset = offset;
    slice.Size = std::min(step, total - offset);
  }
  if (slices.empty()) slices.emplace_back();
  return slices;
}

// Each worker, the calling thread among them, takes the next slice not yet
// taken. A slice's failure is kept with it and raised after all have ended.
// The calling thread gives the host its events after each of its slices, so
// the window answers while the image is compressed; the other workers go on
// meanwhile.
void CompressAll(const TFilteredRows& rows, std::vector<TSlice>& slices,
                 const TDeflateOptions& options, unsigned threads) {
  std::atomic<std::size_t> next{0};
  auto compress = [&](std::optional<TSliceCompressor>& compressor, std::size_t i) noexcept {
    try {
      if (options.SlicesBegun != nullptr) ++*options.SlicesBegun;
      if (!compressor) compressor.emplace(options.Level);
      compressor->Compress(rows, slices[i], i + 1 == slices.size());
    } catch (...) {
      slices[i].Error = std::current_exception();
    }
  };
  auto work = [&]() noexcept {
    std::optional<TSliceCompressor> compressor;
    for (std::size_t i = next++; i < slices.size(); i = next++) compress(compressor, i);
  };
  auto workAndYield = [&] {
    std::optional<TSliceCompressor> compressor;
    for (std::size_t i = next++; i < slices.size(); i = next++) {
      compress(compressor, i);
      if (options.Events != nullptr) options.Events->ProcessMessages();
    }
  };
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(threads, slices.size()));
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(workers);
    try {
      for (unsigned i = 1; i < workers; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: the ones running and this one finish the
      // work, only more slowly.
    }
    // Should handling the events fail, the helpers still finish (and are
    // joined) before the failure leaves.
    workAndYield();
  }
  for (const TSlice& slice : slices) {
    if (slice.Error) std::rethrow_exception(slice.Error);
  }
}

// One thread per processor the process may run on: more would only take
// turns on the same processors, and while the rows are still being mapped
// they would take those turns from the mapping.
unsigned ThreadCount(unsigned requested) {
  if (requested > 0) return requested;
  return UsableCores();
}

std::vector<uint8_t> ZlibHeader() {
  // CMF 0x78: deflate with a 32 KiB window; FLG 0xDA: "maximum compression"
  // (as libdeflate's own zlib wrapper says for its levels 7 and above), no
  // dictionary, check bits making CMF*256+FLG divisible by 31.
  return {0x78, 0xDA};
}

std::vector<uint8_t> BigEndian32(uLong value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// The header, the slices in order and the Adler-32 of the whole.
TZlibStream JoinSlices(std::vector<TSlice>& slices) {
  TZlibStream stream;
  stream.Pieces.reserve(slices.size() + 2);
  stream.Pieces.push_back(ZlibHeader());
  uLong adler = adler32(0L, Z_NULL, 0);
  for (TSlice& slice : slices) {
    adler = adler32_combine(adler, slice.Adler, static_cast<z_off_t>(slice.Size));
    stream.Pieces.push_back(std::move(slice.Bytes));
  }
  stream.Pieces.push_back(BigEndian32(adler));
  return stream;
}

}  // namespace

std::size_t TZlibStream::Size() const {
  std::size_t size = 0;
  for (const auto& piece : Pieces) size += piece.size();
  return size;
}

std::vector<uint8_t> TZlibStream::Joined() const {
  std::vector<uint8_t> joined;
  joined.reserve(Size());
  for (const auto& piece : Pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  return joined;
}

std::size_t PngRowBytes(const TBitmap& image) {
  return (static_cast<std::size_t>(image.Width()) * BitsPerPixel(image.PixelFormat()) + 7) / 8;
}

TZlibStream DeflateFilteredRows(const TBitmap& image, const TDeflateOptions& options) {
  const TFilteredRows rows(image);
  std::vector<TSlice> slices = PlanSlices(rows.Size(), options.SliceBytes);
  CompressAll(rows, slices, options, ThreadCount(options.Threads));
  return JoinSlices(slices);
}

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
