// Sliced level-9 deflate of the filtered row stream; see png_deflate.h.
#include "png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "errors.h"

namespace korvane {
namespace {

constexpr int kLevel = 9;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
constexpr std::size_t kWindowBytes = std::size_t{1} << kWindowBits;
// Rows are handed to zlib in batches of about this size.
constexpr std::size_t kBatchBytes = std::size_t{256} << 10;
constexpr std::size_t kOutputStep = std::size_t{64} << 10;

// The stream deflate sees: per row a filter byte 0, then the packed row with
// its unused low bits cleared so that the file does not depend on them.
class TFilteredRows {
 public:
  explicit TFilteredRows(const TBitmap& image)
      : image_(image), rowBytes_(PngRowBytes(image)), lastMask_(LastByteMask(image)) {}

  std::size_t RowSize() const { return rowBytes_ + 1; }
  int Rows() const { return image_.Height(); }

  void Copy(int y, uint8_t* out) const {
    out[0] = 0;
    std::memcpy(out + 1, image_.ScanLine(y), rowBytes_);
    out[rowBytes_] &= lastMask_;
  }

 private:
  static uint8_t LastByteMask(const TBitmap& image) {
    const unsigned usedBits =
        static_cast<unsigned>(image.Width()) * BitsPerPixel(image.PixelFormat()) % 8;
    return usedBits == 0 ? 0xFF : static_cast<uint8_t>(0xFF00u >> usedBits);
  }

  const TBitmap& image_;
  std::size_t rowBytes_;
  uint8_t lastMask_;
};

[[noreturn]] void ZlibFailed(const z_stream& stream, int code) {
  if (code == Z_MEM_ERROR) throw std::bad_alloc();
  throw TEncodeError(std::string("zlib failed to compress the PNG image data: ") +
                     (stream.msg ? stream.msg : "error " + std::to_string(code)));
}

class TRawDeflater {
 public:
  TRawDeflater() {
    // Negative window bits: a raw stream; the zlib header and checksum are
    // written once for all slices.
    const int code =
        deflateInit2(&stream_, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) ZlibFailed(stream_, code);
  }
  ~TRawDeflater() { deflateEnd(&stream_); }
  TRawDeflater(const TRawDeflater&) = delete;
  TRawDeflater& operator=(const TRawDeflater&) = delete;

  void Prime(const uint8_t* data, std::size_t size) {
    const int code = deflateSetDictionary(&stream_, data, static_cast<uInt>(size));
    if (code != Z_OK) ZlibFailed(stream_, code);
  }

  // Compresses data (may be empty) with the given flush mode and appends the
  // output to out until zlib has delivered all of it.
  void Feed(const uint8_t* data, std::size_t size, int flush, std::vector<uint8_t>& out) {
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
      const std::size_t used = out.size();
      out.resize(used + kOutputStep);
      stream_.next_out = out.data() + used;
      stream_.avail_out = static_cast<uInt>(kOutputStep);
      const int code = deflate(&stream_, flush);
      out.resize(used + (kOutputStep - stream_.avail_out));
      if (code == Z_STREAM_END) return;
      // Z_BUF_ERROR only says no progress was possible, which the loop's
      // conditions already rule out as an endless state.
      if (code != Z_OK && code != Z_BUF_ERROR) ZlibFailed(stream_, code);
      const bool outputFull = stream_.avail_out == 0;
      if (stream_.avail_in == 0 && !outputFull && flush != Z_FINISH) return;
    }
  }

 private:
  z_stream stream_{};
};

struct TSlice {
  int FirstRow = 0;
  int EndRow = 0;
  std::vector<uint8_t> Bytes;
  uLong Adler = 0;
  std::size_t InputBytes = 0;
  std::exception_ptr Error;
};

// The stream's last 32 KiB before row y, which a slice starting there gets
// as its dictionary.
std::vector<uint8_t> WindowBefore(const TFilteredRows& rows, int y) {
  const std::size_t rowSize = rows.RowSize();
  const int count = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(y), (kWindowBytes + rowSize - 1) / rowSize));
  std::vector<uint8_t> window(static_cast<std::size_t>(count) * rowSize);
  for (int i = 0; i < count; ++i) rows.Copy(y - count + i, window.data() + i * rowSize);
  if (window.size() > kWindowBytes) window.erase(window.begin(), window.end() - kWindowBytes);
  return window;
}

