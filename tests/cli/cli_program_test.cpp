// The built korvane-cli program on copies of real files: what it prints
// where, the files it writes and its exit status.
#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "test_data_path.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TProgramRun;
using test::TTempDir;
using Args = std::vector<std::string>;

// Each test has a directory of its own that holds the inputs and is also the program's working
// directory, so dir.Entries() shows exactly which files a run added.
class CliProgramTest : public testing::Test {
 protected:
  TProgramRun Run(const Args& args) { return test::RunProgram(KORVANE_CLI_PATH, args, dir.Path()); }

  TTempDir dir;
};

// The text with every run of digits replaced by "N", so that a line whose
// figures vary can be compared whole.
std::string Shape(const std::string& text) {
  std::string shape;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast matters because std::isdigit is undefined for the negative values a plain char can
    // have.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      shape += text[i];
    } else if (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
      shape += 'N';
    }
  }
  return shape;
}

void ExpectReducedBlock(const std::vector<std::string>& lines, std::size_t at,
                        const std::string& input, const std::string& output) {
  // Keeps the indexing below in range. A failed ASSERT leaves only this helper, and the calling
  // test goes on.
  ASSERT_GE(lines.size(), at + 6);
  EXPECT_EQ(lines[at], "Input: " + input);
  EXPECT_EQ(Shape(lines[at + 1]), "N Pixels / N Colors");
  EXPECT_EQ(Shape(lines[at + 2]), "Average Error: N.N");
  EXPECT_EQ(Shape(lines[at + 3]),
            "N.Ns (MakeHistgram: N.Ns, MakePalette: N.Ns, OptimizePalette: N.Ns, MapColor: N.Ns)");
  EXPECT_EQ(lines[at + 4], "Output: " + output);
  EXPECT_EQ(lines[at + 5], "");
}

TEST_F(CliProgramTest, ConvertsWithTheDefaultsAndPrintsTheLog) {
  // An RGB image, so the colors are reduced and the log has the full block with its figures.
  const std::string input = test::CopyTestData("pngsuite/basn2c08.png", dir.File("photo.png"));
  const TProgramRun run = Run({input});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  const std::vector<std::string> lines = run.OutLines();
  // The exact count rules out further lines after the block, which ExpectReducedBlock does not
  // look for.
  EXPECT_EQ(lines.size(), 6u);
  ExpectReducedBlock(lines, 0, input, dir.File("photo.gif"));
  EXPECT_EQ(dir.Entries(), (Args{"photo.gif", "photo.png"}));
}

TEST_F(CliProgramTest, TakesRelativeNamesFromItsWorkingDirectory) {
  test::CopyTestData("bmpsuite/g/pal8.bmp", dir.File("pal8.bmp"));
  const TProgramRun run = Run({"--format=png", "pal8.bmp"});
  EXPECT_EQ(run.Status, 0);
  // This image is logged without the figures of a reduction: only input, output and the closing
  // empty line. Both names appear as given, without the directory.
  EXPECT_EQ(run.OutLines(), (Args{"Input: pal8.bmp", "Output: pal8.png", ""}));
  EXPECT_EQ(dir.Entries(), (Args{"pal8.bmp", "pal8.png"}));
}

TEST_F(CliProgramTest, ReportsAFailureAndConvertsTheNextFile) {
  const std::string broken = dir.File("broken.png");
  test::WriteFileBytes(broken, "no image here");
  const std::string good = test::CopyTestData("bmpsuite/g/rgb24.bmp", dir.File("good.bmp"));
  const TProgramRun run = Run({"--colors", "16", "--format", "png", broken, good});
  // One failed file is enough for status 1, although good.bmp is converted after it.
  EXPECT_EQ(run.Status, 1);
  // One line naming the file once, then the reason.
  const std::string prefix = "korvane-cli: " + broken + ": ";
  EXPECT_TRUE(run.Err.starts_with(prefix)) << run.Err;
  // The search starts behind the prefix, so it finds the path only if the reason repeats it.
  EXPECT_EQ(run.Err.find(broken, prefix.size()), std::string::npos) << run.Err;
  // The first line feed must be the last character, which makes Err a single line. For an empty
  // Err both sides would be npos and agree; the starts_with check above rules that case out.
  EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  const std::vector<std::string> lines = run.OutLines();
  EXPECT_EQ(lines.size(), 6u);
  ExpectReducedBlock(lines, 0, good, dir.File("good.png"));
  EXPECT_EQ(dir.Entries(), (Args{"broken.png", "good.bmp", "good.png"}));
}

