#include "alpha_kmeans.h"

#include <array>
#include <cstdint>

#include "alpha_nearest.h"

namespace korvane {

void RefineAlphaPalette(const std::vector<TAlphaColor>& colors, TAlphaPalette& palette,
                        int passes) {
  struct TSum {
    int64_t Count = 0;
    std::array<int64_t, kAlphaChannels> Sum{};
  };
  if (palette.empty() || passes < 1) return;
  TAlphaNearest nearest(palette);
  for (int pass = 0; pass < passes; ++pass) {
    if (pass > 0) nearest.Reset(palette);
    std::vector<TSum> sums(palette.size());
    for (const TAlphaColor& color : colors) {
      TSum& s = sums[static_cast<std::size_t>(nearest.Find(color.Color))];
      s.Count += color.Count;
      for (int c = 0; c < kAlphaChannels; ++c)
        s.Sum[c] += int64_t{color.Count} * ByteOf(color.Color, c);
    }
    bool moved = false;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const TSum& s = sums[i];
      if (palette[i] == 0 || s.Count == 0) continue;
      // Every color here has alpha 1 or more (the one clear color goes to
      // the clear entry at distance 0), so no mean becomes a second clear
      // entry; premultiplied channels never exceed alpha, nor do the means.
      int mean[kAlphaChannels];
      for (int c = 0; c < kAlphaChannels; ++c) {
        mean[c] = static_cast<int>((2 * s.Sum[c] + s.Count) / (2 * s.Count));
      }
      const uint32_t entry = MakeAlphaColor(mean[0], mean[1], mean[2], mean[3]);
      moved |= entry != palette[i];
      palette[i] = entry;
    }
    // A pass that moved nothing would be followed by the very same one.
    if (!moved) break;
  }
}

}  // namespace korvane
