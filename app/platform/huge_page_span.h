// Where a block starts in a mapping made one huge page larger than the
// block, and how much of it is marked for huge pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvane {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// For a block of `bytes` in a mapping of `mappedBytes` at `mapping`: its
// start (the first huge page boundary in the mapping), and the length
// marked, the block rounded up to whole huge pages, but never beyond the
// mapping's end, which may lie closer when the mapping began just below a
// boundary. Past that end the address space belongs to someone else.
struct THugePageSpan {
  uintptr_t Start = 0;
  std::size_t Length = 0;
};

constexpr THugePageSpan HugePageSpan(uintptr_t mapping, std::size_t mappedBytes,
                                     std::size_t bytes) {
  const uintptr_t start = (mapping + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  const std::size_t wholePages = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  return {start, std::min<std::size_t>(wholePages, mapping + mappedBytes - start)};
}

}  // namespace korvane
