// GIF files as written: every field of the screen and image descriptors, the
// local table, the LZW code size and the control extension, and the pixels
// read back through Qt.
#include "gif_writer.h"

#include <gtest/gtest.h>

#include "errors.h"
#include "image_file_walker.h"
#include "indexed_images.h"
#include "qt_decode.h"

namespace korvane::test {
namespace {

struct TGifCase {
  const char* Name;
  TPixelFormat Format;
  int Width;
  int Height;
  std::size_t TableSize;
  unsigned IndexLimit;  // indices drawn below this; above TableSize they must become 0
  bool Noise;
  unsigned TableBits;  // expected b
  unsigned MinCodeSize;
};

void PrintTo(const TGifCase& c, std::ostream* os) { *os << c.Name; }

class GifLayout : public testing::TestWithParam<TGifCase> {};

// The index the file must hold for an image index: an 8-bit index beyond
// the image's table becomes 0; a 1- or 4-bit one only where the written
// table of 2^b entries cannot hold it.
unsigned Written(unsigned index, const TGifCase& c) {
  const std::size_t limit = c.Format == TPixelFormat::pf8bit ? c.TableSize : 1u << c.TableBits;
  return index < limit ? index : 0;
}

TEST_P(GifLayout, HeaderDescriptorsTableAndPixels) {
  const TGifCase& c = GetParam();
  const auto indices = c.Noise ? NoiseIndices(c.Width, c.Height, c.IndexLimit)
                               : PatternIndices(c.Width, c.Height, c.IndexLimit);
  const auto table = DistinctTable(c.TableSize);
  const TBitmap image = MakeIndexed(c.Width, c.Height, c.Format, indices, table);

  const std::vector<uint8_t> bytes = EncodeGif(image);
  const TGifFile gif = WalkGif(bytes);
  EXPECT_EQ(gif.Version, "87a");
  EXPECT_EQ(gif.Width, unsigned(c.Width));
  EXPECT_EQ(gif.Height, unsigned(c.Height));
  EXPECT_EQ(gif.Packed, 0x77);
  EXPECT_EQ(gif.Background, 0);
  EXPECT_EQ(gif.Aspect, 0);
  EXPECT_EQ(gif.BlockOrder, std::vector<uint8_t>{0x2C});
  EXPECT_TRUE(gif.TrailerAtEnd);
  ASSERT_TRUE(gif.Image);
  const TGifImage& desc = *gif.Image;
  EXPECT_EQ(desc.Left, 0u);
  EXPECT_EQ(desc.Top, 0u);
  EXPECT_EQ(desc.Width, unsigned(c.Width));
  EXPECT_EQ(desc.Height, unsigned(c.Height));
  // Local table, not interlaced, not sorted, size field b - 1.
  EXPECT_EQ(desc.Packed, 0x80 | (c.TableBits - 1));
  EXPECT_EQ(desc.MinCodeSize, c.MinCodeSize);
  ASSERT_EQ(desc.Table.size(), std::size_t{1} << c.TableBits);
  for (std::size_t i = 0; i < desc.Table.size(); ++i) {
    const TRGBQuad expected = i < table.size() ? table[i] : TRGBQuad{};
    EXPECT_EQ(desc.Table[i], ColorOf(expected)) << "entry " << i;
  }

  const TQtImage decoded = DecodeWithQt(bytes, "GIF");
  ASSERT_TRUE(decoded.Loaded);
  ASSERT_EQ(decoded.Width, c.Width);
  ASSERT_EQ(decoded.Height, c.Height);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const unsigned index = Written(indices[i], c);
    const TRGBQuad color = index < table.size() ? table[index] : TRGBQuad{};
    ASSERT_EQ(decoded.Pixels[i], Argb(255, color.Red, color.Green, color.Blue)) << "pixel " << i;
    if (decoded.Indexed) {
      ASSERT_EQ(decoded.Indices[i], int(index)) << "pixel " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Images, GifLayout,
    testing::Values(
        // A 16-color result: 8 bits with the engine's 256-entry table.
        TGifCase{"Reduced16", TPixelFormat::pf8bit, 37, 23, 256, 16, false, 8, 8},
        TGifCase{"Reduced256Noise", TPixelFormat::pf8bit, 301, 97, 256, 256, true, 8, 8},
        TGifCase{"FiveEntriesPadTo8", TPixelFormat::pf8bit, 20, 9, 5, 5, false, 3, 3},
        TGifCase{"IndicesBeyondTableBecomeZero", TPixelFormat::pf8bit, 40, 11, 5, 256, true, 3, 3},
        TGifCase{"TwoEntriesCodeSizeAtLeastTwo", TPixelFormat::pf8bit, 9, 4, 2, 2, false, 1, 2},
        TGifCase{"OneEntry", TPixelFormat::pf8bit, 3, 3, 1, 1, false, 1, 2},
        TGifCase{"NoTableAllBlack", TPixelFormat::pf8bit, 5, 2, 0, 3, false, 1, 2},
        TGifCase{"FourBitOddWidth", TPixelFormat::pf4bit, 15, 7, 16, 16, true, 4, 4},
        TGifCase{"FourBitThreeEntries", TPixelFormat::pf4bit, 11, 5, 3, 16, true, 2, 2},
        TGifCase{"FourBitFiveEntriesPadTo8", TPixelFormat::pf4bit, 17, 9, 5, 16, true, 3, 3},
        TGifCase{"OneBitOneEntry", TPixelFormat::pf1bit, 9, 4, 1, 2, true, 1, 2},
        TGifCase{"OneBitWidth13", TPixelFormat::pf1bit, 13, 6, 2, 2, true, 1, 2}),
    [](const testing::TestParamInfo<TGifCase>& info) { return std::string(info.param.Name); });

// The colors a viewer shows for GIF indices: the table's, or the black of
// the padding beyond it.
std::vector<uint32_t> ShownColors(const std::vector<unsigned>& gifIndices,
                                  const std::vector<TRGBQuad>& table) {
  std::vector<uint32_t> colors;
  for (unsigned index : gifIndices) {
    const TRGBQuad color = index < table.size() ? table[index] : TRGBQuad{};
    colors.push_back(Argb(255, color.Red, color.Green, color.Blue));
  }
  return colors;
}

// A 4-bit image with a 3-entry table: 3 is the black padding entry of the
// 4-entry GIF table and stays; 5 cannot be encoded with 2 bits and becomes 0.
TEST(GifIndices, FourBitIndexInThePaddingIsKeptOneBeyondItBecomesZero) {
  const auto table = DistinctTable(3);
  const TBitmap image = MakeIndexed(4, 1, TPixelFormat::pf4bit, {0, 1, 3, 5}, table);
  const TQtImage decoded = DecodeWithQt(EncodeGif(image), "GIF");
  ASSERT_TRUE(decoded.Loaded);
  EXPECT_EQ(decoded.Pixels, ShownColors({0, 1, 3, 0}, table));
}

// The 8-bit rule: anything beyond the image's own table becomes 0.
TEST(GifIndices, EightBitIndexBeyondTheTableBecomesZero) {
  const auto table = DistinctTable(3);
  const TBitmap image = MakeIndexed(4, 1, TPixelFormat::pf8bit, {0, 1, 3, 5}, table);
  const TQtImage decoded = DecodeWithQt(EncodeGif(image), "GIF");
  ASSERT_TRUE(decoded.Loaded);
  EXPECT_EQ(decoded.Pixels, ShownColors({0, 1, 0, 0}, table));
}

TBitmap MarkedImage(TRGBQuad mark) {
  auto table = DistinctTable(8);
  table[2] = Rgb(10, 20, 30);
  table[6] = Rgb(10, 20, 30);
  TBitmap image = MakeIndexed(8, 3, TPixelFormat::pf8bit, PatternIndices(8, 3, 8), table);
  image.SetTransparentColor(mark);
  return image;
}

TEST(GifTransparency, ControlExtensionNamesTheLastEntryOfTheColor) {
  const std::vector<uint8_t> bytes = EncodeGif(MarkedImage(Rgb(10, 20, 30)));
  const TGifFile gif = WalkGif(bytes);
  EXPECT_EQ(gif.Version, "89a");
  EXPECT_EQ(gif.BlockOrder, (std::vector<uint8_t>{0xF9, 0x2C}));
  ASSERT_TRUE(gif.Control);
  // Transparent flag only: no disposal method, no user input.
  EXPECT_EQ(gif.Control->Packed, 0x01);
  EXPECT_EQ(gif.Control->Delay, 0u);
  EXPECT_EQ(gif.Control->TransparentIndex, 6u);

  const TQtImage decoded = DecodeWithQt(bytes, "GIF");
  ASSERT_TRUE(decoded.Loaded);
  // Entries 2 and 6 share the color; only pixels of entry 6 are transparent.
  const auto indices = PatternIndices(8, 3, 8);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    EXPECT_EQ(decoded.Pixels[i] >> 24, indices[i] == 6 ? 0u : 255u) << "pixel " << i;
  }
}

TEST(GifTransparency, FourthByteOfTheMarkIsNoPartOfTheColor) {
  TRGBQuad mark = Rgb(10, 20, 30);
  mark.Reserved = 0xFF;
  const TGifFile gif = WalkGif(EncodeGif(MarkedImage(mark)));
  ASSERT_TRUE(gif.Control);
  EXPECT_EQ(gif.Control->TransparentIndex, 6u);
}

TEST(GifTransparency, MarkOutsideTheTableWritesNoExtension) {
  const TGifFile gif = WalkGif(EncodeGif(MarkedImage(Rgb(10, 20, 31))));
  EXPECT_EQ(gif.Version, "87a");
  EXPECT_FALSE(gif.Control);
  EXPECT_EQ(gif.BlockOrder, std::vector<uint8_t>{0x2C});
}

TEST(GifEmptyImage, IsHeaderZeroScreenAndTrailer) {
  const std::vector<uint8_t> expected = {'G', 'I', 'F', '8',  '7', 'a', 0,
                                         0,   0,   0,   0x77, 0,   0,   0x3B};
  EXPECT_EQ(EncodeGif(TBitmap()), expected);
  TBitmap marked(0, 0, TPixelFormat::pf8bit);
  marked.SetColorTable(DistinctTable(4));
  marked.SetTransparentColor(DistinctTable(4)[1]);
  EXPECT_EQ(EncodeGif(marked), expected);
}

TEST(GifRefusal, SideAbove65535) {
  const TBitmap wide(65536, 1, TPixelFormat::pf1bit);
  try {
    EncodeGif(wide);
    FAIL() << "no error";
  } catch (const TEncodeError& error) {
    EXPECT_NE(std::string(error.what()).find("65535"), std::string::npos) << error.what();
  }
}

TEST(GifRefusal, DirectColorImage) {
  EXPECT_THROW(EncodeGif(TBitmap(4, 4, TPixelFormat::pf24bit)), TEncodeError);
}

}  // namespace
}  // namespace korvane::test
