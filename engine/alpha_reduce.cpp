// The driver of the reduction with alpha: count, split, refine, sort, map,
// measure and log, every working structure owned by this one call.
#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "alpha_box_split.h"
#include "alpha_channels.h"
#include "alpha_color_count.h"
#include "alpha_error_measure.h"
#include "alpha_kmeans.h"
#include "alpha_mapping.h"
#include "alpha_reduction.h"
#include "format_line.h"
#include "reduction_checks.h"
#include "x87_precision.h"

namespace korvane {

namespace {

void CheckArguments(const TBitmap& bitmap, int colorCount, TDitherMode mode) {
  if (bitmap.PixelFormat() != TPixelFormat::pf32bit || !bitmap.HasAlpha()) {
    throw std::invalid_argument("a reduction with alpha needs a 32-bit image with alpha");
  }
  CheckReductionArguments(bitmap, colorCount, mode);
}

// The palette of the split (and refinement), the clear entry included when
// the image has a clear pixel, sorted by alpha and then by value: the
// translucent entries first, so a PNG's list of entry alphas ends at the
// last of them, and the clear entry at index 0.
TAlphaPalette MakePalette(std::vector<TAlphaColor>& colors, int colorCount, TReductionHost& host,
                          uint32_t& t2) {
  const bool clear = !colors.empty() && colors.front().Color == 0;
  std::vector<TAlphaColor> shown(colors.begin() + (clear ? 1 : 0), colors.end());
  TAlphaPalette palette = SplitAlphaBoxes(shown, colorCount - (clear ? 1 : 0), host);
  if (clear || palette.empty()) palette.push_back(0);
  t2 = host.Milliseconds();
  if (host.KMeansEnabled()) RefineAlphaPalette(colors, palette, kKMeansPasses);
  std::sort(palette.begin(), palette.end(), [](uint32_t a, uint32_t b) {
    return (a >> 24) != (b >> 24) ? (a >> 24) < (b >> 24) : a < b;
  });
  return palette;
}

std::vector<TRGBQuad> StraightTable(const TAlphaPalette& palette) {
  std::vector<TRGBQuad> table;
  for (const uint32_t entry : palette) {
    const uint32_t s = Straight(entry);
    table.push_back(TRGBQuad{static_cast<uint8_t>(ByteOf(s, 0)), static_cast<uint8_t>(ByteOf(s, 1)),
                             static_cast<uint8_t>(ByteOf(s, 2)),
                             static_cast<uint8_t>(ByteOf(s, 3))});
  }
  return table;
}

}  // namespace

bool HasTranslucentPixel(const TBitmap& bitmap) {
  if (bitmap.PixelFormat() != TPixelFormat::pf32bit || !bitmap.HasAlpha()) return false;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (row[4 * static_cast<std::size_t>(x) + 3] != 255) return true;
    }
  }
  return false;
}

void ReduceColorsWithAlpha(TBitmap& bitmap, int colorCount, TDitherMode mode,
                           TReductionHost& host) {
  CheckArguments(bitmap, colorCount, mode);
  const uint32_t t0 = host.Milliseconds();
  std::vector<TAlphaColor> colors = CountAlphaColors(bitmap);
  host.Log(FormatLine("%d Pixels / %d Colors (with alpha)", bitmap.Width() * bitmap.Height(),
                      static_cast<int>(colors.size())));
  const uint32_t t1 = host.Milliseconds();
  uint32_t t2 = t1;
  const TAlphaPalette palette = MakePalette(colors, colorCount, host, t2);
  colors = {};
  const uint32_t t3 = host.Milliseconds();

  TBitmap destination(bitmap.Width(), bitmap.Height(), TPixelFormat::pf8bit);
  destination.SetColorTable(StraightTable(palette));
  destination.SetHasAlpha(true);
  const int clearIndex = palette.front() == 0 ? 0 : -1;
  MapWithAlpha(bitmap, destination, palette, clearIndex, mode, host);
  const uint32_t t4 = host.Milliseconds();
  host.Log(AverageErrorLine([&] { return AverageAlphaError(bitmap, destination, palette); }));
  bitmap.Assign(std::move(destination));
  host.Log(TimingLine(t0, t1, t2, t3, t4));
}

}  // namespace korvane
