// Hand-made BMP files for what the suite leaves out: run-length codes at
// the edges, damaged headers and sizes beyond the limits.
#include <gtest/gtest.h>

#include "bmp_file_builder.h"
#include "bmp_reader.h"
#include "errors.h"
#include "image_limits.h"

namespace korvane::test {
namespace {

const std::string kName = "hand-made.bmp";

// A gray color table: entry i has the value 16 i, so a pixel's blue byte
// tells which index produced it.
std::vector<uint8_t> GrayTable(int entries) {
  std::vector<uint8_t> table(4 * entries, 0);
  for (int i = 0; i < entries; ++i) {
    for (int c = 0; c < 3; ++c) table[4 * i + c] = static_cast<uint8_t>(16 * i);
  }
  return table;
}

TBmpSpec Rle8(int width, int height, std::vector<uint8_t> codes) {
  return TBmpSpec{width, height, 1, 8, 1, 16, GrayTable(16), std::move(codes)};
}

TBmpSpec Rle4(int width, int height, std::vector<uint8_t> codes) {
  return TBmpSpec{width, height, 1, 4, 2, 16, GrayTable(16), std::move(codes)};
}

// The color table indices behind a row's pixels, x from the left; every
// run-length pixel has a zero fourth byte.
std::vector<int> RowValues(const TBitmap& image, int y) {
  std::vector<int> values;
  for (int x = 0; x < image.Width(); ++x) {
    const uint8_t* p = image.ScanLine(y) + 4 * x;
    EXPECT_EQ(p[3], 0);
    values.push_back(p[0] / 16);
  }
  return values;
}

std::string DecodeError(const std::vector<uint8_t>& bytes) {
  try {
    ReadBmp(bytes, kName);
  } catch (const TDecodeError& e) {
    return e.what();
  }
  return "decoded";
}

TEST(BmpRunLength, EncodedAndLiteralRunsWithEscapes) {
  // Bottom row: a run of 2 x index 3, a literal run of 3 (padded to even),
  // end of line. Top row: a delta of 2 right, a run of 1 x index 5, end of
  // bitmap; the skipped pixels stay black.
  const TBitmap image = ReadBmp(MakeBmp(Rle8(5, 2,
                                             {2, 3, 0, 3, 7, 8, 9, 0, 0, 0,  //
                                              0, 2, 2, 0, 1, 5, 0, 1})),
                                kName);
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(RowValues(image, 1), (std::vector<int>{3, 3, 7, 8, 9}));
  EXPECT_EQ(RowValues(image, 0), (std::vector<int>{0, 0, 5, 0, 0}));
}

TEST(BmpRunLength, FourBitRunsAlternateTheirNibbles) {
  // A run of 3 from 0x12, then a literal run of 3 nibbles 4, 5, 6 in two
  // bytes, padded to a whole word.
  const TBitmap image = ReadBmp(MakeBmp(Rle4(6, 1, {3, 0x12, 0, 3, 0x45, 0x60, 0, 1})), kName);
  EXPECT_EQ(RowValues(image, 0), (std::vector<int>{1, 2, 1, 4, 5, 6}));
}

TEST(BmpRunLength, DataMayEndAfterTheLastRowWithoutEndOfBitmap) {
  const TBitmap image = ReadBmp(MakeBmp(Rle8(2, 1, {2, 4})), kName);
  EXPECT_EQ(RowValues(image, 0), (std::vector<int>{4, 4}));
}

struct TBadRle {
  const char* Case;
  TBmpSpec Spec;
  const char* Message;
};

TEST(BmpRunLength, DamagedCodesFailWithoutWritingOutsideTheImage) {
  const TBadRle cases[] = {
      {"run past the row end", Rle8(4, 2, {5, 1, 0, 1}), "outside the image"},
      {"literal past the row end", Rle8(2, 1, {0, 3, 1, 2, 3, 0}), "outside the image"},
      {"delta above the image", Rle8(4, 2, {0, 2, 0, 2, 1, 1}), "outside the image"},
      {"line after the last one", Rle8(2, 1, {2, 1, 0, 0, 2, 1}), "outside the image"},
      {"4-bit run past the row end", Rle4(3, 1, {4, 0x11, 0, 1}), "outside the image"},
      {"codes end early", Rle8(4, 2, {2, 1, 0, 0}), "ends early"},
      {"literal cut short", Rle8(8, 1, {0, 6, 1, 2}), "ends early"},
      {"delta cut short", Rle8(8, 1, {0, 2, 1}), "ends early"},
      {"no codes at all", Rle8(1, 1, {}), "ends early"},
  };
  for (const TBadRle& c : cases) {
    const std::string message = DecodeError(MakeBmp(c.Spec));
    EXPECT_TRUE(message.starts_with(kName + ": ")) << c.Case << ": " << message;
    EXPECT_NE(message.find(c.Message), std::string::npos) << c.Case << ": " << message;
  }
}

TEST(BmpReader, ThirtyTwoBitsWithoutBitFieldsKeepTheFourthByte) {
  const TBitmap image =
      ReadBmp(MakeBmp({2, 1, 1, 32, 0, 0, {}, {1, 2, 3, 0x12, 4, 5, 6, 0x34}}), kName);
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  const uint8_t* p = image.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{1, 2, 3, 0x12, 4, 5, 6, 0x34}));
}

TEST(BmpReader, BitFieldsWithoutAlphaGiveAZeroFourthByte) {
  std::vector<uint8_t> masks;
  for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) AppendLe32(masks, m);
  const TBitmap image = ReadBmp(MakeBmp({1, 1, 1, 32, 3, 0, masks, {1, 2, 3, 0x77}}), kName);
  const uint8_t* p = image.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{1, 2, 3, 0}));
}

