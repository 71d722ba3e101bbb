// The size a header declares, read from the file's first bytes, against
// the size the decoder delivers, over every shared file that decodes; and
// the answers for what is no image or says nothing of its size.
#include "declared_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "jpeg_reader.h"
#include "png_reader.h"
#include "temp_dir.h"
#include "test_data_files.h"
#include "test_data_path.h"
#include "whole_files.h"

namespace korvane {
namespace {

using namespace std::string_literals;

struct TFolderCase {
  const char* Folder;
  const char* Extension;
  TBitmap (*Decode)(std::span<const uint8_t>, const std::string&, TReductionHost*);
};

class DeclaredSizeTest : public testing::TestWithParam<TFolderCase> {};

TEST_P(DeclaredSizeTest, IsTheSizeTheDecoderDelivers) {
  int compared = 0;
  for (const std::string& name : test::TestDataFiles(GetParam().Folder, GetParam().Extension)) {
    const std::string path = test::TestDataPath(std::string(GetParam().Folder) + "/" + name);
    TBitmap image;
    try {
      image = GetParam().Decode(test::ReadFileBytes(path), path, nullptr);
    } catch (const std::exception&) {
      continue;  // a damaged file: its decoder judges it
    }
    const std::optional<uint64_t> declared = DeclaredPixels(path);
    // Only metadata filling the first 256 KiB (ycck.jpg's color profile)
    // hides the size.
    if (!declared && test::ReadFileBytes(path).size() > (256u << 10)) continue;
    ++compared;
    EXPECT_EQ(declared, uint64_t(image.Width()) * uint64_t(image.Height())) << name;
  }
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, DeclaredSizeTest,
                         testing::Values(TFolderCase{"bmpsuite/g", ".bmp", ReadBmp},
                                         TFolderCase{"bmpsuite/q", ".bmp", ReadBmp},
                                         TFolderCase{"pngsuite", ".png", ReadPng},
                                         TFolderCase{"jpeg", ".jpg", ReadJpeg}));

TEST(DeclaredSize, NoImageAndNoFileDeclareNoPixels) {
  test::TTempDir dir;
  test::WriteFileBytes(dir.File("notes.txt"), "text");
  EXPECT_EQ(DeclaredPixels(dir.File("notes.txt")), 0u);
  EXPECT_EQ(DeclaredPixels(dir.File("missing.png")), 0u);
  EXPECT_EQ(DeclaredPixels(dir.Path()), 0u);
}

// A header that says nothing of its size, within the bytes read, may be of
// any size.
TEST(DeclaredSize, AHeaderWithoutASizeSaysNothing) {
  test::TTempDir dir;
  test::WriteFileBytes(dir.File("short.png"), "\x89PNG\r\n\x1a\n"s);
  test::WriteFileBytes(dir.File("other.bmp"), "not a BMP file at all, just text");
  // A JPEG whose comments fill the first 256 KiB before its frame.
  std::string jpeg = "\xFF\xD8"s;
  while (jpeg.size() < (300u << 10)) jpeg += "\xFF\xFE\xFF\xF0"s + std::string(0xFFEE, 'c');
  jpeg += "\xFF\xC0\x00\x11\x08\x00\x10\x00\x10"s;
  test::WriteFileBytes(dir.File("late.jpg"), jpeg);
  for (const char* name : {"short.png", "other.bmp", "late.jpg"}) {
    EXPECT_FALSE(DeclaredPixels(dir.File(name))) << name;
  }
  // The same frame early is found.
  test::WriteFileBytes(dir.File("early.jpeg"),
                       "\xFF\xD8\xFF\xFE\x00\x04xx\xFF\xC2\x00\x11\x08\x01\x00\x02\x00"s);
  EXPECT_EQ(DeclaredPixels(dir.File("early.jpeg")), 256u * 512u);
}

}  // namespace
}  // namespace korvane
