// korvane-cli --keep-alpha on a clear icon, both formats, and on opaque
// files, which must give the very bytes they give without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clear_icon.h"
#include "cli_options.h"
#include "image_file_walker.h"
#include "run_program.h"
#include "temp_dir.h"
#include "test_data_path.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TProgramRun;
using test::TTempDir;
using Args = std::vector<std::string>;

// Checks the switch at two levels: the argument parser called directly, and the built program run
// in a temporary folder, with its PNG and GIF outputs decoded or compared byte by byte. Clear
// icons show what the switch changes, opaque and gray images what it must leave alone. Several
// tests run the program twice on one input in the same folder and rely on the second output taking
// the next free name, so the order of those runs decides which file is which.
class CliKeepAlphaTest : public testing::Test {
 protected:
  TProgramRun Run(const Args& args) { return test::RunProgram(KORVANE_CLI_PATH, args, dir.Path()); }

  TTempDir dir;
};

TEST(CliKeepAlphaOption, IsOffByDefaultOnWithTheSwitchAndTakesNoValue) {
  EXPECT_FALSE(ParseCliArguments({"a.png"}).KeepAlpha);
  EXPECT_TRUE(ParseCliArguments({"--keep-alpha", "a.png"}).KeepAlpha);
  EXPECT_TRUE(ParseCliArguments({"a.png", "--keep-alpha"}).KeepAlpha);
  // A plain switch: even a value that agrees with it is a usage error.
  EXPECT_THROW(ParseCliArguments({"--keep-alpha=yes", "a.png"}), TUsageError);
  EXPECT_NE(UsageText().find("--keep-alpha"), std::string::npos);
}

TEST_F(CliKeepAlphaTest, AClearIconKeepsItsAlphaInAPng) {
  const std::string input = dir.File("icon.png");
  test::WriteFileBytes(input, test::ClearIconPng());
  const TProgramRun run = Run({"--keep-alpha", "--format", "png", input});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = run.OutLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[1].find(" Colors (with alpha)"), std::string::npos) << lines[1];
  // The input already holds the name icon.png, so the output is icon[1].png.
  const test::TPngImage png = test::DecodePngFile(dir.File("icon[1].png"));
  // Color type 3 is an image with a palette, where alpha is stored per palette entry in the tRNS
  // chunk.
  ASSERT_EQ(png.ColorType, 3);
  ASSERT_TRUE(png.HasTrns);
  ASSERT_FALSE(png.Trns.empty());
  EXPECT_EQ(png.Trns[0], 0);  // the clear entry comes first
  for (int y = 0; y < test::kClearIconSide; ++y) {
    for (int x = 0; x < test::kClearIconSide; ++x) {
      const unsigned index = png.IndexAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      // tRNS may be shorter than the palette, and the entries beyond it are opaque: with 3 alphas
      // stored, index 5 reads as 255.
      const int alpha = index < png.Trns.size() ? png.Trns[index] : 255;
      const test::TIconPixel source = test::ClearIconPixel(x, y);
      // Few colors: each keeps its own alpha exactly.
      EXPECT_EQ(alpha, source.Alpha) << x << "," << y;
      // Colors are compared for opaque pixels alone; for the others this test holds just the alpha
      // to the source.
      if (source.Alpha == 255) {
        EXPECT_EQ(png.Palette[index].Red, source.Red) << x << "," << y;
        EXPECT_EQ(png.Palette[index].Green, source.Green) << x << "," << y;
      }
    }
  }
}

// GIF has no partial alpha, only one palette index that is not drawn. It is named in a graphic
// control extension, which belongs to version 89a, so the version and the control block are
// checked along with the index.
TEST_F(CliKeepAlphaTest, AClearIconsGifMarksItsClearEntryTransparent) {
  const std::string input = dir.File("icon.png");
  test::WriteFileBytes(input, test::ClearIconPng());
  const TProgramRun run = Run({"--keep-alpha", input});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const test::TGifFile gif = test::WalkGifFile(dir.File("icon.gif"));
  EXPECT_EQ(gif.Version, "89a");
  ASSERT_TRUE(gif.Control.has_value());
  EXPECT_EQ(gif.Control->TransparentIndex, 0u);
  // Without the setting the icon is composited over black: no mark.
  ASSERT_EQ(Run({input}).Status, 0);
  // The second run finds icon.gif taken and writes icon[1].gif, leaving the first result in place.
  EXPECT_FALSE(test::WalkGifFile(dir.File("icon[1].gif")).Control.has_value());
}

