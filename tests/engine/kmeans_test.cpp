#include "kmeans.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;

struct TRefinement {
  TRefinement(const std::vector<uint32_t>& pixels, TPalette start, int colorCount, int passes)
      : palette(std::move(start)) {
    const int distinct =
        CountColors(MakeImage(static_cast<int>(pixels.size()), 1, pixels), histogram);
    RefinePaletteKMeans(CollectDistinctColors(histogram, distinct), palette, passes, colorCount);
  }
  TColorHistogram histogram;
  TPalette palette;
};

// The head must hold at most 16 colors, because std::copy does not check the room in the
// destination.
TPalette Sixteen(std::initializer_list<uint32_t> head, uint32_t rest) {
  TPalette palette(16, rest);
  std::copy(head.begin(), head.end(), palette.begin());
  return palette;
}

TEST(KMeans, HalfMeanRoundsUp) {
  // One pixel of 10 and three of 20: each channel's mean is 17.5.
  const std::vector<uint32_t> pixels = {Px(10, 10, 10), Px(20, 20, 20), Px(20, 20, 20),
                                        Px(20, 20, 20)};
  // After the first pass (10 + 3 x 20) / 4 = 17.5 has become 18, and both colors are still nearest
  // to entry 0, so further passes must not move it.
  for (int passes : {1, 5}) {
    TRefinement r(pixels, Sixteen({Px(15, 15, 15)}, Px(200, 200, 200)), 16, passes);
    EXPECT_EQ(r.palette, Sixteen({Px(18, 18, 18)}, Px(200, 200, 200))) << passes << " passes";
  }
}

TEST(KMeans, UnassignedEntryKeepsItsColor) {
  const TPalette start = Sixteen({Px(5, 5, 5), Px(77, 66, 55), Px(250, 250, 250)}, Px(128, 0, 0));
  TRefinement r({Px(0, 0, 0), Px(255, 255, 255)}, start, 16, 5);
  EXPECT_EQ(r.palette, Sixteen({Px(0, 0, 0), Px(77, 66, 55), Px(255, 255, 255)}, Px(128, 0, 0)));
}

TEST(KMeans, ColorsNearestToTheBlackTailMoveNothing) {
  // Four colors over a 16-entry palette: (2, 2, 2) is nearest to the black
  // entry 4, which has no cluster, so it must not pull entry 0 or any other.
  const TPalette start =
      Sixteen({Px(190, 190, 190), Px(10, 200, 10), Px(200, 10, 10), Px(10, 10, 200)}, 0);
  // With a color count of 4 only entries 0 to 3 have clusters. Were the two dark pixels added to
  // entry 0, its mean would be (200 + 2 + 2) / 3 = 68 instead of 200.
  TRefinement r({Px(200, 200, 200), Px(2, 2, 2), Px(2, 2, 2)}, start, 4, 5);
  EXPECT_EQ(r.palette,
            Sixteen({Px(200, 200, 200), Px(10, 200, 10), Px(200, 10, 10), Px(10, 10, 200)}, 0));
}

TEST(KMeans, ZeroPassesChangeNothing) {
  const TPalette start = Sixteen({Px(15, 15, 15)}, Px(200, 200, 200));
  TRefinement r({Px(10, 10, 10), Px(20, 20, 20)}, start, 16, 0);
  EXPECT_EQ(r.palette, start);
}

TEST(KMeans, EachPassSearchesThePaletteAsItStands) {
  // Pass 1 gives (40, 40, 40) to entry 0 and moves that entry to
  // (10, 10, 10); pass 2 must then find entry 1 nearer, which candidates
  // kept from pass 1 (entry 0 at 20) would not.
  const std::vector<uint32_t> pixels = {Px(40, 40, 40), Px(0, 0, 0), Px(0, 0, 0), Px(0, 0, 0),
                                        Px(62, 62, 62)};
  TRefinement r(pixels, Sixteen({Px(20, 20, 20), Px(62, 62, 62)}, Px(255, 255, 255)), 16, 2);
  EXPECT_EQ(r.palette, Sixteen({Px(0, 0, 0), Px(51, 51, 51)}, Px(255, 255, 255)));
}

