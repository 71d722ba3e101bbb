// The driver: histogram, split palette, optional K-means, mapping, error and
// timing, with every working structure owned by this one call so that a
// nested call made while the host processes messages disturbs nothing.
#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "NColorReduction.h"
#include "box_split.h"
#include "color_cache.h"
#include "color_count.h"
#include "distinct_colors.h"
#include "error_measure.h"
#include "format_line.h"
#include "kmeans.h"
#include "logical_palette.h"
#include "pixel_mapping.h"
#include "reduction_checks.h"
#include "to_32bit.h"
#include "work_team.h"
#include "x87_precision.h"

namespace korvane {

namespace {

void MapColor(const TBitmap& source, TBitmap& destination, const TPalette& palette,
              TDitherMode mode, TColorCache& cache, TReductionHost& host, int threads) {
  switch (mode) {
    case TDitherMode::dmNone: MapPlain(source, destination, palette, cache, host, threads); break;
    case TDitherMode::dmFloydSteinberg:
      MapFloydSteinberg(source, destination, palette, cache, host, threads);
      break;
    case TDitherMode::dmSierra:
      MapSierra(source, destination, palette, cache, host, threads);
      break;
  }
}

void Reduce(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host, int threads) {
  const uint32_t t0 = host.Milliseconds();
  TPalette palette(PaletteLength(colorCount), 0);
  // An image that already has 32 bits is left as it is, fourth bytes and
  // all; a 24-bit image is counted as it is and converted while the palette
  // is built; any other format is converted first. A color table is dropped.
  if (bitmap.PixelFormat() != TPixelFormat::pf24bit) ConvertTo32Bit(bitmap);
  if (bitmap.HasPalette()) bitmap.ReleasePalette();

  // From here on the stages need only the distinct colors; a large image's
  // 66 MiB of counters go back before the palette is built.
  TDistinctColors colors = CountDistinctColors(bitmap, threads);
  host.Log(FormatLine("%d Pixels / %d Colors", bitmap.Width() * bitmap.Height(),
                      static_cast<int>(colors.Colors.size())));
  TBackgroundConversion conversion(bitmap, threads);
  const uint32_t t1 = host.Milliseconds();

  {
    TBoxList boxes;
    SplitBoxes(colors.Colors, colorCount, boxes, host);
    BoxesToPalette(boxes, palette, colorCount);
  }
  const uint32_t t2 = host.Milliseconds();

  if (host.KMeansEnabled()) {
    RefinePaletteKMeans(colors, palette, kKMeansPasses, colorCount, threads);
  }
  // The cells the mapping will look up, and how often.
  const std::vector<TCellPixels> cells = PixelsByCell(colors);
  colors = TDistinctColors{};
  const uint32_t t3 = host.Milliseconds();

  conversion.Finish();
  TBitmap destination(bitmap.Width(), bitmap.Height(), TPixelFormat::pf8bit);
  destination.SetColorTable(CreateLogicalPalette(palette));
  // The cache serves the final palette.
  auto cache = std::make_unique<TColorCache>();
  PrepareColorCache(*cache, palette, cells, threads);
  MapColor(bitmap, destination, palette, mode, *cache, host, threads);
  const uint32_t t4 = host.Milliseconds();

  host.Log(AverageErrorLine([&] { return AverageError(bitmap, destination, palette); }));
  bitmap.Assign(std::move(destination));  // drops any transparency mark too
  host.Log(TimingLine(t0, t1, t2, t3, t4));
}

}  // namespace

int ReductionThreads(const TBitmap& bitmap, unsigned processors) {
  // A small image's threads cost more than its work, and far more where a
  // thread start is dear (under wine, and for a window that converts many
  // nested drops at once).
  constexpr int64_t kSharedWorkPixels = int64_t{1} << 16;
  if (static_cast<int64_t>(bitmap.Width()) * bitmap.Height() < kSharedWorkPixels) return 1;
  return static_cast<int>(std::clamp(processors, 1u, 4u));
}

// An image without pixels (width or height 0) goes through every stage and
// comes out as an 8-bit image of the same empty size: it counts 0 pixels and
// 0 colors, its one box is empty and never split, every palette entry stays
// black, nothing is mapped (the host still processes messages once per row)
// and its average error is 0.
void ReduceColors(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host) {
  ReduceColors(bitmap, colorCount, mode, host, 1);
}

void ReduceColors(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host,
                  int threads) {
  CheckReductionArguments(bitmap, colorCount, mode);
  try {
    Reduce(bitmap, colorCount, mode, host, std::max(threads, 1));
  } catch (...) {
    // A failure leaves the image in 32 bits, as if it had been converted
    // before anything else.
    if (bitmap.PixelFormat() == TPixelFormat::pf24bit) {
      try {
        ConvertTo32Bit(bitmap);
      } catch (...) {
        // No memory even for that: the first failure is the one to report.
      }
    }
    throw;
  }
}

}  // namespace korvane