TEST_F(CliKeepAlphaTest, OpaqueImagesGiveTheSameBytesWithTheSettingOnAndOff) {
  struct TInput {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  const std::vector<TInput> inputs = {
      {"rgb.png", test::ReadTestFile("pngsuite/basn2c08.png")},
      {"gray16.png", test::ReadTestFile("pngsuite/basn0g16.png")},
      {"palette.png", test::ReadTestFile("pngsuite/basn3p08.png")},
      {"opaque-rgba.png", test::OpaqueRgbaPng()},
      {"rgba-opaque-alpha.png", test::ReadTestFile("pngsuite/basn6a08.png")},
      {"rgb24.bmp", test::ReadTestFile("bmpsuite/g/rgb24.bmp")},
      {"rgb32.bmp", test::ReadTestFile("bmpsuite/g/rgb32.bmp")},
      {"photo.jpg", test::ReadTestFile("jpeg/rgb.jpg")},
  };
  // A setting that chooses a format must begin with it, since the output's extension is worked out
  // below from the element at index 1.
  const std::vector<Args> settings = {
      {}, {"--format", "png", "--colors", "16"}, {"--dither", "none", "--colors", "64"}};
  for (const TInput& input : inputs) {
    // basn6a08 has translucent pixels: it is the case that must differ,
    // which shows the comparison can fail.
    const bool opaque = std::string(input.Name) != "rgba-opaque-alpha.png";
    for (const Args& setting : settings) {
      // Separate folders let both runs give their output the same name, so one path expression
      // serves for the two.
      TTempDir off, on;
      test::WriteFileBytes(off.File(input.Name), input.Bytes);
      test::WriteFileBytes(on.File(input.Name), input.Bytes);
      Args offArgs = setting, onArgs = setting;
      offArgs.push_back(off.File(input.Name));
      onArgs.push_back("--keep-alpha");
      onArgs.push_back(on.File(input.Name));
      const TProgramRun a = test::RunProgram(KORVANE_CLI_PATH, offArgs, off.Path());
      const TProgramRun b = test::RunProgram(KORVANE_CLI_PATH, onArgs, on.Path());
      ASSERT_EQ(a.Status, 0) << a.Err;
      ASSERT_EQ(b.Status, 0) << b.Err;
      // The size test covers the empty setting. "--dither none" has "none" at index 1 and so
      // counts as GIF, the default format.
      const bool png = setting.size() > 1 && setting[1] == "png";
      const std::string name = input.Name, stem = name.substr(0, name.find('.'));
      // A PNG from a PNG takes the next free name.
      const std::string out = !png                     ? stem + ".gif"
                              : name.ends_with(".png") ? stem + "[1].png"
                                                       : stem + ".png";
      const bool same = test::ReadFileBytes(off.File(out)) == test::ReadFileBytes(on.File(out));
      // Compares with the expectation for the input, not with true, so a translucent image that
      // came out the same would fail as well.
      EXPECT_EQ(same, opaque) << input.Name << " " << (setting.empty() ? "" : setting[0]);
    }
  }
}

// Gray images have no alpha: with Grayscale the image is composited over
// black as without the setting, and the file is the same.
TEST_F(CliKeepAlphaTest, GrayscaleCompositesAsWithoutTheSetting) {
  const std::string input = dir.File("icon.png");
  test::WriteFileBytes(input, test::ClearIconPng());
  ASSERT_EQ(Run({"--grayscale", input}).Status, 0);
  // The options differ in the switch alone; this output becomes icon[1].gif beside the icon.gif of
  // the run before.
  ASSERT_EQ(Run({"--grayscale", "--keep-alpha", input}).Status, 0);
  EXPECT_EQ(test::ReadFileBytes(dir.File("icon.gif")),
            test::ReadFileBytes(dir.File("icon[1].gif")));
}

}  // namespace
}  // namespace korvane
