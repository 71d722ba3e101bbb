// PNG files as written: chunk list and order, CRCs, IHDR, PLTE, tRNS, IDAT
// sizes, the zlib stream inflated by plain zlib, and the pixels read back
// through Qt.
#include "png_writer.h"

#include <gtest/gtest.h>

#include "errors.h"
#include "image_file_walker.h"
#include "indexed_images.h"
#include "qt_decode.h"
#include "zlib_streams.h"

namespace korvane::test {
namespace {

// TableSize may be smaller or larger than the palette the format allows. IndexLimit must not
// exceed 2 to the power of the format's bits, or MakeIndexed would overlap neighboring pixels.
struct TPngCase {
  const char* Name;
  TPixelFormat Format;
  int Width;
  int Height;
  std::size_t TableSize;
  unsigned IndexLimit;
  bool Noise;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TPngCase& c, std::ostream* os) { *os << c.Name; }

// The packed row PNG must carry, built from the indices alone; unused low
// bits are 0.
std::vector<uint8_t> ExpectedRow(const std::vector<unsigned>& indices, int width, int y, int bits) {
  // Rounds up to whole bytes: 33 pixels of 4 bits are 132 bits, so the row takes 17 bytes and the
  // last is half used.
  std::vector<uint8_t> row((static_cast<std::size_t>(width) * bits + 7) / 8);
  for (int x = 0; x < width; ++x) {
    const unsigned index = indices[static_cast<std::size_t>(y) * width + x];
    row[x * bits / 8] =
        static_cast<uint8_t>(row[x * bits / 8] | (index << (8 - bits - x * bits % 8)));
  }
  return row;
}

class PngLayout : public testing::TestWithParam<TPngCase> {};

TEST_P(PngLayout, ChunksPaletteRowsAndPixels) {
  const TPngCase& c = GetParam();
  const auto indices = c.Noise ? NoiseIndices(c.Width, c.Height, c.IndexLimit)
                               : PatternIndices(c.Width, c.Height, c.IndexLimit);
  const auto table = DistinctTable(c.TableSize);
  const TBitmap image = MakeIndexed(c.Width, c.Height, c.Format, indices, table);
  const int depth = BitsPerPixel(c.Format);
  const std::size_t entries = std::size_t{1} << depth;

  const std::vector<uint8_t> bytes = EncodePng(image);
  const TPngFile png = WalkPng(bytes);
  const auto types = png.Types();
  // Stops the test when chunks are missing, because the fixed positions and the loops below rely
  // on at least IHDR, PLTE, one IDAT and IEND.
  ASSERT_GE(types.size(), 4u);
  EXPECT_EQ(types[0], "IHDR");
  EXPECT_EQ(types[1], "PLTE");
  for (std::size_t i = 2; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT") << i;
  EXPECT_EQ(types.back(), "IEND");
  EXPECT_TRUE(png.Chunks.back().Data.empty());
  for (const auto& chunk : png.Chunks) EXPECT_TRUE(chunk.CrcMatches) << chunk.Type;
  for (std::size_t i = 2; i + 1 < png.Chunks.size(); ++i) {
    EXPECT_LE(png.Chunks[i].Data.size(), 65535u);
    // Only the last IDAT chunk is short.
    if (i + 2 < png.Chunks.size()) {
      // The last IDAT sits at size - 2, just before IEND, so the condition i + 2 < size exempts it
      // from the full length.
      EXPECT_EQ(png.Chunks[i].Data.size(), 65535u);
    }
  }

  EXPECT_EQ(png.Width, unsigned(c.Width));
  EXPECT_EQ(png.Height, unsigned(c.Height));
  EXPECT_EQ(png.BitDepth, unsigned(depth));
  EXPECT_EQ(png.ColorType, 3u);
  EXPECT_EQ(png.Compression, 0u);
  EXPECT_EQ(png.Filter, 0u);
  EXPECT_EQ(png.Interlace, 0u);

  const auto& plte = png.Find("PLTE")->Data;
  // PLTE has 2^depth entries whatever the table size: Reduced64 still gives 3 * 256 = 768 bytes,
  // and FourBitTableCutAt16 gives 48 from a table of 256.
  ASSERT_EQ(plte.size(), 3 * entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const TRGBQuad expected = i < table.size() ? table[i] : TRGBQuad{};
    EXPECT_EQ(plte[3 * i], expected.Red) << "entry " << i;
    EXPECT_EQ(plte[3 * i + 1], expected.Green) << "entry " << i;
    EXPECT_EQ(plte[3 * i + 2], expected.Blue) << "entry " << i;
  }

  const std::vector<uint8_t> stream = png.IdatStream();
  ASSERT_GE(stream.size(), 2u);
  EXPECT_EQ(stream[0], 0x78);  // deflate, 32 KiB window
  EXPECT_EQ(stream[1], 0xDA);  // maximum compression
  const std::vector<uint8_t> raw = Inflate(stream);
  const std::size_t rowBytes = (static_cast<std::size_t>(c.Width) * depth + 7) / 8;
  // Each row has one filter byte in front: Packed16 gives (17 + 1) * 9 = 162 bytes. The exact size
  // also keeps the row pointers below inside the buffer.
  ASSERT_EQ(raw.size(), (rowBytes + 1) * c.Height);
  for (int y = 0; y < c.Height; ++y) {
    const uint8_t* row = raw.data() + y * (rowBytes + 1);
    ASSERT_EQ(row[0], 0) << "filter of row " << y;
    ASSERT_EQ(std::vector<uint8_t>(row + 1, row + 1 + rowBytes),
              ExpectedRow(indices, c.Width, y, depth))
        << "row " << y;
  }

  const TQtImage decoded = DecodeWithQt(bytes, "PNG");
  ASSERT_TRUE(decoded.Loaded);
  ASSERT_EQ(decoded.Width, c.Width);
  ASSERT_EQ(decoded.Height, c.Height);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // An index past the table is expected to show the same default color as the padded palette
    // entries; NoTableAllBlack takes this path for its pixels.
    const TRGBQuad color = indices[i] < table.size() ? table[indices[i]] : TRGBQuad{};
    // These images are given no transparent color, so alpha must be 255 throughout.
    ASSERT_EQ(decoded.Pixels[i], Argb(255, color.Red, color.Green, color.Blue)) << "pixel " << i;
    // Indices is filled only when Qt kept the image as 8-bit indexed; for other formats the colors
    // alone are compared.
    if (decoded.Indexed) {
      ASSERT_EQ(decoded.Indices[i], int(indices[i])) << "pixel " << i;
    }
  }
}

// Each Name becomes part of a test name, so a new case needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Images, PngLayout,
    testing::Values(TPngCase{"Reduced256", TPixelFormat::pf8bit, 41, 17, 256, 256, true},
                    // A 64-color result keeps its 256-entry table, unfilled entries black.
                    TPngCase{"Reduced64", TPixelFormat::pf8bit, 30, 12, 64, 64, false},
                    // 16- and 4-color results packed to 4 bits.
                    TPngCase{"Packed16", TPixelFormat::pf4bit, 33, 9, 16, 16, true},
                    TPngCase{"Packed4BlackFrom4To15", TPixelFormat::pf4bit, 7, 5, 4, 4, false},
                    TPngCase{"FourBitTableCutAt16", TPixelFormat::pf4bit, 16, 4, 256, 16, false},
                    TPngCase{"OneBitWidth13", TPixelFormat::pf1bit, 13, 6, 2, 2, true},
                    TPngCase{"NoTableAllBlack", TPixelFormat::pf8bit, 6, 3, 0, 1, false},
                    // Large enough for many IDAT chunks and several compressed slices.
                    TPngCase{"ManyChunksAndSlices", TPixelFormat::pf8bit, 1531, 1000, 256, 256,
                             true}),
    [](const testing::TestParamInfo<TPngCase>& info) { return std::string(info.param.Name); });

TEST(PngOddWidth, UnusedLowBitsOfTheLastByteAreZero) {
  // Set every bit of every row, padding included, then give the pixels.
  TBitmap image(5, 2, TPixelFormat::pf4bit);
  for (int y = 0; y < 2; ++y)
    std::fill(image.ScanLine(y), image.ScanLine(y) + image.Stride(), 0xFF);
  // With all bits set each pixel has index 15, the last entry of this table.
  image.SetColorTable(DistinctTable(16));
  const std::vector<uint8_t> raw = Inflate(WalkPng(EncodePng(image)).IdatStream());
  // Five 4-bit pixels fill 20 bits: two whole bytes and the high half of a third, hence 0xF0 at
  // the end of each row. The outer parentheses keep the commas in the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(raw, (std::vector<uint8_t>{0, 0xFF, 0xFF, 0xF0, 0, 0xFF, 0xFF, 0xF0}));
}

// Gives two palette entries the same color, so a test can tell which of them a transparent color
// selects. Both positions must lie below tableSize, as the table is indexed unchecked.
TBitmap MarkedImage(TPixelFormat format, std::size_t tableSize, std::size_t first,
                    std::size_t second, TRGBQuad mark) {
  auto table = DistinctTable(tableSize);
  table[first] = Rgb(10, 20, 30);
  table[second] = Rgb(10, 20, 30);
  // The limit of 8 keeps pixels on entries 0 to 7, so marked entries 2 and 6 can be used by pixels
  // while 20 and 21 cannot.
  TBitmap image = MakeIndexed(8, 3, format, PatternIndices(8, 3, 8), table);
  image.SetTransparentColor(mark);
  return image;
}

TEST(PngTransparency, TrnsEndsAtTheFirstEntryOfTheColor) {
  const std::vector<uint8_t> bytes =
      EncodePng(MarkedImage(TPixelFormat::pf8bit, 8, 2, 6, Rgb(10, 20, 30)));
  const TPngFile png = WalkPng(bytes);
  EXPECT_EQ(png.Types()[2], "tRNS");
  // tRNS lists alpha values from entry 0, and entries past its end are opaque. A match at entry 2
  // therefore needs three bytes, and the duplicate at 6 stays opaque.
  EXPECT_EQ(png.Find("tRNS")->Data, (std::vector<uint8_t>{255, 255, 0}));

  const TQtImage decoded = DecodeWithQt(bytes, "PNG");
  ASSERT_TRUE(decoded.Loaded);
  // Pixel (2, 0) has index 14 % 8 = 6: opaque; index 2 is transparent.
  const auto indices = PatternIndices(8, 3, 8);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The top byte of a pixel is its alpha. Comparing by index rather than color is what separates
    // entries 2 and 6, whose colors are equal.
    EXPECT_EQ(decoded.Pixels[i] >> 24, indices[i] == 2 ? 0u : 255u) << "pixel " << i;
  }
}

