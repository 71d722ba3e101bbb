// Zero-filled memory for the large blocks of a reduction: the histogram and
// the pixel buffers. Blocks of a few MiB and more are the system's own fresh
// pages (zeroed_pages.h: huge pages on Linux, so that touching 64 MiB costs a
// few dozen page faults instead of sixteen thousand); smaller ones come from
// calloc.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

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

  uint8_t* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void Release() noexcept;
  void Take(TLargeBlock& other) noexcept {
    data_ = other.data_;
    mapping_ = other.mapping_;
    mappedBytes_ = other.mappedBytes_;
    other.data_ = nullptr;
    other.mapping_ = nullptr;
    other.mappedBytes_ = 0;
  }

  uint8_t* data_ = nullptr;
  void* mapping_ = nullptr;  // null when the block came from calloc
  std::size_t mappedBytes_ = 0;
};

}  // namespace korvane
