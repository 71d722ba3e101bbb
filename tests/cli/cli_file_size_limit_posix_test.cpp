// The built korvane-cli under a limit on the size of the files it may write
// (`ulimit -f`), as services, CI runners and batch systems set it: a write
// beyond it sends SIGXFSZ, which ends a program by default. The program
// ignores the signal itself, so the write fails as on a full disk, the error
// names the file, and the next file is converted. The test starts the
// program with the signal at its default, as a shell does, never ignored on
// its behalf.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "test_data_path.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TTempDir;

// For the programs this process starts meanwhile: a file-size limit, and
// SIGXFSZ at its default action whatever this process does with it.
class TChildFileSizeLimit {
 public:
  explicit TChildFileSizeLimit(rlim_t bytes) {
    previousHandler_ = signal(SIGXFSZ, SIG_DFL);
    if (previousHandler_ == SIG_ERR || getrlimit(RLIMIT_FSIZE, &previous_) != 0) {
      throw std::runtime_error("cannot read the file-size limit");
    }
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
      throw std::runtime_error("cannot set the file-size limit");
    }
  }
  ~TChildFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }
  TChildFileSizeLimit(const TChildFileSizeLimit&) = delete;
  TChildFileSizeLimit& operator=(const TChildFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

// A 24-bit BMP of noise: a megapixel, so its output is written while it is
// still being mapped, and far larger than the limit below.
std::vector<uint8_t> NoiseBmp(int side) {
  const uint32_t rowBytes = static_cast<uint32_t>(side) * 3;  // a multiple of 4 for this side
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(side);
  std::vector<uint8_t> file(54 + pixelBytes);
  const auto put32 = [&](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(side));
  put32(22, static_cast<uint32_t>(side));
  file[26] = 1;
  file[28] = 24;
  std::mt19937 noise(7);
  for (std::size_t i = 54; i < file.size(); ++i) file[i] = static_cast<uint8_t>(noise());
  return file;
}

constexpr rlim_t kLimit = 64 * 1024;

class CliFileSizeLimit : public testing::TestWithParam<const char*> {};

TEST_P(CliFileSizeLimit, AFileBeyondTheLimitFailsAndTheNextIsConverted) {
  const std::string format = GetParam();
  const TTempDir dir;
  test::WriteFileBytes(dir.File("big.bmp"), NoiseBmp(1024));
  const std::string small = test::CopyTestData("jpeg/jpg-size-1x1.jpg", dir.File("small.jpg"));
  test::TProgramRun run;
  {
    const TChildFileSizeLimit limit(kLimit);
    run = test::RunProgram(KORVANE_CLI_PATH, {"--format", format, "big.bmp", "small.jpg"},
                           dir.Path());
  }
  EXPECT_EQ(run.Status, 1) << "-1: ended by a signal";
  EXPECT_EQ(run.Err,
            "korvane-cli: big.bmp: big." + format + ": cannot write the file: File too large\n");
  EXPECT_FALSE(test::FileExists(dir.File("big." + format)));
  EXPECT_TRUE(test::FileExists(dir.File("small." + format)));
  // No temporary file stays behind either.
  std::vector<std::string> expected{"big.bmp", "small." + format, "small.jpg"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.Entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, CliFileSizeLimit, testing::Values("gif", "png"));

}  // namespace
}  // namespace korvane