TEST(PngTransparency, MarkWithoutMatchingEntryWritesNoTrns) {
  // The unmarked entries have greens from 248 to 255 and the marked ones are (10, 20, 30), so (9,
  // 9, 9) matches none.
  const TPngFile png = WalkPng(EncodePng(MarkedImage(TPixelFormat::pf8bit, 8, 2, 6, Rgb(9, 9, 9))));
  EXPECT_EQ(png.Find("tRNS"), nullptr);
  // IHDR, PLTE, a single IDAT and IEND: the data of 24 pixels fits in one chunk.
  EXPECT_EQ(png.Types().size(), 4u);
}

TEST(PngTransparency, EntryBeyondThePaletteIsNotWritten) {
  // A 4-bit image's PLTE holds 16 entries; entry 20 is not among them.
  const TPngFile png =
      WalkPng(EncodePng(MarkedImage(TPixelFormat::pf4bit, 32, 20, 21, Rgb(10, 20, 30))));
  // Reaching entry 20 would take 21 alpha values, more than the palette has entries.
  EXPECT_EQ(png.Find("tRNS"), nullptr);
}

TEST(PngRefusal, EmptyImage) {
  // Covers both an image built without a size and one with a height but no width.
  EXPECT_THROW(EncodePng(TBitmap()), TEncodeError);
  EXPECT_THROW(EncodePng(TBitmap(0, 5, TPixelFormat::pf8bit)), TEncodeError);
}

TEST(PngRefusal, DirectColorImage) {
  EXPECT_THROW(EncodePng(TBitmap(4, 4, TPixelFormat::pf32bit)), TEncodeError);
}

}  // namespace
}  // namespace korvane::test
