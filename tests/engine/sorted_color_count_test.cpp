/*
 * Checks that counting colors by sorting gives the same list as counting them in the full
 * histogram table. The table's list, made on one thread, is the expected value throughout. The
 * tests build on each other: first the sort key's order and its way back to the color, then the
 * sorted list for small and awkward images, then the function that picks between the two methods
 * by image size.
 */
#include "sorted_color_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "candidate_lists.h"
#include "color_count.h"
#include "color_histogram.h"
#include "engine_test_support.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;

// The list as the table of all colors gives it.
TDistinctColors FromTheTable(const TBitmap& image, int threads = 1) {
  TColorHistogram histogram;
  const int distinct = CountColors(image, histogram, threads);
  return CollectDistinctColors(histogram, distinct, threads);
}

// The size is asserted first so that the loop cannot index past the end of the shorter list. A
// failed assertion leaves only this helper, at the first differing color, and the caller goes on
// with its next case.
void ExpectSameList(const TDistinctColors& actual, const TDistinctColors& expected) {
  ASSERT_EQ(actual.Colors.size(), expected.Colors.size());
  for (std::size_t i = 0; i < expected.Colors.size(); ++i) {
    ASSERT_EQ(actual.Colors[i].Color, expected.Colors[i].Color) << "color " << i;
    ASSERT_EQ(actual.Colors[i].Count, expected.Colors[i].Count) << "color " << i;
  }
  EXPECT_EQ(actual.CellStart, expected.CellStart);
}

// The key's order is the list's: cell first (CellOf), then histogram index.
TEST(CellMajorKey, OrdersByCellThenHistogramIndexAndGivesTheColorBack) {
  // Many values sit on both sides of a multiple of 16, such as 15 and 16, or differ in one channel
  // only, so that a channel put in the wrong place changes the order.
  const uint32_t colors[] = {Px(0, 0, 0),     Px(255, 255, 255), Px(15, 15, 15),  Px(16, 0, 0),
                             Px(0, 16, 0),    Px(0, 0, 16),      Px(1, 0, 0),     Px(0, 1, 0),
                             Px(0, 0, 1),     Px(17, 33, 49),    Px(31, 47, 63),  Px(240, 15, 128),
                             Px(15, 240, 17), Px(128, 127, 126), Px(16, 31, 200), Px(31, 16, 207)};
  for (const uint32_t a : colors) {
    EXPECT_EQ(ColorOfKey(CellMajorKey(a)), a);
    EXPECT_EQ(ColorOfKey(CellMajorKey(a | 0xAB000000u)), a) << "the fourth byte counts";
    EXPECT_EQ(CellOfKey(CellMajorKey(a)), CellOf(a));
    EXPECT_LT(CellMajorKey(a), 1u << kCellMajorKeyBits);
    // All 256 ordered pairs are compared, each color with itself included. There before is false,
    // so a key must not be less than itself.
    for (const uint32_t b : colors) {
      const bool before = CellOf(a) != CellOf(b) ? CellOf(a) < CellOf(b)
                                                 : HistogramIndexOf(a) < HistogramIndexOf(b);
      EXPECT_EQ(CellMajorKey(a) < CellMajorKey(b), before) << std::hex << a << " " << b;
    }
  }
}

TBitmap As24Bit(TBitmap image) {
  image.SetPixelFormat(TPixelFormat::pf24bit);
  return image;
}

struct TImageCase {
  const char* name;
  TBitmap image;
};

// Sorting gives the very list the table gives, for any image: the box split
// and K-means then cannot tell which count ran.
TEST(CountColorsBySorting, GivesTheTablesList) {
  std::vector<uint32_t> sameCell;  // one cell, histogram order reversed
  // Runs from (15, 0, 7) down to (0, 15, 0). The fourth byte changes too, from 240 to 0, and must
  // not affect the list.
  for (int v = 15; v >= 0; --v) sameCell.push_back(Px(v, 15 - v, v / 2, v * 16));
  TImageCase cases[] = {
      {"one color", MakeImage(3, 2, std::vector<uint32_t>(6, Px(5, 6, 7)))},
      {"fourth byte", MakeImage(3, 1, {Px(5, 6, 7, 0), Px(5, 6, 7, 255), Px(5, 6, 7, 1)})},
      {"extremes",
       MakeImage(5, 1,
                 {Px(255, 255, 255), Px(0, 0, 0), Px(1, 0, 0), Px(0, 0, 1), Px(255, 255, 255)})},
      {"one cell", MakeImage(16, 1, sameCell)},
      {"noise", test::NoiseImage(64, 64, 7)},
      {"photo", test::PhotoLikeImage(97, 61, 3)},
      {"24-bit photo", As24Bit(test::PhotoLikeImage(33, 17, 9))},
      {"24-bit noise, odd width", As24Bit(test::NoiseImage(13, 11, 2))},
      {"no rows", TBitmap(7, 0, TPixelFormat::pf32bit)},
      {"no columns", TBitmap(0, 7, TPixelFormat::pf32bit)},
  };
  for (const TImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameList(CountColorsBySorting(c.image), FromTheTable(c.image));
  }
}

// Either side of the size where the engine stops sorting, the list is the
// table's, on any number of threads.
TEST(CountDistinctColors, SameListEitherSideOfTheSwitch) {
  // Doubles the side until the pixel count is too large for sorting, so the test follows the limit
  // if it moves. Were the limit 50000 pixels, 128 * 128 = 16384 would still sort and 256 * 256 =
  // 65536 would not, giving sides 128 and 256. The product is taken in 64 bits because a side of
  // 65536 would overflow an int.
  int side = 1;
  while (CountsBySorting(int64_t{side} * side)) side *= 2;
  const int sides[] = {side / 2, side};
  EXPECT_TRUE(CountsBySorting(int64_t{sides[0]} * sides[0]));
  EXPECT_FALSE(CountsBySorting(int64_t{sides[1]} * sides[1]));
  for (const int s : sides) {
    const TBitmap image = test::PhotoLikeImage(s, s, 12);
    const TDistinctColors table = FromTheTable(image);
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(std::to_string(s) + " x " + std::to_string(s) + ", " + std::to_string(threads) +
                   " threads");
      ExpectSameList(CountDistinctColors(image, threads), table);
    }
  }
}

}  // namespace
}  // namespace korvane
