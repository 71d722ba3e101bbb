// The conversion flow end to end on real files: what reaches the output file
// and the exact block of log lines for each kind of input.
#include "convert_image.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "NColorReduction.h"
#include "bitmap_index.h"
#include "errors.h"
#include "flow_fixtures.h"
#include "load_input_image.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "test_data_path.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;
using enum TSettingItem;

// Every time reads zero, so the exact comparison below holds only with a clock that does not
// advance during the conversion.
const std::string kTiming =
    "0.000s (MakeHistgram: 0.000s, MakePalette: 0.000s, OptimizePalette: 0.000s, MapColor: 0.000s)";

// GoogleTest builds a new fixture object for each test, so files, settings and log lines of one
// test never reach another.
class ConvertImageTest : public testing::Test {
 protected:
  TTempDir dir;
  TRecordingHost host;
};

TEST_F(ConvertImageTest, LogsTheWholeBlockOfAReducedImage) {
  const std::string input = dir.File("photo.bmp");
  test::WriteFourColorBmp(input);
  const TConversionResult result = ConvertImage(input, host);
  EXPECT_FALSE(result.Skipped);
  // The image is 5 x 3, hence 15 pixels, and its four colors all fit in the palette, hence an
  // average error of zero. The last entry is the empty line that closes the block.
  const std::vector<std::string> expected = {"Input: " + input,
                                             "15 Pixels / 4 Colors",
                                             "Average Error: 0.000",
                                             kTiming,
                                             "Output: " + dir.File("photo.gif"),
                                             ""};
  EXPECT_EQ(host.Lines, expected);
  // The whole folder listing is compared, so a leftover temporary file beside the output would
  // fail the test too.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"photo.bmp", "photo.gif"}));
}

TEST_F(ConvertImageTest, ClosesEachInputsBlockWithItsOwnEmptyLine) {
  const std::string first = dir.File("a.bmp");
  const std::string second = dir.File("b.bmp");
  test::WriteFourColorBmp(first);
  test::WriteFourColorBmp(second);
  ConvertImage(first, host);
  ConvertImage(second, host);
  // A reduced image logs six lines, so the second block starts at index 6. The count is asserted
  // because the indexing below would otherwise run past the end.
  ASSERT_EQ(host.Lines.size(), 12u);
  EXPECT_EQ(host.Lines[4], "Output: " + dir.File("a.gif"));
  EXPECT_EQ(host.Lines[5], "");
  EXPECT_EQ(host.Lines[6], "Input: " + second);
  EXPECT_EQ(host.Lines[10], "Output: " + dir.File("b.gif"));
  EXPECT_EQ(host.Lines[11], "");
}

TEST_F(ConvertImageTest, FourColorsAsPngArePackedToFourBitsWithExactColors) {
  const std::string input = dir.File("photo.bmp");
  test::WriteFourColorBmp(input);
  host.Choose(Colors4);
  host.Choose(Png);
  ConvertImage(input, host);

  const test::TPngImage png = test::DecodePngFile(dir.File("photo.png"));
  EXPECT_EQ(png.BitDepth, 4);
  EXPECT_EQ(png.ColorType, 3);
  ASSERT_EQ(png.Palette.size(), 16u);
  // The image uses only the first four entries; the other twelve fill up the table of a 4-bit
  // image and must equal a default TRgb.
  for (int i = 4; i < 16; ++i) EXPECT_EQ(png.Palette[i], test::TRgb{}) << "entry " << i;
  for (int y = 0; y < test::kFourColorHeight; ++y) {
    for (int x = 0; x < test::kFourColorWidth; ++x) {
      // Pixels are compared through the palette, so the test does not depend on the order in which
      // the reduction places the four colors.
      EXPECT_EQ(png.Palette.at(png.IndexAt(x, y)), test::FourColorPixel(x, y)) << x << "," << y;
    }
    // Width 5: the third byte holds the last pixel and a zero low nibble.
    EXPECT_EQ(png.Rows[y][2] & 0x0F, 0) << "row " << y;
  }
}

