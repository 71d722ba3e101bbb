#include "pixel_mapping.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvane {

namespace {

uint32_t PixelAt(const uint8_t* row, int x) {
  uint32_t pixel;
  std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
  return pixel;
}

// One cell per pixel plus margin cells on both sides: neighbours outside the
// image read a margin cell, which is never written and stays 0.
struct TErrorRow {
  explicit TErrorRow(int width, int margin)
      : margin(margin), cells(3 * (static_cast<std::size_t>(width) + 2 * margin), 0) {}
  int32_t* Cell(int x) { return cells.data() + 3 * (static_cast<std::ptrdiff_t>(x) + margin); }
  int margin;
  std::vector<int32_t> cells;
};

struct TKernelTap {
  int row;  // 0 = current row, 1 = row above, 2 = two rows above
  int dx;
  int weight;
};

// Neighbours' stored errors summed with their weights first, then divided
// once per channel. C++ integer division truncates toward zero, as the
// diffusion wants (-15 / 16 gives 0, -17 / 16 gives -1).
template <std::size_t Taps>
uint32_t AdjustedPixel(uint32_t pixel, int x, const TKernelTap (&kernel)[Taps], int divisor,
                       TErrorRow* const* rows) {
  uint32_t adjusted = pixel & 0xFF000000u;  // the fourth byte goes along untouched
  for (int c = 0; c < 3; ++c) {
    int32_t s = 0;
    for (const TKernelTap& tap : kernel) s += tap.weight * rows[tap.row]->Cell(x + tap.dx)[c];
    const int v = std::clamp(Channel(pixel, c) + s / divisor, 0, 255);
    adjusted |= static_cast<uint32_t>(v) << (8 * c);
  }
  return adjusted;
}

template <std::size_t Taps, std::size_t Rows>
void MapDiffused(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                 TSearchState& search, TReductionHost& host, const TKernelTap (&kernel)[Taps],
                 int divisor, int margin) {
  const int width = source.Width(), height = source.Height();
  std::vector<TErrorRow> storage(Rows, TErrorRow(width, margin));
  TErrorRow* rows[Rows];  // rows[0] current, rows[1] above, rows[2] two above
  for (std::size_t i = 0; i < Rows; ++i) rows[i] = &storage[i];

  for (int y = 0; y < height; ++y) {
    // Row addresses are taken afresh: a nested run may have happened.
    const uint8_t* src = source.ScanLine(y);
    uint8_t* dst = destination.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = PixelAt(src, x);
      const int index = CachedNearestIndex(search, AdjustedPixel(pixel, x, kernel, divisor, rows),
                                           palette);
      dst[x] = static_cast<uint8_t>(index);
      // The error is taken from the source as read: what was carried into
      // this pixel only steered its choice and is not passed on.
      int32_t* cell = rows[0]->Cell(x);
      for (int c = 0; c < 3; ++c) cell[c] = Channel(pixel, c) - Channel(palette[index], c);
    }
    // The row that becomes current still holds old errors; each cell of it
    // that is read is one left of x, rewritten earlier in the same row.
    std::rotate(rows, rows + Rows - 1, rows + Rows);
    host.ProcessMessages();
  }
}

constexpr TKernelTap kFloydSteinberg[] = {
    {1, -1, 1}, {1, 0, 5}, {1, 1, 3}, {0, -1, 7},
};

constexpr TKernelTap kSierra[] = {
    {2, -1, 2}, {2, 0, 3}, {2, 1, 2},
    {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
    {0, -2, 3}, {0, -1, 5},
};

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
  MapDiffused<std::size(kFloydSteinberg), 2>(source, destination, palette, search, host,
                                              kFloydSteinberg, 16, 1);
}

void MapSierra(const TBitmap& source, TBitmap& destination, const TPalette& palette,
               TSearchState& search, TReductionHost& host) {
  MapDiffused<std::size(kSierra), 3>(source, destination, palette, search, host, kSierra, 32, 2);
}

}  // namespace korvane
