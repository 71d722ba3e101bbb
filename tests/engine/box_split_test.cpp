/*
 * Checks how a set of colors is split into boxes and how the boxes become a palette. Most split
 * tests go through SplitPalette: the pixels are counted into a histogram, its distinct colors are
 * collected, SplitBoxes divides them, and BoxesToPalette writes one averaged color per box. The
 * steps MeasureBox, InsertBoxByScore, RoundMean and SortPalette are also tested alone with numbers
 * worked out by hand. Comparisons of means and spreads are exact, so the order of roundings in the
 * measuring code matters.
 */
#include "box_split.h"

#include <gtest/gtest.h>

#include "box_marginals.h"
#include "engine_test_support.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;

struct THistogramOf {
  explicit THistogramOf(const std::vector<uint32_t>& pixels) {
    // The pixels form an image one row high. CountColors fills the histogram and returns the
    // number of distinct colors, which CollectDistinctColors takes along with it.
    distinct = CountColors(MakeImage(static_cast<int>(pixels.size()), 1, pixels), histogram);
  }
  TColorHistogram histogram;
  int distinct = 0;
};

TPalette SplitPalette(const std::vector<uint32_t>& pixels, int colorCount,
                      TBoxList* keep = nullptr) {
  THistogramOf h(pixels);
  test::TScriptedClockHost host;
  TBoxList boxes;
  SplitBoxes(CollectDistinctColors(h.histogram, h.distinct).Colors, colorCount, boxes, host);
  // The palette can be longer than the number of colors asked for: 16 entries for 3 colors, 256
  // for 64. The entries no box fills stay 0, which is black.
  TPalette palette(PaletteLength(colorCount), 0);
  BoxesToPalette(boxes, palette, colorCount);
  // The boxes are moved out last, since BoxesToPalette still has to read them.
  if (keep) *keep = std::move(boxes);
  return palette;
}

// Only channel 1 differs, so every split falls there and can be followed by hand.
const std::vector<uint32_t> kThreePixels = {Px(0, 10, 0), Px(0, 20, 0), Px(0, 30, 0)};

struct TThreePixelCase {
  int colorCount;
  std::vector<uint32_t> head;  // the first entries; the rest are black
};

class ThreePixels : public testing::TestWithParam<TThreePixelCase> {};

// The first split, at mean 20, gives boxes {10, 20} and {20, 30} with equal scores. For three
// colors the lower one is split again, at 15, into 10 and 20, while the other stays whole and
// averages to 25. Splitting the upper one first would give 15, 20, 30 instead.
TEST_P(ThreePixels, SplitsTheLowerOfEqualBoxesFirst) {
  const TThreePixelCase& c = GetParam();
  TPalette expected(16, 0);
  std::copy(c.head.begin(), c.head.end(), expected.begin());
  EXPECT_EQ(SplitPalette(kThreePixels, c.colorCount), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ThreePixels,
    testing::Values(TThreePixelCase{3, {Px(0, 10, 0), Px(0, 20, 0), Px(0, 25, 0)}},
                    // The whole-number mean 20 leaves the middle color in both halves.
                    TThreePixelCase{4, {Px(0, 10, 0), Px(0, 20, 0), Px(0, 20, 0), Px(0, 30, 0)}},
                    // Four single-color boxes end the loop; twelve black entries sort first.
                    TThreePixelCase{16,
                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Px(0, 10, 0), Px(0, 20, 0),
                                     Px(0, 20, 0), Px(0, 30, 0)}}));

TEST(SplitBoxes, FirstSplitIsAtTheWholeNumberMean) {
  TBoxList boxes;
  SplitPalette(kThreePixels, 2, &boxes);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->Ranges[1].Lo, 10);
  EXPECT_EQ(boxes[0]->Ranges[1].Hi, 20);
  EXPECT_EQ(boxes[1]->Ranges[1].Lo, 20);
  EXPECT_EQ(boxes[1]->Ranges[1].Hi, 30);
  EXPECT_EQ(boxes[0]->Score, boxes[1]->Score);
  // Each box holds two values 5 away from their mean, so the squared deviations sum to 25 + 25 =
  // 50, times channel 1's weight of 720.
  EXPECT_EQ(boxes[0]->Score, 720.0 * 50);
}

TEST(SplitBoxes, ProcessesMessagesOncePerSplit) {
  THistogramOf h(kThreePixels);
  test::TScriptedClockHost host;
  TBoxList boxes;
  SplitBoxes(CollectDistinctColors(h.histogram, h.distinct).Colors, 256, boxes, host);
  // 256 colors are allowed, but after three splits each of the four boxes holds a single color and
  // there is nothing left to divide.
  EXPECT_EQ(boxes.size(), 4u);
  EXPECT_EQ(host.ProcessMessagesCalls, 3);
}

