#include "color_histogram.h"

#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;

TEST(CountColors, OneColorFillsOneCounter) {
  TColorHistogram histogram;
  const TBitmap image = MakeImage(3, 2, std::vector<uint32_t>(6, Px(5, 6, 7)));
  EXPECT_EQ(CountColors(image, histogram), 1);
  EXPECT_EQ(histogram[HistogramIndex(5, 6, 7)], 6);
}

TEST(CountColors, FourthByteDoesNotMakeANewColor) {
  TColorHistogram histogram;
  const TBitmap image = MakeImage(2, 1, {Px(5, 6, 7, 0), Px(5, 6, 7, 255)});
  EXPECT_EQ(CountColors(image, histogram), 1);
  EXPECT_EQ(histogram[HistogramIndex(5, 6, 7)], 2);
}

TEST(CountColors, ChannelZeroIsTheMostSignificant) {
  TColorHistogram histogram;
  const TBitmap image =
      MakeImage(5, 1, {Px(0, 0, 0), Px(255, 255, 255), Px(1, 0, 0), Px(0, 0, 1), Px(0, 0, 1)});
  EXPECT_EQ(CountColors(image, histogram), 4);
  EXPECT_EQ(histogram[0], 1);
  EXPECT_EQ(histogram[16777215], 1);
  EXPECT_EQ(histogram[65536], 1);
  EXPECT_EQ(histogram[1], 2);
  EXPECT_EQ(histogram[256], 0);
}

TEST(CountColors, OccupancyBitsFollowTheCounters) {
  TColorHistogram histogram;
  CountColors(MakeImage(2, 1, {Px(0, 0, 1), Px(1, 0, 0)}), histogram);
  EXPECT_EQ(histogram.Occupied()[0], uint64_t{2});
  EXPECT_EQ(histogram.Occupied()[65536 / 64], uint64_t{1});
}

TEST(CountColors, EmptyImageCountsNothing) {
  TColorHistogram histogram;
  EXPECT_EQ(CountColors(TBitmap(0, 7, TPixelFormat::pf32bit), histogram), 0);
  EXPECT_EQ(CountColors(TBitmap(7, 0, TPixelFormat::pf32bit), histogram), 0);
  EXPECT_EQ(histogram[0], 0);
}

TEST(CountColors, NoiseCountsEveryDifferentColor) {
  TColorHistogram histogram;
  const TBitmap image = test::NoiseImage(64, 64, 7);
  std::vector<uint32_t> keys;
  for (uint32_t p : test::PixelsOf(image)) keys.push_back(p & 0xFFFFFF);
  std::sort(keys.begin(), keys.end());
  const auto distinct = std::unique(keys.begin(), keys.end()) - keys.begin();
  EXPECT_EQ(CountColors(image, histogram), distinct);
}

}  // namespace
}  // namespace korvane
