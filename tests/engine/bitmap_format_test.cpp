// Pixel-format conversions of the raster image: every format must reach the
// engine's 32-bit form with the right channel bytes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "bitmap.h"
#include "engine_test_support.h"

namespace korvane {
namespace {

using test::PixelsOf;
using test::Px;

// The bytes are copied as they lie in memory and nothing checks their number, so they must fit in
// one row of the given format and width.
TBitmap OneRow(TPixelFormat format, std::initializer_list<uint8_t> bytes, int width) {
  TBitmap image(width, 1, format);
  std::copy(bytes.begin(), bytes.end(), image.ScanLine(0));
  return image;
}

// Three entries are fewer than four or eight bits can address, which leaves room for an index past
// the end. The 99 is there to be noticed if a table's fourth byte ever got into a pixel.
const std::vector<TRGBQuad> kTable = {{10, 20, 30, 99}, {40, 50, 60, 0}, {70, 80, 90, 0}};

struct TConversionCase {
  const char* name;
  TPixelFormat format;
  // One row as stored, with 16-bit pixels low byte first: 0x1F, 0x02 is 0x021F, which in 5-5-5 is
  // blue 31, green 16 and red 0.
  std::vector<uint8_t> bytes;
  int width;
  std::vector<uint32_t> expected;  // as 32-bit pixels
};

class ConversionTo32 : public testing::TestWithParam<TConversionCase> {};

TEST_P(ConversionTo32, GivesChannelBytesAndFourthByte) {
  const TConversionCase& c = GetParam();
  TBitmap image(c.width, 1, c.format);
  std::copy(c.bytes.begin(), c.bytes.end(), image.ScanLine(0));
  // The table must be in place before the conversion, which looks the colors up in it.
  if (IsIndexed(c.format)) image.SetColorTable(kTable);
  image.SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(PixelsOf(image), c.expected);
  // A 32-bit image holds its colors in the pixels, so a table left over from the indexed form
  // would be wrong.
  EXPECT_FALSE(image.HasPalette());
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, ConversionTo32,
    testing::Values(
        // Leftmost pixel in the high bit; the table's fourth byte is not a pixel's.
        TConversionCase{"OneBit",
                        TPixelFormat::pf1bit,
                        {0b10100000},
                        3,
                        {Px(40, 50, 60), Px(10, 20, 30), Px(40, 50, 60)}},
        TConversionCase{"FourBit",
                        TPixelFormat::pf4bit,
                        {0x21, 0x00},
                        3,
                        {Px(70, 80, 90), Px(40, 50, 60), Px(10, 20, 30)}},
        // An index past the table shows black.
        TConversionCase{"EightBit",
                        TPixelFormat::pf8bit,
                        {2, 0, 7},
                        3,
                        {Px(70, 80, 90), Px(10, 20, 30), Px(0, 0, 0)}},
        // 5-5-5, blue in the low bits; 31 expands to 255, 16 to 132.
        TConversionCase{"FifteenBit",
                        TPixelFormat::pf15bit,
                        {0x1F, 0x02, 0x00, 0x7C},
                        2,
                        {Px(255, 16 << 3 | 16 >> 2, 0), Px(0, 0, 255)}},
        // 5-6-5: green has six bits, 63 expands to 255 and 32 to 130.
        TConversionCase{"SixteenBit",
                        TPixelFormat::pf16bit,
                        {0xE0, 0x07, 0x00, 0x04},
                        2,
                        {Px(0, 255, 0), Px(0, 32 << 2 | 32 >> 4, 0)}},
        TConversionCase{"TwentyFourBit",
                        TPixelFormat::pf24bit,
                        {1, 2, 3, 4, 5, 6},
                        2,
                        {Px(1, 2, 3), Px(4, 5, 6)}}),
    [](const auto& info) { return info.param.name; });

TEST(BitmapFormat, ThirtyTwoBitsKeepTheirFourthBytes) {
  TBitmap image = OneRow(TPixelFormat::pf32bit, {1, 2, 3, 200, 4, 5, 6, 7}, 2);
  // Source and target format are the same here; the call must not rewrite the fourth bytes, 200
  // and 7.
  image.SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{Px(1, 2, 3, 200), Px(4, 5, 6, 7)}));
}

