#include "large_block.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvane {

namespace {

// Below this a page allocation (a huge page on Linux) would mostly hold
// zeros nobody asked for.
constexpr std::size_t kPagesThreshold = std::size_t{4} << 20;

// Set once by the program at its start; read by every thread that makes a
// block.
std::atomic<const TPageSource*> pageSource{nullptr};

}  // namespace

void UsePageSource(const TPageSource* source) noexcept {
  pageSource.store(source, std::memory_order_release);
}

TLargeBlock::TLargeBlock(std::size_t bytes) {
  if (bytes == 0) return;
  const TPageSource* source = pageSource.load(std::memory_order_acquire);
  if (bytes < kPagesThreshold || source == nullptr) {
    pages_.Data = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!pages_.Data) throw std::bad_alloc();
    return;
  }
  pages_ = source->Allocate(bytes);
  source_ = source;
}

void TLargeBlock::Release() noexcept {
  if (source_ != nullptr) {
    source_->Release(pages_);
  } else {
    std::free(pages_.Data);
  }
  pages_ = TZeroedPages{};
  source_ = nullptr;
}

}  // namespace korvane
