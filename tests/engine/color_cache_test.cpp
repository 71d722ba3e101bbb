/*
 * Checks that answers through a TColorCache equal a full scan of the palette, whichever way a cell
 * is answered. A cell starts out answered singly and becomes whole, seen as a non-null entry in
 * the cache's Whole array, either in PrepareColorCache when its pixel count reaches
 * WholeCellBudget or in CachedNearestIndex when enough questions have been asked. The tests drive
 * both routes and look at the state on each side of the switch. The last ones cover the parts
 * beneath: the budget, the pixel sums by cell and the arena's blocks.
 */
#include "color_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "nearest_oracle.h"

namespace korvane {
namespace {

using test::FullScan;
using test::Px;
using test::RandomPalette;

int CandidateCount(const TPalette& palette, int cell) {
  auto candidates = std::make_unique<TCandidates>();
  BuildCandidates(palette, cell, *candidates);
  return candidates->Count;
}

// A color of the cell from 12 random bits.
uint32_t ColorIn(int cell, uint32_t bits) {
  // The low four bits go to channel 0, the next four to channel 1, the top four to channel 2. Cell
  // 0x123 with bits 0x456 gives 16 + 6, 32 + 5 and 48 + 4, that is 22, 37 and 52.
  return MakeColor(16 * (cell >> 8) + (bits & 15), 16 * (cell >> 4 & 15) + (bits >> 4 & 15),
                   16 * (cell & 15) + (bits >> 8 & 15));
}

bool Whole(const TColorCache& cache, int cell) {
  return cache.Whole[cell].load(std::memory_order_acquire) != nullptr;
}

TEST(CachedNearestIndex, EqualsAFullScanOnRandomPalettes) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 60; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    auto cache = std::make_unique<TColorCache>();
    // One cell prepared whole, its neighbours asked singly, some often
    // enough to be answered whole on the way.
    const uint32_t near = static_cast<uint32_t>(rng());
    // A count of 2^40 pixels is far above the budgets, which stay within 4096 even for 256
    // candidates, so this cell is sure to be prepared whole.
    PrepareColorCache(*cache, palette, {{CellOf(near), int64_t{1} << 40}}, 1);
    for (int k = 0; k < 4000; ++k) {
      // The mask flips the low five bits of each byte. Four of them move the color inside its cell
      // and the fifth crosses into the neighbour, so the questions fall on 8 cells, about 500 to
      // each.
      const uint32_t color = near ^ (static_cast<uint32_t>(rng()) & 0x1F1F1F1Fu);
      ASSERT_EQ(CachedNearestIndex(*cache, color, palette), FullScan(color, palette))
          << "trial " << trial;
    }
  }
}

class CachedTies : public testing::TestWithParam<test::TTieCase> {};

