// Counting equal keys by sorting them: each run of equal keys in the sorted
// list becomes one key with its count. The work and the memory follow the
// number of keys (twice their bytes), not the size of the key space, which
// is what lets a small image be counted without a table of every color.
// Keys are unsigned 32-bit values of which the caller names how many low
// bits may be set, so a wider key (a color with its alpha byte) takes one
// more pass and nothing else.
#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

struct TKeyRun {
  uint32_t Key;
  int32_t Count;  // how many times the key occurs
  bool operator==(const TKeyRun&) const = default;
};

// Sorts `keys` ascending (every key below 2^keyBits, keyBits 1 to 32) and
// returns one run per distinct key, in ascending key order.
std::vector<TKeyRun> SortedKeyRuns(std::vector<uint32_t>& keys, int keyBits);

}  // namespace korvane
