#include "alpha_nearest.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "alpha_channels.h"

namespace korvane {
namespace {

// What the search must equal: a scan of every entry in index order that
// keeps the first of equally near ones.
int FullScan(uint32_t color, const TAlphaPalette& palette) {
  int best = INT_MAX, bestIndex = 0;
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    const uint32_t e = palette[static_cast<std::size_t>(i)];
    const int d = AlphaDistance(ByteOf(e, 0) - ByteOf(color, 0), ByteOf(e, 1) - ByteOf(color, 1),
                                ByteOf(e, 2) - ByteOf(color, 2), ByteOf(e, 3) - ByteOf(color, 3));
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

TEST(AlphaNearest, EqualsAFullScanOnPalettesWithTiesAndDuplicates) {
  std::mt19937 rng(27);
  struct TCase {
    int Entries;
    int Spread;  // small spreads force ties and equal channel-1 values
  };
  const TCase cases[] = {{1, 256}, {2, 4}, {16, 8}, {16, 256}, {255, 16}, {256, 256}};
  for (const TCase& c : cases) {
    std::uniform_int_distribution<int> v(0, c.Spread - 1);
    TAlphaPalette palette;
    for (int i = 0; i < c.Entries; ++i) {
      const int a = v(rng);
      palette.push_back(MakeAlphaColor(v(rng) % (a + 1), v(rng) % (a + 1), v(rng) % (a + 1), a));
      if (i % 7 == 3) palette.back() = palette[static_cast<std::size_t>(i) - 1];
    }
    TAlphaNearest nearest(palette);
    std::uniform_int_distribution<int> any(0, 255);
    for (int trial = 0; trial < 3000; ++trial) {
      const uint32_t color = MakeAlphaColor(any(rng), any(rng), any(rng), any(rng));
      ASSERT_EQ(nearest.Find(color), FullScan(color, palette))
          << c.Entries << " entries, color " << std::hex << color;
    }
  }
}

TEST(AlphaNearest, AlphaAloneSeparatesEntriesOfOneColor) {
  // Two clear-ish and opaque black entries: only alpha tells them apart.
  const TAlphaPalette palette = {MakeAlphaColor(0, 0, 0, 255), MakeAlphaColor(0, 0, 0, 0),
                                 MakeAlphaColor(0, 0, 0, 128)};
  TAlphaNearest nearest(palette);
  EXPECT_EQ(nearest.Find(MakeAlphaColor(0, 0, 0, 10)), 1);
  EXPECT_EQ(nearest.Find(MakeAlphaColor(0, 0, 0, 120)), 2);
  EXPECT_EQ(nearest.Find(MakeAlphaColor(0, 0, 0, 250)), 0);
}

}  // namespace
}  // namespace korvane
