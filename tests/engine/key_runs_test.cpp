/*
 * Checks SortedKeyRuns against a plain reference that sorts by comparison and counts neighbours.
 * Fixed lists and seeded noise go through both, and the runs must match exactly, in keys, counts
 * and order. The list handed in must also come back sorted, since it is reordered in place. An
 * empty list gives no runs, and a width outside 1 to 32 bits throws.
 */
#include "key_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The runs of a list, the slow way: a comparison sort, then counting.
std::vector<TKeyRun> PlainRuns(std::vector<uint32_t> keys) {
  std::sort(keys.begin(), keys.end());
  std::vector<TKeyRun> runs;
  for (const uint32_t key : keys) {
    // Looking only at the last run is enough because the sort has put equal keys side by side.
    if (!runs.empty() && runs.back().Key == key) {
      ++runs.back().Count;
    } else {
      runs.push_back({key, 1});
    }
  }
  return runs;
}

std::vector<uint32_t> Scrambled(int n, uint32_t mask, uint32_t seed) {
  std::vector<uint32_t> keys;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Folding the high bits down matters because the low bits of this generator repeat after short
    // periods; the fixed seed keeps each list the same on every run.
    keys.push_back((seed ^ seed >> 15) & mask);
  }
  return keys;
}

struct TKeysCase {
  const char* name;
  std::vector<uint32_t> keys;
  int bits;
};

TEST(SortedKeyRuns, CountsEveryKeyOnceInAscendingOrder) {
  std::vector<uint32_t> repeats = Scrambled(3000, 0xFF00FF, 5);
  // Nine bits survive, so at most 512 distinct keys: 0xAB00CD becomes 0xA000C1.
  for (uint32_t& key : repeats) key &= 0xF000F0 | (key & 1);  // few keys, long runs
  std::vector<uint32_t> descending;
  // The largest step, 599 * 977 = 585223, stays below 0xFFFFFF, so nothing wraps and the order
  // holds.
  for (uint32_t key = 0; key < 600; ++key) descending.push_back(0xFFFFFF - key * 977);
  const TKeysCase cases[] = {
      {"one key", {0xABCDEF}, 24},
      {"one key many times", std::vector<uint32_t>(70, 0x123456), 24},
      {"extremes", {0xFFFFFF, 0, 0xFFFFFF, 1, 0x800000, 0}, 24},
      {"24-bit noise", Scrambled(5000, 0xFFFFFF, 1), 24},
      {"repeats", repeats, 24},
      {"descending", descending, 24},
      // Every key shares its low and middle bytes: those passes are skipped,
      // the top one still sorts.
      {"only the top byte differs",
       {0x7F0000 | 0x00AA55, 0x010000 | 0x00AA55, 0x400000 | 0x00AA55, 0x010000 | 0x00AA55},
       24},
      {"only the low byte differs", {0x3311F0, 0x331100, 0x3311F0, 0x33117F}, 24},
      // The fourth byte of a wider key sorts above the other three.
      {"32-bit keys", {0xFF000000, 0x00FFFFFF, 0x80000001, 0x80000000, 0x00FFFFFF}, 32},
      {"32-bit noise", Scrambled(4000, 0xFFFFFFFF, 3), 32},
      {"12-bit keys", Scrambled(900, 0xFFF, 4), 12},
  };
  for (const TKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so that the reference below still starts from the unsorted keys.
    std::vector<uint32_t> keys = c.keys;
    const std::vector<TKeyRun> runs = SortedKeyRuns(keys, c.bits);
    EXPECT_EQ(runs, PlainRuns(c.keys));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  }
}

TEST(SortedKeyRuns, NoKeysNoRuns) {
  std::vector<uint32_t> keys;
  EXPECT_TRUE(SortedKeyRuns(keys, 24).empty());
}

TEST(SortedKeyRuns, RefusesKeyWidthsOutsideOneTo32Bits) {
  for (const int bits : {0, 33, -1}) {
    std::vector<uint32_t> keys = {1, 2};
    EXPECT_THROW(SortedKeyRuns(keys, bits), std::invalid_argument) << bits << " bits";
  }
}

}  // namespace
}  // namespace korvane