TEST_F(ConvertImageTest, GrayscaleGivesEightBitGrayWhateverTheColorCount) {
  const std::string input = dir.File("photo.bmp");
  test::WriteFourColorBmp(input);
  host.Checked.insert(Grayscale);
  host.Choose(Colors4);
  host.Choose(Png);
  ConvertImage(input, host);

  // Only three lines are expected: the pixel count, error and timing lines of a color reduction
  // must not appear, although Colors4 is chosen.
  EXPECT_EQ(host.Lines,
            (std::vector<std::string>{"Input: " + input, "Output: " + dir.File("photo.png"), ""}));
  const test::TPngImage png = test::DecodePngFile(dir.File("photo.png"));
  EXPECT_EQ(png.BitDepth, 8);
  ASSERT_EQ(png.Palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    // The palette is a gray ramp in which entry i is gray level i, so a pixel's index can be read
    // below as its brightness.
    EXPECT_EQ(png.Palette[i], (test::TRgb{v, v, v})) << "entry " << i;
  }
  // (3, 0) is white; (0, 0) is (200, 30, 30).
  EXPECT_EQ(png.IndexAt(3, 0), 254u);
  // The three weights add up to 65535, not 65536, so white gives 255 * 65535 >> 16 = 254. This
  // pixel gives 5297200 >> 16 = 80.
  EXPECT_EQ(png.IndexAt(0, 0), (30 * 7471u + 30 * 38469u + 200 * 19595u) >> 16);
}

TEST_F(ConvertImageTest, GrayscaleAlsoConvertsAnIndexedInput) {
  const std::string input = test::CopyTestData("bmpsuite/g/pal8.bmp", dir.File("pal8.bmp"));
  // The reference copy is loaded through a host of its own, so nothing recorded while loading it
  // mixes with the conversion's host.
  TRecordingHost loadHost;
  const TBitmap original = LoadInputImage(input, loadHost);
  host.Checked.insert(Grayscale);
  host.Choose(Png);
  ConvertImage(input, host);

  const test::TPngImage png = test::DecodePngFile(dir.File("pal8.png"));
  ASSERT_EQ(png.BitDepth, 8);
  // Steps of 7 and 5 check a sample of the pixels spread over the whole image.
  for (int y = 0; y < original.Height(); y += 7) {
    for (int x = 0; x < original.Width(); x += 5) {
      // The source pixel is an index, so its color has to be looked up in the table before it is
      // weighted; the output's index is then the gray level itself.
      const TRGBQuad c = original.ColorTable().at(test::IndexAt(original, x, y));
      EXPECT_EQ(png.IndexAt(x, y), (c.Blue * 7471u + c.Green * 38469u + c.Red * 19595u) >> 16);
    }
  }
}

struct TIndexedCase {
  const char* TestData;
  const char* InputName;
  TSettingItem Format;
  const char* OutputName;
  int ExpectedBits;  // PNG bit depth, or GIF table bits
};

class IndexedInputTest : public testing::TestWithParam<TIndexedCase> {};

// The settings would reduce a full-color image to 4 colors; an indexed image
// must keep its own table, pixels and depth instead.
TEST_P(IndexedInputTest, PassesThroughUnreduced) {
  const TIndexedCase& c = GetParam();
  TTempDir dir;
  const std::string input = test::CopyTestData(c.TestData, dir.File(c.InputName));
  TRecordingHost loadHost;
  const TBitmap original = LoadInputImage(input, loadHost);
  // If the reader delivered a full-color bitmap here, the comparisons below would no longer be
  // about an indexed input.
  ASSERT_TRUE(IsIndexed(original.PixelFormat()));

  TRecordingHost host;
  host.Choose(Colors4);
  host.Choose(c.Format);
  ConvertImage(input, host);
  const std::string output = dir.File(c.OutputName);
  EXPECT_EQ(host.Lines, (std::vector<std::string>{"Input: " + input, "Output: " + output, ""}));

  // For GIF only the depth of the color table is checked; table entries and pixels are compared
  // for PNG alone.
  if (c.Format == Gif) {
    const test::TGifFile gif = test::WalkGifFile(output);
    EXPECT_EQ(gif.Image.value().TableBits(), c.ExpectedBits);
    return;
  }
  const test::TPngImage png = test::DecodePngFile(output);
  EXPECT_EQ(png.BitDepth, c.ExpectedBits);
  const std::vector<TRGBQuad>& table = original.ColorTable();
  // The written palette may be longer than the source's table, as a smaller table can be filled up
  // to the bit depth. Only the entries the source has are compared.
  ASSERT_GE(png.Palette.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(png.Palette[i], test::ColorOf(table[i])) << "entry " << i;
  }
  for (int y = 0; y < original.Height(); ++y) {
    for (int x = 0; x < original.Width(); ++x) {
      // ASSERT leaves the test at the first wrong pixel, where EXPECT would print a failure for
      // each one.
      ASSERT_EQ(png.IndexAt(x, y), test::IndexAt(original, x, y)) << x << "," << y;
    }
  }
}

