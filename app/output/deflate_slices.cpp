#include "deflate_slices.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <string>

#include "deflate_join.h"
#include "errors.h"
#include "usable_cores.h"

namespace korvane {

namespace {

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

}  // namespace

uint8_t LastByteMask(int width, TPixelFormat format) {
  const unsigned usedBits = static_cast<unsigned>(width) * BitsPerPixel(format) % 8;
  return usedBits == 0 ? 0xFF : static_cast<uint8_t>(0xFF00u >> usedBits);
}

TSliceCompressor::TSliceCompressor(int level) : compressor_(libdeflate_alloc_compressor(level)) {
  if (!compressor_) {
    // libdeflate answers null for a level outside 0-12 too; the levels
    // this program passes are in range, so memory ran out.
    if (level < 0 || level > 12) {
      throw TEncodeError("no deflate compression level " + std::to_string(level));
    }
    throw std::bad_alloc();
  }
}

void TSliceCompressor::Compress(const uint8_t* bytes, TSlice& slice, bool last) {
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

unsigned ThreadCount(unsigned requested) {
  if (requested > 0) return requested;
  return UsableCores();
}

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

}  // namespace korvane
