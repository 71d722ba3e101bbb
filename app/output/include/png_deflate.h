// The zlib stream of a PNG's image data, compressed on several cores.
//
// Deflate is the slowest step of writing a PNG. The filtered row stream is
// cut into slices of 1 MiB, each compressed on its own by libdeflate, whose
// near-optimal parsing at levels 10-12 writes files several percent smaller
// than zlib's level 9 in about its time. libdeflate compresses whole buffers
// only and ends each with a final block; every slice but the last is made
// non-final and brought to a byte boundary (deflate_join.h), so laid one
// after another behind the zlib header and followed by the Adler-32 of the
// whole, combined from the slices' own, they are one valid zlib stream.
// A slice starts without the rows before it as its history, which costs
// about 0.2 % of the size at 1 MiB.
//
// The slices depend only on the image, never on how many threads run, so
// the same image always gives the same bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// The stream in the pieces it was made in (header, slices, checksum);
// joining them would only cost a copy, the chunk framing reads them in turn.
struct TZlibStream {
  std::vector<std::vector<uint8_t>> Pieces;

  std::size_t Size() const;
  std::vector<uint8_t> Joined() const;
};

constexpr int kPngDeflateLevel = 10;

struct TDeflateOptions {
  // Uncompressed bytes of a slice (the last one may hold fewer); an image
  // with fewer is compressed as one slice on the calling thread.
  std::size_t SliceBytes = std::size_t{1} << 20;
  // 0: one per processor the process may run on.
  unsigned Threads = 0;
  // Gets its pending events after each slice the calling thread compresses;
  // null when nobody waits for events.
  TReductionHost* Events = nullptr;
  // libdeflate's compression level, 0-12. The default is the smallest
  // output that keeps the PNG job's time at what zlib's level 9 took.
  int Level = kPngDeflateLevel;
  // Counts each slice as a thread begins compressing it, for a caller that
  // watches how much work is done (after the work was given up, say); null
  // when nobody watches.
  std::atomic<std::size_t>* SlicesBegun = nullptr;
};

// Bytes of one packed row of an indexed image, as PNG stores it.
std::size_t PngRowBytes(const TBitmap& image);

// Every row of the indexed image with filter type 0 (None) in front,
// compressed into one zlib stream whose header says maximum compression
// with a 32 KiB window. Unused bits at the end of a packed row are written
// as 0. Throws TEncodeError when the compression fails, std::bad_alloc when
// memory runs out. When no thread can be started the calling thread does it
// all.
TZlibStream DeflateFilteredRows(const TBitmap& image, const TDeflateOptions& options = {});

// The same stream made while the rows are still coming, for a writer that
// starts before the whole image is mapped: the packed rows are handed over
// in order, each copied at once, and every slice is compressed on a helper
// thread as soon as its last byte is in (at most one helper per core but
// one, started here). The bytes are those DeflateFilteredRows gives for the
// same rows and options; the calling thread joins in at Finish.
class TBandDeflater {
 public:
  // For `height` rows of `width` pixels of an indexed format (1, 4 or 8
  // bits). options.Events gets its events at Finish only.
  TBandDeflater(int width, int height, TPixelFormat format, const TDeflateOptions& options = {});
  // Gives the work up, as GiveUp, and waits for the helpers to end.
  ~TBandDeflater();
  TBandDeflater(const TBandDeflater&) = delete;
  TBandDeflater& operator=(const TBandDeflater&) = delete;

  // The next row, packed as PNG stores it (PngRowBytes of it); throws
  // std::logic_error past the last row.
  void AddRow(const uint8_t* row);
  // Hands the slices that the rows added so far complete to the helpers.
  void Publish();
  // The stream will not be wanted: no helper begins another slice, each
  // one ends after the slice it is compressing (at most about 0.2 s of a
  // 1 MiB slice), and this returns at once, without waiting for them.
  // Slices handed over and not yet begun are never compressed, so that
  // given-up work neither keeps the cores from the work that replaces it
  // nor holds the caller's events when it is destroyed. Finish may not be
  // called after it.
  void GiveUp();
  // Once every row is added: compresses what is left, the calling thread
  // too (giving the events after each of its slices), and returns the
  // stream. Throws as DeflateFilteredRows, std::logic_error when rows are
  // missing.
  TZlibStream Finish();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace korvane
