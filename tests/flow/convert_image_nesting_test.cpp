// Conversions nested in the events of a conversion, as the window runs them
// when files are dropped while it converts: each one starts on the stack of
// the one it interrupts, so every level must cost little stack, and each
// must come out as it would alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "convert_image.h"
#include "flow_fixtures.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;

// The depth the Windows programs' stack is sized for (with room to spare).
constexpr int kDepth = 500;

// Starts the next level's conversion at the n-th event call a level makes
// after its color count has been logged: the engine is then in its split
// loop or mapping, where the stack it holds is deepest.
class TNestingHost : public TRecordingHost {
 public:
  TNestingHost(const TTempDir& dir, int eventAfterCount) : dir_(dir), nth_(eventAfterCount) {}

  void Log(const std::string& line) override {
    TRecordingHost::Log(line);
    if (line.ends_with(" Colors")) levels_.back().Counted = true;
  }

  void ProcessMessages() override {
    TRecordingHost::ProcessMessages();
    TLevel& level = levels_.back();
    if (!level.Counted || ++level.EventsAfterCount != nth_) return;
    if (static_cast<int>(levels_.size()) == kDepth) return;
    Convert(static_cast<int>(levels_.size()));
  }

  // Converts input n, which starts level n.
  void Convert(int n) {
    levels_.push_back({});
    Deepest = std::max(Deepest, static_cast<int>(levels_.size()));
    const TConversionResult result = ConvertImage(dir_.File(std::to_string(n) + ".bmp"), *this);
    EXPECT_FALSE(result.Skipped) << "level " << n;
    levels_.pop_back();
  }

  int Deepest = 0;

 private:
  struct TLevel {
    bool Counted = false;
    int EventsAfterCount = 0;
  };

  const TTempDir& dir_;
  const int nth_;
  std::vector<TLevel> levels_;
};

// The four-color image makes three box splits before it is mapped; each
// level nests the next one at the first split, with the defaults (256
// colors, Sierra, K-means, GIF), so every level holds the driver's frame and
// the split loop's. (Nesting in the mapping instead would hold each level's
// table of nearest-entry answers, with its pages, 500 times over.)
TEST(ConvertImageNesting, FiveHundredConversionsNestedInTheSplitLoopsEvents) {
  TTempDir dir;
  test::WriteFourColorBmp(dir.File("alone.bmp"));
  TRecordingHost plain;
  ConvertImage(dir.File("alone.bmp"), plain);
  const std::vector<uint8_t> expected = test::ReadFileBytes(dir.File("alone.gif"));
  for (int n = 0; n < kDepth; ++n) test::WriteFourColorBmp(dir.File(std::to_string(n) + ".bmp"));

  TNestingHost host(dir, 1);
  host.Convert(0);

  EXPECT_EQ(host.Deepest, kDepth);
  // Every level wrote its whole block of six lines, and its file.
  EXPECT_EQ(host.Lines.size(), static_cast<std::size_t>(6 * kDepth));
  int differing = 0;
  for (int n = 0; n < kDepth; ++n) {
    differing += test::ReadFileBytes(dir.File(std::to_string(n) + ".gif")) != expected;
  }
  EXPECT_EQ(differing, 0) << "outputs unlike the same image converted alone";
  EXPECT_EQ(dir.Entries().size(), static_cast<std::size_t>(2 * kDepth + 2));
}

}  // namespace
}  // namespace korvane
