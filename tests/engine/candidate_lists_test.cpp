/*
 * Checks that the nearest palette index found through a cell's candidate list equals the one a
 * full scan gives. Colors fall into cells of 16 values a channel; BuildCandidates fills a
 * TCandidates for one cell, and NearestCandidate or NearestForColors then searches its Block. Such
 * a list serves only colors of its own cell, so ListNearest derives the cell from the very key it
 * looks up. AllCandidates is the exception, as its list takes in the whole palette. Fixed seeds
 * make a failing trial repeatable.
 */
#include "candidate_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine_test_support.h"
#include "nearest_oracle.h"

namespace korvane {
namespace {

using test::FullScan;
using test::Px;
using test::RandomPalette;

// The single answer as the mapping gives it: the cell's list, then a scan.
int ListNearest(uint32_t key, const TPalette& palette) {
  auto candidates = std::make_unique<TCandidates>();
  BuildCandidates(palette, CellOf(key), *candidates);
  return NearestCandidate(candidates->Block, candidates->Padded, key);
}

TEST(NearestCandidate, EqualsAFullScanOnRandomPalettes) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 120; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    for (int k = 0; k < 1500; ++k) {
      const uint32_t color = static_cast<uint32_t>(rng());
      ASSERT_EQ(ListNearest(color, palette), FullScan(color, palette)) << "trial " << trial;
    }
  }
}

TEST(AllCandidates, ScanEqualsAFullScan) {
  std::mt19937 rng(808);
  // One object serves every trial, so AllCandidates has to replace the Count, Padded and Block
  // left by the palette before.
  auto all = std::make_unique<TCandidates>();
  for (int trial = 0; trial < 24; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    AllCandidates(palette, *all);
    ASSERT_EQ(all->Count, static_cast<int>(palette.size()));
    for (int k = 0; k < 500; ++k) {
      const uint32_t color = static_cast<uint32_t>(rng());
      ASSERT_EQ(NearestCandidate(all->Block, all->Padded, color), FullScan(color, palette))
          << "trial " << trial;
    }
  }
}

TEST(NearestCandidate, EqualsAFullScanOnEveryCellBorder) {
  std::mt19937 rng(99);
  const TPalette palette = RandomPalette(rng, 1);
  // Pairs such as 15 and 16 or 127 and 128 lie on either side of a cell border: 15 >> 4 is 0, 16
  // >> 4 is 1.
  for (int a : {0, 15, 16, 31, 32, 127, 128, 239, 240, 255}) {
    for (int b : {0, 15, 16, 128, 255}) {
      for (uint32_t key : {Px(a, b, 15), Px(b, a, 16), Px(16, b, a)}) {
        EXPECT_EQ(ListNearest(key, palette), FullScan(key, palette));
      }
    }
  }
}

// The batch scan that answers whole cells gives each color the single
// scan's answer.
TEST(NearestForColors, EqualsTheSingleScan) {
  std::mt19937 rng(4242);
  for (int trial = 0; trial < 24; ++trial) {
    const TPalette palette = RandomPalette(rng, trial);
    const int cell = std::uniform_int_distribution<int>(0, kCellCount - 1)(rng);
    auto candidates = std::make_unique<TCandidates>();
    BuildCandidates(palette, cell, *candidates);
    // More colors than one batch holds, so that the batches' seam is crossed.
    constexpr int n = 600;
    std::vector<int32_t> k0(n), k1(n), k2(n), nearest(n);
    std::uniform_int_distribution<int> low(0, 15);
    for (int i = 0; i < n; ++i) {
      // A cell number packs three 4-bit coordinates. Cell 291 is 0x123, so its channels are drawn
      // from 16 to 31, 32 to 47 and 48 to 63.
      k0[i] = 16 * (cell >> 8) + low(rng);
      k1[i] = 16 * (cell >> 4 & 15) + low(rng);
      k2[i] = 16 * (cell & 15) + low(rng);
    }
    NearestForColors(candidates->Block, candidates->Count, k0.data(), k1.data(), k2.data(), n,
                     nearest.data());
    for (int i = 0; i < n; ++i) {
      const uint32_t key = MakeColor(k0[i], k1[i], k2[i]);
      ASSERT_EQ(nearest[i], FullScan(key, palette)) << "trial " << trial << " color " << i;
    }
  }
}

class NearestTies : public testing::TestWithParam<test::TTieCase> {};

TEST_P(NearestTies, LowestIndexWins) {
  const test::TTieCase& c = GetParam();
  EXPECT_EQ(ListNearest(c.color, c.palette), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestTies, testing::ValuesIn(test::TieCases()),
                         [](const auto& info) { return info.param.name; });

TEST(BuildCandidates, ListIsAscendingAndNeverEmpty) {
  std::mt19937 rng(5);
  const TPalette palette = RandomPalette(rng, 2);
  auto candidates = std::make_unique<TCandidates>();
  for (int cell = 0; cell < kCellCount; cell += 37) {
    BuildCandidates(palette, cell, *candidates);
    ASSERT_GT(candidates->Count, 0);
    // The indices follow three runs of Padded entries. Only the first Count of them are read,
    // which keeps padding out of the checks.
    const int32_t* indices = candidates->Block + 3 * candidates->Padded;
    const std::vector<int32_t> list(indices, indices + candidates->Count);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // is_sorted lets equal neighbours pass; this rules them out, so the indices ascend strictly.
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
  }
}

}  // namespace
}  // namespace korvane
