// Drops as the shell delivers them: a WM_DROPFILES message with a drop
// handle, its files converted in order beside themselves, Unicode and long
// paths included; a failure stops the rest of its drop and is shown; the
// handle is released in every case.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_form.h"
#include "win32_test_support.h"
#include "window_cases.h"

namespace korvane::win::test {

namespace {

// CopyInto is given these relative names, and the outputs the tests expect keep only the last
// part: bmpsuite/g/rgb24.bmp becomes rgb24.gif in the temporary folder.
const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kRgbPng[] = "pngsuite/basn2c08.png";
const char kPaletteBmp[] = "bmpsuite/g/pal8.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";

// A name with accents, CJK and a character outside the basic plane.
const char kUnicodeName[] = "caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F \xF0\x9F\x8E\xA8.png";

// Freed handles are no longer valid global memory.
bool Released(HDROP drop) { return GlobalSize(drop) == 0; }

// SendMessageW to a window of the same thread returns only after the window procedure has handled
// the message, so the tests can look at files, log and errors right after it without a message
// loop. The caller does not free the drop handle; that is the form's part.
void SendDrop(TMainForm& form, HDROP drop) {
  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

}  // namespace

TEST(Win32Drop, FilesAreConvertedInTheShellsOrderBesideThemselves) {
  TTempDir dir;
  const std::vector<std::string> inputs = {CopyInto(dir, kRgbBmp),
                                           CopyInto(dir, kRgbPng, kUnicodeName),
                                           CopyInto(dir, kPaletteBmp), CopyInto(dir, kColorJpeg)};
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  const HDROP drop = MakeDrop(inputs);

  SendDrop(form, drop);

  // Asked straight after the message, before a later allocation could be given the same handle
  // value.
  EXPECT_TRUE(Released(drop));
  EXPECT_EQ(errors, std::vector<std::string>());
  const auto blocks = LogBlocks(form);
  // Must stop the test when it fails, as the loop below indexes blocks by input.
  ASSERT_EQ(blocks.size(), inputs.size());
  // Listed in the order of inputs, each with its extension replaced; a new form writes GIF without
  // any format being chosen.
  const std::string outputs[] = {
      dir.File("rgb24.gif"), dir.File("caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F \xF0\x9F\x8E\xA8.gif"),
      dir.File("pal8.gif"), dir.File("jpg-size-33x33.gif")};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(blocks[i].front(), "Input: " + inputs[i]);
    EXPECT_EQ(blocks[i].back(), "Output: " + outputs[i]);
    EXPECT_TRUE(FileExists(outputs[i])) << outputs[i];
  }
}

TEST(Win32Drop, PathLongerThanMaxPathArrivesWhole) {
  TTempDir dir;
  // Folders of 60 characters until the file's path is well past 260.
  std::string folder = dir.Path();
  while (folder.size() < 300) folder += "\\" + std::string(60, 'd');
  // Each step adds 61 characters, a backslash and 60 letters: a temporary path of 40 grows to 345,
  // and the file name makes it 365. No single folder name comes near the 255 characters a file
  // system allows for one.
  const std::string input = CopyImageTo(kRgbBmp, folder + "\\long-path-input.bmp");
  // Without this a short path could pass the test and prove nothing about long ones.
  ASSERT_GT(input.size(), 300u);
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  const HDROP drop = MakeDrop({input});

  SendDrop(form, drop);

  EXPECT_TRUE(Released(drop));
  EXPECT_EQ(errors, std::vector<std::string>());
  const auto blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].front(), "Input: " + input);
  EXPECT_EQ(blocks[0].back(), "Output: " + folder + "\\long-path-input.gif");
  EXPECT_TRUE(FileExists(folder + "\\long-path-input.gif"));
}

