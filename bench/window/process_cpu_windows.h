// CPU time of the whole process (all threads, user and kernel), which the
// Windows window's benchmarks report beside the wall clock: on a machine
// shared with other work the wall clock also counts waiting.
#pragma once

#include <windows.h>

#include <cstdint>

namespace korvane::bench {

inline double ProcessSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) {
    return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return double(ticks(kernel) + ticks(user)) / 1e7;
}

}  // namespace korvane::bench
