// One drop as both windows run it: the inputs in order, the progress in the
// status bar and the outer text given back, no file started after Quit,
// and the first failure ending the drop, logged with the count of the
// files left and then shown, with its input's name.
#include "drop_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "folders.h"
#include "path_syntax.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;
using TLines = std::vector<std::string>;

// The window's part, recording what it was asked to show, and what the log
// and the status bar held when the error box showed.
class TFakeWindow : public TDropWindow {
 public:
  explicit TFakeWindow(TRecordingHost& host) : host_(host) {}

  bool Accepts = true;
  std::string Status = "outer drop's progress";
  TLines StatusShown;
  TLines Failures;
  TLines LogAtFailure;
  std::string StatusAtFailure;

  bool AcceptsWork() const override { return Accepts; }
  std::string StatusText() const override { return Status; }
  void ShowStatus(const std::string& text) override {
    Status = text;
    StatusShown.push_back(text);
  }
  void ShowFailure(const std::string& message) noexcept override {
    Failures.push_back(message);
    LogAtFailure = host_.Lines;
    StatusAtFailure = Status;
  }

 private:
  TRecordingHost& host_;
};

struct TRunCase {
  const char* Name;
  TLines Inputs;
  // The input whose conversion fails (after its first log line), if any.
  const char* Failing = nullptr;
  // The input during whose conversion Quit is chosen, if any.
  const char* QuitDuring = nullptr;
  bool Succeeds;
  TLines Lines;
  TLines StatusShown;
  TLines Failures;
  std::string StatusAtFailure;
};

void PrintTo(const TRunCase& c, std::ostream* os) { *os << c.Name; }

class DropRunner : public testing::TestWithParam<TRunCase> {};

TEST_P(DropRunner, RunsTheDropAsTheWindowsShowIt) {
  const TRunCase& c = GetParam();
  TRecordingHost host;
  TFakeWindow window(host);
  const auto convert = [&](const std::string& name, TConversionHost& to) {
    to.Log("Input: " + (name.empty() ? std::string("clipboard") : name));
    if (c.QuitDuring != nullptr && name == c.QuitDuring) window.Accepts = false;
    if (c.Failing != nullptr && name == c.Failing) throw std::runtime_error("broken");
    to.Log("");
    return TConversionResult{};
  };

  EXPECT_EQ(RunDrop(c.Inputs, host, window, convert), c.Succeeds);

  EXPECT_EQ(host.Lines, c.Lines);
  EXPECT_EQ(window.StatusShown, c.StatusShown);
  EXPECT_EQ(window.Failures, c.Failures);
  EXPECT_EQ(window.StatusAtFailure, c.StatusAtFailure);
  if (!c.Failures.empty()) {
    // Everything is logged before the box shows.
    EXPECT_EQ(window.LogAtFailure, host.Lines);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropRunner,
    testing::Values(
        TRunCase{"EveryFileInOrderWithItsProgress",
                 {"a.png", "b.png", "c.png"},
                 nullptr,
                 nullptr,
                 true,
                 {"Input: a.png", "", "Input: b.png", "", "Input: c.png", ""},
                 {"1 of 3: a.png", "2 of 3: b.png", "3 of 3: c.png", "outer drop's progress"},
                 {},
                 ""},
        // One file shows no progress; the outer text is given back all the
        // same.
        TRunCase{"OneFile",
                 {"a.png"},
                 nullptr,
                 nullptr,
                 true,
                 {"Input: a.png", ""},
                 {"outer drop's progress"},
                 {},
                 ""},
        // The failure's lines close the failed file's block.
        TRunCase{"FailureEndsTheDropAndIsLoggedAndShownWhereItStopped",
                 {"a.png", "b.png", "c.png"},
                 "b.png",
                 nullptr,
                 false,
                 {"Input: a.png", "", "Input: b.png", "b.png: broken.",
                  "Not converted: 1 more file of this drop", ""},
                 {"1 of 3: a.png", "2 of 3: b.png", "outer drop's progress"},
                 {"b.png: broken."},
                 "2 of 3: b.png"},
        TRunCase{"FirstOfFourLeavesThreeFiles",
                 {"a.png", "b.png", "c.png", "d.png"},
                 "a.png",
                 nullptr,
                 false,
                 {"Input: a.png", "a.png: broken.", "Not converted: 3 more files of this drop", ""},
                 {"1 of 4: a.png", "outer drop's progress"},
                 {"a.png: broken."},
                 "1 of 4: a.png"},
        TRunCase{"LastFileLeavesNoneToCount",
                 {"a.png", "b.png"},
                 "b.png",
                 nullptr,
                 false,
                 {"Input: a.png", "", "Input: b.png", "b.png: broken.", ""},
                 {"1 of 2: a.png", "2 of 2: b.png", "outer drop's progress"},
                 {"b.png: broken."},
                 "2 of 2: b.png"},
        TRunCase{"ClipboardFailureNamesTheClipboardsImage",
                 {""},
                 "",
                 nullptr,
                 false,
                 {"Input: clipboard", "the clipboard's image: broken.", ""},
                 {"outer drop's progress"},
                 {"the clipboard's image: broken."},
                 "outer drop's progress"},
        // The running file ends as usual; none starts after it.
        TRunCase{"NoFileStartsAfterQuit",
                 {"a.png", "b.png", "c.png"},
                 nullptr,
                 "a.png",
                 true,
                 {"Input: a.png", ""},
                 {"1 of 3: a.png", "outer drop's progress"},
                 {},
                 ""}),
    [](const testing::TestParamInfo<TRunCase>& info) { return std::string(info.param.Name); });

// A folder's images count among the files left, those of a folder dropped
// after it too; the folders' own lines do not.
TEST(DropRunnerFolders, FilesLeftCountTheFoldersImages) {
  TTempDir dir;
  const std::string first = dir.File("first");
  const std::string second = dir.File("second");
  test::MakeFolder(first);
  test::MakeFolder(second);
  const auto in = [](const std::string& folder, const char* name) {
    return folder + PathDelimiters().front() + name;
  };
  for (const char* name : {"1.png", "2.png", "3.png", "4.png"}) {
    test::WriteFileBytes(in(first, name), "not read here");
  }
  test::WriteFileBytes(in(second, "5.png"), "not read here");
  const std::string failing = in(first, "2.png");
  TRecordingHost host;
  TFakeWindow window(host);
  const auto convert = [&](const std::string& name, TConversionHost&) {
    if (name == failing) throw std::runtime_error("broken");
    return TConversionResult{};
  };

  EXPECT_FALSE(RunDrop({first, second}, host, window, convert));

  EXPECT_EQ(host.Lines, (TLines{"Folder: " + first + " (4 images)", "", failing + ": broken.",
                                "Not converted: 3 more files of this drop", ""}));
  EXPECT_EQ(window.Failures, TLines{failing + ": broken."});
}

}  // namespace
}  // namespace korvane