TEST(Win32Drop, BadFileStopsItsDropShowsTheErrorAndTheWindowGoesOn) {
  TTempDir dir;
  const std::string first = CopyInto(dir, kRgbBmp);
  const std::string bad = dir.File("broken.png");
  WriteFileBytes(bad, "this is not an image");
  const std::string after = CopyInto(dir, kColorJpeg);
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  const HDROP drop = MakeDrop({first, bad, after});

  SendDrop(form, drop);

  EXPECT_TRUE(Released(drop));
  // One error for three files: the file after the bad one is not tried.
  ASSERT_EQ(errors.size(), 1u);
  // The full path first, then the reason.
  EXPECT_EQ(errors[0], bad + ": not a PNG file (bad signature)");
  // The first file's output stays, and there is neither a broken.gif nor a GIF of the last file.
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"broken.png", "jpg-size-33x33.jpg",
                                                           "rgb24.bmp", "rgb24.gif"}));
  // The failure stays in the log once its box is closed.
  const auto blocks = LogBlocks(form);
  // Three files leave two blocks, one for the conversion and one for the failure.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].front(), "Input: " + first);
  // The failure's block has no Input line; it opens with the error's own text. Of 3 files one was
  // converted and one failed, which leaves 1 to count.
  EXPECT_EQ(blocks[1],
            (std::vector<std::string>{errors[0], "Not converted: 1 more file of this drop"}));

  // The window takes the next drop as usual.
  SendDrop(form, MakeDrop({after}));
  // The vector still holds the first drop's error, so an unchanged size means that this drop added
  // none.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(FileExists(dir.File("jpg-size-33x33.gif")));
}

TEST(Win32Drop, LogHoldsTheDropsLinesWhenItsErrorShows) {
  TTempDir dir;
  const std::string first = CopyInto(dir, kRgbBmp);
  const std::string bad = dir.File("broken.png");
  WriteFileBytes(bad, "this is not an image");
  TMainForm form(false);
  std::vector<std::string> shownWithTheError;
  // The reporter runs while the drop is still being handled, so this copy is the log at the moment
  // the error shows.
  form.SetErrorReporter([&](const std::string&) { shownWithTheError = LogLines(form); });

  SendDrop(form, MakeDrop({first, bad}));

  const std::vector<std::string> lines = LogLines(form);
  // Equal logs mean that nothing is added after the error is shown.
  EXPECT_EQ(shownWithTheError, lines);
  // The comparison alone would also pass if the converted file's lines were lacking from both
  // copies.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Output: " + dir.File("rgb24.gif")), lines.end());
}

// The rows are the ones the Qt window is held to (window_cases.h).
class Win32FailedDrop : public testing::TestWithParam<korvane::test::TFailedDropCase> {};

TEST_P(Win32FailedDrop, LeavesItsTraceInTheLog) {
  const korvane::test::TFailedDropCase& c = GetParam();
  TTempDir dir;
  std::vector<std::string> inputs;
  for (int i = 0; i < c.Files; ++i) {
    const std::string name = std::to_string(i) + ".bmp";
    // Failing is a zero-based position. With 3 files and Failing 1, 0.bmp and 2.bmp are real
    // images and 1.bmp holds text.
    if (i == c.Failing) {
      inputs.push_back(dir.File(name));
      WriteFileBytes(inputs.back(), "this is not an image");
    } else {
      inputs.push_back(CopyInto(dir, kPaletteBmp, name));
    }
  }
  TMainForm form(false);
  std::vector<std::string> errors;
  std::vector<std::string> logWithTheBox;
  form.SetErrorReporter([&](const std::string& text) {
    errors.push_back(text);
    logWithTheBox = LogLines(form);
  });

  SendDrop(form, MakeDrop(inputs));

  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // error begins with the failed file's path.
  EXPECT_EQ(errors[0].rfind(inputs[c.Failing] + ": ", 0), 0u) << errors[0];
  std::vector<std::string> trace{errors[0]};
  // An empty CountLine stands for a drop whose trace is the error alone.
  if (c.CountLine[0] != '\0') trace.push_back(c.CountLine);
  const auto blocks = LogBlocks(form);
  // Each file before the failing one leaves a block and the failure adds one: Failing 0 gives 1
  // block, Failing 2 gives 3.
  ASSERT_EQ(blocks.size(), std::size_t(c.Failing) + 1);
  EXPECT_EQ(blocks.back(), trace);
  EXPECT_EQ(logWithTheBox, LogLines(form));
  // The log ends in an empty line, so the next block starts apart from the trace.
  EXPECT_EQ(LogLines(form).back(), "");
}

INSTANTIATE_TEST_SUITE_P(Positions, Win32FailedDrop,
                         testing::ValuesIn(korvane::test::kFailedDropCases),
                         [](const testing::TestParamInfo<korvane::test::TFailedDropCase>& info) {
                           // The name becomes part of the test's name, so googletest needs it
                           // unique among the rows and made of letters, digits and underscores.
                           return std::string(info.param.Name);
                         });

}  // namespace korvane::win::test
