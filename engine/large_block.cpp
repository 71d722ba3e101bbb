#include "large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace korvane {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a huge page would mostly hold zeros nobody asked for.
constexpr std::size_t kMapThreshold = std::size_t{4} << 20;

}  // namespace

TLargeBlock::TLargeBlock(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes < kMapThreshold) {
    data_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!data_) throw std::bad_alloc();
    return;
  }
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
  mapping_ = p;
  mappedBytes_ = mapped;
  data_ = reinterpret_cast<uint8_t*>(aligned);
}

void TLargeBlock::Release() noexcept {
  if (mapping_) {
    munmap(mapping_, mappedBytes_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  mapping_ = nullptr;
  mappedBytes_ = 0;
}

}  // namespace korvane
