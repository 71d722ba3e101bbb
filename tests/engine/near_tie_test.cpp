// Reductions whose outcome hangs on the last bit of the extended-precision
// statistics: rounded with a 64-bit significand they come out one way, with
// any other width (the quadruple-precision long double of 64-bit ARM, say)
// another. Every build must give the results below.
#include <gtest/gtest.h>

#include <memory>

#include "NColorReduction.h"
#include "box_measure.h"
#include "engine_test_support.h"
#include "x87_precision.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;
using test::TableAsPalette;
using test::TScriptedClockHost;

struct TRun {
  TBitmap Image;
  TScriptedClockHost Host;
};

std::unique_ptr<TRun> Reduce(const std::vector<uint32_t>& pixels, int width, int colorCount) {
  auto run = std::make_unique<TRun>();
  run->Image = MakeImage(width, static_cast<int>(pixels.size()) / width, pixels);
  run->Host.KMeans = false;
  ReduceColors(run->Image, colorCount, TDitherMode::dmNone, run->Host);
  return run;
}

void Add(std::vector<uint32_t>& pixels, uint32_t color, int count) {
  pixels.insert(pixels.end(), count, color);
}

// Channel 1 holds 60 (28 pixels), 62 (9), 64 (11) in one cluster and the
// mirror images 195 (11), 193 (9), 191 (28) in the other. In exact
// arithmetic the two clusters' spreads are equal; rounded with 64 bits they
// still are (while 113 bits make the upper one larger), so after the first
// split the lower box, inserted first, stays in front and is split.
std::vector<uint32_t> MirroredClusters() {
  std::vector<uint32_t> pixels;
  Add(pixels, Px(100, 60, 50), 28);
  Add(pixels, Px(100, 62, 50), 9);
  Add(pixels, Px(100, 64, 50), 11);
  Add(pixels, Px(100, 195, 50), 11);
  Add(pixels, Px(100, 193, 50), 9);
  Add(pixels, Px(100, 191, 50), 28);
  return pixels;
}

TEST(NearTie, MirroredClustersMeasureTheSameSpread) {
  TMarginals lower{}, upper{};
  for (auto* m : {&lower, &upper}) {
    (*m)[0][100] = 48;
    (*m)[2][50] = 48;
  }
  lower[1][60] = upper[1][195] = 28;
  lower[1][62] = upper[1][193] = 9;
  lower[1][64] = upper[1][191] = 11;
  TColorBox a{}, b{};
  for (TColorBox* box : {&a, &b}) {
    for (TChannelRange& r : box->Ranges) {
      r.Lo = 0;
      r.Hi = 255;
    }
  }
  {
    const TExtendedPrecisionScope precision;
    MeasureBox(a, lower);
    MeasureBox(b, upper);
  }
  EXPECT_EQ(a.Score, b.Score);
  EXPECT_EQ(a.Ranges[1].Spread, 94980.0);
}

TEST(NearTie, MirroredClustersSplitTheLowerOneFirst) {
  auto run = Reduce(MirroredClusters(), 8, 3);
  const TPalette table = TableAsPalette(run->Image);
  // The lower cluster split at 61 into 60 and 63 (62 and 64 averaged); the
  // upper one whole at 192.
  EXPECT_EQ(TPalette(table.begin(), table.begin() + 4),
            (TPalette{Px(100, 60, 50), Px(100, 63, 50), Px(100, 192, 50), 0}));
  ASSERT_GE(run->Host.Lines.size(), 2u);
  EXPECT_EQ(run->Host.Lines[1], "Average Error: 0.938");
}

// 400 pixels, one of them 1 away from its entry and all others on theirs: an
// average error of 1/400 = 0.0025, which with a 64-bit significand lies just
// below 0.0025 (and prints 0.002), with 113 bits just above it.
TEST(NearTie, AnAverageErrorOfExactlyAQuarterHundredthPrintsDown) {
  std::vector<uint32_t> pixels;
  Add(pixels, Px(10, 10, 10), 99);
  Add(pixels, Px(11, 10, 10), 1);
  Add(pixels, Px(200, 10, 10), 100);
  Add(pixels, Px(10, 200, 10), 100);
  Add(pixels, Px(10, 10, 200), 100);
  auto run = Reduce(pixels, 20, 4);
  const TPalette table = TableAsPalette(run->Image);
  EXPECT_EQ(TPalette(table.begin(), table.begin() + 4),
            (TPalette{Px(10, 10, 10), Px(200, 10, 10), Px(10, 200, 10), Px(10, 10, 200)}));
  ASSERT_GE(run->Host.Lines.size(), 2u);
  EXPECT_EQ(run->Host.Lines[1], "Average Error: 0.002");
}

}  // namespace
}  // namespace korvane
