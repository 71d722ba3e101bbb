#include "alpha_mapping.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "alpha_nearest.h"

namespace korvane {

namespace {

struct TKernelTap {
  int Dx, Dy, Weight;
};

// Floyd-Steinberg in sixteenths, Sierra in thirty-seconds.
constexpr TKernelTap kFloydSteinberg[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
constexpr TKernelTap kSierra[] = {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5},
                                  {1, 1, 4}, {2, 1, 2}, {-1, 2, 2}, {0, 2, 3},  {1, 2, 2}};

// Answers already found, one slot per hash of the color. The empty mark is
// a value no premultiplied color has: channel 0 above a zero alpha.
class TAnswerCache {
 public:
  // bits: the slots' count as a power of two, 10 to 16, so that a small
  // image clears no more of it than it can fill.
  TAnswerCache(TAlphaNearest& nearest, int bits)
      : nearest_(nearest),
        shift_(32 - bits),
        keys_(std::size_t{1} << bits, kEmpty),
        answers_(std::size_t{1} << bits) {}
  int Find(uint32_t color) {
    const std::size_t slot = (color * 2654435761u) >> shift_;
    if (keys_[slot] != color) {
      keys_[slot] = color;
      answers_[slot] = static_cast<uint8_t>(nearest_.Find(color));
    }
    return answers_[slot];
  }

 private:
  static constexpr uint32_t kEmpty = 0xFF;
  TAlphaNearest& nearest_;
  const int shift_;
  std::vector<uint32_t> keys_;
  std::vector<uint8_t> answers_;
};

uint32_t PixelAt(const uint8_t* row, int x) {
  uint32_t pixel;
  std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
  return pixel;
}

void MapPlainRows(const TBitmap& source, TBitmap& destination, TAnswerCache& cache, int clearIndex,
                  TReductionHost& host) {
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* in = source.ScanLine(y);
    uint8_t* out = destination.ScanLine(y);
    for (int x = 0; x < source.Width(); ++x) {
      const uint32_t pixel = PixelAt(in, x);
      out[x] =
          static_cast<uint8_t>((pixel >> 24) == 0 ? clearIndex : cache.Find(Premultiplied(pixel)));
    }
    host.ProcessMessages();
    host.RowsMapped(destination, y + 1);
  }
}

// Each of three rows of errors holds, per pixel and channel, the weighted
// sum of the errors sent to it, two pixels of margin on each side; the
// value a pixel is mapped from is its own plus that sum divided by the
// kernel's total, rounded half up (an arithmetic shift floors negatives
// too).
template <std::size_t kTaps>
void DiffuseRows(const TBitmap& source, TBitmap& destination, const TAlphaPalette& palette,
                 TAnswerCache& cache, int clearIndex, const TKernelTap (&kernel)[kTaps], int shift,
                 TReductionHost& host) {
  const int width = source.Width();
  const std::size_t rowLength = static_cast<std::size_t>(width + 4) * kAlphaChannels;
  std::vector<std::vector<int32_t>> errors(3, std::vector<int32_t>(rowLength, 0));
  const int32_t half = 1 << (shift - 1);
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* in = source.ScanLine(y);
    uint8_t* out = destination.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = PixelAt(in, x);
      if ((pixel >> 24) == 0) {
        out[x] = static_cast<uint8_t>(clearIndex);
        continue;
      }
      const uint32_t own = Premultiplied(pixel);
      const int32_t* sent = &errors[0][static_cast<std::size_t>(x + 2) * kAlphaChannels];
      int v[kAlphaChannels];
      for (int c = 0; c < kAlphaChannels; ++c) v[c] = ByteOf(own, c) + ((sent[c] + half) >> shift);
      // Alpha first: a premultiplied channel cannot exceed it.
      v[3] = std::clamp(v[3], 0, 255);
      for (int c = 0; c < 3; ++c) v[c] = std::clamp(v[c], 0, v[3]);
      const int index = cache.Find(MakeAlphaColor(v[0], v[1], v[2], v[3]));
      out[x] = static_cast<uint8_t>(index);
      const uint32_t entry = palette[static_cast<std::size_t>(index)];
      int32_t error[kAlphaChannels];
      for (int c = 0; c < kAlphaChannels; ++c) error[c] = v[c] - ByteOf(entry, c);
      // The margins and the rows below the last take what falls outside the
      // image; nothing reads them.
      for (const TKernelTap& tap : kernel) {
        int32_t* to = &errors[static_cast<std::size_t>(tap.Dy)]
                             [static_cast<std::size_t>(x + tap.Dx + 2) * kAlphaChannels];
        for (int c = 0; c < kAlphaChannels; ++c) to[c] += tap.Weight * error[c];
      }
    }
    // The next row's sums move up; the freed row starts empty.
    std::rotate(errors.begin(), errors.begin() + 1, errors.end());
    std::fill(errors.back().begin(), errors.back().end(), 0);
    host.ProcessMessages();
    host.RowsMapped(destination, y + 1);
  }
}

}  // namespace

void MapWithAlpha(const TBitmap& source, TBitmap& destination, const TAlphaPalette& palette,
                  int clearIndex, TDitherMode mode, TReductionHost& host) {
  TAlphaNearest nearest(palette);
  const int64_t pixels = int64_t{source.Width()} * source.Height();
  int bits = 10;
  while (bits < 16 && (int64_t{1} << bits) < pixels) ++bits;
  TAnswerCache cache(nearest, bits);
  switch (mode) {
    case TDitherMode::dmNone: MapPlainRows(source, destination, cache, clearIndex, host); break;
    case TDitherMode::dmFloydSteinberg:
      DiffuseRows(source, destination, palette, cache, clearIndex, kFloydSteinberg, 4, host);
      break;
    case TDitherMode::dmSierra:
      DiffuseRows(source, destination, palette, cache, clearIndex, kSierra, 5, host);
      break;
  }
}

}  // namespace korvane
