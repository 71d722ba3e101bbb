/*
 * Checks the average color distance between an image and its indexed form, and the expansion of a
 * palette into a 256-entry table. Distances are compared exactly, so the expected values are
 * either whole numbers or computed in TExtended.
 */
#include "error_measure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.h"
#include "logical_palette.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;

// The list must hold width * height values in row order; rows are copied singly because their
// stride may exceed the width.
TBitmap Indices(int width, int height, const std::vector<uint8_t>& indices) {
  TBitmap image(width, height, TPixelFormat::pf8bit);
  for (int y = 0; y < height; ++y) {
    std::copy_n(indices.begin() + y * width, width, image.ScanLine(y));
  }
  return image;
}

TEST(AverageError, IsThePlainEuclideanDistance) {
  const TPalette palette = {Px(9, 9, 9), Px(3, 4, 0)};
  // The index selects entry 1, at distance sqrt(9 + 16) = 5 from black. Entry 0 is there to show a
  // wrong lookup.
  EXPECT_EQ(ToLongDouble(AverageError(MakeImage(1, 1, {Px(0, 0, 0)}), Indices(1, 1, {1}), palette)),
            5.0L);
}

TEST(AverageError, AveragesOverEveryPixel) {
  // Distances 5, 0, 0 and sqrt(2): the fourth byte of the source never counts.
  const TPalette palette = {Px(3, 4, 0), Px(1, 1, 0)};
  // The sum and quotient rounded with a 64-bit significand.
  const long double expected = ToLongDouble((TExtended(5) + Sqrt(TExtended(2))) / TExtended(4));
  // The two exact matches add 0 to the sum but still count among the four pixels it is divided by.
  EXPECT_EQ(ToLongDouble(AverageError(
                MakeImage(2, 2, {Px(0, 0, 0), Px(3, 4, 0, 9), Px(1, 1, 0), Px(0, 0, 0)}),
                Indices(2, 2, {0, 0, 1, 1}), palette)),
            expected);
}

// Without pixels there is nothing to divide by, and the result has to be 0.
TEST(AverageError, ImageWithoutPixelsHasNone) {
  const TPalette palette(16, 0);
  EXPECT_EQ(ToLongDouble(AverageError(TBitmap(0, 5, TPixelFormat::pf32bit),
                                      TBitmap(0, 5, TPixelFormat::pf8bit), palette)),
            0.0L);
}

TEST(CreateLogicalPalette, SixteenEntriesThenBlack) {
  TPalette palette(16, 0);
  palette[0] = Px(1, 2, 3);
  palette[15] = Px(250, 251, 252);
  const std::vector<TRGBQuad> table = CreateLogicalPalette(palette);
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[0], (TRGBQuad{1, 2, 3, 0}));
  EXPECT_EQ(table[15], (TRGBQuad{250, 251, 252, 0}));
  for (std::size_t i = 16; i < 256; ++i) EXPECT_EQ(table[i], TRGBQuad{});
}

TEST(CreateLogicalPalette, BlueGreenRedFromChannelsZeroOneTwo) {
  TPalette palette(256, 0);
  // The channels follow different patterns, so swapped ones would show: entry 10 is 10, 245, 5.
  for (int i = 0; i < 256; ++i) palette[i] = Px(i, 255 - i, i / 2);
  const std::vector<TRGBQuad> table = CreateLogicalPalette(palette);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(table[i], (TRGBQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                  static_cast<uint8_t>(i / 2), 0}));
  }
}

}  // namespace
}  // namespace korvane
