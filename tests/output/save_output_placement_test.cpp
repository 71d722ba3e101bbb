// What the host says about an output: where it goes (OutputBase), the
// moment just before it is named (BeforeNaming), and whether an output
// larger than its input is written (SkipsLargerOutput).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif_writer.h"
#include "indexed_images.h"
#include "recording_host.h"
#include "save_output_image.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

TBitmap SmallImage() {
  return MakeIndexed(6, 4, TPixelFormat::pf8bit, PatternIndices(6, 4, 16), DistinctTable(256));
}

// Lets a test set the host's answers and see when it was asked. No test here sets Checked, yet all
// expect .gif names, so they rely on the recording host choosing GIF by default.
class TPlacingHost : public TRecordingHost {
 public:
  std::string Base;  // empty: beside the input
  bool SkipLarger = false;
  std::vector<std::string> Naming;  // each BeforeNaming's name, and what was there then

  // The result still goes through the extension change: a base of elsewhere.jpg gives
  // elsewhere.gif.
  std::string OutputBase(const std::string& inputName) override {
    return Base.empty() ? inputName : Base;
  }
  void BeforeNaming(const std::string& outputName) override {
    Naming.push_back(outputName);
    Events.push_back("naming");
  }
  bool SkipsLargerOutput() override { return SkipLarger; }
};

// BeforeNaming is given the wanted name, elsewhere.gif, although it is taken. The counter appears
// only in the log line and on disk, because the search comes later.
TEST(SaveOutputPlacement, GoesWhereTheHostSaysAndIsNamedAfterTheHostIsTold) {
  TTempDir dir;
  WriteFileBytes(dir.File("elsewhere.gif"), "taken");
  TPlacingHost host;
  host.Base = dir.File("elsewhere.jpg");
  SaveOutputImage(dir.File("in.png"), SmallImage(), host);
  EXPECT_EQ(host.Naming, std::vector<std::string>{dir.File("elsewhere.gif")});
  EXPECT_EQ(host.Lines, std::vector<std::string>{"Output: " + dir.File("elsewhere[1].gif")});
  EXPECT_EQ(ReadFileBytes(dir.File("elsewhere[1].gif")), EncodeGif(SmallImage()));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"elsewhere.gif", "elsewhere[1].gif"}));
}

// A name taken while the host held the output back counts: the name is
// looked for only after BeforeNaming.
TEST(SaveOutputPlacement, ANameTakenWhileWaitingGetsTheNextCounter) {
  TTempDir dir;
  struct THost : TPlacingHost {
    std::string Taker;
    void BeforeNaming(const std::string& outputName) override {
      // Calls the base version first so that the name and the event are still recorded.
      TPlacingHost::BeforeNaming(outputName);
      // Takes the wanted name inside the hook. A search made before the hook would have found
      // in.gif free and the save would have replaced this file.
      WriteFileBytes(Taker, "another file's");
    }
  } host;
  host.Taker = dir.File("in.gif");
  SaveOutputImage(dir.File("in.png"), SmallImage(), host);
  EXPECT_EQ(host.Lines, std::vector<std::string>{"Output: " + dir.File("in[1].gif")});
  EXPECT_EQ(ReadFileText(dir.File("in.gif")), "another file's");
}

struct TSizeCase {
  int Extra;  // the input's bytes beyond the GIF's own size
  bool Written;
};

class SkipLargerTest : public testing::TestWithParam<TSizeCase> {};

TEST_P(SkipLargerTest, WritesOnlyWhatIsNoLargerThanItsInput) {
  TTempDir dir;
  // Measured at run time, so the cases stay on either side of the limit if the encoded size
  // changes.
  const std::size_t gifBytes = EncodeGif(SmallImage()).size();
  // The sum is made in a signed type because Extra can be negative: with -1 the input is one byte
  // smaller than the GIF.
  const auto inputBytes = static_cast<std::size_t>(static_cast<long>(gifBytes) + GetParam().Extra);
  // Only the file's size matters here, so its content need not be an image.
  WriteFileBytes(dir.File("in.png"), std::string(inputBytes, 'x'));
  TPlacingHost host;
  host.SkipLarger = true;
  SaveOutputImage(dir.File("in.png"), SmallImage(), host);
  if (GetParam().Written) {
    EXPECT_EQ(host.Lines, std::vector<std::string>{"Output: " + dir.File("in.gif")});
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.gif", "in.png"}));
  } else {
    EXPECT_EQ(host.Lines,
              std::vector<std::string>{"Not written: the output (" + std::to_string(gifBytes) +
                                       " bytes) would be larger than the input (" +
                                       std::to_string(inputBytes) + " bytes)"});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.png"});
    // The size is judged before the host is told of a name, so a skipped output never reaches
    // BeforeNaming.
    EXPECT_TRUE(host.Naming.empty());
  }
}

// Equal sizes are the edge: with 0 the output is written, and with -1 it is already too large.
INSTANTIATE_TEST_SUITE_P(Sizes, SkipLargerTest,
                         testing::Values(TSizeCase{-1, false}, TSizeCase{-20, false},
                                         TSizeCase{0, true}, TSizeCase{1, true}));

// The input is a single byte, so the GIF is surely larger, and SkipLarger keeps its default of
// false.
TEST(SaveOutputPlacement, WithoutTheAskLargerOutputsAreWritten) {
  TTempDir dir;
  WriteFileBytes(dir.File("in.png"), "x");
  TPlacingHost host;
  SaveOutputImage(dir.File("in.png"), SmallImage(), host);
  EXPECT_EQ(host.Lines, std::vector<std::string>{"Output: " + dir.File("in.gif")});
}

}  // namespace
}  // namespace korvane::test
