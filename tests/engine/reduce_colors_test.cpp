/*
 * Runs whole reductions on images built in memory and checks what ReduceColors leaves behind: the
 * 8-bit indices, the 256-entry color table, the log lines and the calls made to the host.
 * ReduceColors works on the image in place, so tests that need the source again reduce a clone.
 * Reduce wraps the plain case; tests that script the clock, act from inside ProcessMessages or
 * expect an exception set up their own host and call the engine directly. A separate table test
 * covers the choice of thread count.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "NColorReduction.h"
#include "engine_test_support.h"

namespace korvane {
namespace {

using test::IndicesOf;
using test::MakeImage;
using test::PixelsOf;
using test::Px;
using test::TableAsPalette;
using test::TScriptedClockHost;

// The state after a reduction: image holds the indexed result, host the log lines and call counts
// gathered on the way.
struct TRun {
  TBitmap image;
  TScriptedClockHost host;
};

// Takes the image by value and moves it into the run, so a caller that still needs its source has
// to pass a clone. If ReduceColors throws, the run is destroyed with the exception and nothing can
// be examined; tests of failures therefore don't go through here.
std::unique_ptr<TRun> Reduce(TBitmap image, int colorCount, TDitherMode mode, bool kmeans) {
  auto run = std::make_unique<TRun>();
  run->image = std::move(image);
  run->host.KMeans = kmeans;
  ReduceColors(run->image, colorCount, mode, run->host);
  return run;
}

struct TSingleColorCase {
  int colorCount;
  int entry;  // where the color lands after the sort
};

class SingleColor : public testing::TestWithParam<TSingleColorCase> {};

TEST_P(SingleColor, LandsLastAmongTheFirstN) {
  const TSingleColorCase& c = GetParam();
  for (bool kmeans : {false, true}) {
    // The pixels carry a fourth byte of 5 while the expected entry has 0 there, so the test also
    // requires that byte to stay out of the palette.
    auto run = Reduce(MakeImage(3, 2, std::vector<uint32_t>(6, Px(10, 20, 30, 5))), c.colorCount,
                      TDitherMode::dmSierra, kmeans);
    TPalette expected(256, 0);
    // For a count of 4, entries 0 to 2 stay black, the color is entry 3, and the rest of the 256
    // are black again.
    expected[c.entry] = Px(10, 20, 30);
    EXPECT_EQ(TableAsPalette(run->image), expected);
    EXPECT_EQ(IndicesOf(run->image), std::vector<uint8_t>(6, static_cast<uint8_t>(c.entry)));
    EXPECT_EQ(run->host.Lines[1], "Average Error: 0.000");
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, SingleColor,
                         testing::Values(TSingleColorCase{256, 255}, TSingleColorCase{64, 63},
                                         TSingleColorCase{16, 15}, TSingleColorCase{4, 3}));

TEST(ReduceColors, ThreePixelsMapThroughTheSplitPalette) {
  const std::vector<uint32_t> pixels = {Px(0, 10, 0), Px(0, 20, 0), Px(0, 30, 0)};
  auto run = Reduce(MakeImage(3, 1, pixels), 3, TDitherMode::dmNone, false);
  const TPalette table = TableAsPalette(run->image);
  EXPECT_EQ(TPalette(table.begin(), table.begin() + 4),
            (TPalette{Px(0, 10, 0), Px(0, 20, 0), Px(0, 25, 0), 0}));
  // The pixel of 30 has no entry of its own and goes to 25. That leaves 5 over three pixels, the
  // 1.667 of the log line below.
  EXPECT_EQ(IndicesOf(run->image), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(run->host.Lines[0], "3 Pixels / 3 Colors");
  EXPECT_EQ(run->host.Lines[1], "Average Error: 1.667");
  // Two splits and one row.
  EXPECT_EQ(run->host.ProcessMessagesCalls, 3);
}

// N - 1 colors far apart, each its own box in the end, and the close pair
// (0, 0, 0) and (0, 0, 8), the last box to be split, so that it is never
// split: its entry is (0, 0, 4), and black itself is nearer to the black
// entries past N. The mapped image therefore uses N + 1 entries.
std::vector<uint32_t> SpacedColorsAndADarkPair(int colorCount) {
  std::vector<uint32_t> pixels = {Px(0, 0, 0), Px(0, 0, 8)};
  const int grid[] = {64, 128, 192, 255};
  for (int i = 0; i < colorCount - 1; ++i) {
    // i is read as three base-4 digits that pick the channel values: 27 is 1, 2, 3 and gives (128,
    // 192, 255). No color repeats, and a colorCount above 65 would run past the end of grid.
    pixels.push_back(Px(grid[i / 16], grid[i / 4 % 4], grid[i % 4]));
  }
  return pixels;
}

struct TBlackTailCase {
  int colorCount;
  bool kmeans;
  uint32_t pairEntry;  // K-means leaves black out of the pair's cluster
};

class BlackTail : public testing::TestWithParam<TBlackTailCase> {};

TEST_P(BlackTail, BlackPixelTakesTheFirstEntryPastN) {
  // One pixel for each color, colorCount + 1 in all, with black at index 0 and (0, 0, 8) at index
  // 1; the checks below depend on that order.
  const TBlackTailCase& c = GetParam();
  const std::vector<uint32_t> pixels = SpacedColorsAndADarkPair(c.colorCount);
  auto run = Reduce(MakeImage(static_cast<int>(pixels.size()), 1, pixels), c.colorCount,
                    TDitherMode::dmNone, c.kmeans);
  const TPalette table = TableAsPalette(run->image);
  const std::vector<uint8_t> indices = IndicesOf(run->image);
  EXPECT_EQ(indices[0], c.colorCount);
  EXPECT_EQ(table[c.colorCount], 0u);
  // Without K-means the entry is the mean of the pair, (0, 0, 4). With it, only (0, 0, 8) remains
  // in the cluster and becomes the mean.
  EXPECT_EQ(table[indices[1]], c.pairEntry);
  // No black among the first N, so the index checked above can't have passed over an equal entry
  // there.
  EXPECT_EQ(std::count(table.begin(), table.begin() + c.colorCount, 0u), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, BlackTail,
                         testing::Values(TBlackTailCase{64, false, Px(0, 0, 4)},
                                         TBlackTailCase{64, true, Px(0, 0, 8)},
                                         TBlackTailCase{4, false, Px(0, 0, 4)},
                                         TBlackTailCase{4, true, Px(0, 0, 8)}));

TEST(ReduceColors, LogsTheTimingFromFiveClockReadings) {
  struct TCase {
    std::vector<uint32_t> clock;
    const char* line;
  };
  // Each stage is the difference between neighboring readings in milliseconds, and the total is
  // the last minus the first: 3125 - 1000 = 2.125s. In the second case unsigned subtraction
  // carries over the wrap: from 0xFFFFFFF0 to 100 is 16 + 100 = 116, and the total is 256 + 300 =
  // 556.
  const TCase cases[] = {
      {{1000, 1250, 1500, 1500, 3125},
       "2.125s (MakeHistgram: 0.250s, MakePalette: 0.250s, OptimizePalette: 0.000s, MapColor: "
       "1.625s)"},
      // The 32-bit counter wraps between the second and third readings.
      {{0xFFFFFF00u, 0xFFFFFFF0u, 100, 200, 300},
       "0.556s (MakeHistgram: 0.240s, MakePalette: 0.116s, OptimizePalette: 0.100s, MapColor: "
       "0.100s)"},
  };
  for (const TCase& c : cases) {
    TBitmap image = test::PhotoLikeImage(8, 8, 1);
    TScriptedClockHost host;
    host.Clock = c.clock;
    ReduceColors(image, 16, TDitherMode::dmFloydSteinberg, host);
    ASSERT_EQ(host.Lines.size(), 3u);
    EXPECT_EQ(host.Lines[2], c.line);
    EXPECT_EQ(host.ClockReads, 5u);
  }
}

TEST(ReduceColors, ReadsTheKMeansSettingWhenTheStageIsReached) {
  // The setting is switched on while the boxes are being split.
  const TBitmap source = test::PhotoLikeImage(12, 9, 4);
  TBitmap image = source.Clone();
  TScriptedClockHost host;
  host.KMeans = false;
  // The first call comes from the splitting, before the setting is read. An engine that read it at
  // the start would see false and give the other palette.
  host.OnProcess = [&] { host.KMeans = true; };
  ReduceColors(image, 16, TDitherMode::dmNone, host);
  EXPECT_EQ(host.KMeansReads, 1);
  auto withKMeans = Reduce(source.Clone(), 16, TDitherMode::dmNone, true);
  auto without = Reduce(source.Clone(), 16, TDitherMode::dmNone, false);
  // If both settings gave the same palette, the comparison below would prove nothing.
  ASSERT_NE(TableAsPalette(withKMeans->image), TableAsPalette(without->image));
  EXPECT_EQ(TableAsPalette(image), TableAsPalette(withKMeans->image));
}

TEST(ReduceColors, NestedCallFromProcessMessagesDisturbsNothing) {
  const TBitmap outerSource = test::PhotoLikeImage(20, 14, 2);
  const TBitmap innerSource = test::NoiseImage(9, 7, 3);
  auto outerAlone = Reduce(outerSource.Clone(), 64, TDitherMode::dmSierra, true);
  // Each reduction is first run alone, as the baseline for the nested runs. Those use hosts with
  // the default K-means setting, which has to match the true passed here.
  auto innerAlone = Reduce(innerSource.Clone(), 16, TDitherMode::dmFloydSteinberg, true);

  // Nest once during the split loop and once during the mapping.
  for (int nestAt : {2, 40}) {
    TBitmap outer = outerSource.Clone();
    TBitmap inner = innerSource.Clone();
    TScriptedClockHost host, innerHost;
    // The equality picks a single call of the outer host. innerHost has no callback, so the
    // nesting goes one level deep.
    host.OnProcess = [&] {
      if (host.ProcessMessagesCalls == nestAt)
        ReduceColors(inner, 16, TDitherMode::dmFloydSteinberg, innerHost);
    };
    ReduceColors(outer, 64, TDitherMode::dmSierra, host);
    EXPECT_EQ(IndicesOf(outer), IndicesOf(outerAlone->image)) << nestAt;
    EXPECT_EQ(TableAsPalette(outer), TableAsPalette(outerAlone->image)) << nestAt;
    EXPECT_EQ(IndicesOf(inner), IndicesOf(innerAlone->image)) << nestAt;
    EXPECT_EQ(TableAsPalette(inner), TableAsPalette(innerAlone->image)) << nestAt;
    // This takes in the timing line too, so it relies on the default clock giving both runs the
    // same readings.
    EXPECT_EQ(host.Lines, outerAlone->host.Lines);
  }
}

TEST(ReduceColors, ThirtyTwoBitInputKeepsItsFourthBytesUntilMapped) {
  const TBitmap source = test::PhotoLikeImage(6, 5, 8);
  TBitmap image = source.Clone();
  TScriptedClockHost host;
  std::vector<uint32_t> seen;
  host.OnProcess = [&] {
    // seen is overwritten at each call, so the comparison is with the last state before the image
    // turns to 8 bits. If no call found it in 32 bits, seen would stay empty and the test would
    // fail.
    if (image.PixelFormat() == TPixelFormat::pf32bit) seen = PixelsOf(image);
  };
  ReduceColors(image, 16, TDitherMode::dmSierra, host);
  EXPECT_EQ(seen, PixelsOf(source));
}

TEST(ReduceColors, OtherFormatsAreConvertedFirst) {
  // The same picture as 24 bits and as 32 bits with zero fourth bytes.
  const std::vector<uint32_t> pixels = {Px(1, 2, 3),       Px(200, 100, 50), Px(9, 250, 9),
                                        Px(255, 255, 255), Px(0, 0, 0),      Px(60, 70, 80)};
  TBitmap wide = MakeImage(3, 2, pixels);
  TBitmap narrow = wide.Clone();
  narrow.SetPixelFormat(TPixelFormat::pf24bit);
  // The old table and the transparent color belong to the input only: the result must have the
  // same table as the 32-bit run and no transparency.
  narrow.SetColorTable({TRGBQuad{1, 1, 1, 0}});
  narrow.SetTransparentColor({1, 2, 3, 0});
  auto a = Reduce(std::move(wide), 4, TDitherMode::dmSierra, true);
  auto b = Reduce(std::move(narrow), 4, TDitherMode::dmSierra, true);
  EXPECT_EQ(b->image.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(IndicesOf(b->image), IndicesOf(a->image));
  EXPECT_EQ(TableAsPalette(b->image), TableAsPalette(a->image));
  EXPECT_FALSE(b->image.Transparent());
}

struct TEmptyCase {
  int width, height;
  TDitherMode mode;
};

class EmptyImage : public testing::TestWithParam<TEmptyCase> {};

TEST_P(EmptyImage, BecomesAnEmptyIndexedImage) {
  const TEmptyCase& c = GetParam();
  for (int colors : {256, 64, 16, 4}) {
    auto run = Reduce(TBitmap(c.width, c.height, TPixelFormat::pf24bit), colors, c.mode, true);
    EXPECT_EQ(run->image.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(run->image.Width(), c.width);
    EXPECT_EQ(run->image.Height(), c.height);
    // The table has its full 256 entries, all black, whatever count was asked for.
    EXPECT_EQ(TableAsPalette(run->image), TPalette(256, 0));
    ASSERT_EQ(run->host.Lines.size(), 3u);
    EXPECT_EQ(run->host.Lines[0], "0 Pixels / 0 Colors");
    // With no pixels there is nothing to divide by, and the average must still read as zero.
    EXPECT_EQ(run->host.Lines[1], "Average Error: 0.000");
    EXPECT_EQ(run->host.ProcessMessagesCalls, c.height);  // no split, one call per row
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EmptyImage,
                         testing::Values(TEmptyCase{0, 0, TDitherMode::dmNone},
                                         TEmptyCase{0, 3, TDitherMode::dmSierra},
                                         TEmptyCase{0, 2, TDitherMode::dmFloydSteinberg},
                                         TEmptyCase{5, 0, TDitherMode::dmSierra}));

// One thread per processor the caller says the process may use, at most
// four, and one alone for an image below 65,536 pixels.
TEST(ReductionThreads, FollowTheProcessorsAndTheImageSize) {
  struct TCase {
    int Width, Height;
    unsigned Processors;
    int Threads;
  };
  // 256 x 256 is exactly 65,536 pixels and may be shared, while 255 x 257 is 65,535 and may not. A
  // processor count of 0 still gives one thread, and 15 is cut to four.
  const TCase cases[] = {
      {256, 256, 2, 2},   {255, 257, 8, 1},   {1000, 1000, 0, 1},  {1000, 1000, 1, 1},
      {1000, 1000, 3, 3}, {1000, 1000, 4, 4}, {1000, 1000, 15, 4}, {0, 0, 4, 1},
  };
  for (const TCase& c : cases) {
    const TBitmap bitmap(c.Width, c.Height, TPixelFormat::pf24bit);
    EXPECT_EQ(ReductionThreads(bitmap, c.Processors), c.Threads)
        << c.Width << " x " << c.Height << " on " << c.Processors;
  }
}

TEST(ReduceColors, RefusesColorCountsOutsideOneTo256) {
  // 0 and 257 lie just outside the range on either side. The refusal has to come before the first
  // log line.
  for (int colors : {0, -4, 257}) {
    TBitmap image = MakeImage(1, 1, {0});
    TScriptedClockHost host;
    EXPECT_THROW(ReduceColors(image, colors, TDitherMode::dmNone, host), std::invalid_argument);
    EXPECT_TRUE(host.Lines.empty());
  }
}

TEST(ReduceColors, RefusesMorePixelsThanTheCountsCanHold) {
  // A format without pixels claims the size without allocating it.
  TBitmap image(50000, 50000, TPixelFormat::pfDevice);
  TScriptedClockHost host;
  EXPECT_THROW(ReduceColors(image, 256, TDitherMode::dmNone, host), std::length_error);
  EXPECT_TRUE(host.Lines.empty());
}

TEST(ReduceColors, RefusesAnUnknownDitherMode) {
  TBitmap image = MakeImage(1, 1, {0});
  TScriptedClockHost host;
  EXPECT_THROW(ReduceColors(image, 4, static_cast<TDitherMode>(3), host), std::invalid_argument);
}

TEST(ReduceColors, ExceptionFromTheHostLeavesTheImageIn32Bits) {
  TBitmap image = test::PhotoLikeImage(4, 4, 1);
  image.SetPixelFormat(TPixelFormat::pf24bit);
  TScriptedClockHost host;
  // The image is converted from 24 to 32 bits before the first ProcessMessages call and gets its
  // 8-bit form only later. A caller that catches the exception therefore holds an image whose
  // format has changed.
  host.OnProcess = [] { throw std::runtime_error("stop"); };
  EXPECT_THROW(ReduceColors(image, 256, TDitherMode::dmSierra, host), std::runtime_error);
  EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
}

}  // namespace
}  // namespace korvane
