#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "huge_page_span.h"
#include "system_pages.h"

namespace korvane {

// Mapped straight from the system and marked for huge pages, so that
// touching 64 MiB costs a few dozen page faults instead of sixteen thousand
// (each fault is expensive in a virtual machine).
TZeroedPages AllocateZeroedPages(std::size_t bytes) {
  // One extra huge page of address space lets the block start on a huge
  // page boundary; fresh anonymous pages are zero.
  if (bytes > SIZE_MAX - kHugePage) throw std::bad_alloc();
  const std::size_t mapped = bytes + kHugePage;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const THugePageSpan span = HugePageSpan(reinterpret_cast<uintptr_t>(p), mapped, bytes);
  // Only a hint: without huge pages the block still works with small ones.
  uint8_t* const start = static_cast<uint8_t*>(p) + (span.Start - reinterpret_cast<uintptr_t>(p));
  madvise(start, span.Length, MADV_HUGEPAGE);
  return TZeroedPages{start, p, mapped};
}

void ReleaseZeroedPages(const TZeroedPages& pages) noexcept {
  munmap(pages.Mapping, pages.MappedBytes);
}

}  // namespace korvane
