// How the flow reads its settings: the fallbacks of a radio group with no
// item checked, and each setting read when its step is reached.
#include "convert_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "flow_fixtures.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;
using enum TSettingItem;

// Converts a fresh gradient image to a 16-color PNG, after choose has changed
// the settings, and returns the bytes of the file written.
std::string ConvertedGradient(const std::function<void(TRecordingHost&)>& choose) {
  TTempDir dir;
  const std::string input = dir.File("in.bmp");
  test::WriteGradientBmp(input);
  TRecordingHost host;
  host.Choose(Colors16);
  host.Choose(Png);
  choose(host);
  ConvertImage(input, host);
  return test::ReadFileText(dir.File("in.png"));
}

struct TFallbackCase {
  const char* Name;
  TSettingItem Group;      // an item of the group left with none checked
  TSettingItem Fallback;   // the item whose result that must equal
  TSettingItem Different;  // an item that gives another result
};

class FallbackTest : public testing::TestWithParam<TFallbackCase> {};

TEST_P(FallbackTest, NothingCheckedActsAsTheGroupsFallback) {
  const TFallbackCase& c = GetParam();
  const std::string cleared =
      ConvertedGradient([&](TRecordingHost& h) { h.ClearGroupOf(c.Group); });
  const std::string fallback = ConvertedGradient([&](TRecordingHost& h) { h.Choose(c.Fallback); });
  const std::string different =
      ConvertedGradient([&](TRecordingHost& h) { h.Choose(c.Different); });
  EXPECT_EQ(cleared, fallback);
  // Guards the test itself: the image must tell the items apart.
  EXPECT_NE(cleared, different);
}

INSTANTIATE_TEST_SUITE_P(Groups, FallbackTest,
                         testing::Values(TFallbackCase{"colors", Colors256, Colors4, Colors16},
                                         TFallbackCase{"dither", Sierra, WithoutDither, Sierra}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FormatFallbackTest, NoFormatCheckedWritesNoFileAndNoOutputLine) {
  TTempDir dir;
  const std::string input = dir.File("photo.bmp");
  test::WriteFourColorBmp(input);
  TRecordingHost host;
  host.ClearGroupOf(Gif);
  const TConversionResult result = ConvertImage(input, host);
  EXPECT_FALSE(result.Skipped);
  const std::vector<std::string> expected = {
      "Input: " + input, "15 Pixels / 4 Colors", "Average Error: 0.000",
      "0.000s (MakeHistgram: 0.000s, MakePalette: 0.000s, OptimizePalette: 0.000s, MapColor: 0.000s)",
      ""};
  EXPECT_EQ(host.Lines, expected);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"photo.bmp"});
}

class ChangedMidConversionTest : public testing::Test {
 protected:
  void SetUp() override { test::WriteFourColorBmp(input); }

  TTempDir dir;
  const std::string input = dir.File("photo.bmp");
  TRecordingHost host;
};

// The engine hands control to the window while it reduces; a format chosen
// then decides both the packing and the file written afterwards.
TEST_F(ChangedMidConversionTest, APngChosenDuringTheReductionGetsAPackedPng) {
  host.Choose(Colors16);
  host.OnProcessMessages = [](TRecordingHost& h) { h.Choose(Png); };
  ConvertImage(input, host);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"photo.bmp", "photo.png"}));
  EXPECT_EQ(test::DecodePngFile(dir.File("photo.png")).BitDepth, 4);
}

TEST_F(ChangedMidConversionTest, AGifChosenDuringTheReductionGetsAnUnpackedGif) {
  host.Choose(Colors16);
  host.Choose(Png);
  host.OnProcessMessages = [](TRecordingHost& h) { h.Choose(Gif); };
  ConvertImage(input, host);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"photo.bmp", "photo.gif"}));
  EXPECT_EQ(test::WalkGifFile(dir.File("photo.gif")).Image.value().TableBits(), 8);
}

// The packing follows the count the image was reduced to, not a Colors item
// chosen after the reduction began.
TEST_F(ChangedMidConversionTest, PackingFollowsTheCountTheImageWasReducedTo) {
  host.Choose(Colors16);
  host.Choose(Png);
  host.OnProcessMessages = [](TRecordingHost& h) { h.Choose(Colors256); };
  ConvertImage(input, host);
  EXPECT_EQ(test::DecodePngFile(dir.File("photo.png")).BitDepth, 4);
}

TEST_F(ChangedMidConversionTest, WithSixtyFourColorsAPngIsNotPacked) {
  host.Choose(Colors64);
  host.OnProcessMessages = [](TRecordingHost& h) { h.Choose(Png); };
  ConvertImage(input, host);
  EXPECT_EQ(test::DecodePngFile(dir.File("photo.png")).BitDepth, 8);
}

std::ptrdiff_t Position(const std::vector<std::string>& events, const std::string& event) {
  const auto at = std::find(events.begin(), events.end(), event);
  EXPECT_NE(at, events.end()) << event;
  return at - events.begin();
}

TEST_F(ChangedMidConversionTest, ReadsEachSettingWhenItsStepIsReached) {
  host.Choose(FloydSteinberg);
  ConvertImage(input, host);
  const std::vector<std::string>& events = host.Events;
  const auto inputLine = Position(events, "Input: " + input);
  const auto grayscale = Position(events, "?Grayscale");
  const auto dither = Position(events, "?FloydSteinberg");
  const auto colors = Position(events, "?Colors256");
  const auto counted = Position(events, "15 Pixels / 4 Colors");
  EXPECT_LT(inputLine, grayscale);
  EXPECT_LT(grayscale, dither);
  EXPECT_LT(dither, colors);
  EXPECT_LT(colors, counted);
  // Floyd–Steinberg checked decides the mode without asking for Sierra.
  EXPECT_EQ(std::count(events.begin(), events.end(), "?Sierra"), 0);
}

}  // namespace
}  // namespace korvane
