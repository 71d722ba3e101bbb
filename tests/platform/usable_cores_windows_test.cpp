// The PNG writer starts one thread per processor the process may run on:
// narrowed to one, it counts one.
#include <gtest/gtest.h>
#include <windows.h>

#include <bit>

#include "usable_cores.h"

namespace korvane {
namespace {

TEST(UsableCoresWindows, FollowsTheProcessAffinity) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  EXPECT_EQ(UsableCores(),
            static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process))));
  const DWORD_PTR first = process & (~process + 1);  // the lowest processor allowed
  if (SetProcessAffinityMask(GetCurrentProcess(), first)) {
    EXPECT_EQ(UsableCores(), 1u);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
  }
}

}  // namespace
}  // namespace korvane
