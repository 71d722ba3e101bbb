#include "to_32bit.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "work_team.h"

namespace korvane {

namespace {

void ConvertRows(const TBitmap& source, TBitmap& out, int first, int end) {
  const int width = source.Width();
  for (int y = first; y < end; ++y) {
    const uint8_t* s = source.ScanLine(y);
    uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      d[4 * x] = s[3 * x];
      d[4 * x + 1] = s[3 * x + 1];
      d[4 * x + 2] = s[3 * x + 2];
    }
  }
}

// A zero-filled 32-bit image of the 24-bit one's size (fourth bytes 0),
// with its transparency mark.
TBitmap Empty32Bit(const TBitmap& bitmap) {
  TBitmap out(bitmap.Width(), bitmap.Height(), TPixelFormat::pf32bit);
  if (bitmap.Transparent()) out.SetTransparentColor(bitmap.TransparentColor());
  return out;
}

bool Needs24BitConversion(const TBitmap& bitmap) {
  return bitmap.PixelFormat() == TPixelFormat::pf24bit && !bitmap.Empty();
}

}  // namespace

void ConvertTo32Bit(TBitmap& bitmap, int threads) {
  if (bitmap.PixelFormat() == TPixelFormat::pf32bit) return;
  if (!Needs24BitConversion(bitmap)) {
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    return;
  }
  TBitmap out = Empty32Bit(bitmap);
  const int height = bitmap.Height();
  // Bands of rows; each part also takes the first touch of its band's new
  // pages, which is much of the cost.
  RunParts(threads, [&](int part, int parts) {
    ConvertRows(bitmap, out, static_cast<int>(static_cast<int64_t>(height) * part / parts),
                static_cast<int>(static_cast<int64_t>(height) * (part + 1) / parts));
  });
  bitmap.Assign(std::move(out));
}

int ConvertAndCountColors(TBitmap& bitmap, TColorHistogram& histogram, int threads) {
  if (threads <= 1 || !Needs24BitConversion(bitmap)) {
    // Nothing to overlap: the count itself stays on one thread, where the
    // closeness of neighbouring pixels' colors keeps its counters cached.
    ConvertTo32Bit(bitmap, threads);
    return CountColors(bitmap, histogram);
  }
  TBitmap out = Empty32Bit(bitmap);
  const int height = bitmap.Height();
  // At most a few thousand bands, each of at least 16 rows.
  const int bandRows = std::max(16, (height + 4095) / 4096);
  const int bands = (height + bandRows - 1) / bandRows;
  std::vector<std::atomic<int64_t>> converted(bands);
  TProgressSignal signal;
  int distinct = 0;
  RunParts(
      threads,
      [&](int part, int parts) {
        const auto rows = [&](int band) {
          return std::pair{band * bandRows, std::min(height, (band + 1) * bandRows)};
        };
        if (part > 0) {
          // The helpers convert the bands in turn, top first.
          for (int band = part - 1; band < bands && !signal.Cancelled(); band += parts - 1) {
            const auto [first, end] = rows(band);
            ConvertRows(bitmap, out, first, end);
            signal.Raise(converted[band], 1);
          }
          return;
        }
        // The calling thread counts each band once it is converted (or
        // converts it itself when it has no helper).
        TColorHistogram& counts = histogram;
        for (int band = 0; band < bands; ++band) {
          const auto [first, end] = rows(band);
          if (parts == 1) {
            ConvertRows(bitmap, out, first, end);
          } else if (signal.WaitFor(converted[band], 1) < 1) {
            return;  // a helper failed
          }
          distinct += CountColorRows(out, counts, first, end);
        }
      },
      &signal);
  bitmap.Assign(std::move(out));
  return distinct;
}

}  // namespace korvane
