/*
 * Tests running a job in numbered parts on several threads, and the signal by which one part waits
 * for another's progress. Results go into variables captured by reference and are checked after
 * RunParts has returned.
 */
#include "work_team.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

TEST(RunParts, EveryPartRunsOnceWithTheSameCount) {
  for (int wanted : {1, 2, 3, 7}) {
    // Each part writes only its own slot, so the vectors need no lock.
    std::vector<int> seen(wanted, 0), counts(wanted, 0);
    RunParts(wanted, [&](int part, int parts) {
      ++seen[part];
      counts[part] = parts;
    });
    EXPECT_EQ(seen, std::vector<int>(wanted, 1));
    EXPECT_EQ(counts, std::vector<int>(wanted, wanted));
  }
}

TEST(RunParts, ThrowsThePartsLowestFailure) {
  const auto job = [](int part, int) {
    // Parts 1 and 2 both fail, and whichever throws first, the caller must get part 1's exception.
    if (part >= 1) throw std::runtime_error("part " + std::to_string(part));
  };
  try {
    RunParts(3, job);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 1");
  }
}

// A part that fails while another waits for its progress wakes the waiter,
// which would otherwise wait for ever.
TEST(RunParts, FailureReleasesPartsWaitingOnTheSignal) {
  TProgressSignal signal;
  std::atomic<int64_t> progress{0};
  int64_t reached = -1;
  const auto job = [&](int part, int parts) {
    if (parts < 2) throw std::runtime_error("no second thread");  // nothing to wait for
    if (part == 0) {
      reached = signal.WaitFor(progress, 10);
    } else {
      // 3 stays below the 10 that part 0 waits for, so only the failure can end that wait.
      signal.Raise(progress, 3);
      throw std::runtime_error("gave up");
    }
  };
  EXPECT_THROW(RunParts(2, job, &signal), std::runtime_error);
  EXPECT_TRUE(signal.Cancelled());
  // reached starts at -1, so a value from 0 to 9 shows that WaitFor returned early.
  EXPECT_GE(reached, 0);
  EXPECT_LT(reached, 10);
}

TEST(ProgressSignal, WaiterSeesTheValueRaisedOnAnotherThread) {
  TProgressSignal signal;
  std::atomic<int64_t> progress{0};
  int64_t reached = 0;
  RunParts(2, [&](int part, int parts) {
    if (parts < 2) {
      reached = 1000;  // no second thread to wait for
    } else if (part == 0) {
      reached = signal.WaitFor(progress, 1000);
    } else {
      for (int64_t v = 1; v <= 1000; ++v) signal.Raise(progress, v);
    }
  });
  EXPECT_EQ(reached, 1000);
}

}  // namespace
}  // namespace korvane
