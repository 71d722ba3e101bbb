// The built korvane-cli on batches: folders planned as a drop on the
// window, several files at once (--jobs), an output folder, no larger
// files, and Ctrl+C during a batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folders.h"
#include "program_start.h"
#include "run_program.h"
#include "temp_dir.h"
#include "test_data_path.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TProgramRun;
using test::TTempDir;
using Args = std::vector<std::string>;

// Starts the built program as a process of its own and judges it by what a user would see: the
// exit status, the log, the error stream and the files left behind. A test lays out its inputs in
// the fixture's temporary folder, then runs the program with that folder as working directory, so
// relative names resolve there and appear as given in the log. InputLines and WithoutTimings cut
// the log down to what a test can predict. The expected folder listings are in byte order,
// capitals before small letters, and a test that adds files must keep its lists that way.
class CliBatchTest : public testing::Test {
 protected:
  TProgramRun Run(const Args& args) { return test::RunProgram(KORVANE_CLI_PATH, args, dir.Path()); }

  // The system's delimiter, as the program joins a folder and its entries.
  std::string Sep() const {
    // The character before the one-letter name is the delimiter: for "/tmp/t/x", of size 8, the
    // substring at index 6 is "/". The probe name must stay one character long for the 2 to hold.
    const std::string file = dir.File("x");
    return file.substr(file.size() - 2, 1);
  }

  // The name may lead into a subfolder, which the tests make before they copy into it. The result
  // is used as the path of the copy.
  std::string Copy(const std::string& testFile, const std::string& name) {
    return test::CopyTestData(testFile, dir.File(name));
  }

  TTempDir dir;
};

// The log without the timing lines, which differ from run to run.
Args WithoutTimings(const std::vector<std::string>& lines) {
  Args kept;
  for (const std::string& line : lines) {
    // Matches the log's own spelling of the word; blank lines and the order of the rest are kept,
    // so block ends can still be compared.
    if (line.find("MakeHistgram") == std::string::npos) kept.push_back(line);
  }
  return kept;
}

// Keeps the order of the log, so comparing the result with a list checks the order of the plan as
// well as its contents.
Args InputLines(const std::vector<std::string>& lines) {
  Args inputs;
  for (const std::string& line : lines) {
    if (line.starts_with("Input: ") || line.starts_with("Folder: ")) inputs.push_back(line);
  }
  return inputs;
}

