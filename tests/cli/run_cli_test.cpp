// The run loop of korvane-cli with a stand-in conversion: the settings it
// hands over, how failures are reported and that the next file still runs.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <new>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "errors.h"
#include "temp_dir.h"
#include "whole_files.h"
#include "version.h"

namespace korvane {
namespace {

using Args = std::vector<std::string>;
using enum TSettingItem;

// Status starts at -1, which is none of the exit statuses expected here (0, 1 and 2).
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
  // RunCli is called directly because the conversion in RunWithStandIn can only succeed or throw,
  // never return a skip. The conversion writes nothing itself, so the line in err comes from
  // RunCli, and a.png succeeding does not bring the status back to 0.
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
    // If this call returned, the default result below would count as a success and the status
    // would be 0. Status 1 therefore shows that the host threw.
    if (file.empty()) host.ReadClipboardBitmap();
    return TConversionResult{};
  });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(err.str().starts_with("korvane-cli: \"\": ")) << err.str();
  EXPECT_NE(err.str().find("clipboard"), std::string::npos);
}

// Checked must list its items in the order in which the test asks for them, since the two vectors
// are compared element by element.
struct TSettingsCase {
  Args Options;
  std::vector<TSettingItem> Checked;
};

class HostSettingsTest : public testing::TestWithParam<TSettingsCase> {};

// Exactly the listed items are checked: one of each radio group, plus the
// K-Means and Grayscale switches when on.
TEST_P(HostSettingsTest, AnswersFromTheOptions) {
  Args args = GetParam().Options;
  // Without a file RunCli would end in a usage error and never call the conversion, leaving
  // checked empty.
  args.push_back("f.png");
  std::vector<TSettingItem> checked;
  std::ostringstream out, err;
  RunCli(args, out, err, [&](const std::string&, TConversionHost& host) {
    for (TSettingItem item : {Colors256, Colors64, Colors16, Colors4, WithoutDither, FloydSteinberg,
                              Sierra, KMeans, Grayscale, Gif, Png}) {
      if (host.IsChecked(item)) checked.push_back(item);
    }
    // The host answers this question through two methods, which must agree whether the switch is
    // on or off.
    EXPECT_EQ(host.KMeansEnabled(), host.IsChecked(KMeans));
    return TConversionResult{};
  });
  EXPECT_EQ(checked, GetParam().Checked);
}

// Options that are not given keep their defaults. In the last case 4 colors replace Colors256,
// KMeans drops out and Grayscale comes in, while Sierra and Gif stay.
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
  // Put together from the program's own constants, so a new version number needs no change here.
  EXPECT_EQ(run.Out,
            std::string(kFileDescription) + " " + kProductVersion + "\n" + kLegalCopyright + "\n");
}

