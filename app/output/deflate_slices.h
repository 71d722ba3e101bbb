// What the whole-image deflater and the band deflater share: the slices
// of the row stream, the compressor each worker keeps, and the joining of
// the compressed slices into one zlib stream (deflate_join.h holds the bit
// work of the joints).
#pragma once

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "png_deflate.h"

namespace korvane {

// The bits of a packed row's last byte that hold pixels.
uint8_t LastByteMask(int width, TPixelFormat format);

// One slice of the row stream and what became of it.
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
// are large) and the buffer of the compressed bytes.
class TSliceCompressor {
 public:
  explicit TSliceCompressor(int level);

  // Compresses the slice's bytes of the row stream into slice.Bytes; every
  // slice but the last is made followable by the next.
  void Compress(const uint8_t* bytes, TSlice& slice, bool last);

 private:
  std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor_;
  std::vector<uint8_t> out_;
};

// Slices of SliceBytes each (the last one shorter), cut wherever that
// falls: the compressor starts each one afresh, so a cut inside a row costs
// no more than one between rows. An empty image still gets its one slice.
std::vector<TSlice> PlanSlices(std::size_t total, std::size_t sliceBytes);

// One thread per processor the process may run on: more would only take
// turns on the same processors, and while the rows are still being mapped
// they would take those turns from the mapping.
unsigned ThreadCount(unsigned requested);

// The header, the slices in order and the Adler-32 of the whole.
TZlibStream JoinSlices(std::vector<TSlice>& slices);

}  // namespace korvane
