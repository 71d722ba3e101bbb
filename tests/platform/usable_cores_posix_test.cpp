// The PNG writer starts one thread per processor the process may run on:
// narrowed to fewer, it counts those.
#include <gtest/gtest.h>
#include <sched.h>

#include "usable_cores.h"

namespace korvane {
namespace {

TEST(UsableCoresPosix, FollowsTheAffinity) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(UsableCores(), static_cast<unsigned>(CPU_COUNT(&before)));
  // Narrowed to the first allowed processor, and to the first two where
  // there are two.
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  unsigned chosen = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && chosen < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &before)) continue;
    CPU_SET(cpu, &narrowed);
    ++chosen;
    ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    EXPECT_EQ(UsableCores(), chosen);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

}  // namespace
}  // namespace korvane
