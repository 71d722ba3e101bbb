#include "pixel_mapping.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvane {

namespace {

// Channels 0, 1, 2 of a pixel error (and a fourth lane that stays 0) as one
// vector, so that each weighted tap is one vector operation for all three.
typedef int32_t TLanes __attribute__((vector_size(16)));

uint32_t PixelAt(const uint8_t* row, int x) {
  uint32_t pixel;
  std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
  return pixel;
}

TLanes Unpack(uint32_t value) {
  return TLanes{Channel(value, 0), Channel(value, 1), Channel(value, 2), 0};
}

// One cell per pixel plus two margin cells on either side (Floyd-Steinberg
// reads only one of them): neighbours outside the image read a margin cell,
// which is never written and stays 0.
class TErrorRow {
 public:
  static constexpr int kMargin = 2;
  explicit TErrorRow(int width) : cells_(static_cast<std::size_t>(width) + 2 * kMargin, TLanes{}) {}
  TLanes* Cells() { return cells_.data() + kMargin; }  // cell of pixel x at Cells()[x]

 private:
  std::vector<TLanes> cells_;
};

// The kernels, with the taps of the rows above separated from those of the
// current row: the rows above are complete when a row starts, so their share
// of every pixel's sum is formed for the whole row in one straight pass; the
// sums are exact integers, so grouping them changes nothing. The current
// row's taps wait for the errors of the pixels just mapped; left of the
// first pixel they are the margin's zeros.
struct TFloydSteinberg {
  static constexpr int kRows = 2;
  static constexpr int kDivisor = 16;
  static void Above(TLanes* const* rows, int width, TLanes* share) {
    const TLanes* a = rows[1];
    for (int x = 0; x < width; ++x) share[x] = a[x - 1] + 5 * a[x] + 3 * a[x + 1];
  }
  static TLanes Current(TLanes left1, TLanes) { return 7 * left1; }
};

struct TSierra {
  static constexpr int kRows = 3;
  static constexpr int kDivisor = 32;
  static void Above(TLanes* const* rows, int width, TLanes* share) {
    const TLanes* a = rows[1];
    const TLanes* b = rows[2];
    for (int x = 0; x < width; ++x) {
      share[x] = 2 * b[x - 1] + 3 * b[x] + 2 * b[x + 1] + 2 * a[x - 2] + 4 * a[x - 1] +
                 5 * a[x] + 4 * a[x + 1] + 2 * a[x + 2];
    }
  }
  static TLanes Current(TLanes left1, TLanes left2) { return 3 * left2 + 5 * left1; }
};

// The weighted sum is divided once per channel; vector division, like C++
// integer division, truncates toward zero (-15 / 16 gives 0, -17 / 16 gives
// -1). Two saturating packs then clamp the channels to 0..255 and pack them
// into the working pixel's bytes: the first saturation, to 16 bits, never
// bites, because the values stay within a few thousand of 0..255.
uint32_t Adjusted(TLanes source, TLanes sum, int divisor) {
  const __m128i v = reinterpret_cast<__m128i>(source + sum / divisor);
  const __m128i words = _mm_packs_epi32(v, v);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

template <typename TKernel>
void MapDiffused(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                 TSearchState& search, TReductionHost& host) {
  const int width = source.Width(), height = source.Height();
  std::vector<TErrorRow> storage(TKernel::kRows, TErrorRow(width));
  TLanes* rows[TKernel::kRows];  // rows[0] current, rows[1] above, rows[2] two above
  for (int i = 0; i < TKernel::kRows; ++i) rows[i] = storage[i].Cells();
  std::vector<TLanes> entries(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) entries[i] = Unpack(palette[i]);
  std::vector<TLanes> share(width);

  for (int y = 0; y < height; ++y) {
    // Row addresses are taken afresh: a nested run may have happened.
    const uint8_t* src = source.ScanLine(y);
    uint8_t* dst = destination.ScanLine(y);
    TKernel::Above(rows, width, share.data());
    TLanes* cur = rows[0];
    // The errors of the last two pixels stay in registers: each pixel waits
    // for the one before it, and a detour through memory would lengthen
    // that chain.
    TLanes left1{}, left2{};
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = PixelAt(src, x);
      const TLanes s = Unpack(pixel);
      const TLanes sum = share[x] + TKernel::Current(left1, left2);
      // The working pixel carries no fourth byte: no answer depends on it.
      const int index = CachedNearestIndex(search, Adjusted(s, sum, TKernel::kDivisor), palette);
      dst[x] = static_cast<uint8_t>(index);
      // The error is taken from the source as read: what was carried into
      // this pixel only steered its choice and is not passed on.
      left2 = left1;
      left1 = s - entries[index];
      cur[x] = left1;
    }
    // The row that becomes current still holds old errors; each cell of it
    // that is read is one left of x, rewritten earlier in the same row.
    std::rotate(rows, rows + TKernel::kRows - 1, rows + TKernel::kRows);
    host.ProcessMessages();
  }
}

}  // namespace

void MapPlain(const TBitmap& source, TBitmap& destination, const TPalette& palette,
              TSearchState& search, TReductionHost& host) {
  const int width = source.Width(), height = source.Height();
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = source.ScanLine(y);
    uint8_t* dst = destination.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      dst[x] = static_cast<uint8_t>(CachedNearestIndex(search, PixelAt(src, x), palette));
    }
    host.ProcessMessages();
  }
}

void MapFloydSteinberg(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                       TSearchState& search, TReductionHost& host) {
  MapDiffused<TFloydSteinberg>(source, destination, palette, search, host);
}

void MapSierra(const TBitmap& source, TBitmap& destination, const TPalette& palette,
               TSearchState& search, TReductionHost& host) {
  MapDiffused<TSierra>(source, destination, palette, search, host);
}

}  // namespace korvane
