// Sliced deflate of the filtered row stream of a whole image with
// libdeflate; see png_deflate.h. The band deflater, which takes the rows as
// they are mapped, is band_deflater.cpp.
#include "png_deflate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "deflate_slices.h"

namespace korvane {
namespace {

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

// Each worker, the calling thread among them, takes the next slice not yet
// taken. A slice's failure is kept with it and raised after all have ended.
// The calling thread gives the host its events after each of its slices, so
// the window answers while the image is compressed; the other workers go on
// meanwhile.
void CompressAll(const TFilteredRows& rows, std::vector<TSlice>& slices,
                 const TDeflateOptions& options, unsigned threads) {
  std::atomic<std::size_t> next{0};
  // Each worker keeps its compressor and its buffer of rows from slice to
  // slice.
  auto compress = [&](std::optional<TSliceCompressor>& compressor, std::vector<uint8_t>& buffer,
                      std::size_t i) noexcept {
    try {
      if (options.SlicesBegun != nullptr) ++*options.SlicesBegun;
      if (!compressor) compressor.emplace(options.Level);
      buffer.resize(slices[i].Size);
      rows.Copy(slices[i].Offset, slices[i].Size, buffer.data());
      compressor->Compress(buffer.data(), slices[i], i + 1 == slices.size());
    } catch (...) {
      slices[i].Error = std::current_exception();
    }
  };
  auto work = [&]() noexcept {
    std::optional<TSliceCompressor> compressor;
    std::vector<uint8_t> buffer;
    for (std::size_t i = next++; i < slices.size(); i = next++) compress(compressor, buffer, i);
  };
  auto workAndYield = [&] {
    std::optional<TSliceCompressor> compressor;
    std::vector<uint8_t> buffer;
    for (std::size_t i = next++; i < slices.size(); i = next++) {
      compress(compressor, buffer, i);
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

}  // namespace korvane
