// Memory a conversion frees stays with the allocator for the next one
// instead of going back to the system, to be faulted in again.
#include "freed_memory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <vector>

namespace korvane {
namespace {

TEST(FreedMemoryPosix, StaysForTheNextAllocations) {
  KeepFreedMemoryForReuse();
  if (mallinfo2().arena == 0) GTEST_SKIP() << "another allocator (a sanitizer's) is in use";
  // More than the allocator's own threshold ever grows to (64 MiB), in
  // blocks small enough to come from its pool rather than from the system.
  constexpr std::size_t kBlocks = 96 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(kBlocks);
  for (std::size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(std::make_unique<char[]>(1000));
    blocks.back()[0] = char(i);
  }
  const std::size_t held = mallinfo2().arena;
  ASSERT_GE(held, kBlocks * 1000);
  blocks.clear();
  EXPECT_GE(mallinfo2().arena, held);
}

}  // namespace
}  // namespace korvane
