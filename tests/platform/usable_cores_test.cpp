// How many processors the process may run on: at least one, and no more than
// the machine has.
#include <gtest/gtest.h>

#include <thread>

#include "usable_cores.h"

namespace korvane {
namespace {

TEST(UsableCores, AtLeastOneAndNoMoreThanTheMachineHas) {
  const unsigned cores = UsableCores();
  EXPECT_GE(cores, 1u);
  // The machine's count may be unknown (0); then there is nothing to bound by.
  if (const unsigned machine = std::thread::hardware_concurrency(); machine > 0) {
    EXPECT_LE(cores, machine);
  }
}

}  // namespace
}  // namespace korvane