TEST_F(CliProgramTest, AMissingFileFailsWithStatusOne) {
  const TProgramRun run = Run({dir.File("missing.jpg")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.starts_with("korvane-cli: " + dir.File("missing.jpg") + ": ")) << run.Err;
  EXPECT_EQ(run.Out, "");
}

TEST_F(CliProgramTest, ASkippedFileIsLoggedAndCountsAsNotConverted) {
  const std::string notes = dir.File("notes.txt");
  test::WriteFileBytes(notes, "hello");
  const TProgramRun run = Run({notes});
  EXPECT_EQ(run.Status, 1);
  // A skip shows up on both streams: the log gets a block with the reason in place of the output,
  // and the error stream gets one line for the file.
  EXPECT_EQ(run.OutLines(),
            (Args{"Input: " + notes,
                  "Skipped: the file name does not end in .bmp, .jpg, .jpeg or .png", ""}));
  EXPECT_EQ(run.Err, "korvane-cli: " + notes +
                         ": skipped: the file name does not end in .bmp, .jpg, .jpeg or .png\n");
  EXPECT_EQ(dir.Entries(), Args{"notes.txt"});
}

TEST_F(CliProgramTest, AnEmptyNameFailsCleanly) {
  const TProgramRun run = Run({""});
  EXPECT_EQ(run.Status, 1);
  // An empty name is shown as a pair of quotes, so the line still has something where the file
  // name belongs.
  EXPECT_TRUE(run.Err.starts_with("korvane-cli: \"\": ")) << run.Err;
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(CliProgramTest, DoubleDashLetsANameStartWithADash) {
  test::CopyTestData("bmpsuite/g/pal4.bmp", dir.File("-pal4.bmp"));
  // Without the double dash the name would be taken for an unknown option, as its first character
  // is a dash.
  const TProgramRun run = Run({"--", "-pal4.bmp"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(dir.Entries(), (Args{"-pal4.bmp", "-pal4.gif"}));
}

TEST_F(CliProgramTest, HelpAndVersionSucceedOnStandardOutput) {
  const TProgramRun help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.starts_with("Usage: korvane-cli")) << help.Out;
  EXPECT_EQ(help.Err, "");
  const TProgramRun version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  // The figures change from build to build, so the first line is compared by shape. If there were
  // no line feed, npos + 1 would wrap to 0 and the last check would look at the whole text instead
  // of going out of range.
  const std::size_t firstLineEnd = version.Out.find('\n');
  EXPECT_EQ(Shape(version.Out.substr(0, firstLineEnd)), "Korvane N.N.N #N (N/N/N)");
  EXPECT_TRUE(version.Out.substr(firstLineEnd + 1).starts_with("Copyright ")) << version.Out;
}

// WithParamInterface adds GetParam alone. TestWithParam would bring a second testing::Test base
// beside the one from the fixture.
class CliUsageErrorTest : public CliProgramTest, public testing::WithParamInterface<Args> {};

TEST_P(CliUsageErrorTest, ExitsWithStatusTwoAndTheUsage) {
  // The file exists, so a run that overlooked the bad argument would convert it and leave an extra
  // entry in dir.
  test::CopyTestData("bmpsuite/g/pal8.bmp", dir.File("a.bmp"));
  const TProgramRun run = Run(GetParam());
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(run.Err.starts_with("korvane-cli: ")) << run.Err;
  EXPECT_NE(run.Err.find("Usage: korvane-cli"), std::string::npos) << run.Err;
  EXPECT_EQ(dir.Entries(), Args{"a.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Arguments, CliUsageErrorTest,
                         testing::Values(Args{}, Args{"--colors", "128", "a.bmp"},
                                         Args{"--dither", "atkinson", "a.bmp"},
                                         Args{"--format", "jpeg", "a.bmp"}, Args{"--fast", "a.bmp"},
                                         Args{"a.bmp", "--colors"}));

}  // namespace
}  // namespace korvane