TEST(BitmapFormat, ThirtyTwoToTwentyFourDropsTheFourthByte) {
  TBitmap image = OneRow(TPixelFormat::pf32bit, {1, 2, 3, 200, 4, 5, 6, 7}, 2);
  image.SetPixelFormat(TPixelFormat::pf24bit);
  const uint8_t* row = image.ScanLine(0);
  // Two pixels fill six bytes of a row of eight; the last two are padding and are not compared.
  EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(BitmapFormat, RowsAreWholeWords) {
  // Strides round up to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes and get 12, 5
  // of 8 bits get 8, and 33 of 1 bit take 5 bytes and get 8.
  EXPECT_EQ(TBitmap(3, 2, TPixelFormat::pf24bit).Stride(), 12u);
  EXPECT_EQ(TBitmap(5, 2, TPixelFormat::pf8bit).Stride(), 8u);
  EXPECT_EQ(TBitmap(33, 1, TPixelFormat::pf1bit).Stride(), 8u);
}

TEST(BitmapFormat, ConversionKeepsRowsApart) {
  // Three rows of a width whose 24-bit rows carry padding.
  TBitmap image(3, 3, TPixelFormat::pf24bit);
  // Each row has 9 bytes of pixels in a stride of 12. The byte value 10 * y + i tells the row and
  // the place it came from, so a conversion that stepped by 9 would show up in the later rows.
  for (int y = 0; y < 3; ++y) {
    for (int i = 0; i < 9; ++i) image.ScanLine(y)[i] = static_cast<uint8_t>(10 * y + i);
  }
  image.SetPixelFormat(TPixelFormat::pf32bit);
  // Pixel 4 is row 1, column 1, bytes 3 to 5 of its row, hence 13, 14, 15; pixel 8 is row 2,
  // column 2, hence 26, 27, 28.
  EXPECT_EQ(PixelsOf(image)[4], Px(13, 14, 15));
  EXPECT_EQ(PixelsOf(image)[8], Px(26, 27, 28));
}

TEST(BitmapFormat, IndexedWidensWithItsTable) {
  TBitmap image = OneRow(TPixelFormat::pf1bit, {0b01000000}, 2);
  image.SetColorTable(kTable);
  image.SetPixelFormat(TPixelFormat::pf8bit);
  // The pixels stay indices, now one byte each, and the colors stay in the table.
  EXPECT_EQ(image.ScanLine(0)[0], 0);
  EXPECT_EQ(image.ScanLine(0)[1], 1);
  EXPECT_EQ(image.ColorTable(), kTable);
}

TEST(BitmapFormat, NarrowingToIndexedIsRefused) {
  TBitmap image(2, 2, TPixelFormat::pf32bit);
  // Going from 32 bits to 8 would need a color table made from the pixels; the call throws instead
  // of making one.
  EXPECT_THROW(image.SetPixelFormat(TPixelFormat::pf8bit), std::logic_error);
}

TEST(BitmapFormat, EmptyImageChangesFormatOnly) {
  // With a width of 0 there is no pixel to convert, but the height of 4 must survive.
  TBitmap image(0, 4, TPixelFormat::pf24bit);
  image.SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 4);
}

TEST(BitmapFormat, ConversionKeepsTheTransparencyMark) {
  TBitmap image(1, 1, TPixelFormat::pf24bit);
  // The mark belongs to the image and not to its pixels, so new pixel storage must not lose it.
  image.SetTransparentColor({1, 2, 3, 0});
  image.SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_TRUE(image.Transparent());
  EXPECT_EQ(image.TransparentColor(), (TRGBQuad{1, 2, 3, 0}));
}

TEST(BitmapFormat, NegativeSizeIsRefused) {
  EXPECT_THROW(TBitmap(-1, 3, TPixelFormat::pf32bit), std::length_error);
}

// After a move the source must not claim a size whose rows point at nothing.
TEST(BitmapMove, LeavesTheSourceEmpty) {
  // The source is emptied once by the move constructor and once by move assignment, as each could
  // leave stale fields behind on its own.
  for (const bool byAssignment : {false, true}) {
    TBitmap source(3, 2, TPixelFormat::pf8bit);
    source.SetColorTable(kTable);
    source.SetTransparentColor({1, 2, 3, 0});
    // The last pixel of the last row, found again in the target, shows that the whole pixel
    // storage came over.
    source.ScanLine(1)[2] = 7;

    // Size and format differ from the source's, so a field the assignment forgot would keep a
    // visibly wrong value.
    TBitmap target(1, 1, TPixelFormat::pf24bit);
    if (byAssignment) {
      target = std::move(source);
    } else {
      TBitmap constructed(std::move(source));
      target = std::move(constructed);
    }

    // What a move leaves behind is part of the type's contract.
    // NOLINTBEGIN(bugprone-use-after-move)
    EXPECT_TRUE(source.Empty()) << byAssignment;
    EXPECT_EQ(source.Width(), 0);
    EXPECT_EQ(source.Height(), 0);
    EXPECT_EQ(source.Stride(), 0u);
    EXPECT_EQ(source.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_FALSE(source.HasPalette());
    EXPECT_FALSE(source.Transparent());
    // NOLINTEND(bugprone-use-after-move)

    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(target.ColorTable(), kTable);
    EXPECT_TRUE(target.Transparent());
    EXPECT_EQ(target.ScanLine(1)[2], 7);
  }
}

TEST(BitmapMove, AssignTakesTheWholeContent) {
  TBitmap source(2, 2, TPixelFormat::pf32bit);
  TBitmap target;
  // Given an rvalue, Assign must take the content over, which the emptied source shows.
  target.Assign(std::move(source));
  EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move): the moved-from state is tested
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(target.Height(), 2);
}

}  // namespace
}  // namespace korvane
