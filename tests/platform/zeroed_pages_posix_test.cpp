// Where a block starts in the mapping the POSIX half makes, and how much of
// it is marked for huge pages.
#include "huge_page_span.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

constexpr uintptr_t kBoundary = uintptr_t{0x40000000};
constexpr std::size_t kPage = 4096;

TEST(HugePageSpan, StartsAtABoundaryAndEndsInsideTheMapping) {
  const struct {
    const char* Case;
    uintptr_t Mapping;
    std::size_t Bytes;
    uintptr_t Start;
    std::size_t Length;
  } cases[] = {
      {"mapping on a boundary", kBoundary, 1, kBoundary, kHugePage},
      {"one page past a boundary", kBoundary + kPage, kHugePage, kBoundary + kHugePage, kHugePage},
      {"whole huge pages", kBoundary + kPage, 3 * kHugePage, kBoundary + kHugePage, 3 * kHugePage},
      // The block's last huge page would reach one page past the mapping:
      // the mark stops at its end.
      {"one page below a boundary", kBoundary - kPage, kHugePage + 1, kBoundary,
       kHugePage + 1 + kHugePage - kPage},
      {"nothing asked", kBoundary + kPage, 0, kBoundary + kHugePage, 0},
  };
  for (const auto& c : cases) {
    const std::size_t mapped = c.Bytes + kHugePage;
    const THugePageSpan span = HugePageSpan(c.Mapping, mapped, c.Bytes);
    EXPECT_EQ(span.Start, c.Start) << c.Case;
    EXPECT_EQ(span.Length, c.Length) << c.Case;
    // The block fits between its start and the mapping's end, and so does
    // the mark.
    EXPECT_LE(span.Start + c.Bytes, c.Mapping + mapped) << c.Case;
    EXPECT_LE(span.Start + span.Length, c.Mapping + mapped) << c.Case;
  }
}

}  // namespace
}  // namespace korvane
