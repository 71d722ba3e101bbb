/*
 * Holds the palette search, both direct and through the color cache, to the answers of a plain
 * scan of the whole palette, where the lowest index wins a tie. Random palettes and colors cover
 * the general case, while hand-made cases pin down ties, cell borders and changes of palette. A
 * search state gathers index lists and cached answers that hold for one palette only, so a test
 * takes a new state for each palette or empties both parts in between.
 */
#include "nearest_search.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>

#include "engine_test_support.h"

namespace korvane {
namespace {

using test::Px;

// What the search must always equal: a scan of the whole palette in index
// order that keeps the first of equally near entries.
int FullScan(uint32_t key, const TPalette& palette) {
  int best = INT_MAX, bestIndex = 0;
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    const int d = WeightedDistance(key, palette[i]);
    // The strict comparison is what makes the lowest index win; with <= the last of several
    // duplicates would be returned.
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

// Palettes of the kinds the engine produces and worse: sorted or not, with
// duplicates, with black unfilled tails, crowded into a small corner.
TPalette RandomPalette(std::mt19937& rng, int trial) {
  // The remainders of the trial number combine the traits: trial 0 gives 256 entries, channel
  // values 0 to 7 and a sorted palette, trial 1 gives 16 entries, the full range and no sorting.
  // The same seed may give other colors with another standard library, so expected indexes come
  // from FullScan.
  const int length = trial % 2 ? 16 : 256;
  const int filled = std::uniform_int_distribution<int>(1, length)(rng);
  const int spread = trial % 3 == 0 ? 8 : 256;  // small spreads force ties
  TPalette palette(length, 0);
  std::uniform_int_distribution<int> v(0, spread - 1);
  for (int i = 0; i < filled; ++i) palette[i] = MakeColor(v(rng), v(rng), v(rng));
  // Entries 1, 6, 11 and so on repeat the one before them, so that equal distances occur even with
  // a wide spread.
  for (int i = 1; i < filled; i += 5) palette[i] = palette[i - 1];
  // Only the filled part is sorted; sorting the whole palette would bring the black tail to the
  // front.
  if (trial % 4 == 0) std::sort(palette.begin(), palette.begin() + filled);
  return palette;
}

TEST(FindNearestIndex, EqualsAFullScanOnRandomPalettes) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 120; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    auto state = std::make_unique<TSearchState>();
    ClearColorCache(*state);
    for (int k = 0; k < 1500; ++k) {
      const uint32_t color = static_cast<uint32_t>(rng());
      ASSERT_EQ(FindNearestIndex(*state, color, palette), FullScan(color, palette))
          << "trial " << trial;
    }
    // The cache answers whole cells; a few cells keep the test quick.
    const uint32_t near = static_cast<uint32_t>(rng());
    for (int k = 0; k < 300; ++k) {
      // The mask changes the low five bits of each channel. Cells are 16 values wide, so a channel
      // of 0x40 ranges over 0x40 to 0x5F, two cells, and the colors fall into at most eight cells
      // in all.
      const uint32_t color = near ^ (static_cast<uint32_t>(rng()) & 0x1F1F1F1Fu);
      ASSERT_EQ(CachedNearestIndex(*state, color, palette), FullScan(color, palette))
          << "trial " << trial;
    }
  }
}

TEST(FindNearestIndex, EqualsAFullScanOnEveryCellBorder) {
  std::mt19937 rng(99);
  const TPalette palette = RandomPalette(rng, 1);
  auto state = std::make_unique<TSearchState>();
  for (int a : {0, 15, 16, 31, 32, 127, 128, 239, 240, 255}) {
    for (int b : {0, 15, 16, 128, 255}) {
      for (uint32_t key : {Px(a, b, 15), Px(b, a, 16), Px(16, b, a)}) {
        EXPECT_EQ(FindNearestIndex(*state, key, palette), FullScan(key, palette));
      }
    }
  }
}

struct TTieCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits, as
  // GoogleTest requires.
  const char* name;
  TPalette palette;
  uint32_t color;
  int expected;
};

class NearestTies : public testing::TestWithParam<TTieCase> {};

TEST_P(NearestTies, LowestIndexWins) {
  const TTieCase& c = GetParam();
  auto state = std::make_unique<TSearchState>();
  ClearColorCache(*state);
  EXPECT_EQ(FindNearestIndex(*state, c.color, c.palette), c.expected);
  EXPECT_EQ(CachedNearestIndex(*state, c.color, c.palette), c.expected);
}

