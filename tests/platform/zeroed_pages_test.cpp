// The system's zero-filled pages, as the engine's large blocks get them:
// what comes back is zero, writable and inside its mapping.
#include "system_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace korvane {
namespace {

TEST(ZeroedPages, AreZeroWritableAndInsideTheirMapping) {
  for (const std::size_t bytes :
       {std::size_t{1}, (std::size_t{2} << 20) + 1, std::size_t{5} << 20}) {
    const TZeroedPages pages = AllocateZeroedPages(bytes);
    ASSERT_NE(pages.Data, nullptr);
    const auto* mapping = static_cast<const uint8_t*>(pages.Mapping);
    EXPECT_GE(pages.Data, mapping) << bytes;
    EXPECT_LE(pages.Data + bytes, mapping + pages.MappedBytes) << bytes;
    EXPECT_TRUE(std::all_of(pages.Data, pages.Data + bytes, [](uint8_t b) { return b == 0; }))
        << bytes;
    std::fill(pages.Data, pages.Data + bytes, uint8_t{0xA5});
    EXPECT_EQ(pages.Data[bytes - 1], 0xA5) << bytes;
    ReleaseZeroedPages(pages);
  }
}

}  // namespace
}  // namespace korvane