TEST_P(CachedTies, LowestIndexWinsSinglyAndWhole) {
  const test::TTieCase& c = GetParam();
  auto single = std::make_unique<TColorCache>();
  EXPECT_EQ(CachedNearestIndex(*single, c.color, c.palette), c.expected);
  // This holds only while the budget for each tie palette is above one question; otherwise the
  // single lookup before it would already have made the cell whole.
  EXPECT_FALSE(Whole(*single, CellOf(c.color)));
  auto whole = std::make_unique<TColorCache>();
  PrepareColorCache(*whole, c.palette, {{CellOf(c.color), int64_t{1} << 40}}, 1);
  EXPECT_TRUE(Whole(*whole, CellOf(c.color)));
  EXPECT_EQ(CachedNearestIndex(*whole, c.color, c.palette), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CachedTies, testing::ValuesIn(test::TieCases()),
                         [](const auto& info) { return info.param.name; });

TEST(CachedNearestIndex, NewCacheAnswersForTheNewPalette) {
  TPalette palette = {Px(90, 90, 90), Px(0, 0, 0)};
  auto cache = std::make_unique<TColorCache>();
  EXPECT_EQ(CachedNearestIndex(*cache, Px(1, 1, 1), palette), 1);
  palette = {Px(0, 0, 0), Px(90, 90, 90)};
  // A cache belongs to one palette, so a changed palette gets a fresh one. Here the same color
  // moves from index 1 to index 0, and an answer kept from the old palette would show up as 1.
  cache = std::make_unique<TColorCache>();
  EXPECT_EQ(CachedNearestIndex(*cache, Px(1, 1, 1), palette), 0);
}

TEST(CachedNearestIndex, FourthByteNeverChangesTheAnswer) {
  std::mt19937 rng(77);
  const TPalette palette = RandomPalette(rng, 5);
  auto cache = std::make_unique<TColorCache>();
  for (int k = 0; k < 2000; ++k) {
    const uint32_t color = static_cast<uint32_t>(rng()) & 0xFFFFFF;
    const int expected = FullScan(color, palette);
    // The color with a fourth byte is asked first, so anything the cache keeps from that question
    // must also be right for the plain color asked next.
    ASSERT_EQ(CachedNearestIndex(*cache, color | 0xAB000000u, palette), expected);
    ASSERT_EQ(CachedNearestIndex(*cache, color, palette), expected);
  }
  // And in a cell answered whole.
  const int cell = CellOf(Px(200, 10, 90));
  PrepareColorCache(*cache, palette, {{cell, int64_t{1} << 40}}, 1);
  for (uint32_t bits = 0; bits < 4096; bits += 7) {
    const uint32_t color = ColorIn(cell, bits);
    ASSERT_EQ(CachedNearestIndex(*cache, color | 0x5C000000u, palette), FullScan(color, palette));
  }
}

TEST(PrepareColorCache, AnswersEveryColorOfAWholeCell) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 6; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    auto cache = std::make_unique<TColorCache>();
    const int cell = std::uniform_int_distribution<int>(0, kCellCount - 1)(rng);
    PrepareColorCache(*cache, palette, {{cell, int64_t{1} << 40}}, 1);
    ASSERT_TRUE(Whole(*cache, cell));
    // The 4096 values of bits are 16 x 16 x 16, so each color of the cell is asked exactly once.
    for (uint32_t bits = 0; bits < 4096; ++bits) {
      const uint32_t key = ColorIn(cell, bits);
      ASSERT_EQ(CachedNearestIndex(*cache, key, palette), FullScan(key, palette)) << trial;
    }
  }
}

// Whole before the mapping exactly the cells whose pixels reach the budget;
// the others get their list and wait for their questions.
TEST(PrepareColorCache, AnswersWholeTheCellsWhosePixelsPayForIt) {
  std::mt19937 rng(8);
  const TPalette palette = RandomPalette(rng, 2);
  const int paying = CellOf(Px(100, 100, 100)), short_ = CellOf(Px(20, 200, 20));
  const int payingBudget = WholeCellBudget(CandidateCount(palette, paying));
  const int shortBudget = WholeCellBudget(CandidateCount(palette, short_));
  auto cache = std::make_unique<TColorCache>();
  // The two counts sit on either side of the limit: a count equal to the budget pays for the cell,
  // one pixel fewer does not.
  PrepareColorCache(*cache, palette, {{paying, payingBudget}, {short_, shortBudget - 1}}, 2);
  EXPECT_TRUE(Whole(*cache, paying));
  EXPECT_FALSE(Whole(*cache, short_));
  EXPECT_NE(cache->Cells[short_].List.load(), nullptr);
  const uint32_t color = ColorIn(short_, 1234);
  EXPECT_EQ(CachedNearestIndex(*cache, color, palette), FullScan(color, palette));
}

// A cell is answered singly until its single answers reach the budget, and
// whole from then on.
TEST(CachedNearestIndex, AnswersACellWholeOnceItsSingleAnswersReachTheBudget) {
  std::mt19937 rng(21);
  for (int trial = 0; trial < 4; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    const int cell = std::uniform_int_distribution<int>(0, kCellCount - 1)(rng);
    const int budget = WholeCellBudget(CandidateCount(palette, cell));
    auto cache = std::make_unique<TColorCache>();
    std::uniform_int_distribution<uint32_t> bits(0, 4095);
    // Starting at 1 asks budget - 1 questions, so a budget of 100 means 99 here and the 100th
    // below. Colors are drawn with replacement, so the test also relies on repeated colors
    // counting toward the budget.
    for (int k = 1; k < budget; ++k) {
      const uint32_t color = ColorIn(cell, bits(rng));
      ASSERT_EQ(CachedNearestIndex(*cache, color, palette), FullScan(color, palette));
    }
    EXPECT_FALSE(Whole(*cache, cell)) << trial;
    const uint32_t last = ColorIn(cell, bits(rng));
    EXPECT_EQ(CachedNearestIndex(*cache, last, palette), FullScan(last, palette));
    // The question that reaches the budget makes the cell whole before it returns, with no further
    // call needed.
    EXPECT_TRUE(Whole(*cache, cell)) << trial;
    for (uint32_t b = 0; b < 4096; b += 3) {
      ASSERT_EQ(CachedNearestIndex(*cache, ColorIn(cell, b), palette),
                FullScan(ColorIn(cell, b), palette));
    }
  }
}