TEST(RunCliTest, AUsageErrorConvertsNothingAndShowsTheUsage) {
  // The file name is in order, but the arguments are read in full before the first conversion, so
  // the bad count keeps it from being converted.
  const TRun run = RunWithStandIn({"--colors", "3", "a.png"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Converted.empty());
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(run.Err.starts_with("korvane-cli: invalid value '3' for --colors")) << run.Err;
  EXPECT_NE(run.Err.find("Usage: korvane-cli"), std::string::npos);
  EXPECT_NE(run.Err.find("--help"), std::string::npos);
}

// Line has no line feed at its end, although RunCli ends each such line with one in its error
// stream.
struct TFailureCase {
  const char* File;
  const char* Message;
  const char* Line;
};

class FailureLineTest : public testing::TestWithParam<TFailureCase> {};

TEST_P(FailureLineTest, NamesTheFileOnce) {
  EXPECT_EQ(FailureLine(GetParam().File, GetParam().Message), GetParam().Line);
}

// A name at the front of Message is dropped when it is File, with or without its folder, and a
// colon follows. For "/p/a.png" the message "/p/a.png: bad signature" thus adds only "bad
// signature". In the other cases the whole message follows the name.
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

namespace korvane {
namespace {

// Several files at once: a stand-in that takes the longer the earlier its
// file comes, so that the later files finish first, and that notes how many
// conversions run together.
class TSlowFirstStandIn {
 public:
  explicit TSlowFirstStandIn(Args files) : files_(std::move(files)) {}

  TConversionResult operator()(const std::string& file, TConversionHost& host) {
    const auto place = std::find(files_.begin(), files_.end(), file) - files_.begin();
    {
      const std::lock_guard lock(mutex_);
      maxAtOnce_ = std::max(maxAtOnce_, ++running_);
    }
    host.Log("Input: " + file);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(15 * (files_.end() - files_.begin() - place)));
    host.Log("Average Error: 1.0");
    if (file.starts_with("bad")) {
      Leave();
      throw TDecodeError(file + ": damaged");
    }
    host.BeforeNaming(file + ".gif");
    {
      const std::lock_guard lock(mutex_);
      named_.push_back(file);
    }
    host.Log("Output: " + file + ".gif");
    host.Log("");
    Leave();
    return TConversionResult{};
  }

  int MaxAtOnce() const { return maxAtOnce_; }
  const Args& Named() const { return named_; }

 private:
  void Leave() {
    const std::lock_guard lock(mutex_);
    --running_;
  }

  const Args files_;
  std::mutex mutex_;
  int running_ = 0;
  int maxAtOnce_ = 0;
  Args named_;
};

// The output one file at a time gives: each block whole, its error right
// after it, in the order given.
std::string BlocksOneAtATime(const Args& files) {
  std::string text;
  for (const std::string& file : files) {
    text += "Input: " + file + "\nAverage Error: 1.0\n";
    if (file.starts_with("bad")) {
      text += "korvane-cli: " + file + ": damaged\n";
    } else {
      text += "Output: " + file + ".gif\n\n";
    }
  }
  return text;
}

TEST(RunCliJobsTest, PrintsEachBlockWholeAndInTheGivenOrder) {
  const Args files{"a.png", "bad1.png", "c.png", "d.png", "bad2.png", "f.png"};
  for (const char* jobs : {"1", "3", "6"}) {
    SCOPED_TRACE(jobs);
    TSlowFirstStandIn standIn(files);
    Args args{"--jobs", jobs};
    args.insert(args.end(), files.begin(), files.end());
    // One stream for both, as on a terminal: the errors must come in place.
    std::ostringstream both;
    const int status = RunCli(args, both, both, std::ref(standIn));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(both.str(), BlocksOneAtATime(files));
    EXPECT_EQ(standIn.MaxAtOnce() > 1, std::string(jobs) != "1") << standIn.MaxAtOnce();
  }
}

TEST(RunCliJobsTest, NamesTheOutputsInTheGivenOrder) {
  const Args files{"a.png", "b.png", "bad.png", "d.png", "e.png"};
  TSlowFirstStandIn standIn(files);
  Args args{"--jobs=5"};
  args.insert(args.end(), files.begin(), files.end());
  std::ostringstream out, err;
  RunCli(args, out, err, std::ref(standIn));
  // The failed file names nothing, and the files after it do not wait for it.
  EXPECT_EQ(standIn.Named(), (Args{"a.png", "b.png", "d.png", "e.png"}));
  EXPECT_GT(standIn.MaxAtOnce(), 1);
}

// A BMP file's first bytes, as far as they say its size.
std::string BmpHeader(int32_t width, int32_t height) {
  std::string header(54, '\0');
  header[0] = 'B';
  header[1] = 'M';
  const auto put32 = [&](std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = char(value >> (8 * i));
  };
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  return header;
}

// Files whose headers declare a large image are converted with nothing
// beside them, on every processor; the small ones share them.
TEST(RunCliJobsTest, ConvertsALargeImageAlone) {
  test::TTempDir dir;
  const std::string small1 = dir.File("small1.bmp"), small2 = dir.File("small2.bmp"),
                    small3 = dir.File("small3.bmp"), large1 = dir.File("large1.bmp"),
                    large2 = dir.File("large2.bmp");
  for (const std::string& name : {small1, small2, small3}) {
    test::WriteFileBytes(name, BmpHeader(640, 480));
  }
  // 1024 x 1024 is the least large image; a top-down one counts its rows too.
  test::WriteFileBytes(large1, BmpHeader(1024, 1024));
  test::WriteFileBytes(large2, BmpHeader(2048, -1024));

  std::mutex mutex;
  std::set<std::string> running;
  std::map<std::string, std::size_t> mostBeside;  // the most files running beside each
  std::map<std::string, unsigned> processors;
  const auto standIn = [&](const std::string& file, TConversionHost& host) {
    {
      const std::lock_guard lock(mutex);
      for (const std::string& other : running) {
        mostBeside[other] = std::max(mostBeside[other], running.size());
      }
      mostBeside[file] = running.size();
      running.insert(file);
      processors[file] = host.Processors();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::lock_guard lock(mutex);
    running.erase(file);
    return TConversionResult{};
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"--jobs", "2", small1, large1, small2, small3, large2}, out, err, standIn), 0)
      << err.str();
  EXPECT_EQ(mostBeside[large1], 0u);
  EXPECT_EQ(mostBeside[large2], 0u);
  // The two small files between the large ones run side by side.
  EXPECT_EQ(mostBeside[small2], 1u);
  EXPECT_EQ(processors[large1], 0u);
  EXPECT_EQ(processors[large2], 0u);
  EXPECT_GE(processors[small2], 1u);
}

TEST(RunCliJobsTest, OneJobConvertsOnEveryProcessor) {
  std::vector<unsigned> processors;
  std::ostringstream out, err;
  RunCli({"--jobs", "1", "a.png", "b.png"}, out, err,
         [&](const std::string&, TConversionHost& host) {
           processors.push_back(host.Processors());
           return TConversionResult{};
         });
  EXPECT_EQ(processors, (std::vector<unsigned>{0, 0}));
}

// After a stop request no further file starts; the ones running finish
// whole, and the status and a last line say how many were not converted.
TEST(RunCliStopTest, StartsNoFurtherFileAndSaysHowManyWereLeft) {
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    std::atomic<bool> stop{false};
    std::mutex mutex;
    Args converted;
    std::ostringstream out, err;
    const int status = RunCli(
        {"--jobs", jobs, "a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "g.png"}, out, err,
        [&](const std::string& file, TConversionHost& host) {
          if (file == "b.png") stop = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          {
            const std::lock_guard lock(mutex);
            converted.push_back(file);
          }
          host.Log("Output: " + file);
          return TConversionResult{};
        },
        [&] { return stop.load(); });
    EXPECT_EQ(status, 130);
    ASSERT_LT(converted.size(), 7u);
    // Those started are the first ones, each logged whole.
    std::string log;
    const Args all{"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "g.png"};
    for (std::size_t i = 0; i < converted.size(); ++i) log += "Output: " + all[i] + "\n";
    EXPECT_EQ(out.str(), log);
    const std::size_t left = 7 - converted.size();
    EXPECT_EQ(err.str(),
              "korvane-cli: stopped: " + std::to_string(left) + " files not converted\n");
    if (std::string(jobs) == "1") {
      EXPECT_EQ(converted, (Args{"a.png", "b.png"}));
    }
  }
}

TEST(RunCliStopTest, AStopAfterTheLastFileStartedChangesNothing) {
  std::ostringstream out, err;
  bool stop = false;
  const int status = RunCli(
      {"--jobs", "1", "a.png"}, out, err,
      [&](const std::string&, TConversionHost&) {
        stop = true;
        return TConversionResult{};
      },
      [&] { return stop; });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace korvane
