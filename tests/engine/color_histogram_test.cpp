#include "color_histogram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The first touch of the table is shared between threads page by page: every
// page of a block goes to exactly one part, also when the number of parts
// does not divide the block (3 parts of the 64 MiB of counters).
TEST(PrefaultRange, EveryPageGoesToExactlyOnePart) {
  constexpr std::size_t kPage = TColorHistogram::kPage;
  const std::size_t blocks[] = {TColorHistogram::kCounters * 4, TColorHistogram::kCounters / 8,
                                3 * kPage + 5, kPage, 100};
  for (std::size_t bytes : blocks) {
    for (int parts = 1; parts <= 7; ++parts) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes, " + std::to_string(parts) + " parts");
      // The pages each part writes, as the touch loop walks them.
      std::vector<int> writers((bytes + kPage - 1) / kPage, 0);
      for (int part = 0; part < parts; ++part) {
        const TByteRange range = PrefaultRange(bytes, part, parts);
        for (std::size_t at = range.First; at < range.End; at += kPage) ++writers[at / kPage];
      }
      for (std::size_t page = 0; page < writers.size(); ++page) {
        EXPECT_EQ(writers[page], 1) << "page " << page;
      }
    }
  }
}

// A large image has its table's first touch shared between the threads; the
// counts are the same on any number of them, including numbers that do not
// divide the table's pages evenly.
TEST(CountColors, LargeImageCountsTheSameOnAnyNumberOfThreads) {
  const TBitmap image = test::NoiseImage(1024, 1025, 11);
  TColorHistogram alone;
  const int distinct = CountColors(image, alone, 1);
  for (int threads = 2; threads <= 5; ++threads) {
    TColorHistogram histogram;
    EXPECT_EQ(CountColors(image, histogram, threads), distinct) << threads << " threads";
    std::size_t differing = 0;
    for (uint32_t index = 0; index < TColorHistogram::kCounters; ++index) {
      differing += histogram[index] != alone[index];
    }
    EXPECT_EQ(differing, 0u) << threads << " threads";
  }
}

}  // namespace
}  // namespace korvane