TEST(CachedNearestIndex, ThreadsAskingAtOnceGetTheSameAnswers) {
  std::mt19937 rng(64);
  const TPalette palette = RandomPalette(rng, 4);
  // The first two cells, 0x123 and 0x223, are neighbours in channel 0; the third lies far from
  // both.
  const std::vector<int> cells = {CellOf(Px(30, 40, 50)), CellOf(Px(46, 40, 50)),
                                  CellOf(Px(200, 100, 0))};
  auto cache = std::make_unique<TColorCache>();
  constexpr int kThreads = 4, kQuestions = 3000;
  // Each thread counts its mismatches in its own element, so the counters need no lock, and they
  // are read only after every join.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    // The loop variable t is captured by value because it changes while the threads run; the rest
    // is shared by reference and outlives them.
    threads.emplace_back([&, t] {
      std::mt19937 own(static_cast<uint32_t>(t));
      for (int k = 0; k < kQuestions; ++k) {
        const uint32_t color = ColorIn(cells[own() % cells.size()], own() & 4095);
        if (CachedNearestIndex(*cache, color, palette) != FullScan(color, palette)) ++wrong[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  // 12,000 questions over three cells pass every budget.
  for (int cell : cells) EXPECT_TRUE(Whole(*cache, cell)) << cell;
}

TEST(WholeCellBudget, GrowsWithTheCandidates) {
  EXPECT_GE(WholeCellBudget(1), 1);
  EXPECT_LT(WholeCellBudget(1), WholeCellBudget(16));
  EXPECT_LT(WholeCellBudget(16), WholeCellBudget(256));
  // Never beyond what a cell's 4096 colors asked once each would cost.
  EXPECT_LE(WholeCellBudget(256), 4096);
}

TEST(PixelsByCell, SumsEachCellsPixelsInCellOrder) {
  TDistinctColors colors;
  const int a = CellOf(Px(0, 0, 0)), b = CellOf(Px(255, 0, 17));
  colors.Colors = {{Px(1, 2, 3), 5}, {Px(15, 15, 15), 7}, {Px(250, 1, 20), 1}};
  for (int cell = 0; cell <= kCellCount; ++cell) {
    // The colors of a cell run from CellStart[cell] up to CellStart[cell + 1], hence the one extra
    // entry. With a = 0 and b = 0xF01, the entries are 0 at cell 0, 2 for cells 1 to b and 3 after
    // that. Cell a thus gets the first two colors, 5 + 7 = 12 pixels, b gets the third, and the
    // empty cells between are left out of the result.
    colors.CellStart[cell] = cell <= a ? 0 : cell <= b ? 2 : 3;
  }
  const std::vector<TCellPixels> cells = PixelsByCell(colors);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].Cell, a);
  EXPECT_EQ(cells[0].Pixels, 12);
  EXPECT_EQ(cells[1].Cell, b);
  EXPECT_EQ(cells[1].Pixels, 1);
}

TEST(TCacheArena, HandsOutSeparateBlocksFromTheFirstThenTheRest) {
  TCacheArena arena(256, 4096);
  uint8_t* one = arena.Take(100);
  uint8_t* two = arena.Take(64);
  uint8_t* three = arena.Take(100);  // no longer fits the first block
  uint8_t* four = arena.Take(1);
  // 100 bytes take up 128, the next multiple of 64. With two's 64 bytes the first block is filled
  // to 192 of 256, so another 100 cannot fit and three comes from a new block.
  EXPECT_EQ(two - one, 128);
  EXPECT_FALSE(three >= one && three < one + 256);
  EXPECT_EQ(four - three, 128);
  // Each block is its own: writing one leaves the others as they were.
  std::set<uint8_t*> blocks = {one, two, three, four};
  EXPECT_EQ(blocks.size(), 4u);
  // All four blocks are filled before any is read back, so an overlap would show as a value
  // overwritten by a later fill.
  std::fill(one, one + 100, 1);
  std::fill(two, two + 64, 2);
  std::fill(three, three + 100, 3);
  std::fill(four, four + 1, 4);
  EXPECT_EQ(one[99], 1);
  EXPECT_EQ(two[0], 2);
  EXPECT_EQ(three[99], 3);
}

}  // namespace
}  // namespace korvane
