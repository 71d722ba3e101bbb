// The color histogram: one counter for each of the 2^24 colors, filled in a
// single pass over the pixels. It is the only description of the image that
// the box split and the K-means refinement read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bitmap.h"
#include "large_block.h"

namespace korvane {

// Channel 0 is the most significant part: the reverse of the color key.
inline uint32_t HistogramIndex(int c0, int c1, int c2) {
  return static_cast<uint32_t>(c0) << 16 | static_cast<uint32_t>(c1) << 8 |
         static_cast<uint32_t>(c2);
}

// The histogram index of a pixel or palette value (fourth byte ignored).
inline uint32_t HistogramIndexOf(uint32_t value) { return __builtin_bswap32(value) >> 8; }

// The first three bytes of pixel x of a row of kBytes-byte pixels (3 or 4),
// as the low bytes of a 32-bit value; a fourth byte is read along and
// plays no part in the color (HistogramIndexOf drops it).
template <int kBytes>
uint32_t PixelAt(const uint8_t* row, int x) {
  const uint8_t* p = row + kBytes * static_cast<std::size_t>(x);
  if constexpr (kBytes == 4) {
    uint32_t pixel;
    std::memcpy(&pixel, p, 4);
    return pixel;
  } else {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
  }
}

class TColorHistogram {
 public:
  static constexpr std::size_t kCounters = std::size_t{1} << 24;

  // Zero-filled; throws std::bad_alloc when the 64 MiB cannot be had.
  TColorHistogram();

  int32_t operator[](uint32_t index) const { return counters_[index]; }

  // Counts one pixel of the color at index; true when the color is new.
  bool Add(uint32_t index) {
    int32_t& counter = counters_[index];
    const bool fresh = counter == 0;
    if (fresh) occupied_[index >> 6] |= uint64_t{1} << (index & 63);
    ++counter;
    return fresh;
  }

  // Writes a zero into every page of part `part` of `parts` of the counters
  // and occupancy bits, so that the system's first-touch work on the table
  // can be shared between threads before a count. The parts are cut on page
  // boundaries (PrefaultRange), so no two threads write the same page.
  void Prefault(int part, int parts);

  static constexpr std::size_t kPage = 4096;

  // One bit per color, set when its counter is non-zero, 64 colors a word in
  // histogram order. Scanning these 2 MiB instead of the 64 MiB of counters
  // lets the box measurement and the color collection skip empty space.
  const uint64_t* Occupied() const { return occupied_; }

 private:
  TLargeBlock counterBlock_;
  TLargeBlock occupiedBlock_;
  int32_t* counters_;
  uint64_t* occupied_;
};

// Part `part` of `parts` of a block of `bytes` bytes for the first touch:
// whole pages, each part about as many as the next, together every page of
// the block once. A part that started or ended inside a page would share
// that page's first touch with its neighbour.
struct TByteRange {
  std::size_t First;
  std::size_t End;
};
TByteRange PrefaultRange(std::size_t bytes, int part, int parts);

// Fills the (all-zero) histogram from a 32-bit image and returns the number of
// distinct colors. Pixels that differ only in their fourth byte are one color.
// A 24-bit image gives the counts its conversion to 32 bits would give.
int CountColors(const TBitmap& bitmap, TColorHistogram& histogram);

// For a large image, the first touch of the table's pages shared between up
// to `threads` threads; the count itself then runs on the calling thread,
// where the closeness of neighbouring pixels' colors keeps its counters
// cached and no other thread can disturb them. A small image touches few of
// the pages and is left to touch them itself.
int CountColors(const TBitmap& bitmap, TColorHistogram& histogram, int threads);

}  // namespace korvane
