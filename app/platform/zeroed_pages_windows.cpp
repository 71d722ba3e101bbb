#include <windows.h>

#include <new>

#include "system_pages.h"

namespace korvane {

// Committed pages are zero when first touched, and are only backed by memory
// then. Large pages need a privilege an ordinary user lacks, so plain ones.
TZeroedPages AllocateZeroedPages(std::size_t bytes) {
  void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!p) throw std::bad_alloc();
  return TZeroedPages{static_cast<uint8_t*>(p), p, bytes};
}

void ReleaseZeroedPages(const TZeroedPages& pages) noexcept {
  VirtualFree(pages.Mapping, 0, MEM_RELEASE);
}

}  // namespace korvane
