// A large image that keeps its palette converts whole, since it needs only
// its own bits; its gray conversion, which needs full-color pixels, is
// refused before it allocates them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert_image.h"
#include "errors.h"
#include "image_file_walker.h"
#include "image_limits.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;

// Just over the full-color pixel limit: 268,468,225 pixels, 33.6 MB at 1 bit.
constexpr int kSide = 16385;

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A 1-bit BMP, black but for a white first pixel of the top row.
void WriteLargeOneBitBmp(const std::string& fileName) {
  const uint32_t stride = (kSide + 31) / 32 * 4;
  const uint32_t offset = 14 + 40 + 8;
  std::string bmp = "BM";
  Put32(bmp, offset + stride * kSide);
  Put32(bmp, 0);
  Put32(bmp, offset);
  Put32(bmp, 40);
  Put32(bmp, kSide);
  Put32(bmp, kSide);
  bmp += std::string("\x01\x00\x01\x00", 4);  // one plane, 1 bit
  for (int i = 0; i < 6; ++i) Put32(bmp, 0);  // compression .. important colors
  bmp += std::string("\0\0\0\0\xff\xff\xff\0", 8);
  bmp.append(std::size_t{stride} * kSide, '\0');
  bmp[offset + std::size_t{stride} * (kSide - 1)] = '\x80';
  test::WriteFileBytes(fileName, bmp);
}

TEST(ConvertImageLimitsTest, LargeIndexedImageConvertsWhole) {
  TTempDir dir;
  const std::string input = dir.File("scan.bmp");
  WriteLargeOneBitBmp(input);
  TRecordingHost host;
  host.Choose(TSettingItem::Png);

  ConvertImage(input, host);

  const test::TPngImage png = test::DecodePngFile(dir.File("scan.png"));
  EXPECT_EQ(png.Width, uint32_t(kSide));
  EXPECT_EQ(png.Height, uint32_t(kSide));
  EXPECT_EQ(png.BitDepth, 1);
  EXPECT_EQ(png.IndexAt(0, 0), 1u);
  EXPECT_EQ(png.IndexAt(1, 0), 0u);
  EXPECT_EQ(png.IndexAt(kSide - 1, kSide - 1), 0u);
}

TEST(ConvertImageLimitsTest, ItsGrayConversionIsRefusedNamingTheLimit) {
  TTempDir dir;
  const std::string input = dir.File("scan.bmp");
  WriteLargeOneBitBmp(input);
  TRecordingHost host;
  host.Checked.insert(TSettingItem::Grayscale);

  try {
    ConvertImage(input, host);
    ADD_FAILURE() << "converted to gray";
  } catch (const TLimitError& error) {
    const std::string message = error.what();
    EXPECT_TRUE(message.starts_with(input + ": image size 16385 x 16385")) << message;
    EXPECT_NE(message.find(std::to_string(kMaxImagePixels) + " pixels for a gray conversion"),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"scan.bmp"});
}

}  // namespace
}  // namespace korvane
