// The engine asks the system nothing, the number of processors included:
// the four-argument ReduceColors reduces on the calling thread alone, and
// only a caller that names a thread count gets helpers. The threads alive
// are counted from the system's list of the process's tasks while the host
// is called during the mapping, when the helpers of a shared run are at
// work.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "NColorReduction.h"
#include "engine_test_support.h"

namespace korvane {
namespace {

const std::filesystem::path kTasks = "/proc/self/task";

int ThreadsAlive() {
  std::error_code error;
  const auto tasks = std::filesystem::directory_iterator(kTasks, error);
  if (error) return 0;
  return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// Notes the most threads alive whenever the engine calls it.
class TThreadCountingHost : public TReductionHost {
 public:
  void Log(const std::string&) override { Look(); }
  bool KMeansEnabled() override {
    Look();
    return true;
  }
  void ProcessMessages() override { Look(); }
  void RowsMapped(const TBitmap&, int) override { Look(); }

  int Most = 0;

 private:
  void Look() { Most = std::max(Most, ThreadsAlive()); }
};

// The most threads seen beside the calling one during a reduction.
int HelpersSeen(const std::function<void(TBitmap&, TReductionHost&)>& reduce) {
  // Wide enough for the diffusion to share its rows, and beyond the 65,536
  // pixels from which a program's reduction is shared.
  TBitmap image = test::PhotoLikeImage(1024, 256, 5);
  TThreadCountingHost host;
  const int before = ThreadsAlive();
  reduce(image, host);
  return host.Most - before;
}

TEST(ReduceColorsThreads, TheFourArgumentFormStartsNoHelper) {
  if (ThreadsAlive() == 0) GTEST_SKIP() << "no list of tasks at " << kTasks;
  // The count sees helpers where there are some.
  ASSERT_GT(HelpersSeen([](TBitmap& image, TReductionHost& host) {
              ReduceColors(image, 256, TDitherMode::dmSierra, host, 4);
            }),
            0);
  EXPECT_EQ(HelpersSeen([](TBitmap& image, TReductionHost& host) {
              ReduceColors(image, 256, TDitherMode::dmSierra, host);
            }),
            0);
}

}  // namespace
}  // namespace korvane