// The names differ in case on purpose: a.png must come before B.bmp, while plain byte order would
// put the capital first. Of the folder's entries three count as images; notes.txt and the empty
// subfolder add nothing to the number or to the log.
TEST_F(CliBatchTest, AFolderConvertsItsImagesInNameOrderWithOneLine) {
  test::MakeFolders(dir.File("Photos") + Sep() + "sub");
  test::MakeFolder(dir.File("Photos") + Sep() + "empty");
  Copy("bmpsuite/g/pal8.bmp", "Photos" + Sep() + "B.bmp");
  Copy("pngsuite/basn2c08.png", "Photos" + Sep() + "a.png");
  Copy("jpeg/testorig.jpg", "Photos" + Sep() + "sub" + Sep() + "c.jpg");
  test::WriteFileBytes(dir.File("Photos") + Sep() + "notes.txt", "not an image");
  Copy("bmpsuite/g/pal4.bmp", "alone.bmp");
  const TProgramRun run = Run({"--format", "png", "Photos", "alone.bmp"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string photos = "Photos" + Sep();
  EXPECT_EQ(
      InputLines(run.OutLines()),
      (Args{"Folder: Photos (3 images)", "Input: " + photos + "a.png", "Input: " + photos + "B.bmp",
            "Input: " + photos + "sub" + Sep() + "c.jpg", "Input: alone.bmp"}));
  // The folder's line is a block of its own, closed by a blank line like the block of a file.
  EXPECT_EQ(run.OutLines()[1], "");
  // B.bmp becomes B.png, but a.png is its own output name in this format, so the input stays and
  // the output takes the counter: a[1].png.
  EXPECT_EQ(TTempDir::EntriesOf(dir.File("Photos")),
            (Args{"B.bmp", "B.png", "a.png", "a[1].png", "empty", "notes.txt", "sub"}));
  EXPECT_EQ(TTempDir::EntriesOf(dir.File("Photos") + Sep() + "sub"), (Args{"c.jpg", "c.png"}));
}

// The broken file counts among the 2 images of the folder line, so its content is not what the
// plan goes by. It then gives an error in place of an "Input: " line, and the one failure makes
// the status 1 although b.gif is written.
TEST_F(CliBatchTest, AFailedFileInAFolderLeavesTheOthersConverted) {
  test::MakeFolder(dir.File("Photos"));
  test::WriteFileBytes(dir.File("Photos") + Sep() + "a.png", "no image here");
  Copy("bmpsuite/g/pal8.bmp", "Photos" + Sep() + "b.bmp");
  const TProgramRun run = Run({"Photos"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.starts_with("korvane-cli: Photos" + Sep() + "a.png: ")) << run.Err;
  EXPECT_EQ(InputLines(run.OutLines()),
            (Args{"Folder: Photos (2 images)", "Input: Photos" + Sep() + "b.bmp"}));
  EXPECT_TRUE(test::FileExists(dir.File("Photos") + Sep() + "b.gif"));
}

// The same files one at a time and four at once: the same names, bytes and
// log but the timings. a.jpg and a.png both give a.gif: the first named
// gets it, whichever finishes first (the JPEG takes longer).
TEST_F(CliBatchTest, SeveralAtOnceWriteWhatOneAtATimeWrites) {
  const Args inputs{"a.jpg", "a.png", "b.bmp", "c.png", "d.bmp", "e.jpg"};
  // Each run gets a folder with the same six files, so neither finds output names already taken by
  // the other.
  for (const char* folder : {"one", "four"}) {
    test::MakeFolder(dir.File(folder));
    const std::string in = std::string(folder) + Sep();
    Copy("jpeg/rgb.jpg", in + "a.jpg");
    Copy("pngsuite/basn2c08.png", in + "a.png");
    Copy("bmpsuite/g/rgb24.bmp", in + "b.bmp");
    Copy("pngsuite/basn6a08.png", in + "c.png");
    Copy("bmpsuite/g/pal8.bmp", in + "d.bmp");
    Copy("jpeg/testorig.jpg", in + "e.jpg");
  }
  const auto run = [&](const std::string& folder, const char* jobs) {
    Args args{"--jobs", jobs};
    const std::string in = folder + Sep();
    for (const std::string& input : inputs) args.push_back(in + input);
    return Run(args);
  };
  const TProgramRun one = run("one", "1");
  const TProgramRun four = run("four", "4");
  EXPECT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(four.Status, 0) << four.Err;
  Args oneLog = WithoutTimings(one.OutLines());
  for (std::string& line : oneLog) {
    // The folder name is the one difference expected between the logs. It follows the prefix
    // directly, so the first "one" found is the folder: "Input: one" becomes "Input: four" and the
    // file name after it is untouched.
    if (line.starts_with("Input: one") || line.starts_with("Output: one")) {
      line.replace(line.find("one"), 3, "four");
    }
  }
  EXPECT_EQ(WithoutTimings(four.OutLines()), oneLog);
  const Args written = TTempDir::EntriesOf(dir.File("four"));
  // Equal listings come first, since the loop below reads each name from both folders.
  EXPECT_EQ(written, TTempDir::EntriesOf(dir.File("one")));
  EXPECT_NE(std::find(written.begin(), written.end(), "a[1].gif"), written.end());
  for (const std::string& name : written) {
    EXPECT_EQ(test::ReadFileBytes(dir.File("four") + Sep() + name),
              test::ReadFileBytes(dir.File("one") + Sep() + name))
        << name;
  }
  // Looked up in the log of the single job; the comparison of the logs above carries the order
  // over to the run with four.
  EXPECT_EQ(InputLines(one.OutLines())[1], "Input: one" + Sep() + "a.png");
}

TEST_F(CliBatchTest, ErrorsComeInTheOrderOfTheFiles) {
  test::WriteFileBytes(dir.File("bad1.png"), "no image here");
  Copy("jpeg/rgb.jpg", "good.jpg");
  test::WriteFileBytes(dir.File("bad2.bmp"), "BM no image either");
  // Three jobs and a good file in front give the errors a chance to arise out of turn; they must
  // still be printed in the order of the arguments.
  const TProgramRun run = Run({"--jobs", "3", "good.jpg", "bad2.bmp", "missing.png", "bad1.png"});
  EXPECT_EQ(run.Status, 1);
  std::vector<std::string> errors;
  for (std::size_t at = 0; at < run.Err.size();) {
    const std::size_t end = run.Err.find('\n', at);
    // "korvane-cli: " is 13 characters, so the search starts at the file name and stops at the
    // colon after it. The reason that follows is cut off, as this test is about order alone. Each
    // message has to end in a newline, from which the next one is found.
    errors.push_back(run.Err.substr(at, run.Err.find(':', at + 13) - at));
    at = end + 1;
  }
  EXPECT_EQ(errors,
            (Args{"korvane-cli: bad2.bmp", "korvane-cli: missing.png", "korvane-cli: bad1.png"}))
      << run.Err;
}

TEST_F(CliBatchTest, AnOutputFolderTakesTheOutputsAndMirrorsSubfolders) {
  test::MakeFolders(dir.File("card") + Sep() + "DCIM" + Sep() + "100");
  test::MakeFolder(dir.File("card") + Sep() + "only-text");
  Copy("bmpsuite/g/pal8.bmp", "card" + Sep() + "top.bmp");
  Copy("pngsuite/basn2c08.png", "card" + Sep() + "DCIM" + Sep() + "100" + Sep() + "p.png");
  test::WriteFileBytes(dir.File("card") + Sep() + "only-text" + Sep() + "a.txt", "text");
  Copy("bmpsuite/g/pal4.bmp", "top.bmp");
  const std::string out = dir.File("out");
  const TProgramRun run = Run({"--output-dir", out, "card", "top.bmp"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // top.bmp given by name lands beside card's top.gif, with a counter.
  EXPECT_EQ(TTempDir::EntriesOf(out), (Args{"DCIM", "top.gif", "top[1].gif"}));
  EXPECT_EQ(TTempDir::EntriesOf(out + Sep() + "DCIM"), Args{"100"});
  EXPECT_EQ(TTempDir::EntriesOf(out + Sep() + "DCIM" + Sep() + "100"), Args{"p.gif"});
  // Nothing written beside the inputs.
  EXPECT_EQ(TTempDir::EntriesOf(dir.File("card")), (Args{"DCIM", "only-text", "top.bmp"}));
  const std::vector<std::string> lines = run.OutLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Output: " + out + Sep() + "DCIM" + Sep() + "100" + Sep() + "p.gif"),
            lines.end());

  // Again into the same folder: nothing is replaced.
  const TProgramRun again = Run({"--output-dir", out, "card"});
  EXPECT_EQ(again.Status, 0) << again.Err;
  // top.gif and top[1].gif are taken by the first run, so the counter moves on to 2, while p.gif
  // in its own subfolder only reaches 1.
  EXPECT_EQ(TTempDir::EntriesOf(out), (Args{"DCIM", "top.gif", "top[1].gif", "top[2].gif"}));
  EXPECT_EQ(TTempDir::EntriesOf(out + Sep() + "DCIM" + Sep() + "100"), (Args{"p.gif", "p[1].gif"}));
}

// The failure comes before any conversion: the log is empty and neither "missing" nor an output
// appears beside a.bmp. The message is compared up to the reason, whose wording is left open.
TEST_F(CliBatchTest, AnOutputFolderIsMadeOnlyWhereItsParentExists) {
  Copy("bmpsuite/g/pal8.bmp", "a.bmp");
  const std::string out = dir.File("missing") + Sep() + "out";
  const TProgramRun run = Run({"--output-dir", out, "a.bmp"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.starts_with("korvane-cli: " + out + ": cannot create the folder: "))
      << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(dir.Entries(), Args{"a.bmp"});
}

TEST_F(CliBatchTest, AFileNamedAsTheOutputFolderIsAnError) {
  Copy("bmpsuite/g/pal8.bmp", "a.bmp");
  test::WriteFileBytes(dir.File("out"), "a file");
  const TProgramRun run = Run({"--output-dir", "out", "a.bmp"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "korvane-cli: out: cannot create the folder: a file of that name exists\n");
  EXPECT_EQ(dir.Entries(), (Args{"a.bmp", "out"}));
}

// basn2c08.png (145 bytes) gives a GIF of over a kilobyte; pal8.bmp gives a
// smaller one.
TEST_F(CliBatchTest, SkipIfLargerWritesNoLargerOutputAndSucceeds) {
  const std::string small = Copy("pngsuite/basn2c08.png", "small.png");
  Copy("bmpsuite/g/pal8.bmp", "pal8.bmp");
  // The size the output has when it is written.
  TTempDir other;
  test::CopyTestData("pngsuite/basn2c08.png", other.File("small.png"));
  // A run without the option, in a separate folder, measures the output, so the numbers in the
  // message need not be written into the test and small.gif cannot appear in the listing checked
  // at the end.
  ASSERT_EQ(test::RunProgram(KORVANE_CLI_PATH, {"small.png"}, other.Path()).Status, 0);
  const std::size_t outputBytes = test::ReadFileBytes(other.File("small.gif")).size();
  const std::size_t inputBytes = test::ReadFileBytes(small).size();
  // The premise of the test: were the GIF no larger than the PNG, nothing would be skipped.
  ASSERT_GT(outputBytes, inputBytes);

  const TProgramRun run = Run({"--skip-if-larger", "small.png", "pal8.bmp"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::vector<std::string> lines = run.OutLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Input: small.png");
  EXPECT_EQ(lines[4], "Not written: the output (" + std::to_string(outputBytes) +
                          " bytes) would be larger than the input (" + std::to_string(inputBytes) +
                          " bytes)");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(WithoutTimings({lines.begin() + 6, lines.end()}),
            (Args{"Input: pal8.bmp", "Output: pal8.gif", ""}));
  EXPECT_EQ(dir.Entries(), (Args{"pal8.bmp", "pal8.gif", "small.png"}));
}

// The only image in sub is skipped, so the mirrored subfolder would have nothing to hold, and the
// output folder must end with no entries.
TEST_F(CliBatchTest, SkipIfLargerWithAnOutputFolderMakesNoEmptySubfolder) {
  test::MakeFolders(dir.File("in") + Sep() + "sub");
  Copy("pngsuite/basn2c08.png", "in" + Sep() + "sub" + Sep() + "small.png");
  const TProgramRun run = Run({"--skip-if-larger", "--output-dir", "out", "in"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(TTempDir::EntriesOf(dir.File("out")).empty());
}

// Ctrl+C during a batch: the files being converted finish, no further one
// starts, and no file is left unfinished or under a temporary name.
TEST_F(CliBatchTest, CtrlCStopsTheBatchAndLeavesNoTemporaryFile) {
  test::MakeFolder(dir.File("in"));
  // Enough files that some are still waiting when the stop arrives; the check that outputs are
  // fewer than this depends on it.
  constexpr int kFiles = 60;
  for (int i = 0; i < kFiles; ++i) {
    // Counting from 100 keeps the numbers at three digits, p100 to p159, so name order is number
    // order.
    Copy("jpeg/rgb.jpg", "in" + Sep() + "p" + std::to_string(100 + i) + ".jpg");
  }
  const std::string out = dir.File("out");
  TProgramRun run;
  try {
    // The condition for stopping is a first entry in the output folder, which shows that the batch
    // is under way. The folder's existence is tested first, as the program has yet to make it.
    run = test::RunAndStopProgram(
        KORVANE_CLI_PATH, {"--jobs", "2", "--format", "png", "--output-dir", "out", "in"},
        dir.Path(), [&] { return test::FileExists(out) && !TTempDir::EntriesOf(out).empty(); });
  } catch (const test::TNoConsole&) {
    GTEST_SKIP() << "no console to send Ctrl+C through: run the test from a terminal";
  }
  // 130 is the shell's convention for a program ended by Ctrl+C: 128 plus 2, the number of SIGINT.
  EXPECT_EQ(run.Status, 130) << run.Err;
  const std::vector<std::string> lines = run.OutLines();
  const auto outputs = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("Output: ");
  });
  ASSERT_GT(outputs, 0);
  ASSERT_LT(outputs, kFiles);
  EXPECT_EQ(run.Err,
            "korvane-cli: stopped: " + std::to_string(kFiles - outputs) + " files not converted\n");
  // Every block that began ended; the folder holds the outputs logged and
  // nothing else, each the whole file.
  EXPECT_EQ(lines.back(), "");
  const Args written = TTempDir::EntriesOf(out);
  // Stops the test on a mismatch, because the loop below indexes the listing by the number of
  // logged outputs.
  ASSERT_EQ(written.size(), std::size_t(outputs));
  const std::string inOut = out + Sep();
  const std::vector<uint8_t> first = test::ReadFileBytes(inOut + written[0]);
  for (int i = 0; i < outputs; ++i) {
    // The finished files must be an unbroken run from the start: 7 outputs mean p100 to p106. All
    // inputs are copies of one JPEG, so a file cut short would differ from the first.
    const std::string name = "p" + std::to_string(100 + i) + ".png";
    EXPECT_EQ(written[std::size_t(i)], name);
    EXPECT_EQ(test::ReadFileBytes(inOut + name), first) << name;
  }
}

}  // namespace
}  // namespace korvane
