// Inputs that give no output file: those without pixels, which are skipped
// with a reason, and those that fail, which leave as exceptions.
#include "convert_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <vector>

#include "errors.h"
#include "flow_fixtures.h"
#include "folders.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "test_data_path.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;
using enum TSettingItem;

const std::string kNotAnImageName =
    "Skipped: the file name does not end in .bmp, .jpg, .jpeg or .png";

struct TSkipCase {
  const char* Name;
  bool Grayscale;
  TSettingItem Format;
};

class SkippedInputTest : public testing::TestWithParam<TSkipCase> {};

// The file holds a real PNG image: the extension alone decides, and an
// unrecognised one must not leave an empty GIF or PNG behind, not even
// after a gray conversion.
TEST_P(SkippedInputTest, LogsWhyAndWritesNothing) {
  const TSkipCase& c = GetParam();
  TTempDir dir;
  const std::string input = test::CopyTestData("pngsuite/basn2c08.png", dir.File(c.Name));
  // As the system stored the name: Windows drops a trailing dot.
  const std::vector<std::string> before = dir.Entries();
  ASSERT_EQ(before.size(), 1u);
  TRecordingHost host;
  if (c.Grayscale) host.Checked.insert(Grayscale);
  host.Choose(c.Format);

  const TConversionResult result = ConvertImage(input, host);
  EXPECT_TRUE(result.Skipped);
  EXPECT_EQ("Skipped: " + result.SkipReason, kNotAnImageName);
  EXPECT_EQ(host.Lines, (std::vector<std::string>{"Input: " + input, kNotAnImageName, ""}));
  EXPECT_EQ(dir.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SkippedInputTest,
    testing::Values(TSkipCase{"photo.gif", false, Gif}, TSkipCase{"photo.gif", true, Gif},
                    TSkipCase{"notes.txt", false, Png}, TSkipCase{"notes.txt", true, Png},
                    TSkipCase{"photo", false, Gif}, TSkipCase{"photo.", true, Png},
                    TSkipCase{"archive.png.jpe", false, Gif}));

class SkippedFolderTest : public testing::TestWithParam<const char*> {};

// A dropped folder is skipped as what it is, whatever characters its name
// has and even when it is named like an image: the system says it is a
// folder, not its name.
TEST_P(SkippedFolderTest, IsSkippedAsAFolder) {
  TTempDir dir;
  const std::string folder = dir.File(GetParam());
  test::MakeFolder(folder);
  TRecordingHost host;
  host.Choose(Png);

  const TConversionResult result = ConvertImage(folder, host);
  EXPECT_TRUE(result.Skipped);
  EXPECT_EQ(host.Lines, (std::vector<std::string>{
                            "Input: " + folder, "Skipped: it is a folder, not an image file", ""}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Names, SkippedFolderTest,
                         testing::Values("holiday pictures", "Photos \xC3\xA9t\xC3\xA9",
                                         "\xE5\x86\x99\xE7\x9C\x9F \xF0\x9F\x98\x80", "x.png",
                                         "scan.JPG", "x.bmp"));

TEST(SkippedInputTest, AZeroSizedImageIsSkippedWithItsSize) {
  TRecordingHost host;
  host.Clipboard.emplace(0, 4, TPixelFormat::pf24bit);
  const TConversionResult result = ConvertImage("", host);
  EXPECT_TRUE(result.Skipped);
  ASSERT_EQ(host.Lines.size(), 3u);
  EXPECT_EQ(host.Lines[1], "Skipped: the image has no pixels (0 x 4)");
  EXPECT_EQ(host.Lines[2], "");
}

// Runs a test in a fresh current directory, where the clipboard's image is
// written, and goes back afterwards.
class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  TTempDir dir;
  TRecordingHost host;

 private:
  std::filesystem::path previous_;
};

TEST_F(ClipboardTest, ConvertsTheClipboardsImageIntoTheCurrentDirectory) {
  TBitmap image(3, 2, TPixelFormat::pf24bit);
  image.ScanLine(1)[0] = 255;
  host.Clipboard.emplace(std::move(image));
  ConvertImage("", host);
  ConvertImage("", host);
  ASSERT_EQ(host.Lines.size(), 12u);
  EXPECT_EQ(host.Lines[4], "Output: " + dir.File("screenshot.gif"));
  EXPECT_EQ(host.Lines[10], "Output: " + dir.File("screenshot[1].gif"));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"screenshot.gif", "screenshot[1].gif"}));
}

TEST_F(ClipboardTest, AnEmptyClipboardFailsWithoutLogging) {
  EXPECT_THROW(ConvertImage("", host), TClipboardError);
  EXPECT_TRUE(host.Lines.empty());
  EXPECT_TRUE(dir.Entries().empty());
}

class FailedInputTest : public testing::Test {
 protected:
  TTempDir dir;
  TRecordingHost host;
};

TEST_F(FailedInputTest, AnUnreadableFileLeavesNoLinesAndNoFile) {
  const std::string broken = dir.File("broken.png");
  test::WriteFileBytes(broken, "this is no PNG file");
  EXPECT_THROW(ConvertImage(broken, host), TKorvaneError);
  EXPECT_THROW(ConvertImage(dir.File("missing.bmp"), host), TKorvaneError);
  EXPECT_TRUE(host.Lines.empty());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"broken.png"});
}

TEST_F(FailedInputTest, AFailureDuringTheReductionPassesThroughUnchanged) {
  const std::string input = dir.File("photo.bmp");
  test::WriteFourColorBmp(input);
  host.OnProcessMessages = [](TRecordingHost&) { throw std::bad_alloc(); };
  EXPECT_THROW(ConvertImage(input, host), std::bad_alloc);
  EXPECT_EQ(host.Lines, (std::vector<std::string>{"Input: " + input, "15 Pixels / 4 Colors"}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"photo.bmp"});
}

// The input's folder disappears while the image is reduced: writing fails,
// and the block gets neither an "Output:" line nor its closing empty line.
TEST_F(FailedInputTest, AWriteFailureEndsTheBlockWithoutAnEmptyLine) {
  const std::filesystem::path sub = std::filesystem::path(dir.Path()) / "gone";
  std::filesystem::create_directory(sub);
  const std::string input = (sub / "photo.bmp").string();
  test::WriteFourColorBmp(input);
  host.OnProcessMessages = [&sub](TRecordingHost&) { std::filesystem::remove_all(sub); };
  EXPECT_THROW(ConvertImage(input, host), TKorvaneError);
  ASSERT_EQ(host.Lines.size(), 4u);
  EXPECT_EQ(host.Lines[0], "Input: " + input);
  EXPECT_NE(host.Lines[3].find("MapColor"), std::string::npos);
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace korvane
