// The one thing the engine asks of the operating system: fresh zero-filled
// pages for its largest blocks, which come cheaper from the system's page
// allocator than from the heap (huge pages where the system has them). The
// implementations for each system live with the rest of the program's system
// calls; the engine only declares what it needs.
#pragma once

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

}  // namespace korvane
