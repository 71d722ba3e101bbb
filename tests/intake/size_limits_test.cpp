// The size limits follow what the conversion needs: an image that keeps its
// palette is bounded by its own bytes, a full-color one by the engine's
// pixels, and a JPEG of several scans by the coefficients libjpeg holds.
#include <gtest/gtest.h>

#include <vector>

#include "bitmap_index.h"
#include "bmp_file_builder.h"
#include "bmp_reader.h"
#include "errors.h"
#include "image_limits.h"
#include "jpeg_file_builder.h"
#include "jpeg_reader.h"
#include "pixel_compare.h"
#include "png_file_builder.h"
#include "png_reader.h"

namespace korvane::test {
namespace {

const std::string kName = "big";
const std::string kPixelLimit = std::to_string(kMaxImagePixels) + " pixels";
const std::string kByteLimit = std::to_string(kMaxImageBytes) + " bytes";

std::string LimitMessage(const std::function<void()>& decode) {
  try {
    decode();
  } catch (const TLimitError& e) {
    return e.what();
  }
  return "(no limit error)";
}

// A 1-bit gray PNG of 20000 x 14000 with a diagonal pattern: 280 million
// pixels, far beyond the full-color limit, but 35 MB as it is converted.
TEST(IndexedLimits, LargeOneBitPngDecodesWhole) {
  constexpr int kWidth = 20000, kHeight = 14000;
  const std::size_t rowBytes = (kWidth + 7) / 8;
  std::vector<uint8_t> rows;
  rows.reserve((rowBytes + 1) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    rows.push_back(0);
    for (std::size_t i = 0; i < rowBytes; ++i)
      rows.push_back(i == std::size_t(y / 8) ? 0x80 >> (y % 8) : 0);
  }
  const std::vector<uint8_t> file =
      PngFile({IhdrChunk(kWidth, kHeight, 1, 0), IdatChunk(rows), PngChunk("IEND", {})});
  rows = {};

  const TBitmap image = ReadPng(file, kName);
  EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf1bit);
  EXPECT_EQ(image.Width(), kWidth);
  EXPECT_EQ(image.Height(), kHeight);
  EXPECT_EQ(IndexAt(image, 1234, 1234), 1u);
  EXPECT_EQ(IndexAt(image, 1235, 1234), 0u);
  EXPECT_EQ(IndexAt(image, 19999, 13999), 0u);
}

TEST(IndexedLimits, LargeOneBitBmpDecodesWhole) {
  TBmpSpec spec;
  spec.Width = 20000;
  spec.Height = 14000;
  spec.BitCount = 1;
  spec.Extra = {0, 0, 0, 0, 255, 255, 255, 0};
  const std::size_t stride = (20000 + 31) / 32 * 4;
  spec.Pixels.assign(stride * 14000, 0);
  spec.Pixels[0] = 0x80;  // the bottom row's first pixel
  const TBitmap image = ReadBmp(MakeBmp(spec), kName);
  EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf1bit);
  EXPECT_EQ(IndexAt(image, 0, 13999), 1u);
  EXPECT_EQ(IndexAt(image, 0, 0), 0u);
}

TEST(IndexedLimits, TheirOwnBytesBoundThem) {
  // 8 bits a pixel: 65535 x 16385 rows of 65536 bytes are just over 1 GiB.
  const std::string palette = LimitMessage([] {
    ReadPng(PngFile({IhdrChunk(65535, 16385, 8, 3), IdatChunk({0}), PngChunk("IEND", {})}), kName);
  });
  EXPECT_TRUE(palette.starts_with(kName + ": image size 65535 x 16385 at 8 bits per pixel"))
      << palette;
  EXPECT_NE(palette.find(kByteLimit), std::string::npos) << palette;

  TBmpSpec spec;
  spec.Width = 65535;
  spec.Height = 16385;
  spec.BitCount = 8;
  const std::string bmp = LimitMessage([&] { ReadBmp(MakeBmp(spec), kName); });
  EXPECT_NE(bmp.find(kByteLimit), std::string::npos) << bmp;
}

// The same sizes in full color are still held to the engine's pixels.
TEST(FullColorLimits, PixelsBoundThem) {
  const std::string png = LimitMessage([] {
    ReadPng(PngFile({IhdrChunk(20000, 14000, 8, 2), IdatChunk({0}), PngChunk("IEND", {})}), kName);
  });
  EXPECT_NE(png.find(kPixelLimit), std::string::npos) << png;
  // A palette BMP that is run-length encoded becomes 32-bit pixels.
  TBmpSpec spec;
  spec.Width = 20000;
  spec.Height = 14000;
  spec.BitCount = 8;
  spec.Compression = 1;
  const std::string rle = LimitMessage([&] { ReadBmp(MakeBmp(spec), kName); });
  EXPECT_NE(rle.find(kPixelLimit), std::string::npos) << rle;
}

// 16384 x 16384 is within the pixel limit, but a progressive file of it
// with full-resolution color needs 3 x 2048 x 2048 blocks of 128 bytes
// (1.6 GB) of coefficients: refused before libjpeg allocates them.
TEST(JpegCoefficientLimits, ProgressiveFileNeedingTooManyCoefficientsIsRefused) {
  const std::string message = LimitMessage([] {
    ReadJpeg(WithFrameSize(MakeJpeg({.Progressive = true, .FullResolution = true}), 16384, 16384),
             kName);
  });
  EXPECT_TRUE(message.starts_with(kName + ": this progressive JPEG of 16384 x 16384 needs "
                                          "1610612736 bytes of coefficient buffers"))
      << message;
  EXPECT_NE(message.find(kByteLimit), std::string::npos) << message;
}

// Both files decode at an ordinary size, and alike.
TEST(JpegCoefficientLimits, OrdinaryProgressiveFileDecodes) {
  const TBitmap progressive =
      ReadJpeg(MakeJpeg({.Progressive = true, .FullResolution = true}), kName);
  const TBitmap baseline =
      ReadJpeg(MakeJpeg({.Progressive = false, .FullResolution = true}), kName);
  EXPECT_EQ(progressive.Width(), 16);
  EXPECT_LE(MaxChannelDifference(AsThirtyTwoBit(progressive), AsThirtyTwoBit(baseline)), 2);
}

}  // namespace
}  // namespace korvane::test
