#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "zeroed_pages.h"

namespace korvane {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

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
  const auto address = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (address + kHugePage - 1) & ~(kHugePage - 1);
  // Only a hint: without huge pages the block still works with small ones.
  madvise(reinterpret_cast<void*>(aligned), (bytes + kHugePage - 1) & ~(kHugePage - 1),
          MADV_HUGEPAGE);
  return TZeroedPages{reinterpret_cast<uint8_t*>(aligned), p, mapped};
}

void ReleaseZeroedPages(const TZeroedPages& pages) noexcept {
  munmap(pages.Mapping, pages.MappedBytes);
}

}  // namespace korvane
