#include "key_runs.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace korvane {

namespace {

constexpr int kDigitBits = 8;
constexpr int kDigits = 1 << kDigitBits;
constexpr int kMaxPasses = 32 / kDigitBits;

// A least-significant-digit radix sort, one pass per byte of the key: it
// reads the keys once for every byte's digit counts, then moves them once
// per byte, skipping a byte that all keys share (small images often keep
// one channel's high nibble, for instance). The passes keep the order of
// equal digits, so each leaves the keys sorted on all bytes so far.
void RadixSort(std::vector<uint32_t>& keys, int passes) {
  std::array<std::array<uint32_t, kDigits>, kMaxPasses> counts{};
  for (const uint32_t key : keys) {
    for (int pass = 0; pass < passes; ++pass) ++counts[pass][key >> (kDigitBits * pass) & 0xFF];
  }
  std::vector<uint32_t> scratch(keys.size());
  for (int pass = 0; pass < passes; ++pass) {
    std::array<uint32_t, kDigits>& count = counts[pass];
    const int shift = kDigitBits * pass;
    if (count[keys.front() >> shift & 0xFF] == keys.size()) continue;
    uint32_t start = 0;
    for (uint32_t& n : count) start += std::exchange(n, start);
    for (const uint32_t key : keys) scratch[count[key >> shift & 0xFF]++] = key;
    keys.swap(scratch);
  }
}

}  // namespace

std::vector<TKeyRun> SortedKeyRuns(std::vector<uint32_t>& keys, int keyBits) {
  if (keyBits < 1 || keyBits > 32) throw std::invalid_argument("keys of 1 to 32 bits");
  std::vector<TKeyRun> runs;
  if (keys.empty()) return runs;
  RadixSort(keys, (keyBits + kDigitBits - 1) / kDigitBits);
  std::size_t distinct = 1;
  for (std::size_t i = 1; i < keys.size(); ++i) distinct += keys[i] != keys[i - 1];
  runs.reserve(distinct);
  std::size_t first = 0;
  for (std::size_t i = 1; i <= keys.size(); ++i) {
    if (i == keys.size() || keys[i] != keys[first]) {
      runs.push_back({keys[first], static_cast<int32_t>(i - first)});
      first = i;
    }
  }
  return runs;
}

}  // namespace korvane
