// Zero-filled memory for the large blocks of a reduction: the histogram and
// the pixel buffers. Blocks of a few MiB and more are cheapest as fresh
// pages from the system (huge pages on Linux, so that touching 64 MiB costs
// a few dozen page faults instead of sixteen thousand). The engine asks the
// system for nothing itself: a program hands it a page source once, before
// its first image (the platform layer's UseSystemPages). Without one, and
// for smaller blocks, the memory comes from calloc: the same results, only
// more page faults.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

// Fresh zero-filled pages, as a page source hands them out.
struct TZeroedPages {
  uint8_t* Data = nullptr;  // at least the requested bytes, all zero
  void* Mapping = nullptr;  // what the source's Release gives back
  std::size_t MappedBytes = 0;
};

struct TPageSource {
  // Throws std::bad_alloc when the memory cannot be had.
  TZeroedPages (*Allocate)(std::size_t bytes);
  void (*Release)(const TZeroedPages& pages) noexcept;
};

// Blocks made from now on come from `source` (null: from calloc). Each block
// goes back to the source it came from, so a block made before the call is
// released as it was made.
void UsePageSource(const TPageSource* source) noexcept;

class TLargeBlock {
 public:
  TLargeBlock() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit TLargeBlock(std::size_t bytes);
  ~TLargeBlock() { Release(); }

  TLargeBlock(TLargeBlock&& other) noexcept { Take(other); }
  TLargeBlock& operator=(TLargeBlock&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }
  TLargeBlock(const TLargeBlock&) = delete;
  TLargeBlock& operator=(const TLargeBlock&) = delete;

  uint8_t* get() const { return pages_.Data; }
  explicit operator bool() const { return pages_.Data != nullptr; }

 private:
  void Release() noexcept;
  void Take(TLargeBlock& other) noexcept {
    pages_ = other.pages_;
    source_ = other.source_;
    other.pages_ = TZeroedPages{};
    other.source_ = nullptr;
  }

  TZeroedPages pages_;
  const TPageSource* source_ = nullptr;  // null when the block came from calloc
};

}  // namespace korvane