TEST(SplitBoxes, NoSplitForOneColor) {
  THistogramOf h({Px(1, 2, 3)});
  test::TScriptedClockHost host;
  TBoxList boxes;
  // A single color has no spread, so the loop ends before its first split and the host is never
  // called.
  SplitBoxes(CollectDistinctColors(h.histogram, h.distinct).Colors, 256, boxes, host);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(host.ProcessMessagesCalls, 0);
}

TEST(SplitBoxes, EqualSpreadsSplitTheLowerChannel) {
  // Channel 1 deviation 26 and channel 2 deviation 96 around 100:
  // 720 x 26 = 195 x 96 = 18720, so both spreads are exactly equal.
  const int o1[] = {3, -3, 2, -2, 0, 0, 0, 0};
  // The offsets sum to 0 in both lists, so both means are exactly 100 and no rounding can disturb
  // the tie: 2 * (9 + 4) = 26 and 6 * 16 = 96.
  const int o2[] = {4, -4, 4, -4, 4, -4, 0, 0};
  std::vector<uint32_t> pixels;
  pixels.reserve(8);
  for (int i = 0; i < 8; ++i) pixels.push_back(Px(100, 100 + o1[i], 100 + o2[i]));
  TBoxList boxes;
  // Asking for one color leaves the first box unsplit, so its two spreads can be compared before
  // the split is looked at.
  SplitPalette(pixels, 1, &boxes);
  ASSERT_EQ(boxes[0]->Ranges[1].Spread, boxes[0]->Ranges[2].Spread);
  SplitPalette(pixels, 2, &boxes);
  ASSERT_EQ(boxes.size(), 2u);
  // Split on channel 1 at 100: both halves keep the whole channel-2 range.
  for (const auto& box : boxes) {
    // The upper half gets its 96 only from the pixel with offsets 0 and -4, which lies on the
    // split value and so belongs to both halves.
    EXPECT_EQ(box->Ranges[2].Lo, 96);
    EXPECT_EQ(box->Ranges[2].Hi, 104);
  }
}

TEST(MeasureBox, ShrinksToOccupiedValuesAndMeasures) {
  THistogramOf h({Px(10, 0, 7), Px(20, 0, 7), Px(20, 0, 7), Px(50, 0, 7)});
  TColorBox box{};
  // The box starts with the full range of each channel, so the marginals take in all pixels and
  // MeasureBox has something to shrink.
  for (auto& r : box.Ranges) r = {0, 255, 0, 0};
  MeasureBox(box, test::MarginalsInBox(box, h.histogram));
  EXPECT_EQ(box.Ranges[0].Lo, 10);
  EXPECT_EQ(box.Ranges[0].Hi, 50);
  EXPECT_EQ(box.Ranges[0].Mean, 25.0);
  // The values 10, 20, 20, 50 have mean 25 and squared deviations 225, 25, 25 and 625; 107 is the
  // weight of channel 0.
  EXPECT_EQ(box.Ranges[0].Spread, 107.0 * (225 + 25 + 25 + 625));
  EXPECT_EQ(box.Ranges[2].Lo, 7);
  EXPECT_EQ(box.Ranges[2].Hi, 7);
  EXPECT_EQ(box.Ranges[2].Spread, 0.0);
  // The other two channels hold one value each and have no spread, so the score is channel 0's.
  EXPECT_EQ(box.Score, box.Ranges[0].Spread);
}

TEST(MeasureBox, RoundsTheDeviationSumToDoubleAfterEachTerm) {
  // Mean 1/3 is not a double; each term is taken from the stored double and
  // the running sum is rounded to double after every addition.
  THistogramOf h({Px(0, 0, 0), Px(0, 0, 0), Px(1, 0, 0)});
  TColorBox box{};
  for (auto& r : box.Ranges) r = {0, 255, 0, 0};
  MeasureBox(box, test::MarginalsInBox(box, h.histogram));
  // The mean is rounded to double first and the deviations are then taken from that rounded value.
  // Using 1/3 in long double throughout could change the last bit of the sum and fail the exact
  // comparison.
  const double mean = static_cast<double>(1.0L / 3.0L);
  const long double d0 = 0.0L - mean, d1 = 1.0L - mean;
  double sum = static_cast<double>(d0 * d0 * 2.0L);
  sum = static_cast<double>(static_cast<long double>(sum) + d1 * d1 * 1.0L);
  EXPECT_EQ(box.Ranges[0].Mean, mean);
  EXPECT_EQ(box.Ranges[0].Spread, static_cast<double>(107.0L * sum));
}