// A PNG input converted to PNG would land on its own name, so that case expects in[1].png instead
// of in.png.
INSTANTIATE_TEST_SUITE_P(
    Files, IndexedInputTest,
    testing::Values(TIndexedCase{"bmpsuite/g/pal8.bmp", "in.bmp", Png, "in.png", 8},
                    TIndexedCase{"bmpsuite/g/pal4.bmp", "in.bmp", Png, "in.png", 4},
                    TIndexedCase{"bmpsuite/g/pal1.bmp", "in.bmp", Png, "in.png", 1},
                    TIndexedCase{"pngsuite/basn3p08.png", "in.png", Png, "in[1].png", 8},
                    TIndexedCase{"bmpsuite/g/pal8.bmp", "in.bmp", Gif, "in.gif", 8},
                    TIndexedCase{"bmpsuite/g/pal4.bmp", "in.bmp", Gif, "in.gif", 4}));

// Colors is set on the host and ColorCount goes straight to the engine, so the two must name the
// same number; otherwise the test compares two different reductions.
struct TReducedCase {
  TSettingItem Colors;
  int ColorCount;
  TSettingItem Format;
  int ExpectedBits;  // PNG bit depth, or GIF table bits
};

class ReducedInputTest : public testing::TestWithParam<TReducedCase> {};

// rgb24.bmp is a 127 x 64 truecolor image: odd width, many colors. The file
// must hold exactly what the engine makes of it, packed for 16 and 4 colors
// in PNG only.
TEST_P(ReducedInputTest, WritesTheEnginesResult) {
  const TReducedCase& c = GetParam();
  TTempDir dir;
  const std::string input = test::CopyTestData("bmpsuite/g/rgb24.bmp", dir.File("in.bmp"));
  TRecordingHost host;
  host.Choose(c.Colors);
  host.Choose(c.Format);
  ConvertImage(input, host);
  // Six lines mean that the reduction ran, since an image passed through unreduced logs three.
  ASSERT_EQ(host.Lines.size(), 6u);

  if (c.Format == Gif) {
    const test::TGifFile gif = test::WalkGifFile(dir.File("in.gif"));
    EXPECT_EQ(gif.Image.value().TableBits(), c.ExpectedBits);
    EXPECT_EQ(gif.Image.value().MinCodeSize, c.ExpectedBits);
    return;
  }
  TRecordingHost engineHost;
  TBitmap expected = LoadInputImage(input, engineHost);
  // The reduction changes expected in place. The test chooses no dither, so the mode given here
  // has to match the one the host starts with.
  ReduceColors(expected, c.ColorCount, TDitherMode::dmSierra, engineHost);

  const test::TPngImage png = test::DecodePngFile(dir.File("in.png"));
  ASSERT_EQ(png.BitDepth, c.ExpectedBits);
  // The palette is as long as the bit depth allows, not as the color count: 64 colors give 256
  // entries, 4 colors give 16.
  ASSERT_EQ(png.Palette.size(), 1u << c.ExpectedBits);
  for (std::size_t i = 0; i < png.Palette.size(); ++i) {
    EXPECT_EQ(png.Palette[i], test::ColorOf(expected.ColorTable().at(i))) << "entry " << i;
  }
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      ASSERT_EQ(png.IndexAt(x, y), test::IndexAt(expected, x, y)) << x << "," << y;
    }
    if (c.ExpectedBits == 4) {
      // At 4 bits, 127 pixels take 64 bytes, and the low half of the last byte belongs to no
      // pixel.
      EXPECT_EQ(png.Rows[y].back() & 0x0F, 0) << "row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ReducedInputTest,
    testing::Values(TReducedCase{Colors256, 256, Png, 8}, TReducedCase{Colors64, 64, Png, 8},
                    TReducedCase{Colors16, 16, Png, 4}, TReducedCase{Colors4, 4, Png, 4},
                    TReducedCase{Colors256, 256, Gif, 8}, TReducedCase{Colors16, 16, Gif, 8},
                    TReducedCase{Colors4, 4, Gif, 8}));

}  // namespace
}  // namespace korvane
