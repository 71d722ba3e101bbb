#include "large_block.h"

#include <cstdlib>
#include <new>

#include "zeroed_pages.h"

namespace korvane {

namespace {

// Below this a page allocation (a huge page on Linux) would mostly hold
// zeros nobody asked for.
constexpr std::size_t kPagesThreshold = std::size_t{4} << 20;

}  // namespace

TLargeBlock::TLargeBlock(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes < kPagesThreshold) {
    data_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!data_) throw std::bad_alloc();
    return;
  }
  const TZeroedPages pages = AllocateZeroedPages(bytes);
  data_ = pages.Data;
  mapping_ = pages.Mapping;
  mappedBytes_ = pages.MappedBytes;
}

void TLargeBlock::Release() noexcept {
  if (mapping_) {
    ReleaseZeroedPages(TZeroedPages{data_, mapping_, mappedBytes_});
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  mapping_ = nullptr;
  mappedBytes_ = 0;
}

}  // namespace korvane
