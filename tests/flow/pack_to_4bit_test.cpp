/*
 * Checks that PackTo4Bit packs 8-bit rows two pixels to a byte, keeps at most the first sixteen
 * table entries and refuses input it cannot pack. EightBit builds the 8-bit sources from literal
 * rows, and PackedRow cuts out the bytes that hold pixels, so the width cases compare whole rows.
 * Packing works in place, so a test that needs the earlier table copies it before the call.
 */
#include "pack_to_4bit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace korvane {
namespace {

// rows must not be empty: the first row sets the width, and a longer row after it would be written
// past that width.
TBitmap EightBit(const std::vector<std::vector<uint8_t>>& rows, int tableSize = 256) {
  TBitmap bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                 TPixelFormat::pf8bit);
  std::vector<TRGBQuad> table(tableSize);
  for (int i = 0; i < tableSize; ++i) {
    // Entries differ from one another, entry 3 being {3, 252, 7, 0}, so a shifted or reordered
    // table compares unequal.
    table[i] = TRGBQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
  }
  bitmap.SetColorTable(table);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) bitmap.ScanLine(y)[x] = rows[y][x];
  }
  return bitmap;
}

std::vector<uint8_t> PackedRow(const TBitmap& bitmap, int y) {
  const uint8_t* row = bitmap.ScanLine(y);
  // Rounds up to whole bytes, 9 pixels giving (9 + 1) / 2 = 5, and leaves out any padding behind
  // them.
  return {row, row + (bitmap.Width() + 1) / 2};
}

struct TPackCase {
  std::vector<uint8_t> Row;
  std::vector<uint8_t> Packed;
};

class PackRowTest : public testing::TestWithParam<TPackCase> {};

TEST_P(PackRowTest, PutsTheLeftPixelInTheHighNibble) {
  const TPackCase& c = GetParam();
  // The same row twice, so that a wrong step between rows shows in row 1.
  TBitmap bitmap = EightBit({c.Row, c.Row});
  PackTo4Bit(bitmap);
  ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(bitmap.Width(), static_cast<int>(c.Row.size()));
  EXPECT_EQ(PackedRow(bitmap, 0), c.Packed);
  EXPECT_EQ(PackedRow(bitmap, 1), c.Packed);
}

// Odd widths end with the last pixel alone in a high nibble, low nibble 0.
INSTANTIATE_TEST_SUITE_P(Widths, PackRowTest,
                         testing::Values(TPackCase{{0x3}, {0x30}}, TPackCase{{0x1, 0x2}, {0x12}},
                                         TPackCase{{0xF, 0xE, 0xD}, {0xFE, 0xD0}},
                                         TPackCase{{0, 15, 15, 0}, {0x0F, 0xF0}},
                                         TPackCase{{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                   {0x12, 0x34, 0x56, 0x78, 0x90}}));

TEST(PackTo4BitTest, KeepsTheFirstSixteenTableEntries) {
  TBitmap bitmap = EightBit({{0, 1}});
  const std::vector<TRGBQuad> first16(bitmap.ColorTable().begin(),
                                      bitmap.ColorTable().begin() + 16);
  PackTo4Bit(bitmap);
  EXPECT_EQ(bitmap.ColorTable(), first16);
}

TEST(PackTo4BitTest, KeepsAShorterTableWhole) {
  TBitmap bitmap = EightBit({{0, 3}}, 4);
  const std::vector<TRGBQuad> table = bitmap.ColorTable();
  PackTo4Bit(bitmap);
  EXPECT_EQ(bitmap.ColorTable(), table);
}

TEST(PackTo4BitTest, RefusesAnIndexThatNeedsMoreThanFourBits) {
  TBitmap bitmap = EightBit({{1, 16, 2}});
  EXPECT_THROW(PackTo4Bit(bitmap), std::invalid_argument);
  // A refused bitmap must still be 8-bit, although the pixel before the 16 would have fitted.
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
}

TEST(PackTo4BitTest, RefusesAnImageThatIsNot8Bit) {
  TBitmap bitmap(2, 2, TPixelFormat::pf24bit);
  EXPECT_THROW(PackTo4Bit(bitmap), std::invalid_argument);
}

}  // namespace
}  // namespace korvane