TEST(MeasureBox, ColorListGivesTheSameMeasureAsTheHistogram) {
  const TBitmap image = test::PhotoLikeImage(30, 20, 9);
  TColorHistogram histogram;
  const int distinct = CountColors(image, histogram);
  TColorBox fromHistogram{}, fromList{};
  for (TColorBox* box : {&fromHistogram, &fromList}) {
    // Both boxes get the same partial ranges, and the filter below must use the same limits, or
    // the two measures would cover different pixels.
    box->Ranges[0] = {20, 200, 0, 0};
    box->Ranges[1] = {0, 120, 0, 0};
    box->Ranges[2] = {100, 255, 0, 0};
  }
  for (const TDistinctColor& c : CollectDistinctColors(histogram, distinct).Colors) {
    const int v0 = Channel(c.Color, 0), v1 = Channel(c.Color, 1), v2 = Channel(c.Color, 2);
    if (v0 >= 20 && v0 <= 200 && v1 <= 120 && v2 >= 100) fromList.Colors.push_back(c);
  }
  // With no color inside the limits both measures would be of empty boxes, and their agreement
  // would prove nothing.
  ASSERT_FALSE(fromList.Colors.empty());
  MeasureBox(fromHistogram, test::MarginalsInBox(fromHistogram, histogram));
  MeasureBox(fromList, test::MarginalsOfColors(fromList.Colors));
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(fromList.Ranges[c].Lo, fromHistogram.Ranges[c].Lo);
    EXPECT_EQ(fromList.Ranges[c].Hi, fromHistogram.Ranges[c].Hi);
    EXPECT_EQ(fromList.Ranges[c].Mean, fromHistogram.Ranges[c].Mean);
    EXPECT_EQ(fromList.Ranges[c].Spread, fromHistogram.Ranges[c].Spread);
  }
  EXPECT_EQ(fromList.Score, fromHistogram.Score);
}

TEST(MeasureBox, EmptyBoxHasNothingToAverage) {
  TColorHistogram histogram;
  TColorBox box{};
  // Mean and spread start at 1 so that the zeros below can only come from MeasureBox; the range
  // itself is expected to stay as it was.
  for (auto& r : box.Ranges) r = {0, 255, 1, 1};
  MeasureBox(box, test::MarginalsInBox(box, histogram));
  for (const auto& r : box.Ranges) {
    EXPECT_EQ(r.Lo, 0);
    EXPECT_EQ(r.Hi, 255);
    EXPECT_EQ(r.Mean, 0.0);
    EXPECT_EQ(r.Spread, 0.0);
  }
  EXPECT_EQ(box.Score, 0.0);
}

TEST(InsertBoxByScore, GoesBehindEqualScores) {
  TBoxList boxes;
  int tag = 0;
  for (double score : {5.0, 3.0, 3.0, 1.0, 3.0, 0.0, 9.0}) {
    auto box = std::make_unique<TColorBox>();
    box->Score = score;
    // The low bound of channel 0 serves as a label for the order of insertion, which tells boxes
    // of equal score apart.
    box->Ranges[0].Lo = tag++;
    InsertBoxByScore(boxes, std::move(box));
  }
  std::vector<std::pair<double, int>> order;
  for (const auto& b : boxes) order.emplace_back(b->Score, b->Ranges[0].Lo);
  // Scores fall from front to back. The three boxes of score 3 keep their order of arrival, 1, 2,
  // 4, although the last came after the box of score 1.
  EXPECT_EQ(order, (std::vector<std::pair<double, int>>{
                       {9, 6}, {5, 0}, {3, 1}, {3, 2}, {3, 4}, {1, 3}, {0, 5}}));
}

TEST(RoundMean, HalfGoesUpInExtendedPrecision) {
  EXPECT_EQ(RoundMean(127.5), 128);
  // This is the nearest double below 127.5, so even the smallest step under the half must go down.
  EXPECT_EQ(RoundMean(127.49999999999999), 127);
  EXPECT_EQ(RoundMean(0.0), 0);
  EXPECT_EQ(RoundMean(254.5), 255);
}

TEST(BoxesToPalette, HalfMeanRoundsUp) {
  // Means 127.5, 0.5 and 17.5 in channels 0, 1 and 2.
  EXPECT_EQ(SplitPalette({Px(127, 0, 17), Px(128, 1, 18)}, 1)[0], Px(128, 1, 18));
}

TEST(SortPalette, SortsOnlyTheFirstCount) {
  TPalette palette = {Px(0, 0, 9), Px(9, 0, 0), Px(0, 9, 0), Px(0, 0, 1), Px(1, 0, 0)};
  SortPalette(palette, 3);
  // Entries compare as whole numbers with channel 2 weighing most, so 9 in channel 0 is the
  // smallest of the first three. The last two stay in place, although both are smaller than the
  // entry before them.
  EXPECT_EQ(palette, (TPalette{Px(9, 0, 0), Px(0, 9, 0), Px(0, 0, 9), Px(0, 0, 1), Px(1, 0, 0)}));
}

TEST(BoxesToPalette, SixtyFourColorsLeaveTheTailBlack) {
  const TPalette palette = SplitPalette(test::PixelsOf(test::NoiseImage(30, 30, 3)), 64);
  ASSERT_EQ(palette.size(), 256u);
  // Only the first 64 entries are sorted; sorting all 256 would bring the black ones to the front.
  EXPECT_TRUE(std::is_sorted(palette.begin(), palette.begin() + 64));
  EXPECT_TRUE(std::all_of(palette.begin() + 64, palette.end(), [](uint32_t e) { return e == 0; }));
}

}  // namespace
}  // namespace korvane