TEST(BmpReader, OnlyTheFiveSixFiveMasksGiveSixteenBitPixels) {
  auto withMasks = [](uint32_t r, uint32_t g, uint32_t b) {
    std::vector<uint8_t> masks;
    for (uint32_t m : {r, g, b}) AppendLe32(masks, m);
    return ReadBmp(MakeBmp({1, 1, 1, 16, 3, 0, masks, {0x1F, 0x00, 0, 0}}), kName);
  };
  EXPECT_EQ(withMasks(0xF800, 0x07E0, 0x001F).PixelFormat(), TPixelFormat::pf16bit);
  // Green 5-6-5 but red and blue swapped: the 16-bit format cannot say so.
  const TBitmap swapped = withMasks(0x001F, 0x07E0, 0xF800);
  ASSERT_EQ(swapped.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(swapped.ScanLine(0)[0], 0);    // blue: the top five bits, clear
  EXPECT_EQ(swapped.ScanLine(0)[2], 255);  // red: the low five bits, all set
}

struct TBadHeader {
  const char* Case;
  std::vector<uint8_t> Bytes;
  const char* Message;
};

std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, std::size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

TEST(BmpReader, DamagedHeadersFailNamingTheProblem) {
  const std::vector<uint8_t> good = MakeBmp({1, 1, 1, 24, 0, 0, {}, {1, 2, 3, 0}});
  std::vector<uint8_t> masks;
  AppendLe32(masks, 0x0F0F);
  AppendLe32(masks, 0xF0F0);
  AppendLe32(masks, 0);
  const TBadHeader cases[] = {
      {"empty", {}, "not a BMP file"},
      {"other signature", WithByte(good, 0, 'P'), "not a BMP file"},
      {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "header is truncated"},
      {"two planes", MakeBmp({1, 1, 2, 24, 0, 0, {}, {0, 0, 0, 0}}), "plane count 2 is not 1"},
      {"bit depth 3", MakeBmp({1, 1, 1, 3, 0, 0, {}, {0, 0, 0, 0}}), "bit depth 3"},
      {"compression 7", MakeBmp({1, 1, 1, 24, 7, 0, {}, {0, 0, 0, 0}}), "compression 7"},
      {"RLE8 on 4 bits", MakeBmp({1, 1, 1, 4, 1, 0, GrayTable(16), {0, 1}}), "compression 1"},
      {"zero width", MakeBmp({0, 1, 1, 24, 0, 0, {}, {}}), "width 0"},
      {"zero height", MakeBmp({1, 0, 1, 24, 0, 0, {}, {}}), "height 0"},
      {"pixels missing", MakeBmp({2, 2, 1, 24, 0, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}}), "truncated"},
      {"color table past the end", MakeBmp({1, 1, 1, 8, 0, 300, GrayTable(4), {}}), "color table"},
      {"bit field gap", MakeBmp({1, 1, 1, 16, 3, 0, masks, {0, 0, 0, 0}}), "0x00000F0F"},
      {"offset inside header", WithByte(good, 10, 20), "offset 20"},
      {"offset past the end", WithByte(good, 11, 1), "beyond the end"},
  };
  for (const TBadHeader& c : cases) {
    const std::string message = DecodeError(c.Bytes);
    EXPECT_TRUE(message.starts_with(kName + ": ")) << c.Case << ": " << message;
    EXPECT_NE(message.find(c.Message), std::string::npos) << c.Case << ": " << message;
  }
}

// The last row may lack its padding; a row that lacks pixels is damage.
TEST(BmpReader, LastRowWithoutPaddingDecodes) {
  const TBitmap image = ReadBmp(MakeBmp({1, 2, 1, 24, 0, 0, {}, {1, 2, 3, 0, 4, 5, 6}}), kName);
  EXPECT_EQ(image.ScanLine(0)[0], 4);
  EXPECT_EQ(image.ScanLine(1)[0], 1);
}

TEST(BmpReader, TopDownRowsStartAtTheTop) {
  const TBitmap image = ReadBmp(MakeBmp({1, -2, 1, 24, 0, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}}), kName);
  EXPECT_EQ(image.ScanLine(0)[0], 1);
  EXPECT_EQ(image.ScanLine(1)[0], 4);
}

struct TLimitCase {
  int32_t Width, Height;
  const char* Limit;
};

// The sizes come from a header in a file of a few dozen bytes: the limit,
// not the missing data, must be what refuses them, before any allocation.
TEST(BmpLimits, OversizedDeclarationsAreRefusedNamingTheLimit) {
  const TLimitCase cases[] = {
      {100000, 100000, "65535 pixels a side"}, {1, 100000, "65535 pixels a side"},
      {1, -100000, "65535 pixels a side"},     {1, INT32_MIN, "65535 pixels a side"},
      {20000, 20000, "268435456 pixels"},
  };
  for (const TLimitCase& c : cases) {
    try {
      ReadBmp(MakeBmp({c.Width, c.Height, 1, 24, 0, 0, {}, {0, 0, 0, 0}}), kName);
      ADD_FAILURE() << c.Width << " x " << c.Height << " decoded";
    } catch (const TLimitError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with(kName + ": ")) << message;
      EXPECT_NE(message.find(c.Limit), std::string::npos) << message;
    }
  }
  // The same for run-length files, whose data cannot bound the size.
  EXPECT_THROW(ReadBmp(MakeBmp(Rle8(60000, 60000, {0, 1})), kName), TLimitError);
}

}  // namespace
}  // namespace korvane::test