TEST(KMeans, RefinedPaletteIsNotSortedAgain) {
  // Entry 0 moves past entry 1 in 32-bit order (channel 2 first) and stays.
  TRefinement r({Px(0, 200, 30), Px(0, 0, 20)},
                Sixteen({Px(0, 200, 10), Px(0, 0, 20)}, Px(255, 255, 255)), 2, 1);
  EXPECT_EQ(r.palette[0], Px(0, 200, 30));
  EXPECT_EQ(r.palette[1], Px(0, 0, 20));
  EXPECT_GT(r.palette[0], r.palette[1]);
}

// The refinement leaves out passes only where they would change nothing:
// its palette is that of every pass run in turn, for images whose cells
// hold many colors or a few, and for palettes that settle early or never.
struct TPassesCase {
  const char* name;
  int image;  // 0: noise, 1: photo-like, 2: three colors
  int colorCount;
};

class RefinementPasses : public testing::TestWithParam<TPassesCase> {};

TEST_P(RefinementPasses, EqualEveryPassRunInTurn) {
  const TPassesCase& c = GetParam();
  const TBitmap image = c.image == 0 ? test::NoiseImage(48, 32, 5)
                        : c.image == 1
                            ? test::PhotoLikeImage(48, 32, 6)
                            : MakeImage(3, 1, {Px(1, 2, 3), Px(90, 9, 9), Px(9, 9, 200)});
  TColorHistogram histogram;
  const TDistinctColors colors = CollectDistinctColors(histogram, CountColors(image, histogram));
  // Start from every seventh distinct color, the tail black.
  TPalette start(PaletteLength(c.colorCount), 0);
  for (int i = 0; i < c.colorCount; ++i) {
    start[i] = colors.Colors[(7 * static_cast<std::size_t>(i)) % colors.Colors.size()].Color;
  }
  for (int passes : {1, 2, 5}) {
    TPalette refined = start, stepped = start;
    RefinePaletteKMeans(colors, refined, passes, c.colorCount);
    std::vector<TClusterSum> clusters;
    for (int pass = 0; pass < passes; ++pass) {
      KMeansPass(colors, stepped, c.colorCount, clusters);
    }
    EXPECT_EQ(refined, stepped) << passes << " passes";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefinementPasses,
                         testing::Values(TPassesCase{"Noise256", 0, 256},
                                         TPassesCase{"Noise16", 0, 16},
                                         TPassesCase{"PhotoLike64", 1, 64},
                                         TPassesCase{"PhotoLike4", 1, 4},
                                         TPassesCase{"ThreeColors16", 2, 16}),
                         [](const auto& info) { return info.param.name; });

TEST(CollectDistinctColors, GroupsByCellWithCounts) {
  TColorHistogram histogram;
  CountColors(MakeImage(5, 1, {Px(0, 0, 9), Px(16, 0, 0), Px(0, 3, 0), Px(0, 0, 9), Px(0, 0, 17)}),
              histogram);
  const TDistinctColors colors = CollectDistinctColors(histogram, 4);
  ASSERT_EQ(colors.Colors.size(), 4u);
  // Cell 0 holds (0, 0, 9) and (0, 3, 0) in histogram order; (0, 0, 17) is
  // in cell 1 and (16, 0, 0) in cell 256.
  EXPECT_EQ(colors.Colors[0].Color, Px(0, 0, 9));
  EXPECT_EQ(colors.Colors[0].Count, 2);
  EXPECT_EQ(colors.Colors[1].Color, Px(0, 3, 0));
  EXPECT_EQ(colors.Colors[2].Color, Px(0, 0, 17));
  EXPECT_EQ(colors.Colors[3].Color, Px(16, 0, 0));
  // CellStart[c] is where cell c begins and CellStart[c + 1] where it ends. The empty cells 2 to
  // 255 therefore all start at 3, and the extra element 4096 closes the last cell.
  EXPECT_EQ(colors.CellStart[0], 0);
  EXPECT_EQ(colors.CellStart[1], 2);
  EXPECT_EQ(colors.CellStart[2], 3);
  EXPECT_EQ(colors.CellStart[256], 3);
  EXPECT_EQ(colors.CellStart[257], 4);
  EXPECT_EQ(colors.CellStart[4096], 4);
}

}  // namespace
}  // namespace korvane
