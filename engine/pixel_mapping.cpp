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
// current row: the sums are exact integers, so grouping them changes
// nothing. Above() is the share of the row above (a) and the row two above
// (b); the current row's taps wait for the errors of the pixels just mapped,
// which are kept in registers (left1 is x - 1, left2 is x - 2; left of the
// first pixel they are the margin's zeros).
struct TFloydSteinberg {
  static constexpr int kRowsAbove = 1;
  static constexpr int kReach = 1;  // how far right a row reads the row above
  static constexpr int kDivisor = 16;
  static TLanes Above(const TLanes* a, const TLanes*, int x) {
    return a[x - 1] + 5 * a[x] + 3 * a[x + 1];
  }
  static TLanes Current(TLanes left1, TLanes) { return 7 * left1; }
};

struct TSierra {
  static constexpr int kRowsAbove = 2;
  static constexpr int kReach = 2;
  static constexpr int kDivisor = 32;
  static TLanes Above(const TLanes* a, const TLanes* b, int x) {
    return 2 * b[x - 1] + 3 * b[x] + 2 * b[x + 1] + 2 * a[x - 2] + 4 * a[x - 1] + 5 * a[x] +
           4 * a[x + 1] + 2 * a[x + 2];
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

// One row on its way through the diffusion.
struct TRowRun {
  const uint8_t* source;
  uint8_t* destination;
  TLanes* errors;  // the row's own cells
  TLanes left1{}, left2{};
};

template <typename TKernel>
struct TDiffusion {
  const TPalette& palette;
  TSearchState& search;
  std::vector<TLanes> entries;  // the palette's channels as vectors

  void Step(TRowRun& row, int x, TLanes share) {
    const uint32_t pixel = PixelAt(row.source, x);
    const TLanes s = Unpack(pixel);
    const TLanes sum = share + TKernel::Current(row.left1, row.left2);
    // The working pixel carries no fourth byte: no answer depends on it.
    const int index = CachedNearestIndex(search, Adjusted(s, sum, TKernel::kDivisor), palette);
    row.destination[x] = static_cast<uint8_t>(index);
    // The error is taken from the source as read: what was carried into this
    // pixel only steered its choice and is not passed on.
    row.left2 = row.left1;
    row.left1 = s - entries[index];
    row.errors[x] = row.left1;
  }

  // Rows y and y + 1 together. Each pixel waits for the nearest-entry answer
  // of the pixel before it; two rows are two such chains, and interleaved
  // the processor works on both at once. The lower row trails by one pixel
  // more than its kernel reaches to the right in the upper row, so that
  // everything it reads there was finished in an earlier step.
  void Pair(TRowRun& upper, TRowRun& lower, const TLanes* aboveUpper, const TLanes* share,
            int width) {
    constexpr int kLag = TKernel::kReach + 1;
    for (int t = 0; t < width + kLag; ++t) {
      if (t < width) Step(upper, t, share[t]);
      const int x = t - kLag;
      if (x >= 0) Step(lower, x, TKernel::Above(upper.errors, aboveUpper, x));
    }
  }
};

template <typename TKernel>
void MapDiffused(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                 TSearchState& search, TReductionHost& host) {
  const int width = source.Width(), height = source.Height();
  // rows[0] and rows[1] take the two rows being mapped; rows[2] is the row
  // above them and rows[3] the one above that (Sierra only reads it).
  constexpr int kRows = 2 + TKernel::kRowsAbove;
  std::vector<TErrorRow> storage(kRows, TErrorRow(width));
  TLanes* rows[4] = {};
  for (int i = 0; i < kRows; ++i) rows[i] = storage[i].Cells();
  TLanes* const* above = rows + 2;  // above[0] row above, above[1] two above
  TDiffusion<TKernel> diffusion{palette, search, {}};
  for (uint32_t e : palette) diffusion.entries.push_back(Unpack(e));
  std::vector<TLanes> share(width);

  for (int y = 0; y < height; y += 2) {
    // Row addresses are taken afresh: a nested run may have happened.
    TRowRun upper{source.ScanLine(y), destination.ScanLine(y), rows[0]};
    for (int x = 0; x < width; ++x) share[x] = TKernel::Above(above[0], above[1], x);
    if (y + 1 < height) {
      TRowRun lower{source.ScanLine(y + 1), destination.ScanLine(y + 1), rows[1]};
      diffusion.Pair(upper, lower, above[0], share.data(), width);
      host.ProcessMessages();
      // The two rows just mapped become the rows above. The rows that become
      // current still hold old errors; each of their cells that is read is
      // rewritten first (left of x in the row itself, up to x + reach in the
      // upper row for the lower one), and the margins are never written.
      if constexpr (TKernel::kRowsAbove == 2) std::swap(rows[0], rows[3]);
      std::swap(rows[1], rows[2]);
    } else {
      for (int x = 0; x < width; ++x) diffusion.Step(upper, x, share[x]);
    }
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
