/*
 * Checks that ToGrayscale turns a bitmap, in place, into an 8-bit image whose indexes are gray
 * levels. One table of colors runs through 24-bit, 32-bit and palette sources with the same
 * expected grays, which holds those paths to one formula. The remaining tests cover what a single
 * pixel cannot show: the gray table, stepping between rows, the transparency mark, events given to
 * a host, and an image without pixels.
 */
#include "to_grayscale.h"

#include <gtest/gtest.h>

#include <cstring>

#include "recording_host.h"
#include "row_bands.h"

namespace korvane {
namespace {

// The channels stand in blue, green, red order, as in the pixel bytes and the TRGBQuad
// initializers below.
struct TGrayCase {
  const char* Name;
  uint8_t Blue, Green, Red;
  uint8_t Gray;
};

// The weights sum to 65535, one short of 2^16: white lands on 254.
const TGrayCase kGrayCases[] = {
    {"black", 0, 0, 0, 0},
    {"white", 255, 255, 255, 254},
    {"pure blue", 255, 0, 0, 29},      // 255·7471 >> 16
    {"pure green", 0, 255, 0, 149},    // 255·38469 >> 16
    {"pure red", 0, 0, 255, 76},       // 255·19595 >> 16
    {"mid gray", 128, 128, 128, 127},  // 128·65535 >> 16
    {"one step", 1, 1, 1, 0},
};

class GrayIndexTest : public testing::TestWithParam<TGrayCase> {};

TEST_P(GrayIndexTest, Of24BitPixel) {
  const TGrayCase& c = GetParam();
  TBitmap bitmap(1, 1, TPixelFormat::pf24bit);
  bitmap.ScanLine(0)[0] = c.Blue;
  bitmap.ScanLine(0)[1] = c.Green;
  bitmap.ScanLine(0)[2] = c.Red;
  ToGrayscale(bitmap);
  EXPECT_EQ(bitmap.ScanLine(0)[0], c.Gray);
}

TEST_P(GrayIndexTest, Of32BitPixelIgnoresFourthByte) {
  const TGrayCase& c = GetParam();
  TBitmap bitmap(1, 1, TPixelFormat::pf32bit);
  // The fourth byte is nonzero so that it would change the gray if it were counted.
  const uint8_t pixel[4] = {c.Blue, c.Green, c.Red, 0xAB};
  std::memcpy(bitmap.ScanLine(0), pixel, 4);
  ToGrayscale(bitmap);
  EXPECT_EQ(bitmap.ScanLine(0)[0], c.Gray);
}

TEST_P(GrayIndexTest, OfPaletteEntry) {
  const TGrayCase& c = GetParam();
  TBitmap bitmap(2, 1, TPixelFormat::pf4bit);
  bitmap.SetColorTable({TRGBQuad{}, TRGBQuad{c.Blue, c.Green, c.Red, 0}});
  bitmap.ScanLine(0)[0] = 0x01;  // left pixel entry 0, right pixel entry 1
  ToGrayscale(bitmap);
  // The one source byte held two pixels; afterwards each pixel has a byte of its own.
  EXPECT_EQ(bitmap.ScanLine(0)[0], 0);
  EXPECT_EQ(bitmap.ScanLine(0)[1], c.Gray);
}

INSTANTIATE_TEST_SUITE_P(Colors, GrayIndexTest, testing::ValuesIn(kGrayCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "pure
                           // blue" becomes "pure_blue".
                           std::string name = info.param.Name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST(ToGrayscaleTest, GivesAn8BitImageWithA256StepGrayTable) {
  TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
  ToGrayscale(bitmap);
  ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  ASSERT_EQ(bitmap.ColorTable().size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    // Entry i is the gray of level i, so a pixel's index can be read directly as its gray value.
    EXPECT_EQ(bitmap.ColorTable()[i], (TRGBQuad{v, v, v, 0})) << "entry " << i;
  }
}

TEST(ToGrayscaleTest, ConvertsEveryPixelOfEveryRow) {
  // Width 3 gives 24-bit rows with padding, so a wrong row step shows.
  TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The values run from 10 to 210 in steps of 40, so no two pixels match and none wraps past
      // 255.
      const auto v = static_cast<uint8_t>(40 * (3 * y + x) + 10);
      std::memset(bitmap.ScanLine(y) + 3 * x, v, 3);
    }
  }
  ToGrayscale(bitmap);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // An equal-channel pixel v maps to (v·65535) >> 16 = v − 1 for v > 0.
      EXPECT_EQ(bitmap.ScanLine(y)[x], 40 * (3 * y + x) + 9) << x << "," << y;
    }
  }
}

TEST(ToGrayscaleTest, DropsTheTransparencyMark) {
  // No pixel is written here, so the test counts on a new bitmap starting at index 0, the white
  // entry.
  TBitmap bitmap(1, 1, TPixelFormat::pf8bit);
  bitmap.SetColorTable({TRGBQuad{255, 255, 255, 0}});
  bitmap.SetTransparentColor(TRGBQuad{255, 255, 255, 0});
  ToGrayscale(bitmap);
  EXPECT_FALSE(bitmap.Transparent());
  EXPECT_EQ(bitmap.ScanLine(0)[0], 254);
}

TEST(ToGrayscaleTest, ConvertsDirect16BitPixels) {
  TBitmap bitmap(1, 1, TPixelFormat::pf16bit);
  // With all 16 bits set, each channel is at its maximum and must widen to 255 to reach the 254 of
  // white.
  bitmap.ScanLine(0)[0] = 0xFF;  // 5-6-5 white
  bitmap.ScanLine(0)[1] = 0xFF;
  ToGrayscale(bitmap);
  EXPECT_EQ(bitmap.ScanLine(0)[0], 254);
}

// A large photo is converted while the window goes on answering.
TEST(ToGrayscaleTest, GivesEventsPerBandOfRowsWithTheSameResult) {
  constexpr int kWidth = 1024, kHeight = 2048;
  TBitmap image(kWidth, kHeight, TPixelFormat::pf24bit);
  for (int y = 0; y < kHeight; ++y) {
    for (int i = 0; i < 3 * kWidth; ++i) image.ScanLine(y)[i] = static_cast<uint8_t>(i * 5 + y);
  }
  // The copy has to be taken before the first conversion, which overwrites image.
  TBitmap quiet = image.Clone();
  test::TRecordingHost host;
  int calls = 0;
  host.OnProcessMessages = [&](test::TRecordingHost&) { ++calls; };

  ToGrayscale(image, &host);
  ToGrayscale(quiet);

  // A lower bound only: 1024 · 2048 = 2097152 pixels divided by the band size, with more calls
  // allowed.
  EXPECT_GE(calls, int(int64_t{kWidth} * kHeight / TRowBands::kBandPixels));
  for (int y = 0; y < kHeight; ++y) {
    // After conversion a pixel is one byte, so kWidth bytes cover the row without its padding. The
    // assertion stops at the first row that differs.
    ASSERT_EQ(std::memcmp(image.ScanLine(y), quiet.ScanLine(y), kWidth), 0) << "row " << y;
  }
}

TEST(ToGrayscaleTest, LeavesAnEmptyImageEmpty) {
  TBitmap bitmap;
  ToGrayscale(bitmap);
  EXPECT_TRUE(bitmap.Empty());
  // The format must change even when there are no pixels to convert.
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
}

}  // namespace
}  // namespace korvane
