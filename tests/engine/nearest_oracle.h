// What every nearest-entry answer must equal, and palettes to hold the
// search against it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "color_types.h"

namespace korvane::test {

// A scan of the whole palette in index order that keeps the first of
// equally near entries.
inline int FullScan(uint32_t key, const TPalette& palette) {
  int best = INT_MAX, bestIndex = 0;
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    const int d = WeightedDistance(key, palette[i]);
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

// Palettes of the kinds the engine produces and worse: sorted or not, with
// duplicates, with black unfilled tails, crowded into a small corner.
inline TPalette RandomPalette(std::mt19937& rng, int trial) {
  const int length = trial % 2 ? 16 : 256;
  const int filled = std::uniform_int_distribution<int>(1, length)(rng);
  const int spread = trial % 3 == 0 ? 8 : 256;  // small spreads force ties
  TPalette palette(length, 0);
  std::uniform_int_distribution<int> v(0, spread - 1);
  for (int i = 0; i < filled; ++i) palette[i] = MakeColor(v(rng), v(rng), v(rng));
  for (int i = 1; i < filled; i += 5) palette[i] = palette[i - 1];
  if (trial % 4 == 0) std::sort(palette.begin(), palette.begin() + filled);
  return palette;
}

// Colors at equal distance from several entries, and the index that must
// win.
struct TTieCase {
  const char* name;
  TPalette palette;
  uint32_t color;
  int expected;
};

inline std::vector<TTieCase> TieCases() {
  const auto px = [](int c0, int c1, int c2) { return MakeColor(c0, c1, c2); };
  return {
      {"Midway", {px(0, 0, 4), px(0, 0, 0), px(255, 255, 255)}, px(0, 0, 2), 0},
      {"MidwayReversed", {px(255, 0, 0), px(0, 0, 0), px(0, 0, 4)}, px(0, 0, 2), 1},
      {"Duplicates", {px(9, 9, 9), px(50, 50, 50), px(50, 50, 50)}, px(49, 50, 50), 1},
      // 107 x 4 + 720 x 1 + 195 x 25 = 107 x 49 + 195 x 4 = 6023.
      {"AcrossChannels", {px(12, 11, 15), px(17, 10, 12)}, px(10, 10, 10), 0},
      {"AcrossChannelsReversed", {px(0, 0, 0), px(17, 10, 12), px(12, 11, 15)}, px(10, 10, 10), 1},
      {"BlackTail", {px(200, 200, 200), 0, 0, 0}, px(3, 3, 3), 1},
      {"FarCell", {px(0, 0, 0), px(1, 0, 0)}, px(255, 255, 255), 1},
  };
}

}  // namespace korvane::test
