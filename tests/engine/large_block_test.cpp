// The engine's large blocks: zero from calloc when no page source is given,
// from the source for blocks of a few MiB and more once one is, and each
// given back to the source it came from.
#include "large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace korvane {
namespace {

constexpr std::size_t kLarge = std::size_t{8} << 20;

bool AllZero(const TLargeBlock& block, std::size_t bytes) {
  return std::all_of(block.get(), block.get() + bytes, [](uint8_t b) { return b == 0; });
}

// A source that hands out calloc's memory and counts what it hands out and
// takes back.
struct TCountingSource {
  static inline int Allocated = 0;
  static inline int Released = 0;
  static TZeroedPages Allocate(std::size_t bytes) {
    ++Allocated;
    void* memory = std::calloc(bytes, 1);
    if (memory == nullptr) throw std::bad_alloc();
    return {static_cast<uint8_t*>(memory), memory, bytes};
  }
  static void Release(const TZeroedPages& pages) noexcept {
    ++Released;
    std::free(pages.Mapping);
  }
};

constexpr TPageSource kCounting{&TCountingSource::Allocate, &TCountingSource::Release};

// Gives the engine the source for the test's length, and none afterwards.
class TWithSource {
 public:
  explicit TWithSource(const TPageSource* source) { UsePageSource(source); }
  ~TWithSource() { UsePageSource(nullptr); }
};

TEST(LargeBlock, WithoutASourceComesZeroFromCalloc) {
  TLargeBlock small(100), large(kLarge);
  ASSERT_TRUE(small);
  ASSERT_TRUE(large);
  EXPECT_TRUE(AllZero(small, 100));
  EXPECT_TRUE(AllZero(large, kLarge));
  EXPECT_FALSE(TLargeBlock(0));
}

TEST(LargeBlock, LargeBlocksComeFromTheSourceAndGoBackToIt) {
  TCountingSource::Allocated = TCountingSource::Released = 0;
  {
    TWithSource with(&kCounting);
    TLargeBlock small(100), large(kLarge);
    EXPECT_EQ(TCountingSource::Allocated, 1);
    EXPECT_TRUE(AllZero(large, kLarge));
    // Moved, the block still goes back once.
    TLargeBlock moved(std::move(large));
    large = TLargeBlock(kLarge);
    EXPECT_EQ(TCountingSource::Allocated, 2);
  }
  EXPECT_EQ(TCountingSource::Released, 2);
}

TEST(LargeBlock, ABlockMadeBeforeTheSourceChangedGoesBackWhereItCameFrom) {
  TCountingSource::Allocated = TCountingSource::Released = 0;
  std::vector<TLargeBlock> blocks;
  {
    TWithSource with(&kCounting);
    blocks.emplace_back(kLarge);
  }
  blocks.emplace_back(kLarge);  // from calloc
  EXPECT_EQ(TCountingSource::Allocated, 1);
  blocks.clear();
  EXPECT_EQ(TCountingSource::Released, 1);
}

}  // namespace
}  // namespace korvane
