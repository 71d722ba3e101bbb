// The engine's one request to the operating system, and the only place in
// engine/ that calls it: fresh zero-filled pages for its largest blocks,
// which come cheaper from the system's page allocator than from the heap
// (huge pages where the system has them). zeroed_pages_posix.cpp and
// zeroed_pages_windows.cpp hold the two systems' halves, the build choosing
// one, so the engine needs nothing of the application to link.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvane {

struct TZeroedPages {
  uint8_t* Data = nullptr;  // at least the requested bytes, all zero
  void* Mapping = nullptr;  // what ReleaseZeroedPages gives back
  std::size_t MappedBytes = 0;
};

// Throws std::bad_alloc when the memory cannot be had.
TZeroedPages AllocateZeroedPages(std::size_t bytes);
void ReleaseZeroedPages(const TZeroedPages& pages) noexcept;

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Where a block of `bytes` starts in a mapping of `mappedBytes` at `mapping`
// (the first huge page boundary in it), and how much of it is marked for
// huge pages: the block rounded up to whole huge pages, but never beyond the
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
