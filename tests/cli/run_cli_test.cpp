// The run loop of korvane-cli with a stand-in conversion: the settings it
// hands over, how failures are reported and that the next file still runs.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "errors.h"
#include "version.h"

namespace korvane {
namespace {

using Args = std::vector<std::string>;
using enum TSettingItem;

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
  std::vector<std::string> Converted;
};

// Runs the command line with a conversion that logs one line per file and
// fails as failures says (a file name mapped to what it throws). Several
// files may be converted at once: the stand-in records them under a lock,
// in the order they were started.
TRun RunWithStandIn(const Args& args,
                    const std::function<void(const std::string&)>& failures = {}) {
  TRun run;
  std::ostringstream out, err;
  std::mutex converted;
  run.Status = RunCli(args, out, err, [&](const std::string& file, TConversionHost& host) {
    {
      const std::lock_guard lock(converted);
      run.Converted.push_back(file);
    }
    if (failures) failures(file);
    host.Log("converted " + file);
    return TConversionResult{};
  });
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

// Files converted at once may come to the stand-in in any order; what the
// user sees is held to the order given.
Args Sorted(Args names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RunCliTest, ConvertsEveryFileInOrderAndSucceeds) {
  const TRun run = RunWithStandIn({"a.png", "b.bmp"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Sorted(run.Converted), (Args{"a.png", "b.bmp"}));
  EXPECT_EQ(run.Out, "converted a.png\nconverted b.bmp\n");
  EXPECT_EQ(run.Err, "");
}

TEST(RunCliTest, GoesOnAfterAFailureAndEndsWithStatusOne) {
  const TRun run = RunWithStandIn({"a.png", "b.png", "c.png"}, [](const std::string& file) {
    if (file == "a.png") throw TDecodeError("a.png: not a PNG file (bad signature)");
    if (file == "b.png") throw std::bad_alloc();
  });
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(Sorted(run.Converted), (Args{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(run.Out, "converted c.png\n");
  EXPECT_EQ(run.Err, "korvane-cli: a.png: not a PNG file (bad signature)\n"
                     "korvane-cli: b.png: out of memory\n");
}

TEST(RunCliTest, ASkippedFileCountsAsNotConverted) {
  std::ostringstream out, err;
  const int status =
      RunCli({"notes.txt", "a.png"}, out, err, [](const std::string& file, TConversionHost&) {
        if (file == "notes.txt") return TConversionResult{true, "no image"};
        return TConversionResult{};
      });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(), "korvane-cli: notes.txt: skipped: no image\n");
}

TEST(RunCliTest, AnEmptyNameFailsCleanlyForWantOfAClipboard) {
  std::ostringstream out, err;
  const int status = RunCli({""}, out, err, [](const std::string& file, TConversionHost& host) {
    if (file.empty()) host.ReadClipboardBitmap();
    return TConversionResult{};
  });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(err.str().starts_with("korvane-cli: \"\": ")) << err.str();
  EXPECT_NE(err.str().find("clipboard"), std::string::npos);
}

struct TSettingsCase {
  Args Options;
  std::vector<TSettingItem> Checked;
};

class HostSettingsTest : public testing::TestWithParam<TSettingsCase> {};

// Exactly the listed items are checked: one of each radio group, plus the
// K-Means and Grayscale switches when on.
TEST_P(HostSettingsTest, AnswersFromTheOptions) {
  Args args = GetParam().Options;
  args.push_back("f.png");
  std::vector<TSettingItem> checked;
  std::ostringstream out, err;
  RunCli(args, out, err, [&](const std::string&, TConversionHost& host) {
    for (TSettingItem item : {Colors256, Colors64, Colors16, Colors4, WithoutDither, FloydSteinberg,
                              Sierra, KMeans, Grayscale, Gif, Png}) {
      if (host.IsChecked(item)) checked.push_back(item);
    }
    EXPECT_EQ(host.KMeansEnabled(), host.IsChecked(KMeans));
    return TConversionResult{};
  });
  EXPECT_EQ(checked, GetParam().Checked);
}

INSTANTIATE_TEST_SUITE_P(Options, HostSettingsTest,
                         testing::Values(TSettingsCase{{}, {Colors256, Sierra, KMeans, Gif}},
                                         TSettingsCase{{"--colors", "64", "--dither", "none"},
                                                       {Colors64, WithoutDither, KMeans, Gif}},
                                         TSettingsCase{{"--colors", "16", "--dither",
                                                        "floyd-steinberg", "--format", "png"},
                                                       {Colors16, FloydSteinberg, KMeans, Png}},
                                         TSettingsCase{
                                             {"--colors", "4", "--no-kmeans", "--grayscale"},
                                             {Colors4, Sierra, Grayscale, Gif}}));

TEST(RunCliTest, HelpGoesToStandardOutput) {
  const TRun run = RunWithStandIn({"--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(run.Out.starts_with("Usage: korvane-cli ")) << run.Out;
  EXPECT_NE(run.Out.find("--dither"), std::string::npos);
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(run.Converted.empty());
}

TEST(RunCliTest, VersionShowsNameVersionAndCopyright) {
  const TRun run = RunWithStandIn({"--version"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            std::string(kFileDescription) + " " + kProductVersion + "\n" + kLegalCopyright + "\n");
}

TEST(RunCliTest, AUsageErrorConvertsNothingAndShowsTheUsage) {
  const TRun run = RunWithStandIn({"--colors", "3", "a.png"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Converted.empty());
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(run.Err.starts_with("korvane-cli: invalid value '3' for --colors")) << run.Err;
  EXPECT_NE(run.Err.find("Usage: korvane-cli"), std::string::npos);
  EXPECT_NE(run.Err.find("--help"), std::string::npos);
}

struct TFailureCase {
  const char* File;
  const char* Message;
  const char* Line;
};

class FailureLineTest : public testing::TestWithParam<TFailureCase> {};

TEST_P(FailureLineTest, NamesTheFileOnce) {
  EXPECT_EQ(FailureLine(GetParam().File, GetParam().Message), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FailureLineTest,
    testing::Values(
        TFailureCase{"a.png", "out of memory", "korvane-cli: a.png: out of memory"},
        TFailureCase{"/p/a.png", "/p/a.png: bad signature", "korvane-cli: /p/a.png: bad signature"},
        // The message names the file without its folder: the user's name replaces it.
        TFailureCase{"p/a.png", "a.png: bad signature", "korvane-cli: p/a.png: bad signature"},
        // The output's errors name the file they could not write: both names are news.
        TFailureCase{"p/a.png", "p/a.gif: cannot create: No space",
                     "korvane-cli: p/a.png: p/a.gif: cannot create: No space"},
        // A prefix that is only the start of a longer name is not the file's name.
        TFailureCase{"a.png", "a.png.bak: gone", "korvane-cli: a.png: a.png.bak: gone"},
        TFailureCase{"", "no clipboard", "korvane-cli: \"\": no clipboard"}));

}  // namespace
}  // namespace korvane