void CompressSlice(const TFilteredRows& rows, TSlice& slice, bool last) {
  TRawDeflater deflater;
  if (slice.FirstRow > 0) {
    const std::vector<uint8_t> window = WindowBefore(rows, slice.FirstRow);
    deflater.Prime(window.data(), window.size());
  }
  const std::size_t rowSize = rows.RowSize();
  const int batchRows = static_cast<int>(std::max<std::size_t>(1, kBatchBytes / rowSize));
  std::vector<uint8_t> batch(static_cast<std::size_t>(batchRows) * rowSize);
  uLong adler = adler32(0L, Z_NULL, 0);
  for (int y = slice.FirstRow; y < slice.EndRow; y += batchRows) {
    const int n = std::min(batchRows, slice.EndRow - y);
    for (int i = 0; i < n; ++i) rows.Copy(y + i, batch.data() + i * rowSize);
    const std::size_t size = static_cast<std::size_t>(n) * rowSize;
    adler = adler32(adler, batch.data(), static_cast<uInt>(size));
    deflater.Feed(batch.data(), size, Z_NO_FLUSH, slice.Bytes);
    slice.InputBytes += size;
  }
  // A sync flush ends the slice on a byte boundary without marking the
  // stream's final block; only the last slice finishes it.
  deflater.Feed(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH, slice.Bytes);
  // Slices wait for each other before they are framed; what each holds
  // beyond its bytes would add up over a large image.
  slice.Bytes.shrink_to_fit();
  slice.Adler = adler;
}

std::vector<TSlice> PlanSlices(const TFilteredRows& rows, std::size_t sliceBytes) {
  const std::size_t perSlice =
      std::max<std::size_t>(1, (sliceBytes + rows.RowSize() - 1) / rows.RowSize());
  const int rowsPerSlice =
      static_cast<int>(std::min<std::size_t>(perSlice, static_cast<std::size_t>(rows.Rows())));
  std::vector<TSlice> slices;
  for (int y = 0; y < rows.Rows(); y += rowsPerSlice) {
    TSlice& slice = slices.emplace_back();
    slice.FirstRow = y;
    slice.EndRow = y + std::min(rowsPerSlice, rows.Rows() - y);
  }
  if (slices.empty()) slices.emplace_back();
  return slices;
}

// Each worker, the calling thread among them, takes the next slice not yet
// taken. A slice's failure is kept with it and raised after all have ended.
// The calling thread gives the host its events after each of its slices, so
// the window answers while the image is compressed; the other workers go on
// meanwhile.
void CompressAll(const TFilteredRows& rows, std::vector<TSlice>& slices, unsigned threads,
                 TReductionHost* events) {
  std::atomic<std::size_t> next{0};
  auto compress = [&](std::size_t i) noexcept {
    try {
      CompressSlice(rows, slices[i], i + 1 == slices.size());
    } catch (...) {
      slices[i].Error = std::current_exception();
    }
  };
  auto work = [&]() noexcept {
    for (std::size_t i = next++; i < slices.size(); i = next++) compress(i);
  };
  auto workAndYield = [&] {
    for (std::size_t i = next++; i < slices.size(); i = next++) {
      compress(i);
      if (events != nullptr) events->ProcessMessages();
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

unsigned ThreadCount(unsigned requested) {
  if (requested > 0) return requested;
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<uint8_t> ZlibHeader() {
  // CMF 0x78: deflate with a 32 KiB window; FLG 0xDA: level 9 ("maximum
  // compression"), no dictionary, check bits making CMF*256+FLG divisible by 31.
  return {0x78, 0xDA};
}

std::vector<uint8_t> BigEndian32(uLong value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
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
  std::vector<TSlice> slices = PlanSlices(rows, options.SliceBytes);
  CompressAll(rows, slices, ThreadCount(options.Threads), options.Events);

  TZlibStream stream;
  stream.Pieces.reserve(slices.size() + 2);
  stream.Pieces.push_back(ZlibHeader());
  uLong adler = adler32(0L, Z_NULL, 0);
  for (TSlice& slice : slices) {
    adler = adler32_combine(adler, slice.Adler, static_cast<z_off_t>(slice.InputBytes));
    stream.Pieces.push_back(std::move(slice.Bytes));
  }
  stream.Pieces.push_back(BigEndian32(adler));
  return stream;
}

}  // namespace korvane