// The reversed cases swap the tied entries, which shows that the index decides and not the color.
// FarCell is no tie: entry 1 is nearer by 107 x (255 x 255 - 254 x 254) = 54463, seen from a cell
// far away from both entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestTies,
    testing::Values(
        TTieCase{"Midway", {Px(0, 0, 4), Px(0, 0, 0), Px(255, 255, 255)}, Px(0, 0, 2), 0},
        TTieCase{"MidwayReversed", {Px(255, 0, 0), Px(0, 0, 0), Px(0, 0, 4)}, Px(0, 0, 2), 1},
        TTieCase{"Duplicates", {Px(9, 9, 9), Px(50, 50, 50), Px(50, 50, 50)}, Px(49, 50, 50), 1},
        // 107 x 4 + 720 x 1 + 195 x 25 = 107 x 49 + 195 x 4 = 6023.
        TTieCase{"AcrossChannels", {Px(12, 11, 15), Px(17, 10, 12)}, Px(10, 10, 10), 0},
        TTieCase{"AcrossChannelsReversed",
                 {Px(0, 0, 0), Px(17, 10, 12), Px(12, 11, 15)},
                 Px(10, 10, 10),
                 1},
        TTieCase{"BlackTail", {Px(200, 200, 200), 0, 0, 0}, Px(3, 3, 3), 1},
        TTieCase{"FarCell", {Px(0, 0, 0), Px(1, 0, 0)}, Px(255, 255, 255), 1}),
    [](const auto& info) { return info.param.name; });

TEST(BuildIndexList, ListIsAscendingAndNeverEmpty) {
  std::mt19937 rng(5);
  const TPalette palette = RandomPalette(rng, 2);
  auto state = std::make_unique<TSearchState>();
  for (int cell = 0; cell < TSearchState::kCells; cell += 37) {
    // A cell number holds four bits for each channel, channel 0 on top: cell 300 is 1, 2, 12, as
    // 256 + 32 + 12 = 300.
    BuildIndexList(*state, palette, cell >> 8, cell >> 4 & 15, cell & 15);
    const TPaletteIndexList list = IndexList(*state, cell);
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // is_sorted accepts equal neighbours, so this second check is needed to show that no index is
    // listed twice.
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
  }
}

TEST(ClearIndexLists, EmptiesEveryList) {
  const TPalette palette = {Px(1, 2, 3), Px(200, 100, 0)};
  auto state = std::make_unique<TSearchState>();
  // Lookups in two opposite corner cells, 0 and 4095, come first so that the clearing has
  // something to empty.
  FindNearestIndex(*state, Px(0, 0, 0), palette);
  FindNearestIndex(*state, Px(255, 255, 255), palette);
  ClearIndexLists(*state);
  for (int cell = 0; cell < TSearchState::kCells; ++cell) {
    EXPECT_TRUE(IndexList(*state, cell).empty());
  }
}

TEST(CachedNearestIndex, EmptiedCacheAnswersForTheNewPalette) {
  TPalette palette = {Px(90, 90, 90), Px(0, 0, 0)};
  auto state = std::make_unique<TSearchState>();
  ClearColorCache(*state);
  EXPECT_EQ(CachedNearestIndex(*state, Px(1, 1, 1), palette), 1);
  palette = {Px(0, 0, 0), Px(90, 90, 90)};
  // Both must go: an index kept from the old palette, here 1 for black, would now name the gray
  // entry.
  ClearIndexLists(*state);
  ClearColorCache(*state);
  EXPECT_EQ(CachedNearestIndex(*state, Px(1, 1, 1), palette), 0);
}

TEST(CachedNearestIndex, FourthByteNeverChangesTheAnswer) {
  std::mt19937 rng(77);
  const TPalette palette = RandomPalette(rng, 5);
  auto state = std::make_unique<TSearchState>();
  ClearColorCache(*state);
  for (int k = 0; k < 2000; ++k) {
    const uint32_t color = static_cast<uint32_t>(rng()) & 0xFFFFFF;
    const int expected = FullScan(color, palette);
    // The color with the fourth byte set goes first, so an answer wrongly kept because of that
    // byte would show in the plain lookup after it.
    ASSERT_EQ(CachedNearestIndex(*state, color | 0xAB000000u, palette), expected);
    ASSERT_EQ(CachedNearestIndex(*state, color, palette), expected);
  }
}

TEST(AnswerCell, AnswersEveryColorOfTheCell) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 6; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    auto state = std::make_unique<TSearchState>();
    const int cell = std::uniform_int_distribution<int>(0, 4095)(rng);
    AnswerCell(*state, palette, cell);
    for (int v = 0; v < 4096; ++v) {
      // The three hex digits of v are the offsets inside the cell. For cell 300 and v = 0x123 the
      // channels are 16 + 1 = 17, 32 + 2 = 34 and 192 + 3 = 195, and 4096 values of v reach each
      // color of the cell once.
      const uint32_t key =
          MakeColor(16 * (cell >> 8) + (v >> 8), 16 * (cell >> 4 & 15) + (v >> 4 & 15),
                    16 * (cell & 15) + (v & 15));
      ASSERT_EQ(CachedNearestIndex(*state, key, palette), FullScan(key, palette)) << trial;
    }
  }
}

}  // namespace
}  // namespace korvane
